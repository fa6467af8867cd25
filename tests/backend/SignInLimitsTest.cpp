// How often codes may be asked for and guessed: resends, the hourly and per-minute caps, the
// lock after too many wrong codes, pending codes of another device, and the rolled-over files.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "BackendFixture.h"

namespace backend_test {
namespace {

constexpr const char* kMobile = "919876543210";
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

class SignInLimitsTest : public BackendTest {
 protected:
  // Sends `count` wrong codes (never the right one) and returns the last reply.
  Reply WrongCodes(int count, const std::string& device = "device-1") {
    std::string right = LastCode(kMobile);
    std::string wrong = right == "000000" ? "111111" : "000000";
    Reply last;
    for (int i = 0; i < count; ++i) last = VerifyOtp(kMobile, wrong, device);
    return last;
  }

  std::size_t OutboxLines(const std::string& path) {
    std::ifstream in(path);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
};

void ExpectRefused(const Reply& r, const std::string& message) {
  EXPECT_EQ(r.http, 200);
  EXPECT_FALSE(r.status());
  EXPECT_EQ(r.message(), message);
}

TEST_F(SignInLimitsTest, AResendWithinThirtySecondsIsRefusedWithTheWait) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  std::string first = LastCode(kMobile);
  now_ += 10 * kSecond;
  ExpectRefused(SendOtp(kMobile), "An OTP was sent a moment ago. Please try again in 20 seconds.");
  now_ += 20 * kSecond - 1;
  ExpectRefused(SendOtp(kMobile), "An OTP was sent a moment ago. Please try again in 1 second.");
  // The refused asks sent nothing and left the first code working.
  EXPECT_EQ(OutboxLines(settings_.outboxPath), 1u);
  EXPECT_EQ(LastCode(kMobile), first);
  now_ += 1;
  EXPECT_TRUE(SendOtp(kMobile).status());
  EXPECT_EQ(OutboxLines(settings_.outboxPath), 2u);
}

TEST_F(SignInLimitsTest, TheSixthCodeInAnHourIsRefusedUntilTheFirstIsAnHourOld) {
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(SendOtp(kMobile).status()) << i;
    now_ += 30 * kSecond;
  }
  // The first code went out 150 s ago: 57.5 minutes remain.
  ExpectRefused(SendOtp(kMobile), "Too many OTP requests. Please try again in 58 minutes.");
  // Another number is not held back.
  EXPECT_TRUE(SendOtp("919111111111").status());
  now_ = kStartMs + 60 * kMinute - 1;
  EXPECT_FALSE(SendOtp(kMobile).status());
  now_ += 1;
  EXPECT_TRUE(SendOtp(kMobile).status());
}

TEST_F(SignInLimitsTest, WrongCodesCountAcrossResendsAndTheTenthLocksTheNumberForAnHour) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  EXPECT_EQ(WrongCodes(5).message(), "Invalid OTP");
  now_ += 30 * kSecond;
  ASSERT_TRUE(SendOtp(kMobile).status());
  std::string right = LastCode(kMobile);
  EXPECT_EQ(WrongCodes(4).message(), "Invalid OTP");
  ExpectRefused(WrongCodes(1), "Too many wrong attempts. Please try again in 60 minutes.");

  // Locked: neither the right code nor a new one helps, from any device.
  std::string locked = "Too many wrong attempts. Please try again in 60 minutes.";
  ExpectRefused(VerifyOtp(kMobile, right), locked);
  ExpectRefused(SendOtp(kMobile, "device-2"), locked);
  now_ += 59 * kMinute;
  ExpectRefused(SendOtp(kMobile), "Too many wrong attempts. Please try again in 60 seconds.");

  // The lock ends an hour after the tenth wrong code.
  now_ += kMinute;
  ASSERT_TRUE(SendOtp(kMobile).status());
  EXPECT_TRUE(VerifyOtp(kMobile, LastCode(kMobile)).status());
}

TEST_F(SignInLimitsTest, WrongCodesOlderThanAnHourNoLongerCount) {
  ASSERT_TRUE(SendOtp(kMobile).status());
  EXPECT_EQ(WrongCodes(5).message(), "Invalid OTP");
  now_ += 61 * kMinute;
  ASSERT_TRUE(SendOtp(kMobile).status());
  EXPECT_EQ(WrongCodes(5).message(), "Invalid OTP");
  now_ += 30 * kSecond;
  ASSERT_TRUE(SendOtp(kMobile).status());
  EXPECT_TRUE(VerifyOtp(kMobile, LastCode(kMobile)).status());
}

TEST_F(SignInLimitsTest, AnotherDeviceCannotReplaceAPendingCode) {
  ASSERT_TRUE(SendOtp(kMobile, "victim").status());
  std::string code = LastCode(kMobile);
  now_ += 40 * kSecond;
  // The code has 260 s to live.
  ExpectRefused(SendOtp(kMobile, "attacker"),
                "An OTP was sent a moment ago. Please try again in 5 minutes.");
  EXPECT_EQ(LastCode(kMobile), code);
  EXPECT_TRUE(VerifyOtp(kMobile, code, "victim").status());
  // Once it is used, the other device may ask as anyone may.
  EXPECT_TRUE(SendOtp(kMobile, "attacker").status());
}

TEST_F(SignInLimitsTest, AnotherDeviceMayAskOnceThePendingCodeIsSpentOrExpired) {
  struct Case {
    const char* name;
    int wrongTries;
    std::int64_t wait;
  };
  for (const Case& c : {Case{"expired", 0, 5 * kMinute}, Case{"tries used up", 5, 30 * kSecond}}) {
    SCOPED_TRACE(c.name);
    Restart();
    std::filesystem::remove_all(settings_.dataDir);
    ASSERT_TRUE(SendOtp(kMobile, "first").status());
    WrongCodes(c.wrongTries, "first");
    now_ += c.wait - 1;
    EXPECT_FALSE(SendOtp(kMobile, "second").status());
    now_ += 1;
    EXPECT_TRUE(SendOtp(kMobile, "second").status());
  }
}

TEST_F(SignInLimitsTest, TheCodesSentToAllNumbersInAMinuteAreCapped) {
  settings_.signIn.sendsPerMinute = 3;
  for (const char* m : {"919000000001", "919000000002", "919000000003"})
    ASSERT_TRUE(SendOtp(m).status()) << m;
  now_ += 20 * kSecond;
  ExpectRefused(SendOtp("919000000004"),
                "We are sending too many OTPs right now. Please try again in 40 seconds.");
  EXPECT_EQ(LastCode("919000000004"), "");
  now_ += 40 * kSecond;
  EXPECT_TRUE(SendOtp("919000000004").status());
}

TEST_F(SignInLimitsTest, TheOutboxRollsOverAtItsSizeKeepingTheLastFiles) {
  settings_.outboxMaxBytes = 1024;
  settings_.rolledFilesKept = 2;
  settings_.signIn.sendsPerMinute = 1000;
  // Each line is 41 bytes: 24 fit in a file; 110 lines fill four files and part of a fifth.
  for (int i = 0; i < 110; ++i) ASSERT_TRUE(SendOtp(std::to_string(919000000000 + i)).status());
  namespace fs = std::filesystem;
  const std::string& outbox = settings_.outboxPath;
  for (const std::string& path : {outbox, outbox + ".1", outbox + ".2"}) {
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_LE(fs::file_size(path), 1024u) << path;
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << path;
  }
  EXPECT_FALSE(fs::exists(outbox + ".3"));
  EXPECT_EQ(OutboxLines(outbox + ".1"), 24u);
  // The newest code is in the live file; the oldest ones are gone.
  EXPECT_EQ(LastCode("919000000109").size(), 6u);
  EXPECT_EQ(OutboxLines(outbox) + OutboxLines(outbox + ".1") + OutboxLines(outbox + ".2"),
            110u - 2 * 24);
}

TEST_F(SignInLimitsTest, TheLogFileRollsOverAtItsSize) {
  std::string path = dir_ + "/backend.log";
  backend::LogSink sink = backend::SetLogSink({});
  backend::SetLogFile(path, 2048, 2);
  for (int i = 0; i < 200; ++i) backend::LogInfo("line " + std::to_string(i));
  backend::SetLogFile("", 0, 0);
  backend::SetLogSink(sink);
  namespace fs = std::filesystem;
  for (const std::string& p : {path, path + ".1", path + ".2"}) {
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_LE(fs::file_size(p), 2048u);
  }
  EXPECT_FALSE(fs::exists(path + ".3"));
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find("[info] line 199"), std::string::npos) << last;
}

}  // namespace
}  // namespace backend_test
