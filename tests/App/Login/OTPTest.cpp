// The one-time password screen: the resend countdown on the fake clock, resend taps before,
// at and after the count 0, reading the password, the verification replies (with, without
// and with an unusable user record) and the ways back to the login screen.
#include <engine/Input.h>
#include <engine/Json.h>
#include <engine/SecureStore.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "LobbyScreenTest.h"
#include "Login/OTP.h"

using namespace engine;
using lobby_test::kMark;
using lobby_test::TestReply;

namespace {

// Has no "data" member: a resend needs only the status, and the toast it raises is the screen's
// own text, not this message.
const char* kSentReply = R"({"status":true,"message":"OTP sent"})";
// The adjacent literals join into one JSON object. The token carries the mark SECRET, so a search
// of the log for that word finds a leaked token.
const char* kVerifiedReply =
    R"({"status":true,"message":"Verified","data":{"id":7,"userName":"asha7","name":"Asha",)"
    R"("mobileNumber":"9876543210","countryCode":"91","token":"reply-token-SECRET",)"
    R"("referralCode":"ASHA7","availableWalletBalance":100,"availableCoinBalance":5,)"
    R"("isNewUser":true,"profilePicture":""}})";

// Each test starts on a freshly loaded screen with its countdown at 50. Frames with the default
// step move that countdown, while the pump helpers let the network work with the clock standing,
// so waiting for a reply costs no countdown time.
class OTPTest : public lobby_test::LobbyScreenTest {
 protected:
  // The number has to be set between the two calls: the base SetUp resets GlobalData, and the
  // screen takes the number over when it loads.
  void SetUp() override {
    LobbyScreenTest::SetUp();
    GlobalData::SelectedMobileNumber = "9876543210";
    LoadScene("OTP");
    otp = FindObjectOfType<OTP>();
    ASSERT_NE(otp, nullptr);
  }

  std::string ResendText() { return TextOf("ResendButton/Label"); }
  // Frames of 1/60 s until the resend button reads `text`; the seconds that took.
  double RunUntilText(const std::string& text) {
    double elapsed = 0;
    // Gives up after 7200 frames, two minutes of fake time, which is more than a whole countdown.
    // If the text is already there, no frame runs and the result is 0.
    for (int i = 0; i < 60 * 120 && ResendText() != text; ++i) {
      Frame();
      elapsed += 1.0 / 60.0;
    }
    // A non-fatal check, so a timeout is reported here and the caller still gets the elapsed time.
    EXPECT_EQ(ResendText(), text);
    return elapsed;
  }
  // The resend button's texts, in order, over `seconds` of frames.
  std::vector<std::string> Seen(double seconds) {
    std::vector<std::string> texts = {ResendText()};
    // Only changes are added, so a text that stays put appears once; 1.5 seconds are 90 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frame();
      if (ResendText() != texts.back()) texts.push_back(ResendText());
    }
    return texts;
  }
  // The tap on the verify button must come after this. The assertion after the frame proves that
  // the entry left the label as typed; its failure ends this helper, not the calling test.
  void EnterPassword(const std::string& typed) {
    Text* label = Get("OTPField/Text")->GetComponent<Text>();
    label->text = typed + kMark;  // as the entry shows what the player typed
    Frame();
    ASSERT_EQ(label->text, typed + kMark);
  }

  // Points into the scene that SetUp loaded and is not owned here, so use it only while that scene
  // is open.
  OTP* otp = nullptr;
};

TEST_F(OTPTest, StartShowsTheNumberAndTheEntrySize) {
  EXPECT_EQ(TextOf("SentTo"), "OTP Sent to +91 9876543210");
  EXPECT_EQ(otp->mobileNumber, "9876543210");
  // Integer division: 1080 / 16 is 67, not 67.5.
  EXPECT_EQ(FontSizeOf("OTPField/Text"), 1080 / 16);
  EXPECT_TRUE(Logged("mobileNumber - 9876543210"));
}

TEST_F(OTPTest, CountdownRunsFromFiftyToZeroThenOffersTheResend) {
  EXPECT_EQ(otp->time, 50);
  EXPECT_EQ(ResendText(), "Resend OTP in 50");
  // While it counts the control looks disabled; once it offers the resend, it looks ready.
  const float counting = ColorOf("ResendButton/Label").a;
  EXPECT_LT(counting, 0.5f);
  // The tap made at count 1 uses up part of the second that leads to 0. Without adding its frames,
  // the next wait would measure about 0.9 seconds and fail the lower bound.
  double tapFrames = 0;  // seconds of frames spent on the tap below
  for (int count = 49; count >= 0; --count) {
    const std::string text = "Resend OTP in " + std::to_string(count);
    SCOPED_TRACE(text);
    // Each wait ends in the first frame at or after its second, so a step takes one second
    // and at most a frame more.
    const double took = tapFrames + RunUntilText(text);
    tapFrames = 0;
    // Sixty additions of 1/60 may fall just short of 1, hence the tiny allowance.
    EXPECT_GE(took, 1.0 - 1e-9);
    EXPECT_LE(took, 1.0 + 2.0 / 60.0);
    EXPECT_EQ(otp->time, count);
    if (count == 1) {
      Tap("ResendButton");  // still counting: nothing happens
      Frames(5);
      // One frame for the tap and five after it, 0.1 seconds in all.
      tapFrames = 6.0 / 60.0;
      EXPECT_EQ(server.RequestCount(), 0u);
    }
  }
  // The count 0 also stands for a full second before the offer appears, so the whole run takes 51
  // steps of a second, not 50.
  EXPECT_GE(RunUntilText("Resend OTP"), 1.0 - 1e-9);
  EXPECT_EQ(otp->time, 0);
  EXPECT_EQ(ColorOf("ResendButton/Label").a, 1.0f);
  EXPECT_NEAR(ColorOf("ResendButton").a, 0.6f, 1e-6);
  EXPECT_EQ(Seen(3.0), std::vector<std::string>{"Resend OTP"});  // the countdown has ended
}

TEST_F(OTPTest, ResendAtCountZeroStartsANewCountdownThatTheOldOneLeavesAlone) {
  RunUntilText("Resend OTP in 0");
  server.Script(TestReply::Status(200, kSentReply));
  Tap("ResendButton");  // accepted in the countdown's last second
  // The clock stands during this wait, so the old countdown still has the rest of its last second
  // to run when the new one starts.
  ASSERT_TRUE(PumpUntilAnswered(1));
  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.path, "/quorvantis/api/auth/send-otp");
  EXPECT_EQ(request.body,
            JsonStringObject({{"mobileNumber", "919876543210"}, {"deviceUID", "headless-device"}}));
  EXPECT_EQ(ToastText(), "OTP Resend Successfully");
  EXPECT_EQ(otp->time, 50);

  // The old countdown ends meanwhile: it finds the new count and writes nothing.
  EXPECT_EQ(Seen(1.5), (std::vector<std::string>{"Resend OTP in 50", "Resend OTP in 49"}));
  Tap("ResendButton");
  Frames(5);
  // The tap at 49 was refused, so the total is still the one request from count 0.
  EXPECT_EQ(server.RequestCount(), 1u);
  RunUntilText("Resend OTP in 0");
  RunUntilText("Resend OTP");
}

TEST_F(OTPTest, FailedResendKeepsTheResendOpen) {
  RunUntilText("Resend OTP");
  server.Script(TestReply::Status(200, R"({"status":false,"message":"Too many attempts"})"));
  Tap("ResendButton");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(ToastText(), "Too many attempts");
  // The count stays 0 after a refusal, which is what lets the second tap through without another
  // wait.
  EXPECT_EQ(otp->time, 0);
  EXPECT_EQ(ResendText(), "Resend OTP");
  server.Script(TestReply::Status(200, kSentReply));
  Tap("ResendButton");
  ASSERT_TRUE(PumpUntilAnswered(2));
  EXPECT_EQ(ResendText(), "Resend OTP in 50");
}

TEST_F(OTPTest, PasswordLengthIsCheckedWithoutTrimming) {
  struct Case {
    std::string typed;
    std::string toast;  // empty: the verification goes out
  };
  // Three blanks get the length message and not the empty one, because nothing is trimmed here;
  // the login screen reads the same input as empty.
  const std::vector<Case> cases = {
      {"", "Please Enter OTP"},
      {"12345", "Please Enter 6 digit OTP"},
      {"1234567", "Please Enter 6 digit OTP"},
      {"   ", "Please Enter 6 digit OTP"},
      {" 12345", ""},  // the blank is one of the six
  };
  // Running total over all cases, as the server's count is never reset; only cases without a toast
  // raise it.
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("typed '" + c.typed + "'");
    if (c.toast.empty())
      server.Script(TestReply::Status(200, R"({"status":false,"message":"Invalid OTP"})"));
    EnterPassword(c.typed);
    Tap("VerifyButton");
    EXPECT_EQ(otp->otp, c.typed);
    if (c.toast.empty()) {
      ASSERT_TRUE(PumpUntilAnswered(++sent));
      EXPECT_EQ(server.Requests().back().body,
                JsonStringObject({{"mobileNumber", "919876543210"},
                                  {"otp", c.typed},
                                  {"firebaseToken", "headless-device"}}));
      EXPECT_EQ(ToastText(), "Invalid OTP");
      EXPECT_TRUE(Logged("API Error: Invalid OTP"));
    } else {
      EXPECT_EQ(ToastText(), c.toast);
    }
    // Extra frames give a request that should not have gone out time to show in the count.
    Frames(3);
    EXPECT_EQ(server.RequestCount(), sent);
  }
  EXPECT_FALSE(UserDataManager::GetIsLogin());
  EXPECT_EQ(ActiveScene(), "OTP");
}

TEST_F(OTPTest, VerifiedPasswordSignsInAndOpensHome) {
  server.Script(TestReply::Status(200, kVerifiedReply));
  server.SetDefault(TestReply::Status(200, kVerifiedReply));  // Home's own refresh
  EnterPassword("248135");
  Tap("VerifyButton");
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= 1; }));
  // Waits for the scene and not for idle transfers, since Home sends a request of its own once it
  // opens. The verification is still request 0.
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == "Home"; }));

  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/quorvantis/api/auth/verify-otp");
  EXPECT_TRUE(UserDataManager::GetIsLogin());
  EXPECT_EQ(UserDataManager::GetUserId(), 7);
  EXPECT_EQ(UserDataManager::GetName(), "Asha");
  EXPECT_EQ(UserDataManager::GetToken(), "reply-token-SECRET");
  EXPECT_EQ(UserDataManager::GetAvailableWalletBalance(), 100.0f);
  EXPECT_TRUE(UserDataManager::GetIsNewUser());

  EXPECT_TRUE(Logged("Login Success! User = 7 Asha"));
  EXPECT_TRUE(Logged("SaveUserData login: pass otpAsha"));
  // Looks through every captured line, so neither the token's mark nor the typed password may turn
  // up in any message of the sign-in.
  for (const auto& line : log().Lines()) {
    EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("248135"), std::string::npos) << line.text;
  }
}

TEST_F(OTPTest, VerificationWithoutAUsableRecordDoesNotSignIn) {
  // In order: no data, null data, an empty record, an empty token, and a missing id. The last two
  // carry a name, so they also show that nothing is stored from a partly filled record.
  const std::vector<std::string> replies = {
      R"({"status":true,"message":"Verified"})",
      R"({"status":true,"message":"Verified","data":null})",
      R"({"status":true,"message":"Verified","data":{}})",
      R"({"status":true,"message":"Verified","data":{"id":7,"name":"Asha","token":""}})",
      R"({"status":true,"message":"Verified","data":{"name":"Asha","token":"t-SECRET"}})",
  };
  // Typed once for all five replies: the screen stays open, and each tap reads the same label
  // again.
  EnterPassword("248135");
  std::size_t n = 0;
  for (const std::string& reply : replies) {
    SCOPED_TRACE(reply);
    server.Script(TestReply::Status(200, reply));
    Tap("VerifyButton");
    ASSERT_TRUE(PumpUntilAnswered(++n));
    EXPECT_EQ(ToastText(), OTP::kNoUserRecordMessage);
    EXPECT_FALSE(UserDataManager::GetIsLogin());
    EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsKeys::name));
    EXPECT_EQ(ActiveScene(), "OTP");
  }
  EXPECT_TRUE(Logged("not signed in"));
}

// Protected storage that refuses every write.
class RefusingSecrets final : public SecretBackend {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  // This refusal is what makes the sign-in fail, although the reply itself holds a complete
  // record.
  bool Set(std::string_view, std::string_view) override { return false; }
  bool Remove(std::string_view) override { return false; }
};

TEST_F(OTPTest, ATokenThatCannotBeStoredIsASignInFailure) {
  ExpectErrorLog("SaveUserData could not write the token to protected storage");
  SecureStore::SetBackend(std::make_unique<RefusingSecrets>());
  server.Script(TestReply::Status(200, kVerifiedReply));
  EnterPassword("248135");
  Tap("VerifyButton");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(ToastText(), OTP::kNoUserRecordMessage);
  EXPECT_FALSE(UserDataManager::GetIsLogin());
  // A further frame of zero length, so that a scene change still pending would come to light
  // before the check.
  Frame(0);
  EXPECT_EQ(ActiveScene(), "OTP");
  // Replaces the refusing backend, which would otherwise stay set beyond the end of this test
  // body.
  SecureStore::OpenInMemory();
}

TEST_F(OTPTest, BackKeyHeldOpensLoginAndQuitsThere) {
  // The key is fed down and not released, so both screens in turn see the same press.
  Input::FeedKey(KeyCode::Escape, true);
  Frame();
  EXPECT_EQ(ActiveScene(), "Login");
  EXPECT_FALSE(device().quitCalled);
  Frame();  // still held: the login screen's own back action
  EXPECT_TRUE(device().quitCalled);
  // Releases the key so that it does not stay down after the test.
  Input::FeedKey(KeyCode::Escape, false);
}

TEST_F(OTPTest, BackAndChangeNumberOpenLogin) {
  // The screen is loaded anew in each pass because the tap before it has led away to the login
  // screen.
  for (const char* button : {"BackButton", "ChangeNumber"}) {
    SCOPED_TRACE(button);
    LoadScene("OTP");
    Tap(button);
    EXPECT_EQ(ActiveScene(), "Login");
  }
}

}  // namespace
