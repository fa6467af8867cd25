// The desktop web view: a WebKitGTK page in an undecorated GTK pop-up window that the frame
// loop keeps over the page area of the client's SDL window (X11). GTK's main context is
// iterated from the frame loop without blocking, so every WebKit signal arrives on the main
// thread and is handed to the screen at the page's next pump.
//
// The view trusts the system's authorities only. The stand-in's certificate is accepted for
// the static-pages host alone, and only after it verified against the client's own CA file
// (setting "http.caFile"): then it is allowed for that host and the page loads again.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/DesktopWebView.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace engine {
namespace {

constexpr const char* kHandlerName = "quorvantis";
// Most GLib sources a frame may dispatch: a page that floods the app cannot stall the loop.
constexpr int kMaxDispatchesPerPump = 200;

// Defined in every page before its own scripts, in the main frame only.
std::string BridgeScript() {
  return std::string("window.") + kWebViewBridgeObject +
         " = Object.freeze({ call: function (text) {"
         " window.webkit.messageHandlers." +
         kHandlerName + ".postMessage(String(text)); } });";
}

// The host (name or address, no port) of an address "https://host:port/path".
std::string HostOf(const std::string& uri) {
  GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return "";
  const char* host = g_uri_get_host(parsed);
  std::string out = host != nullptr ? host : "";
  g_uri_unref(parsed);
  // IPv6 literals come back without brackets already.
  return out;
}

std::string ChainPem(GTlsCertificate* certificate) {
  std::string pem;
  for (GTlsCertificate* c = certificate; c != nullptr; c = g_tls_certificate_get_issuer(c)) {
    gchar* text = nullptr;
    g_object_get(c, "certificate-pem", &text, nullptr);
    if (text != nullptr) pem += text;
    g_free(text);
  }
  return pem;
}

class GtkPage final : public WebPage {
 public:
  GtkPage(WebKitWebContext* context, const WebViewOptions& options, WebViewHandlers handlers)
      : context_(context), handlers_(std::move(handlers)), ownCaHost_(options.ownCaHost) {
    g_object_ref(context_);
    content_ = webkit_user_content_manager_new();
    WebKitUserScript* bridge =
        webkit_user_script_new(BridgeScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, bridge);
    webkit_user_script_unref(bridge);
    g_signal_connect(content_, (std::string("script-message-received::") + kHandlerName).c_str(),
                     G_CALLBACK(OnScriptMessage), this);
    webkit_user_content_manager_register_script_message_handler(content_, kHandlerName);

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                         "user-content-manager", content_, nullptr));
    g_object_ref_sink(view_);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_zoom_text_only(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    if (!options.userAgent.empty())
      webkit_settings_set_user_agent(settings, options.userAgent.c_str());
    if (options.transparent) {
      GdkRGBA clear{0, 0, 0, 0};
      webkit_web_view_set_background_color(view_, &clear);
    }
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);

    window_ = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
  }

  ~GtkPage() override {
    // Signals may still be queued for this page: cut them off before it goes.
    if (reloadSource_ != 0) g_source_remove(reloadSource_);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    webkit_web_view_stop_loading(view_);
    gtk_widget_destroy(window_);
    g_object_unref(view_);
    webkit_user_content_manager_unregister_script_message_handler(content_, kHandlerName);
    g_object_unref(content_);
    g_object_unref(context_);
    // Let GTK finish the window's teardown now rather than at some later page's pump.
    for (int i = 0; i < kMaxDispatchesPerPump && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  }
  GtkPage(const GtkPage&) = delete;
  GtkPage& operator=(const GtkPage&) = delete;

  void SetMargins(const WebViewMargins& margins) override {
    margins_ = margins;
    Place();
  }
  void SetTextZoom(int percent) override {
    webkit_web_view_set_zoom_level(view_, std::clamp(percent, 10, 1000) / 100.0);
  }
  void SetVisibility(bool visible) override {
    visible_ = visible;
    Place();
  }
  void Load(const std::string& url) override { webkit_web_view_load_uri(view_, url.c_str()); }
  void EvaluateJS(const std::string& script) override {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        OnScriptDone, nullptr);
  }
  void Pump() override {
    for (int i = 0; i < kMaxDispatchesPerPump && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    Place();
    auto due = std::move(events_);
    events_.clear();
    for (auto& [handler, text] : due)
      if (*handler) (*handler)(text);
  }

 private:
  using Handler = std::function<void(const std::string&)>;

  void Emit(const Handler& handler, std::string text) { events_.emplace_back(&handler, text); }

  // Keeps the window over the page area: the logical screen less the margins.
  void Place() {
    DesktopRect at;
    Platform* platform = Engine::platform();
    const float w = static_cast<float>(Device::ScreenWidth());
    const float h = static_cast<float>(Device::ScreenHeight());
    const float left = static_cast<float>(margins_.left);
    const float bottom = static_cast<float>(margins_.bottom);
    const float width = w - left - static_cast<float>(margins_.right);
    const float height = h - static_cast<float>(margins_.top) - bottom;
    const bool shown = visible_ && platform != nullptr && width > 0 && height > 0 &&
                       platform->ToDesktop(left, bottom, width, height, &at);
    if (!shown) {
      if (gtk_widget_get_visible(window_)) gtk_widget_hide(window_);
      return;
    }
    if (!(at == placed_) || !gtk_widget_get_visible(window_)) {
      gtk_window_resize(GTK_WINDOW(window_), at.width, at.height);
      gtk_window_move(GTK_WINDOW(window_), at.x, at.y);
      placed_ = at;
    }
    if (!gtk_widget_get_visible(window_)) gtk_widget_show(window_);
  }

  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer self) {
    auto* page = static_cast<GtkPage*>(self);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // The bridge carries text only; anything else the page posts is turned into its text.
    gchar* text = jsc_value_to_string(value);
    page->Emit(page->handlers_.onMessage, text != nullptr ? text : "");
    g_free(text);
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* page = static_cast<GtkPage*>(self);
    const char* uri = webkit_web_view_get_uri(view);
    const std::string address = uri != nullptr ? uri : "";
    if (event == WEBKIT_LOAD_STARTED) {
      page->failed_ = false;
      page->Emit(page->handlers_.onStarted, address);
    } else if (event == WEBKIT_LOAD_FINISHED && !page->failed_) {
      page->Emit(page->handlers_.onLoaded, address);
    }
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer self) {
    auto* page = static_cast<GtkPage*>(self);
    page->failed_ = true;
    // A load that another load replaced is no failure the player needs to see.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    Log::Warning(std::string("web view: ") + (uri ? uri : "") + " failed: " + error->message);
    page->Emit(page->handlers_.onError, error->message);
    return FALSE;  // the view shows its own error page
  }

  static gboolean OnTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate* certificate,
                              GTlsCertificateFlags, gpointer self) {
    auto* page = static_cast<GtkPage*>(self);
    page->failed_ = true;
    const std::string address = uri != nullptr ? uri : "";
    const std::string host = HostOf(address);
    std::string why;
    if (host.empty() || host != page->ownCaHost_) {
      why = "the system does not trust it, and " + host + " is not the host of the app's pages";
    } else if (page->allowedHosts_.count(host) != 0) {
      why = "the certificate allowed for " + host + " was refused again";
    } else if (CertificateChainsToCa(ChainPem(certificate), Settings::Get("http.caFile"), host,
                                     &why)) {
      Log::Info("web view: the certificate of " + host + " verifies against the configured CA");
      page->allowedHosts_.insert(host);
      webkit_web_context_allow_tls_certificate_for_host(page->context_, certificate, host.c_str());
      // Loaded again once the failed load has ended, so its end is not taken for the new one's.
      page->reloadUri_ = address;
      if (page->reloadSource_ == 0) page->reloadSource_ = g_idle_add(ReloadNow, page);
      return TRUE;
    }
    Log::Warning("web view: refused the certificate of " + address + ": " + why);
    page->Emit(page->handlers_.onError, "The page's certificate is not trusted: " + why);
    return TRUE;  // said once, in the player's words; the view reports no second failure
  }

  static gboolean ReloadNow(gpointer self) {
    auto* page = static_cast<GtkPage*>(self);
    page->reloadSource_ = 0;
    webkit_web_view_load_uri(page->view_, page->reloadUri_.c_str());
    return G_SOURCE_REMOVE;
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
    auto* page = static_cast<GtkPage*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
        WebKitURIResponse* r = webkit_response_policy_decision_get_response(response);
        const guint status = webkit_uri_response_get_status_code(r);
        if (status >= 400) {
          const char* uri = webkit_uri_response_get_uri(r);
          page->Emit(page->handlers_.onHttpError,
                     std::to_string(status) + " " + (uri != nullptr ? uri : ""));
        }
      }
      return FALSE;  // the view shows what the server sent
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      const std::string address = uri != nullptr ? uri : "";
      // Pages move between web addresses; any other kind of link (mail, telephone, an app's
      // own scheme) is the app's to handle, never the view's.
      if (address.rfind("https:", 0) != 0 && address.rfind("http:", 0) != 0 &&
          address.rfind("about:", 0) != 0) {
        page->Emit(page->handlers_.onHooked, address);
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    return FALSE;
  }

  // A page may not open windows of its own.
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  static void OnScriptDone(GObject* view, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (error != nullptr) {
      Log::Warning(std::string("web view: a script failed: ") + error->message);
      g_error_free(error);
    }
    if (value != nullptr) g_object_unref(value);
  }

  WebKitWebContext* context_;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebViewHandlers handlers_;
  WebViewMargins margins_;
  DesktopRect placed_;
  bool visible_ = false;
  bool failed_ = false;
  std::string ownCaHost_;
  std::set<std::string> allowedHosts_;
  std::string reloadUri_;
  guint reloadSource_ = 0;
  std::vector<std::pair<const Handler*, std::string>> events_;
};

class GtkWebViewBackend final : public WebViewBackend {
 public:
  GtkWebViewBackend() : context_(webkit_web_context_new_ephemeral()) {
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  }
  ~GtkWebViewBackend() override { g_object_unref(context_); }
  GtkWebViewBackend(const GtkWebViewBackend&) = delete;
  GtkWebViewBackend& operator=(const GtkWebViewBackend&) = delete;

  std::unique_ptr<WebPage> Open(const WebViewOptions& options, WebViewHandlers handlers) override {
    return std::make_unique<GtkPage>(context_, options, std::move(handlers));
  }

 private:
  WebKitWebContext* context_;
};

}  // namespace

std::shared_ptr<WebViewBackend> MakeDesktopWebView(std::string* error) {
  // The pages are laid over an X11 window by desktop position: GTK must speak X11 too.
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    if (error) *error = "GTK could not open the X11 display";
    return nullptr;
  }
  return std::make_shared<GtkWebViewBackend>();
}

}  // namespace engine
