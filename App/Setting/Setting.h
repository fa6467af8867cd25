#pragma once
// Controller of the "Setting" screen: the app's name and version, a menu that opens the
// profile, the wallet, refer-and-earn, help and the four information pages (the web page
// viewer "SWebView", told which page through the preference "WebViewPageName"), and logout.
// Every menu entry first pushes "Setting" on the navigation stack; back pops the caller's name
// ("Home" when there is none). Logout clears the login flag and the bearer token, empties the
// navigation stack and opens "Login"; the rest of the stored record stays.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Scene.h>
#include <engine/UI.h>

class Setting : public engine::Component {
 public:
  int fontSize = 36;
  engine::Ref<engine::Text> ProfileText;
  engine::Ref<engine::Text> WalletText;
  engine::Ref<engine::Text> ReferAndEarnText;
  engine::Ref<engine::Text> HowToPlayText;
  engine::Ref<engine::Text> HelpText;
  engine::Ref<engine::Text> FaqText;
  engine::Ref<engine::Text> TAndCText;
  engine::Ref<engine::Text> PrivacyPolicy;
  engine::Ref<engine::Text> AppVersionText;
  engine::Ref<engine::Text> LogoutText;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void ProfileButtonTapped();
  void WalletButtonTapped();
  void ReferAndEarnButtonTapped();
  void HelpButtonTapped();
  void HowToPlayButtonTapped();
  void FaqButtonTapped();
  void TermsAndConditionsButtonTapped();
  void PrivacyPolicyButtonTapped();
  void LogoutButtonTapped();
  void BackButtonTapped();
  void BackButtonAction();

 private:
  static void OpenWebPage(const char* pageName);
};
