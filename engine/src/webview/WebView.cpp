// The web-view service: the installed backend, the component that carries a page and the
// headless fake.
#include "engine/WebView.h"

#include <utility>

#include "engine/Device.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Carries web pages from a component to whichever backend is installed, with a fallback that hands
// addresses to the system browser and a fake that records what it is asked to do.
// WebViewObject::Init opens a page through WebView::Backend, later calls are forwarded to that
// page, and Update pumps it so that queued events reach the handlers. The installed backend and
// the count of open pages are shared by the whole process.
std::shared_ptr<WebViewBackend>& InstalledBackend() {
  static std::shared_ptr<WebViewBackend> backend;
  return backend;
}

int& OpenCount() {
  static int count = 0;
  return count;
}

// What the fake hands out: the page itself stays with the fake so a test can still read it
// once the screen that used it is gone.
class FakePageHandle final : public WebPage {
 public:
  explicit FakePageHandle(std::shared_ptr<FakeWebView::Page> page) : page_(std::move(page)) {}
  // Only marks the page as closed; the fake's own list still shares ownership of it.
  ~FakePageHandle() override { page_->closed = true; }
  FakePageHandle(const FakePageHandle&) = delete;
  FakePageHandle& operator=(const FakePageHandle&) = delete;

  void SetMargins(const WebViewMargins& m) override { page_->SetMargins(m); }
  void SetTextZoom(int percent) override { page_->SetTextZoom(percent); }
  void SetVisibility(bool v) override { page_->SetVisibility(v); }
  void Load(const std::string& url) override { page_->Load(url); }
  void EvaluateJS(const std::string& script) override { page_->EvaluateJS(script); }
  void Pump() override { page_->Pump(); }

 private:
  std::shared_ptr<FakeWebView::Page> page_;
};

class BrowserPage final : public WebPage {
 public:
  explicit BrowserPage(WebViewHandlers handlers) : handlers_(std::move(handlers)) {}
  void SetMargins(const WebViewMargins&) override {}
  void SetTextZoom(int) override {}
  void SetVisibility(bool) override {}
  void Load(const std::string& url) override {
    const bool opened = Device::OpenURL(url);
    // Both outcomes are reported through onError, since this page has nothing of its own to show;
    // the text waits for Pump, so no handler runs inside Load.
    pending_.push_back(opened ? "The page opened in your web browser"
                              : "The page could not be opened: " + url);
  }
  void EvaluateJS(const std::string&) override {}
  void Pump() override {
    // The queue is emptied before handlers run: one that calls Load again would otherwise grow the
    // vector being looped over.
    auto due = std::move(pending_);
    pending_.clear();
    for (const std::string& text : due)
      if (handlers_.onError) handlers_.onError(text);
  }

 private:
  WebViewHandlers handlers_;
  std::vector<std::string> pending_;
};

}  // namespace

std::unique_ptr<WebPage> DeferredWebView::Open(const WebViewOptions& options,
                                               WebViewHandlers handlers) {
  // The backend is made at the first Open and kept. A failed attempt stores the browser fallback
  // in made_, so make_ is not tried again.
  if (!made_) {
    std::string error;
    if (make_) made_ = make_(&error);
    if (!made_) {
      Log::Warning("web view: " + error + "; pages open in the web browser instead");
      made_ = std::make_shared<SystemBrowserWebView>();
    }
  }
  return made_->Open(options, std::move(handlers));
}

std::unique_ptr<WebPage> SystemBrowserWebView::Open(const WebViewOptions& /*options*/,
                                                    WebViewHandlers handlers) {
  return std::make_unique<BrowserPage>(std::move(handlers));
}

void WebView::SetBackend(std::shared_ptr<WebViewBackend> backend) {
  InstalledBackend() = std::move(backend);
}

WebViewBackend& WebView::Backend() {
  auto& backend = InstalledBackend();
  // With nothing installed, or after SetBackend was given null, the fake is created and stays
  // installed.
  if (!backend) backend = std::make_shared<FakeWebView>();
  return *backend;
}

int WebView::OpenPages() {
  return OpenCount();
}

WebViewObject::~WebViewObject() {
  Close();
}

bool WebViewObject::Init(WebViewHandlers handlers, const WebViewOptions& options) {
  // An earlier page is closed first, so one object never counts for more than one open page.
  Close();
  page_ = WebView::Backend().Open(options, std::move(handlers));
  if (!page_) {
    Log::Warning("web view: no page could be made; the page area stays empty");
    return false;
  }
  ++OpenCount();
  // Settings made before Init, or kept from an earlier page, are replayed here because a new page
  // knows none of them.
  page_->SetMargins(margins_);
  page_->SetTextZoom(textZoom_);
  page_->SetVisibility(visible_);
  return true;
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
  // Stored even without a page, so that Init can apply it later.
  margins_ = {left, top, right, bottom};
  if (page_) page_->SetMargins(margins_);
}

void WebViewObject::SetTextZoom(int percent) {
  textZoom_ = percent;
  if (page_) page_->SetTextZoom(percent);
}

void WebViewObject::SetVisibility(bool visible) {
  visible_ = visible;
  if (page_) page_->SetVisibility(visible);
}

void WebViewObject::LoadURL(const std::string& url) {
  if (page_) {
    page_->Load(url);
  } else {
    Log::Warning("web view: no page to load " + url + " into");
  }
}

void WebViewObject::EvaluateJS(const std::string& script) {
  if (page_) page_->EvaluateJS(script);
}

void WebViewObject::Update() {
  if (page_) page_->Pump();
}

void WebViewObject::OnDestroy() {
  Close();
}

void WebViewObject::Close() {
  // OnDestroy and the destructor both end up here; this test makes the second call harmless and
  // lowers OpenCount once per page.
  if (!page_) return;
  page_.reset();
  --OpenCount();
}

void FakeWebView::Page::Load(const std::string& url) {
  loads.push_back(url);
  // With autoLoad off the address is recorded and no start or finish is played for it.
  if (!autoLoad) return;
  PageStarted(url);
  PageLoaded(url);
}

void FakeWebView::Page::Queue(const std::function<void(const std::string&)>& handler,
                              const std::string& text) {
  queued_.emplace_back(handler, text);
}

void FakeWebView::Page::Pump() {
  // A handler may play the page's side again (a load from a loaded handler): that waits for
  // the next pump, as it would on a real view.
  auto due = std::move(queued_);
  queued_.clear();
  for (auto& [handler, text] : due)
    if (handler) handler(text);
}

std::unique_ptr<WebPage> FakeWebView::Open(const WebViewOptions& options,
                                           WebViewHandlers handlers) {
  // A null page is how a backend reports failure; WebViewObject::Init then returns false and
  // leaves the count alone.
  if (!canOpen) {
    Log::Warning("web view: this machine has no web view");
    return nullptr;
  }
  auto page = std::make_shared<Page>();
  page->options = options;
  // Taken over at opening, so changing the fake's flag later affects only pages opened after that.
  page->autoLoad = autoLoad;
  page->handlers_ = std::move(handlers);
  // The list and the handle share the page, which lets its records and closed flag be read after
  // the handle is destroyed.
  pages_.push_back(page);
  return std::make_unique<FakePageHandle>(page);
}

}  // namespace engine
