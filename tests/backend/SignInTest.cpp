/*
 * Walks sign-in by mobile number and one-time code: a code is sent, read back from the outbox file
 * and exchanged for a token that later requests carry. Time is now_ in milliseconds, moved by
 * hand, so waits and expiry are met exactly. Asking again for the same number needs a step of 30
 * seconds first, or the resend is refused. Refusals in the sign-in calls come back as HTTP 200
 * with a false status and a message, so tests check the status and text, not just the code.
 */
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "BackendFixture.h"
#include "backend/Database.h"

namespace backend_test {
namespace {

// Country code 91 followed by ten digits, the one form that sign-in accepts. Its last four digits
// reappear in the new user's name.
constexpr const char* kMobile = "919876543210";

// Masks the mode down to the nine permission bits, so the file type does not disturb the
// comparison. If stat fails, the zeroed struct gives 0, which cannot pass for 0600.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

using SignInTest = BackendTest;

TEST_F(SignInTest, SendOtpAppendsTimeNumberAndCodeToAPrivateOutbox) {
  Reply r = SendOtp(kMobile);
  EXPECT_EQ(r.http, 200);
  EXPECT_TRUE(r.status());
  EXPECT_TRUE(r.data().is_object());
  EXPECT_TRUE(r.data().empty());

  // 61 seconds change both the minute and the second, so the second line must read 00:01:01.
  now_ += 61'000;
  ASSERT_TRUE(SendOtp("919000000001").status());
  std::ifstream in(settings_.outboxPath);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // regex_match must cover the whole line, so extra text before or after the three parts fails
  // too.
  EXPECT_TRUE(std::regex_match(first, std::regex("2026-01-01T00:00:00Z 919876543210 [0-9]{6}")))
      << first;
  EXPECT_TRUE(std::regex_match(second, std::regex("2026-01-01T00:01:01Z 919000000001 [0-9]{6}")))
      << second;
  EXPECT_EQ(ModeOf(settings_.outboxPath), 0600u);
}

TEST_F(SignInTest, AnOutboxLeftReadableByOthersIsMadePrivateOnTheNextSend) {
  app();  // creates the data folder
  { std::ofstream(settings_.outboxPath) << "old line\n"; }
  // The mode is set explicitly because the one a new file gets depends on the umask.
  ASSERT_EQ(::chmod(settings_.outboxPath.c_str(), 0644), 0);
  ASSERT_TRUE(SendOtp(kMobile).status());
  EXPECT_EQ(ModeOf(settings_.outboxPath), 0600u);
  // The code must be found although the file begins with a line of another shape, so the old
  // content does not get in the way.
  EXPECT_EQ(LastCode(kMobile).size(), 6u);
}

TEST_F(SignInTest, FirstVerifyCreatesTheUserWithTheWireLayout) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  Reply r = VerifyOtp(kMobile, LastCode(kMobile));
  ASSERT_TRUE(r.status()) << r.message();
  Json u = r.data();
  std::vector<std::string> keys;
  // The names are compared as a list in the order they come out, so a moved field fails just as an
  // added or missing one does.
  for (auto& [key, value] : u.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "userName", "name", "mobileNumber", "countryCode",
                                      "token", "referralCode", "availableWalletBalance",
                                      "availableCoinBalance", "isNewUser", "profilePicture"}));
  EXPECT_TRUE(u["id"].is_number_integer());
  // "Player" and the last four digits of the number: 919876543210 gives Player3210.
  EXPECT_EQ(u["name"], "Player3210");
  EXPECT_EQ(u["mobileNumber"], "9876543210");
  EXPECT_EQ(u["countryCode"], "91");
  // 64 lower-case hex digits, which is 32 bytes.
  EXPECT_TRUE(std::regex_match(u["token"].get<std::string>(), std::regex("[0-9a-f]{64}")));
  EXPECT_FALSE(u["referralCode"].get<std::string>().empty());
  // The amount must be written as a floating-point number: a plain 100 would be equal in value but
  // fail this check.
  EXPECT_TRUE(u["availableWalletBalance"].is_number_float());
  EXPECT_DOUBLE_EQ(u["availableWalletBalance"].get<double>(), 100.0);
  EXPECT_DOUBLE_EQ(u["availableCoinBalance"].get<double>(), 0.0);
  EXPECT_EQ(u["isNewUser"], true);
  EXPECT_EQ(u["profilePicture"], "");
}

TEST_F(SignInTest, SigningInAgainFindsTheSameUserAndRetiresTheDevicesOldToken) {
  SignedIn first = SignIn(kMobile);
  // A second user makes the id comparison mean something: a lookup that returned the latest user
  // would give this id instead.
  SignedIn other = SignIn("919111111111");
  now_ += 30'000;
  ASSERT_TRUE(SendOtp(kMobile).status());
  Reply again = VerifyOtp(kMobile, LastCode(kMobile));
  ASSERT_TRUE(again.status());
  EXPECT_EQ(again.data()["id"], first.id);
  EXPECT_NE(again.data()["id"], other.id);
  EXPECT_EQ(again.data()["isNewUser"], false);
  // The profile is read with the new token, which shows that it works and that the referral code
  // is the stored one.
  EXPECT_EQ(again.data()["referralCode"],
            Send("GET", "users/" + std::to_string(first.id) + "/profile", "",
                 again.data()["token"].get<std::string>())
                .data()["referralCode"]);
  // The second sign-in came from the same device, so the first token must now be refused with 401.
  EXPECT_EQ(Send("GET", "users/" + std::to_string(first.id) + "/profile", "", first.token).http,
            401);
  // The welcome money is paid once.
  EXPECT_DOUBLE_EQ(again.data()["availableWalletBalance"].get<double>(), 100.0);
}

TEST_F(SignInTest, ACodeSignsInOnce) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  std::string code = LastCode(kMobile);
  ASSERT_TRUE(VerifyOtp(kMobile, code).status());
  Reply replay = VerifyOtp(kMobile, code);
  EXPECT_EQ(replay.http, 200);
  EXPECT_FALSE(replay.status());
  // A used code is reported as if none had been requested, not as a wrong one.
  EXPECT_EQ(replay.message(), "Please request an OTP first");
}

TEST_F(SignInTest, WrongCodesCountTriesAndTheFifthLocksTheCode) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  std::string code = LastCode(kMobile);
  // The code is random and may itself be 000000; then 111111 is used, so the attempt is wrong in
  // either case.
  std::string wrong = code == "000000" ? "111111" : "000000";
  // Five digits and letters use up a try like a well-formed wrong code: three wrong and two
  // malformed make the five that lock the code.
  for (const std::string& attempt :
       {wrong, std::string("12345"), std::string("abcdef"), wrong, wrong}) {
    Reply r = VerifyOtp(kMobile, attempt);
    EXPECT_EQ(r.http, 200);
    EXPECT_FALSE(r.status());
    EXPECT_EQ(r.message(), "Invalid OTP");
  }
  // Even the right code is refused now, with a message different from the one for a wrong code.
  Reply locked = VerifyOtp(kMobile, code);
  EXPECT_FALSE(locked.status());
  EXPECT_EQ(locked.message(), "Too many wrong attempts, please request a new OTP");

  // A new code starts the count of its own tries again.
  now_ += 30'000;
  ASSERT_TRUE(SendOtp(kMobile).status());
  EXPECT_TRUE(VerifyOtp(kMobile, LastCode(kMobile)).status());
}

TEST_F(SignInTest, FourWrongTriesStillLeaveTheRightCodeWorking) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  std::string code = LastCode(kMobile);
  std::string wrong = code == "000000" ? "111111" : "000000";
  // One try below the limit of five, so the code must still be open.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(VerifyOtp(kMobile, wrong).message(), "Invalid OTP");
  EXPECT_TRUE(VerifyOtp(kMobile, code).status());
}

TEST_F(SignInTest, ACodeExpiresAfterFiveMinutes) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  // Two numbers get a code at the same instant because a successful check spends the code; each
  // side of the limit needs its own.
  ASSERT_TRUE(SendOtp("919111111111").status());
  // At 299,999 ms the code still works; one more millisecond makes 300,000 and it has expired.
  now_ += 5 * 60 * 1000 - 1;
  EXPECT_TRUE(VerifyOtp("919111111111", LastCode("919111111111")).status());
  now_ += 1;
  Reply late = VerifyOtp(kMobile, LastCode(kMobile));
  EXPECT_FALSE(late.status());
  EXPECT_EQ(late.message(), "OTP expired, please request a new OTP");
}

TEST_F(SignInTest, ANewSendReplacesThePreviousCode) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  std::string first = LastCode(kMobile);
  std::string second = first;
  // One chance in a million the new code repeats the old; send until it differs.
  while (second == first) {
    now_ += 30'000;
    ASSERT_TRUE(SendOtp(kMobile).status());
    second = LastCode(kMobile);
  }
  // The older code counts as a plain wrong one, and that single try leaves the new code usable.
  EXPECT_EQ(VerifyOtp(kMobile, first).message(), "Invalid OTP");
  EXPECT_TRUE(VerifyOtp(kMobile, second).status());
}

TEST_F(SignInTest, OnlyNinetyOneAndTenDigitsAreSignedIn) {
  // Ten, eleven and thirteen digits, a 92 prefix, a letter, a space, nothing, and a leading plus.
  // Three of them are twelve characters long, so a check of the length alone would let them
  // through.
  for (const char* mobile : {"9876543210", "91987654321", "9198765432101", "929876543210",
                             "91987654321a", "91 987654321", "", "+919876543210"}) {
    SCOPED_TRACE(mobile);
    Reply send = SendOtp(mobile);
    EXPECT_EQ(send.http, 200);
    EXPECT_FALSE(send.status());
    EXPECT_EQ(send.message(), "Please enter a valid 10 digit mobile number");
    EXPECT_FALSE(VerifyOtp(mobile, "123456").status());
  }
  // Had "9876543210" or "+919876543210" been tidied into the full number and served, a code for it
  // would be found here.
  EXPECT_EQ(LastCode(kMobile), "");
}

TEST_F(SignInTest, UsersTokensAndContestsSurviveARestart) {
  SignedIn u = SignIn(kMobile);
  std::string profile = "users/" + std::to_string(u.id) + "/profile";
  ASSERT_TRUE(
      Send("PUT", "users/" + std::to_string(u.id) + "/update", Body({{"name", "Asha"}}), u.token)
          .status());
  // The count is taken before the restart, so contests lost or created a second time at start-up
  // would show as a difference.
  std::size_t contests = Send("GET", "games/3/contests", "", u.token).data()["contestsList"].size();
  Restart();
  // The token from before the restart is used again without a new sign-in, so it has to come from
  // stored data.
  Reply r = Send("GET", profile, "", u.token);
  ASSERT_TRUE(r.status()) << r.message();
  EXPECT_EQ(r.data()["name"], "Asha");
  EXPECT_EQ(Send("GET", "games/3/contests", "", u.token).data()["contestsList"].size(), contests);
}

TEST_F(SignInTest, CodesAndTokensAreNeitherLoggedNorStoredInClear) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  std::string code = LastCode(kMobile);
  // Read while the code is pending, before VerifyOtp spends it. Joining salt and hash lets one
  // search cover both columns.
  backend::Statement otp(app().db(), "SELECT salt || code_hash FROM otps");
  ASSERT_TRUE(otp.Step());
  std::string storedOtp = otp.Text(0);
  Reply r = VerifyOtp(kMobile, code);
  ASSERT_TRUE(r.status());
  std::string token = r.data()["token"];
  backend::Statement tok(app().db(), "SELECT token_hash FROM tokens");
  ASSERT_TRUE(tok.Step());

  EXPECT_EQ(storedOtp.find(code), std::string::npos);
  EXPECT_NE(tok.Text(0), token);
  EXPECT_EQ(tok.Text(0).find(token), std::string::npos);
  // An empty log would let the loop below pass without checking anything.
  ASSERT_FALSE(logLines_.empty());
  for (const std::string& line : logLines_) {
    EXPECT_EQ(line.find(code), std::string::npos) << line;
    EXPECT_EQ(line.find(token), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace backend_test
