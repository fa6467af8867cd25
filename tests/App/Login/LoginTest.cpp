// The login screen: reading the number (trimmed, the end character dropped, characters
// counted), the terms check box, the one-time-password request and its replies, the web page
// links and the back key.
#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Json.h>
#include <engine/UI.h>

#include <string>
#include <vector>

#include "LobbyScreenTest.h"
#include "Login/EntryText.h"
#include "Login/Login.h"

using namespace engine;
using lobby_test::kMark;
using lobby_test::TestReply;

namespace {

class LoginTest : public lobby_test::LobbyScreenTest {
 protected:
  void SetUp() override {
    LobbyScreenTest::SetUp();
    LoadScene("Login");
    login = FindObjectOfType<Login>();
    ASSERT_NE(login, nullptr);
  }

  Text* NumberLabel() { return Get("MobileNumber/Text")->GetComponent<Text>(); }
  // What the player typed, as the entry shows it: the typed text followed by its end
  // character.
  void EnterNumber(const std::string& typed) {
    NumberLabel()->text = typed + kMark;
    Frame();
    ASSERT_EQ(NumberLabel()->text, typed + kMark);
  }
  static std::string SendOtpBody(const std::string& number) {
    return JsonStringObject({{"mobileNumber", "91" + number}, {"deviceUID", "headless-device"}});
  }

  Login* login = nullptr;
};

TEST_F(LoginTest, FreshScreenShowsTwoHundredWhichIsTooShort) {
  EXPECT_EQ(NumberLabel()->text, "200");  // written by the screen: no end character
  EXPECT_EQ(FontSizeOf("MobileNumber/Text"), 1080 / 16);
  EXPECT_EQ(FontSizeOf("CountryCode/Code"), 1080 / 16);
  EXPECT_TRUE(login->isTermsAndConditionAccepted);

  Tap("LoginButton");
  // The preset has no end character, so dropping the last character drops a "0".
  EXPECT_EQ(login->mobileNumber, "20");
  EXPECT_EQ(ToastText(), "Please Enter 10 digit Mobile Number");
  Frames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(ActiveScene(), "Login");
}

TEST_F(LoginTest, FontSizeIsTheScreenWidthOverSixteenRoundedDown) {
  device().width = 1000;
  LoadScene("Login");
  EXPECT_EQ(FontSizeOf("MobileNumber/Text"), 62);
  EXPECT_EQ(FontSizeOf("CountryCode/Code"), 62);
  EXPECT_EQ(FindObjectOfType<Login>()->fontSize, 62);
}

TEST_F(LoginTest, NumberReadingDecidesByCharacterCount) {
  struct Case {
    std::string typed;
    std::string read;
    std::string toast;  // empty: the request goes out
  };
  const std::vector<Case> cases = {
      {"", "", "Please Enter Mobile Number"},
      {"   ", "", "Please Enter Mobile Number"},
      {"98765", "98765", "Please Enter 10 digit Mobile Number"},
      {"98765432101", "98765432101", "Please Enter 10 digit Mobile Number"},
      // Blanks in front go; blanks at the end stay in front of the end character.
      {"  9876543210", "9876543210", ""},
      {"9876543210  ", "9876543210  ", "Please Enter 10 digit Mobile Number"},
      // Only the length matters: letters pass, and a character is not a byte.
      {"abcdefghij", "abcdefghij", ""},
      {"\u0969\u096E\u096D\u096C\u096B\u096A\u0969\u0968\u0967\u0966",
       "\u0969\u096E\u096D\u096C\u096B\u096A\u0969\u0968\u0967\u0966", ""},
  };
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("typed '" + c.typed + "'");
    if (c.toast.empty())
      server.Script(TestReply::Status(200, R"({"status":false,"message":"Try later"})"));
    EnterNumber(c.typed);
    Tap("LoginButton");
    EXPECT_EQ(login->mobileNumber, c.read);
    if (c.toast.empty()) {
      ++sent;
      ASSERT_TRUE(PumpUntilAnswered(sent));
      EXPECT_EQ(server.Requests().back().body, SendOtpBody(c.read));
      EXPECT_EQ(ToastText(), "Try later");
    } else {
      EXPECT_EQ(ToastText(), c.toast);
    }
    Frames(3);
    EXPECT_EQ(server.RequestCount(), sent);
    EXPECT_EQ(ActiveScene(), "Login");
  }
}

TEST_F(LoginTest, LabelWithoutEndCharacterCountsAsEmpty) {
  // A label emptied by code in the same frame as the tap: nothing to drop, length 0.
  NumberLabel()->text = "";
  Tap("LoginButton");
  EXPECT_EQ(login->mobileNumber, "");
  EXPECT_EQ(ToastText(), "Please Enter Mobile Number");
}

TEST_F(LoginTest, UntickedTermsSendNothingUntilTickedAgain) {
  Image* box = Get("CheckBox")->GetComponent<Image>();
  EnterNumber("9876543210");
  Tap("CheckBox");
  EXPECT_FALSE(login->isTermsAndConditionAccepted);
  EXPECT_EQ(box->sprite, "Sprites/lobby-checkbox-off");
  Tap("LoginButton");
  EXPECT_EQ(ToastText(), "Please Select Terms And Condition");
  Frames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);

  Tap("CheckBox");
  EXPECT_TRUE(login->isTermsAndConditionAccepted);
  EXPECT_EQ(box->sprite, "Sprites/lobby-checkbox-on");
  server.Script(TestReply::Status(200, R"({"status":true,"message":"OTP sent"})"));
  Tap("LoginButton");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(ActiveScene(), "OTP");
}

TEST_F(LoginTest, SentPasswordOpensOtpWithTheNumber) {
  // The reply's data is never read, whatever its shape.
  server.Script(TestReply::Status(200, R"({"status":true,"message":"OTP sent","data":[1,"x"]})"));
  EnterNumber("9876543210");
  Tap("LoginButton");
  EXPECT_EQ(CountObjects("LoaderPrefab"), 1);  // a POST shows the loading overlay
  ASSERT_TRUE(PumpUntilAnswered(1));

  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/quorvantis/api/auth/send-otp");
  EXPECT_EQ(request.body, R"({"mobileNumber":"919876543210", "deviceUID":"headless-device"})");
  EXPECT_EQ(ActiveScene(), "OTP");
  EXPECT_EQ(GlobalData::SelectedMobileNumber, "9876543210");
  EXPECT_EQ(TextOf("SentTo"), "OTP Sent to +91 9876543210");
}

TEST_F(LoginTest, FailedRequestShowsItsTextAndStays) {
  struct Case {
    TestReply reply;
    std::string toast;
  };
  const std::vector<Case> cases = {
      {TestReply::Status(200, R"({"status":false,"message":"Invalid mobile number"})"),
       "Invalid mobile number"},
      {TestReply::Status(401, "{}"), "Unauthorized"},
      {TestReply::Status(500, R"({"status":true})"), "HTTP/1.1 500 Internal Server Error"},
  };
  EnterNumber("9876543210");
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    server.Script(c.reply);
    Tap("LoginButton");
    ASSERT_TRUE(PumpUntilAnswered(++n));
    EXPECT_EQ(ToastText(), c.toast);
    EXPECT_EQ(ActiveScene(), "Login");
    EXPECT_EQ(CountObjects("LoaderPrefab"), 0);
  }
  EXPECT_EQ(GlobalData::SelectedMobileNumber, "");
}

TEST_F(LoginTest, NoNetworkOpensTheNoInternetScreen) {
  device().reachable = false;
  EnterNumber("9876543210");
  Tap("LoginButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "InternetError");
  EXPECT_EQ(PlayerPrefs::GetString("InternetError-GoBackSceneName"), "Login");
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(LoginTest, TermsAndPrivacyLinksOpenTheWebPageFromLogin) {
  struct Case {
    const char* link;
    const char* page;
  };
  ExpectErrorLog("Scene 'SWebView' couldn't be loaded");
  for (const Case& c :
       {Case{"TermsLink", "TermsAndConditions"}, Case{"PrivacyLink", "PrivacyPolicy"}}) {
    SCOPED_TRACE(c.link);
    GlobalData::NavigationStack.clear();
    Tap(c.link);
    EXPECT_EQ(PlayerPrefs::GetString("WebViewPageName"), c.page);
    EXPECT_EQ(GlobalData::NavigationStack, std::vector<std::string>{"Login"});
    // The web page screen is not built yet: the loader refuses it and the screen stays.
    EXPECT_TRUE(Logged("Scene 'SWebView' couldn't be loaded"));
    EXPECT_EQ(ActiveScene(), "Login");
  }
}

TEST_F(LoginTest, BackKeyQuits) {
  HoldKey(KeyCode::Escape);
  EXPECT_TRUE(device().quitCalled);
}

TEST(EntryTextTest, DropsOneWholeCharacterAndCountsCharacters) {
  struct Case {
    std::string text;
    std::string dropped;
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {"", "", 0},
      {kMark, "", 1},
      {"12" + kMark, "12", 3},
      {"ab", "a", 2},
      {"\u20B9", "", 1},            // three bytes, one character
      {"x\U0001F600", "x", 2},      // four bytes
      {"ab\xE2\x80", "ab\xE2", 4},  // a cut sequence: its bytes count one by one
      {"\x80\x80\x80\x80", "\x80\x80\x80", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryText::DropLastCharacter(c.text), c.dropped) << c.text;
    EXPECT_EQ(EntryText::CharacterCount(c.text), c.count) << c.text;
  }
}

TEST(EntryTextTest, TrimsWhiteSpaceButNotTheEndCharacter) {
  EXPECT_EQ(EntryText::TrimWhiteSpace(" \t 98 76\n"), "98 76");
  EXPECT_EQ(EntryText::TrimWhiteSpace("\u00A0\u3000x\u2003"), "x");
  EXPECT_EQ(EntryText::TrimWhiteSpace("  12  " + kMark), "12  " + kMark);
  EXPECT_EQ(EntryText::TrimWhiteSpace("   "), "");
  EXPECT_EQ(EntryText::TrimWhiteSpace(""), "");
  EXPECT_EQ(EntryText::TrimWhiteSpace("\xA0x"), "\xA0x");  // a stray byte is no blank
}

}  // namespace
