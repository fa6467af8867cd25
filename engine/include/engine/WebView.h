#pragma once
// The in-app web view: a page shown over a rectangle of the client window, with load, error
// and HTTP-error events and a bridge that carries text from the page's script to the app.
//
// A screen adds a `WebViewObject` to an object of its own; the page lives while that object
// does. Pages come from the installed `WebViewBackend`: the windowed client installs the
// desktop one (WebKitGTK, linked only into the client), everything else gets a `FakeWebView`
// that records what it is asked and lets a test play the page's side.
//
// Every event reaches its handler on the main thread, in the frame loop (the component's
// Update), never inside a call made by the screen.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

struct WebViewHandlers {
  std::function<void(const std::string&)> onMessage;    // text the page sent through the bridge
  std::function<void(const std::string&)> onError;      // the page could not be loaded
  std::function<void(const std::string&)> onHttpError;  // the server answered with an error
  std::function<void(const std::string&)> onLoaded;     // address of the page that loaded
  std::function<void(const std::string&)> onStarted;    // address of a page that began to load
  std::function<void(const std::string&)> onHooked;     // address of a link the app intercepts
};

struct WebViewOptions {
  bool transparent = false;
  bool zoom = true;        // the player may zoom the page
  std::string userAgent;   // "" keeps the view's own
  float cornerRadius = 0;  // logical pixels
  // The one host (a name or an address, no port) whose certificate may verify against the
  // client's own CA (setting "http.caFile") when the system's authorities refuse it; "" for
  // none. Every other host is trusted as the system trusts it.
  std::string ownCaHost;
};

// Space between the view and each edge of the logical screen, in logical pixels.
struct WebViewMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const WebViewMargins&) const = default;
};

// A page's script sends text to the app with `QuorvantisApp.call(text)`; every backend
// defines that object in every page before the page's own scripts run.
inline constexpr const char* kWebViewBridgeObject = "QuorvantisApp";

// One page view made by a backend.
class WebPage {
 public:
  virtual ~WebPage() = default;
  virtual void SetMargins(const WebViewMargins& margins) = 0;
  virtual void SetTextZoom(int percent) = 0;
  virtual void SetVisibility(bool visible) = 0;
  virtual void Load(const std::string& url) = 0;
  // Runs a script in the page now shown; a script that fails is logged by the backend.
  virtual void EvaluateJS(const std::string& script) = 0;
  // Delivers the events that arrived since the last call (once a frame).
  virtual void Pump() = 0;
};

class WebViewBackend {
 public:
  virtual ~WebViewBackend() = default;
  // A new, hidden page; null (with the reason logged) when no view can be made.
  virtual std::unique_ptr<WebPage> Open(const WebViewOptions& options,
                                        WebViewHandlers handlers) = 0;
};

class WebView {
 public:
  // nullptr: a FakeWebView.
  static void SetBackend(std::shared_ptr<WebViewBackend> backend);
  static WebViewBackend& Backend();
  // Pages open now (the frame loop keeps its pace while a page is shown).
  static int OpenPages();
};

// The web view carried by an object. Calls before Init (or after a failed one) are kept and
// handed to the page when it exists, so the order of the calls does not matter.
class WebViewObject : public Component {
 public:
  ~WebViewObject() override;
  // False when the backend could not make a page (the view then shows nothing).
  bool Init(WebViewHandlers handlers, const WebViewOptions& options = {});
  void SetMargins(int left, int top, int right, int bottom);
  void SetTextZoom(int percent);
  void SetVisibility(bool visible);
  void LoadURL(const std::string& url);
  void EvaluateJS(const std::string& script);

  const WebViewMargins& margins() const { return margins_; }
  bool visible() const { return visible_; }

  void Update() override;
  void OnDestroy() override;

 private:
  void Close();

  std::unique_ptr<WebPage> page_;
  WebViewMargins margins_;
  bool visible_ = false;
  int textZoom_ = 100;
};

// Where no web view can run on a desktop: each page opens in the system's web browser
// (Device::OpenURL) and the screen is told so through its error handler.
class SystemBrowserWebView : public WebViewBackend {
 public:
  std::unique_ptr<WebPage> Open(const WebViewOptions& options, WebViewHandlers handlers) override;
};

// Makes the real view when the first page opens, so a run that never shows a page never starts
// it (GTK and WebKit take their time and a second display connection). When it cannot be made,
// that page and every later one open in the system's web browser.
class DeferredWebView : public WebViewBackend {
 public:
  using Maker = std::function<std::shared_ptr<WebViewBackend>(std::string*)>;
  explicit DeferredWebView(Maker make) : make_(std::move(make)) {}
  std::unique_ptr<WebPage> Open(const WebViewOptions& options, WebViewHandlers handlers) override;

 private:
  Maker make_;
  std::shared_ptr<WebViewBackend> made_;
};

// The headless web view. Each page records its calls; a test plays the page's side with the
// Page* methods, whose events are delivered at the page's next Pump, as a real view's are.
// With `autoLoad`, every Load reports its start and then its end at the next Pump.
class FakeWebView : public WebViewBackend {
 public:
  class Page : public WebPage {
   public:
    WebViewOptions options;
    WebViewMargins margins;
    int textZoom = 100;
    bool visible = false;
    bool autoLoad = true;
    std::vector<std::string> loads;    // addresses, in order
    std::vector<std::string> scripts;  // scripts run, in order
    bool closed = false;

    void PageStarted(const std::string& url) { Queue(handlers_.onStarted, url); }
    void PageLoaded(const std::string& url) { Queue(handlers_.onLoaded, url); }
    void PageFailed(const std::string& text) { Queue(handlers_.onError, text); }
    void PageHttpError(const std::string& text) { Queue(handlers_.onHttpError, text); }
    void PageSends(const std::string& text) { Queue(handlers_.onMessage, text); }
    void PageHooked(const std::string& url) { Queue(handlers_.onHooked, url); }

    void SetMargins(const WebViewMargins& m) override { margins = m; }
    void SetTextZoom(int percent) override { textZoom = percent; }
    void SetVisibility(bool v) override { visible = v; }
    void Load(const std::string& url) override;
    void EvaluateJS(const std::string& script) override { scripts.push_back(script); }
    void Pump() override;

   private:
    friend class FakeWebView;
    void Queue(const std::function<void(const std::string&)>& handler, const std::string& text);
    WebViewHandlers handlers_;
    std::vector<std::pair<std::function<void(const std::string&)>, std::string>> queued_;
  };

  // When false, Open refuses (a machine where no view can run).
  bool canOpen = true;
  bool autoLoad = true;  // given to each new page

  std::unique_ptr<WebPage> Open(const WebViewOptions& options, WebViewHandlers handlers) override;

  // Every page opened so far, the closed ones included (they are kept for the test to read).
  const std::vector<std::shared_ptr<Page>>& pages() const { return pages_; }
  Page* last() const { return pages_.empty() ? nullptr : pages_.back().get(); }

 private:
  std::vector<std::shared_ptr<Page>> pages_;
};

}  // namespace engine
