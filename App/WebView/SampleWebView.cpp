/*
 * Turns the stored page name into a title and an https address and opens it in a web view created
 * at run time. Start does the whole set-up in order: choose the page, hand the handlers to Init,
 * set the margins, then load. Script messages and errors come back later through the handlers to
 * ShowStatus. Leaving the screen consumes an entry of the shared GlobalData::NavigationStack.
 */
#include "WebView/SampleWebView.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Settings.h>

#include <array>
#include <utility>

#include "Coman/API/APIEndpoints.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"

QV_REGISTER_COMPONENT(SampleWebView);
QV_REGISTER_UI_ACTION(SampleWebView, BackButtonTapped);

namespace {

struct NamedPage {
  std::string_view name;
  SampleWebView::Page page;
};

// The lookup name is kept apart from the title: "TermsAndConditions" is what callers store, "Terms
// & Conditions" is what the user reads.
constexpr std::array<NamedPage, 4> kPages = {{
    {"FAQ", {"faq.html", "FAQ"}},
    {"PrivacyPolicy", {"privacy-policy.html", "Privacy Policy"}},
    {"TermsAndConditions", {"terms-and-conditions.html", "Terms & Conditions"}},
    {"HowToPlay", {"how-to-play.html", "How To Play"}},
}};
constexpr SampleWebView::Page kIndexPage{"index.html", "Tamberlyn"};

}  // namespace

// The match is exact, including case, so "faq" gets the index page. The returned pointers refer to
// string literals and stay valid for the whole run.
SampleWebView::Page SampleWebView::PageFor(std::string_view name) {
  for (const NamedPage& p : kPages)
    if (p.name == name) return p.page;
  return kIndexPage;
}

namespace {
// Both the page address and the host name for the certificate check come from this value, which
// keeps them in agreement.
std::string PagesHost() {
  return engine::Settings::Get("web.pagesHost", APIEndpoints::BackendHost());
}
}  // namespace

std::string SampleWebView::PagesHostName() {
  const std::string host = PagesHost();
  // Brackets are handled first because the colons inside an IPv6 address would otherwise be taken
  // for the port separator. For "[::1]:8443" the closing bracket is at 4, so three characters from
  // 1 give "::1". An unclosed bracket gives an empty name.
  if (!host.empty() && host.front() == '[') {  // an IPv6 address: "[::1]:8443"
    const auto close = host.find(']');
    return close == std::string::npos ? "" : host.substr(1, close - 1);
  }
  // "localhost:8443" becomes "localhost". With no colon or slash the search returns npos and
  // substr keeps the whole text.
  return host.substr(0, host.find_first_of(":/"));
}

std::string SampleWebView::AddressOf(std::string_view path) {
  const std::string address = "https://" + PagesHost() + "/" + std::string(path);
  std::string escaped;
  for (char c : address) {
    // Only blanks are rewritten, so "a b.html" ends in "a%20b.html" and an existing "%20" is left
    // as it is.
    if (c == ' ') {
      escaped += "%20";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

int SampleWebView::TopMargin(float safeAreaY, int screenHeight) {
  // For a height of 1920 the band is 274; with a safe area y of 44.5 the sum 318.5 is cut to 318.
  const int titleBand = screenHeight / 7;  // whole pixels, as the band is laid out
  return static_cast<int>(safeAreaY + static_cast<float>(titleBand));
}

// Built on the first call and kept, so the returned reference stays valid.
const std::string& SampleWebView::UserAgentScript() {
  static const std::string script =
      std::string(engine::kWebViewBridgeObject) + ".call('ua=' + navigator.userAgent);";
  return script;
}

void SampleWebView::Serialize(engine::Fields& f) {
  f("Url", Url);
  f("status", status);
  f("webView", webView);
  f("TitleText", TitleText);
}

void SampleWebView::Start() {
  const Page chosen = PageFor(engine::PlayerPrefs::GetString("WebViewPageName", ""));
  if (TitleText) TitleText->text = chosen.title;
  Url = AddressOf(chosen.path);

  engine::GameObject* holder = engine::GameObject::Create("WebViewObject", &gameObject());
  auto* view = holder->AddComponent<engine::WebViewObject>();
  // The handlers run after Start has returned, so they use this reference, which can be tested,
  // and not the local pointer.
  page = view->ref<engine::WebViewObject>();
  engine::WebViewHandlers handlers;
  handlers.onMessage = [this](const std::string& text) {
    engine::Log::Info("CallFromJS[" + text + "]");
    ShowStatus(text);
  };
  handlers.onError = [this](const std::string& text) {
    engine::Log::Info("CallOnError[" + text + "]");
    ShowStatus(text);
  };
  handlers.onHttpError = [this](const std::string& text) {
    engine::Log::Info("CallOnHttpError[" + text + "]");
    ShowStatus(text);
  };
  handlers.onLoaded = [this](const std::string& url) {
    engine::Log::Info("CallOnLoaded[" + url + "]");
    // The script's answer arrives as an ordinary message, so onMessage puts the "ua=" text on the
    // status line.
    if (page) page->EvaluateJS(UserAgentScript());
  };
  handlers.onStarted = [](const std::string& url) {
    engine::Log::Info("CallOnStarted[" + url + "]");
  };
  handlers.onHooked = [](const std::string& url) {
    engine::Log::Info("CallOnHooked[" + url + "]");
  };
  engine::WebViewOptions options;
  options.transparent = false;
  options.zoom = true;
  options.cornerRadius = 0;
  options.ownCaHost = PagesHostName();
  // The handlers are moved away here and must be complete by now. Init comes before LoadURL so
  // that they are in place for the load's first events.
  view->Init(std::move(handlers), options);

  const engine::RectF safeArea = engine::Device::SafeArea();
  const int screenHeight = engine::Device::ScreenHeight();
  const int top = TopMargin(safeArea.y, screenHeight);
  engine::Log::Info("topSafeArea " + std::to_string(safeArea.y));
  engine::Log::Info("topSpace " + std::to_string(screenHeight / 7));
  engine::Log::Info("top " + std::to_string(top));
  view->SetMargins(0, top, 0, 0);
  view->SetTextZoom(100);
  view->SetVisibility(true);

  if (webView) engine::Log::Info("webView x " + std::to_string(engine::ScreenRectOf(*webView).x));
  const engine::Vec2 at = holder->rect().anchoredPosition;
  engine::Log::Info("web view object at " + std::to_string(at.x) + ", " + std::to_string(at.y));

  view->LoadURL(Url);
}

void SampleWebView::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

// Without a status label the text is dropped; without a TextAnimation it is shown but does not
// pulse.
void SampleWebView::ShowStatus(const std::string& text) {
  if (!status) return;
  status->text = text;
  if (auto* pulse = status->gameObject().GetComponent<engine::TextAnimation>()) pulse->Play();
}

void SampleWebView::BackButtonTapped() {
  BackButtonAction();
}

void SampleWebView::BackButtonAction() {
  std::string target = UserDataManager::GetIsLogin() ? "Home" : "Login";
  // The fallback target stands only when the stack is empty, where back() would be undefined. The
  // name is copied before pop_back destroys it: a stack of "Home", "Wallet" loads "Wallet" and
  // leaves "Home".
  if (!GlobalData::NavigationStack.empty()) {
    target = GlobalData::NavigationStack.back();
    GlobalData::NavigationStack.pop_back();
  }
  engine::SceneManager::LoadScene(target);
}
