// The settings, help and refer-and-earn screens: texts and sizes, the menu's navigation with
// the stack, logout, the support links and copies with their pop-ups, the invitation text and
// the way back from refer-and-earn.
#include <engine/Input.h>
#include <engine/Prefs.h>
#include <engine/SecureStore.h>

#include <string>
#include <vector>

#include "AccountScreenTest.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "Coman/UserDataManager/UserDataManager.h"

using namespace engine;

namespace {

using Stack = std::vector<std::string>;

class SettingTest : public account_test::AccountScreenTest {
 protected:
  // The stack is static and outlives a scene load, so it is set afresh here. A test that loops
  // over screens would otherwise start each pass with the entries of the one before.
  void OpenFromHome(const char* scene) {
    GlobalData::NavigationStack = {"Home"};
    LoadScene(scene);
  }
  // Counts by prefab name, so 0 means that the pop-up object itself is gone.
  static int Popups() { return CountObjects("MessagePopupPrefab"); }
};

TEST_F(SettingTest, ShowsTheVersionAndSizesTheMenu) {
  OpenFromHome("Setting");
  EXPECT_EQ(TextOf("AboutCard/AppVersion"), "Zentavo\nApp Version 0.1");
  // Both sizes derive from the base size 1080 / 17 = 63: 63 / 1.4 gives 45 for the version text
  // and 63 / 1.8 gives 35 for the logout label. The menu labels below use the 63 unchanged.
  EXPECT_EQ(FontSizeOf("AboutCard/AppVersion"), static_cast<int>(63 / 1.4f));
  EXPECT_EQ(FontSizeOf("LogoutButton/Label"), static_cast<int>(63 / 1.8f));
  for (const char* row : {"ProfileButton", "WalletButton", "ReferAndEarnButton", "HowToPlayButton",
                          "HelpButton", "FaqButton", "TAndCButton", "PrivacyPolicyButton"})
    EXPECT_EQ(FontSizeOf(std::string(row) + "/Label"), 1080 / 17) << row;
  KeepScreenshot("Setting");
}

TEST_F(SettingTest, EveryMenuEntryPushesSettingAndOpensItsScreen) {
  struct Case {
    const char* button;
    const char* scene;
    const char* page;  // "WebViewPageName", or nullptr for a screen of its own
  };
  // Entries with a page name share the web view scene and differ only in the name they store for
  // it; the others open a scene of their own and must not store one.
  for (const Case& c :
       {Case{"ProfileButton", "Profile", nullptr}, Case{"WalletButton", "Wallet", nullptr},
        Case{"ReferAndEarnButton", "ReferAndEarn", nullptr}, Case{"HelpButton", "Help", nullptr},
        Case{"HowToPlayButton", "SWebView", "HowToPlay"}, Case{"FaqButton", "SWebView", "FAQ"},
        Case{"TAndCButton", "SWebView", "TermsAndConditions"},
        Case{"PrivacyPolicyButton", "SWebView", "PrivacyPolicy"}}) {
    SCOPED_TRACE(c.button);
    // Clears the name left by an earlier pass. Without this, an entry that stores no page could
    // show an old one, and an entry that should store one could pass on a leftover.
    PlayerPrefs::DeleteKey("WebViewPageName");
    OpenFromHome("Setting");
    Tap(c.button);
    Frame();
    EXPECT_EQ(ActiveScene(), c.scene);
    // The screen being left is pushed, not the one being opened, so the top of the stack is where
    // back should lead.
    EXPECT_EQ(GlobalData::NavigationStack, (Stack{"Home", "Setting"}));
    EXPECT_EQ(PlayerPrefs::GetString("WebViewPageName", "<none>"), c.page ? c.page : "<none>");
  }
}

TEST_F(SettingTest, HelpAndBackKeepSettingOnTheStackUntilSettingPopsIt) {
  OpenFromHome("Setting");
  Tap("HelpButton");
  Frame();
  ASSERT_EQ(ActiveScene(), "Help");
  Tap("TopBar/BackButton");
  Frame();
  ASSERT_EQ(ActiveScene(), "Setting");
  // The back button of Help opens Setting without popping, so the entry pushed by the menu is
  // still there. Setting's own back then works through the stack: {Home, Setting} opens Setting
  // and leaves {Home}, and the next one opens Home and leaves it empty.
  EXPECT_EQ(GlobalData::NavigationStack, (Stack{"Home", "Setting"}));
  HoldKey(KeyCode::Escape);  // pops "Setting": the same screen once more
  Frame();
  EXPECT_EQ(ActiveScene(), "Setting");
  EXPECT_EQ(GlobalData::NavigationStack, Stack{"Home"});
  Tap("TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Home");
  EXPECT_TRUE(GlobalData::NavigationStack.empty());
}

TEST_F(SettingTest, LogoutClearsTheFlagTheTokenAndTheStackAndOpensLogin) {
  SignIn(7, "Asha");
  // Makes sure that the flag was set to begin with; otherwise finding it false after the logout
  // would prove nothing.
  ASSERT_TRUE(UserDataManager::GetIsLogin());
  // Two entries, so that popping a single one could not pass for clearing the stack.
  GlobalData::NavigationStack = {"ContestsList", "Home"};
  LoadScene("Setting");
  Tap("LogoutButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Login");
  EXPECT_FALSE(UserDataManager::GetIsLogin());
  // The default of -1 tells a written 0 from a missing key: logout stores the flag as 0 and does
  // not delete it.
  EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::isLogin, -1), 0);
  // The token is removed from the secure store, not blanked, and GetToken then answers with an
  // empty string. The name and the user id survive the logout.
  EXPECT_FALSE(SecureStore::Get(PlayerPrefsKeys::token).has_value());
  EXPECT_EQ(UserDataManager::GetToken(), "");
  EXPECT_EQ(UserDataManager::GetName(), "Asha");
  EXPECT_EQ(UserDataManager::GetUserId(), 7);
  EXPECT_TRUE(GlobalData::NavigationStack.empty());
}

TEST_F(SettingTest, HelpOpensTheSupportLinks) {
  LoadScene("Help");
  EXPECT_EQ(TextOf("EmailCard/Value"), "support@zentavo.example");
  EXPECT_EQ(TextOf("WhatsAppCard/Value"), "+910000000000");
  Tap("EmailCard/OpenButton");
  EXPECT_EQ(device().lastOpenedUrl, "mailto:support@zentavo.example?subject=Help&body=");
  Tap("WhatsAppCard/OpenButton");
  EXPECT_EQ(device().lastOpenedUrl, "https://api.whatsapp.com/send?phone=+910000000000&text=");
  // One link for each tap, opened at once; the profile's refer button waits more than a second for
  // the same chat link.
  EXPECT_EQ(device().openedUrlCount, 2);
  KeepScreenshot("Help");
}

TEST_F(SettingTest, HelpCopiesWithAPopUpThatATapOrTheTimeCloses) {
  LoadScene("Help");
  Tap("EmailCard/CopyButton");
  EXPECT_EQ(device().clipboard, "support@zentavo.example");
  ASSERT_EQ(Popups(), 1);
  // The path is made of child positions counted from 0, so a change in the prefab's hierarchy
  // breaks it.
  EXPECT_EQ(TextOf("MessagePopupPrefab/1/1/0/0"), "support@zentavo.example Copy");
  KeepScreenshot("HelpCopied");
  TapAt({60, 60});  // the backdrop, beside the card
  Frame();
  EXPECT_EQ(Popups(), 0);

  Tap("WhatsAppCard/CopyButton");
  EXPECT_EQ(device().clipboard, "+910000000000");
  EXPECT_EQ(TextOf("MessagePopupPrefab/1/1/0/0"), "+910000000000 Copy");
  // Left alone, the pop-up closes by itself about three seconds after the copy: there at 2.9, gone
  // at 3.1.
  Run(2.9);
  EXPECT_EQ(Popups(), 1);
  Run(0.2);
  EXPECT_EQ(Popups(), 0);
}

TEST_F(SettingTest, ReferAndEarnShowsTheCodeAndCopiesTheInvitation) {
  // The pass without a code comes first, because the code stored by the second one would stay in
  // the preferences.
  for (const std::string& stored : {std::string(), std::string("ASHA77")}) {
    SCOPED_TRACE(stored);
    if (!stored.empty()) PlayerPrefs::SetString(PlayerPrefsKeys::referralCode, stored);
    const std::string code = stored.empty() ? "- - - " : stored;
    LoadScene("ReferAndEarn");
    EXPECT_EQ(TextOf("CodeCard/CodeBox/Code"), code);
    EXPECT_EQ(FontSizeOf("CodeCard/CodeBox/Code"), 1080 / 15);
    // The code is drawn at 1080 / 15 = 72 and the caption at 0.6 of that, 43.2 cut to 43.
    EXPECT_EQ(FontSizeOf("CodeCard/Caption"), static_cast<int>(72 * 0.6f));

    Tap("CopyButton");
    const std::string download = "https://quorvantis.example/download";
    // The text is compared character by character, so a change to its wording, spacing or line
    // breaks has to be made here too. The download link goes in twice and the code once; without a
    // stored code, its placeholder is sent in the invitation as well.
    EXPECT_EQ(device().clipboard,
              "Hi, \nI Love playing game on Quorvantis.\nDownload now and play skill base games "
              "with your friends ,family members or online And wine real money.\n\nNew user Get 5 "
              "to 100 joining bonus\n\nQuorvantis Games -Ludo, Snake & leader , Chase , Tic Tac "
              "Toe and 8 BallPool.\nFull and time based game option\n\nInstant & Easy "
              "Withdrawals\n100 % Legal & Safe\nNo bots &fair play\nCash - back Offers\n\n"
              "Tamberlyn Available on App Store and " +
                  download + ".\n\nUse my Refer Code  " + code + "\n\nDownload now :\n" + download +
                  "\n");
    ASSERT_EQ(Popups(), 1);
    EXPECT_EQ(TextOf("MessagePopupPrefab/1/1/0/0"), code + " copy successfully");
    if (!stored.empty()) KeepScreenshot("ReferAndEarn");
    // This pop-up lasts about two seconds, less than the one on the help screen. Waiting for its
    // end also lets the next pass count exactly one again.
    Run(1.9);
    EXPECT_EQ(Popups(), 1);
    Run(0.2);
    EXPECT_EQ(Popups(), 0);
  }
}

TEST_F(SettingTest, ReferAndEarnBackFollowsAKnownStoredSceneElseSetting) {
  struct Case {
    const char* stored;  // nullptr: no key
    const char* opened;
  };
  // The stored name is followed only when it matches a known scene. "../Home" contains a valid
  // name but is not one, so it falls back to Setting just as an unknown name or a missing key
  // does.
  for (const Case& c : {Case{nullptr, "Setting"}, Case{"Home", "Home"},
                        Case{"NoSuchScreen", "Setting"}, Case{"../Home", "Setting"}}) {
    SCOPED_TRACE(c.stored ? c.stored : "<none>");
    if (c.stored) {
      PlayerPrefs::SetString("GoBackSceneName", c.stored);
    } else {
      // The key has to be absent, not empty, for the case without a stored scene.
      PlayerPrefs::DeleteKey("GoBackSceneName");
    }
    GlobalData::NavigationStack = {"Home", "Setting"};
    LoadScene("ReferAndEarn");
    Tap("TopBar/BackButton");
    Frame();
    EXPECT_EQ(ActiveScene(), c.opened);
    // This way back goes by the stored name alone: the stack is neither read for the target nor
    // popped, even when Home opens.
    EXPECT_EQ(GlobalData::NavigationStack, (Stack{"Home", "Setting"}));
  }
}

}  // namespace
