// Home's older calls against recorded replies: the referral pop-up's checks of the typed
// code, an accepted and a refused code, and the app-status check with an optional update
// (offered once per newer latest version) and a forced one.
#include <engine/Prefs.h>
#include <engine/Render.h>
#include <engine/Settings.h>

#include <cstdlib>

#include "App/Login/LobbyScreenTest.h"
#include "Home/Home.h"

using namespace engine;
using lobby_test::TestReply;

// Reaches Home's older calls, which no screen of the current flow starts.
class HomeOlderAccess {
 public:
  static void OpenReferral(Home& h) { h.showEnterReferralCodePopup(); }
  // The check is handed to Home's own StartRoutine, so a caller has to pump frames until the
  // request is answered before looking at its effects.
  static void CheckAppStatus(Home& h) { h.StartRoutine(h.CheckAppUpdateApiCall()); }
  static void ShowMessage(Home& h, std::string m) { h.StartRoutine(h.ShowPopUp(std::move(m))); }
};

namespace {

// Every test begins with Home loaded and its refresh, request number one, already answered. That
// is why the tests wait with PumpUntilAnswered(2) for the first request they cause themselves.
class HomeOlderTest : public lobby_test::LobbyScreenTest {
 protected:
  void SetUp() override {
    LobbyScreenTest::SetUp();
    // Set before Home is loaded; the older calls then go to the test server under
    // /quorvantis/older, the prefix the expected targets carry.
    Settings::Set("older.apiBaseUrl", server.Url("/quorvantis/older"));
    SignIn();
    // Starts at 1 so that a test can tell whether the flag was cleared to 0 or left alone.
    PlayerPrefs::SetInt("UDD-User-isNewUser", 1);
    OpenHome();
  }
  void TearDown() override {
    // Undoes the override from SetUp, so this test's server address does not stay in the static
    // Settings.
    Settings::Clear("older.apiBaseUrl");
    LobbyScreenTest::TearDown();
  }

  // Answers the refresh that Home sends on loading with a refusal and waits for it, so that it
  // does not mix with the reply a test scripts next. Counting from the current total lets a test
  // call this again later: after five requests it waits for the sixth.
  void OpenHome() {
    server.Script(TestReply::Status(200, R"({"status":false,"message":"later"})"));
    const std::size_t before = server.RequestCount();
    LoadScene("Home");
    // Looked up after every load, since a pointer from an earlier load would refer to the old
    // scene's object.
    home = FindObjectOfType<Home>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(PumpUntilAnswered(before + 1));
  }

  // Opens the referral pop-up, types `code` into its entry and taps OK.
  void EnterCode(const std::string& code) {
    // A pop-up that is still open is used again, which lets a loop try several codes in the same
    // one.
    if (!home->enterReferralCodePopup) HomeOlderAccess::OpenReferral(*home);
    Tap("EnterReferralCodePrefab/1/1/0/0");
    // Drops what an earlier call left in the entry. Typed after a leftover "ABC1234", the code
    // "ABC123456" would come to 16 characters.
    Find("EnterReferralCodePrefab/1/1/0/0")->GetComponent<InputField>()->SetText("");
    if (!code.empty()) Type(code);
    Tap("EnterReferralCodePrefab/1/2/0");
  }

  std::string Message() {
    return CountObjects("MessagePopupPrefab") == 1 ? TextOf("MessagePopupPrefab/1/1/0/0")
                                                   : "<none>";
  }

  // With QV_SCREENSHOT_DIR set, draws the screen into <dir>/<name>.png for a person to look at.
  void Snapshot(const std::string& name) {
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    // A variable set to an empty string counts as unset.
    if (dir == nullptr || *dir == '\0') return;
    EXPECT_TRUE(engine::RenderToPng(std::string(dir) + "/" + name + ".png"));
  }

  Home* home = nullptr;
};

TEST_F(HomeOlderTest, OnlyAnEightCharacterCodeIsSent) {
  struct Case {
    std::string code, message;
  };
  // Lengths 0, 7 and 9: nothing at all has its own message, and the other two are one short of
  // eight and one over.
  const std::vector<Case> cases = {{"", "Please Enter Refer Code"},
                                   {"ABC1234", "Please Enter 8 digit Refer Code"},
                                   {"ABC123456", "Please Enter 8 digit Refer Code"}};
  const std::size_t before = server.RequestCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EnterCode(c.code);
    EXPECT_EQ(Message(), c.message);
    Run(2.1);  // the message goes after 2 seconds
    EXPECT_EQ(Message(), "<none>");
  }
  // Counted over all three codes. The flag checked next is still 1, so a code that fails the
  // length check leaves it alone.
  EXPECT_EQ(server.RequestCount(), before);
  EXPECT_EQ(PlayerPrefs::GetInt("UDD-User-isNewUser"), 1);
  EXPECT_EQ(CountObjects("EnterReferralCodePrefab"), 1);
  HomeOlderAccess::OpenReferral(*home);
  EXPECT_EQ(CountObjects("EnterReferralCodePrefab"), 1) << "one pop-up at a time";
}

TEST_F(HomeOlderTest, ASecondMessageReplacesTheFirstAndStaysItsFullTime) {
  HomeOlderAccess::ShowMessage(*home, "first");
  // On a clock that starts with the first message, the second arrives at 1.0 s. The times would be
  // up at 2.0 s and 3.0 s; the checks below fall at about 2.5 s and 3.2 s.
  Run(1.0);
  HomeOlderAccess::ShowMessage(*home, "second");
  Frame();
  EXPECT_EQ(CountObjects("MessagePopupPrefab"), 1) << "no pop-up left behind";
  EXPECT_EQ(Message(), "second");
  Run(1.5);  // the first message's time is up; the second's is not
  EXPECT_EQ(Message(), "second");
  Run(0.7);
  EXPECT_EQ(CountObjects("MessagePopupPrefab"), 0);
}

TEST_F(HomeOlderTest, AnAcceptedCodeClosesThePopUpAndShowsTheReply) {
  server.Script(TestReply::Status(200, R"({"status":true,"message":"Referral code applied"})"));
  // The é takes two bytes in UTF-8, so this is eight characters but nine bytes; a check that
  // counted bytes would refuse it.
  EnterCode("AB 12/é#");  // any eight characters form a code
  EXPECT_EQ(PlayerPrefs::GetInt("UDD-User-isNewUser"), 0) << "set before the request goes";
  ASSERT_TRUE(PumpUntilAnswered(2));
  // Each reserved or non-ASCII character must arrive escaped: the space as %20, the slash as %2F,
  // é as its two bytes %C3%A9 and # as %23. A bare # would begin a fragment and cut the code
  // short.
  EXPECT_EQ(server.Requests().back().target,
            "/quorvantis/older/ApplyReferralCode?referralCode=AB%2012%2F%C3%A9%23");
  EXPECT_EQ(CountObjects("EnterReferralCodePrefab"), 0);
  EXPECT_EQ(Message(), "Referral code applied");
  EXPECT_TRUE(home->referCodeData.status);
}

TEST_F(HomeOlderTest, ARefusedCodeLeavesThePopUpOpenForAnotherTry) {
  server.Script(TestReply::Status(200, R"({"status":false,"message":"Invalid referral code"})"));
  // Eight characters pass the local length check, so the refusal comes from the server.
  EnterCode("ZZZZZZZZ");
  Snapshot("Home-ReferralCode");
  ASSERT_TRUE(PumpUntilAnswered(2));
  EXPECT_EQ(CountObjects("EnterReferralCodePrefab"), 1);
  EXPECT_EQ(Message(), "Invalid referral code");
  EXPECT_TRUE(Logged("referCodeData.message Invalid referral code"));
  // Once the message has gone, the close button ends it and clears the new-user flag too.
  Run(2.1);
  // Sending the code has already cleared the flag; it is raised again to show that the close
  // button clears it by itself.
  PlayerPrefs::SetInt("UDD-User-isNewUser", 1);
  Tap("EnterReferralCodePrefab/2/0");
  Frame();
  EXPECT_EQ(CountObjects("EnterReferralCodePrefab"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("UDD-User-isNewUser"), 0);
}

TEST_F(HomeOlderTest, TheOptionalUpdateIsOfferedOncePerNewerVersion) {
  struct Step {
    const char* latest;
    float stored;  // "LatestVersion_UpdateShow" before the check; -1: absent
    bool offered;
  };
  // With nothing stored, 0.05 and 0.1 are not offered while 0.2 is. A stored 0.2 silences a second
  // offer of 0.2 but not one of 0.3.
  const std::vector<Step> steps = {
      {"0.1", -1, false},  {"0.2", -1, true}, {"0.2", 0.2f, false},
      {"0.3", 0.2f, true}, {"0.2", 0, true},  // a stored 0 counts as absent
      {"0.05", -1, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.latest) + " over " + std::to_string(s.stored));
    // An offer stores its version, so the key has to be deleted for a step that wants it absent;
    // step two, for instance, leaves 0.2 behind.
    if (s.stored < 0) {
      PlayerPrefs::DeleteKey("LatestVersion_UpdateShow");
    } else {
      PlayerPrefs::SetFloat("LatestVersion_UpdateShow", s.stored);
    }
    // Raised beforehand, so the 0 expected after an offer must have been written by the check.
    PlayerPrefs::SetInt("AppUpdate-isForceUpdate", 1);
    // The version is spliced in without quotes and arrives as a JSON number, as in
    // {"latestVersion":0.2,"minimumVersion":0.1}.
    server.Script(TestReply::Status(
        200, std::string(R"({"status":true,"message":"","data":{"latestVersion":)") + s.latest +
                 R"(,"minimumVersion":0.1}})"));
    const std::size_t n = server.RequestCount();
    HomeOlderAccess::CheckAppStatus(*home);
    ASSERT_TRUE(PumpUntilAnswered(n + 1));
    EXPECT_EQ(server.Requests().back().target, "/quorvantis/older/Token/AppStatus");
    EXPECT_EQ(ActiveScene(), s.offered ? "AppUpdate" : "Home");
    if (s.offered) {
      EXPECT_EQ(PlayerPrefs::GetInt("AppUpdate-isForceUpdate"), 0);
      EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LatestVersion_UpdateShow"), std::stof(s.latest));
      // The offer has left Home, so the next step needs it loaded again. The reload adds a request
      // of its own, which is why n is taken afresh on each pass.
      OpenHome();
    }
  }
}

TEST_F(HomeOlderTest, AForcedUpdateAndARefusedStatusFromTheAppStatusCheck) {
  server.Script(TestReply::Status(200, R"({"status":false,"message":"later"})"));
  HomeOlderAccess::CheckAppStatus(*home);
  ASSERT_TRUE(PumpUntilAnswered(2));
  EXPECT_EQ(ActiveScene(), "Home");
  EXPECT_EQ(Message(), "<none>");

  // Both bodies say status false; the HTTP code 422 is what turns the refusal into a forced
  // update.
  server.Script(TestReply::Status(422, R"({"status":false,"message":"Update"})"));
  HomeOlderAccess::CheckAppStatus(*home);
  ASSERT_TRUE(PumpUntilAnswered(3));
  EXPECT_EQ(ActiveScene(), "AppUpdate");
  EXPECT_EQ(PlayerPrefs::GetInt("AppUpdate-isForceUpdate"), 1);
}

TEST_F(HomeOlderTest, AnUnreadableReplyChangesNothing) {
  ExpectErrorLog("reply is not readable");
  // latestVersion is text where a number belongs. The whole reply is then dropped, so its status
  // of true has no effect either.
  server.Script(TestReply::Status(200, R"({"status":true,"data":{"latestVersion":"new"}})"));
  HomeOlderAccess::CheckAppStatus(*home);
  ASSERT_TRUE(PumpUntilAnswered(2));
  EXPECT_EQ(ActiveScene(), "Home");
  EXPECT_FALSE(PlayerPrefs::HasKey("LatestVersion_UpdateShow"));
}

}  // namespace
