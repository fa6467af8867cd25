#pragma once
// Controller of the "SWebView" screen: one of the app's information pages (FAQ, privacy
// policy, terms and conditions, how to play, or the index page) in the in-app web view, laid
// over the screen below a title band of a seventh of the screen's height. The caller stores
// the page's name under "WebViewPageName" and pushes its own screen name on the navigation
// stack; back pops that name (or goes home, or to login when nobody is signed in). The status
// line shows the page's last script message or load error with a short pulse; the page's
// script bridge only ever puts text there.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Scene.h>
#include <engine/UI.h>
#include <engine/WebView.h>

#include <string>
#include <string_view>

class SampleWebView : public engine::Component {
 public:
  std::string Url;                          // the page address chosen at start
  engine::Ref<engine::Text> status;         // carries a TextAnimation
  engine::Ref<engine::GameObject> webView;  // the page area's placeholder in the scene
  engine::Ref<engine::Text> TitleText;      // the title band's label
  engine::Ref<engine::WebViewObject> page;  // made at start, on an object of its own

  struct Page {
    const char* path;
    const char* title;
  };
  // The page and title for a value of "WebViewPageName"; the index page for any other value.
  static Page PageFor(std::string_view name);
  // The page's secure address on the static-pages host (setting "web.pagesHost", by default
  // the back end's host), blanks written as "%20".
  static std::string AddressOf(std::string_view path);
  // The static-pages host without its port: the host whose certificate the web view may check
  // against the app's own CA (the stand-in's), as the REST client does.
  static std::string PagesHostName();
  // The top margin that leaves the title band free: the safe area's y plus a seventh of the
  // screen's height.
  static int TopMargin(float safeAreaY, int screenHeight);
  // What the screen has the page run after each load: the page's user agent, sent back
  // through the bridge as "ua=" and the agent.
  static const std::string& UserAgentScript();

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void BackButtonTapped();
  void BackButtonAction();

 private:
  void ShowStatus(const std::string& text);
};
