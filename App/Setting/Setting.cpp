/*
 * Serves as a hub: each menu button puts "Setting" on the navigation stack and opens another
 * scene, so a screen that pops the stack comes back here. The four information pages share one
 * viewer scene and differ only in the preference written just before it opens. Logging out empties
 * the stack instead of pushing or popping. Font sizes are derived once, at start, from the screen
 * width.
 */
#include "Setting/Setting.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include <string>

#include "Coman/AccountScreens.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Coman/UserStaticData.h"

QV_REGISTER_COMPONENT(Setting);
QV_REGISTER_UI_ACTION(Setting, ProfileButtonTapped);
QV_REGISTER_UI_ACTION(Setting, WalletButtonTapped);
QV_REGISTER_UI_ACTION(Setting, ReferAndEarnButtonTapped);
QV_REGISTER_UI_ACTION(Setting, HelpButtonTapped);
QV_REGISTER_UI_ACTION(Setting, HowToPlayButtonTapped);
QV_REGISTER_UI_ACTION(Setting, FaqButtonTapped);
QV_REGISTER_UI_ACTION(Setting, TermsAndConditionsButtonTapped);
QV_REGISTER_UI_ACTION(Setting, PrivacyPolicyButtonTapped);
QV_REGISTER_UI_ACTION(Setting, LogoutButtonTapped);
QV_REGISTER_UI_ACTION(Setting, BackButtonTapped);

void Setting::Serialize(engine::Fields& f) {
  f("ProfileText", ProfileText);
  f("WalletText", WalletText);
  f("ReferAndEarnText", ReferAndEarnText);
  f("HowToPlayText", HowToPlayText);
  f("HelpText", HelpText);
  f("FaqText", FaqText);
  f("TAndCText", TAndCText);
  f("PrivacyPolicy", PrivacyPolicy);
  f("AppVersionText", AppVersionText);
  f("LogoutText", LogoutText);
}

void Setting::Start() {
  // With a width of 1080 the menu gets 63, the version text 63 / 1.4 = 45 and the logout text 63 /
  // 1.8 = 35; fractions are cut off.
  fontSize = engine::Device::ScreenWidth() / 17;
  engine::Log::Info("fontSize " + std::to_string(fontSize));
  // The version and logout texts are left out of this loop because they take smaller sizes below.
  for (auto* menu : {&ProfileText, &WalletText, &ReferAndEarnText, &HowToPlayText, &HelpText,
                     &FaqText, &TAndCText, &PrivacyPolicy})
    if (*menu) (*menu)->fontSize = fontSize;
  if (AppVersionText) {
    AppVersionText->fontSize = static_cast<int>(static_cast<float>(fontSize) / 1.4f);
    AppVersionText->text = UserStaticData::AppName + "\nApp Version " + UserStaticData::AppVersion;
  }
  if (LogoutText) LogoutText->fontSize = static_cast<int>(static_cast<float>(fontSize) / 1.8f);
}

void Setting::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void Setting::ProfileButtonTapped() {
  account::OpenPushing("Setting", "Profile");
}

void Setting::WalletButtonTapped() {
  account::OpenPushing("Setting", "Wallet");
}

void Setting::ReferAndEarnButtonTapped() {
  account::OpenPushing("Setting", "ReferAndEarn");
}

void Setting::HelpButtonTapped() {
  account::OpenPushing("Setting", "Help");
}

void Setting::OpenWebPage(const char* pageName) {
  // Written before the scene opens, so the page name is in place when the viewer starts.
  engine::PlayerPrefs::SetString("WebViewPageName", pageName);
  account::OpenPushing("Setting", "SWebView");
}

void Setting::HowToPlayButtonTapped() {
  OpenWebPage("HowToPlay");
}

void Setting::FaqButtonTapped() {
  OpenWebPage("FAQ");
}

void Setting::TermsAndConditionsButtonTapped() {
  OpenWebPage("TermsAndConditions");
}

void Setting::PrivacyPolicyButtonTapped() {
  OpenWebPage("PrivacyPolicy");
}

void Setting::LogoutButtonTapped() {
  UserDataManager::LogOut();
  // Emptied before "Login" opens, so no screen name from the ended session is left for a later
  // back to pop.
  GlobalData::NavigationStack.clear();
  engine::SceneManager::LoadScene("Login");
}

void Setting::BackButtonTapped() {
  BackButtonAction();
}

void Setting::BackButtonAction() {
  account::LoadPreviousScreen();
}
