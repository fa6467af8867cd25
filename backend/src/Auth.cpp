// Sign-in by mobile number and one-time code. Codes go to the outbox file, the stand-in's SMS.
#include <algorithm>
#include <optional>

#include "Api.h"
#include "Crypto.h"
#include "Files.h"
#include "Text.h"
#include "backend/Log.h"

namespace backend {
namespace {

constexpr std::int64_t kOtpLifetimeMs = 5 * 60 * 1000;
constexpr int kMaxOtpTries = 5;
constexpr std::int64_t kTokenLifetimeMs = 30LL * 24 * 60 * 60 * 1000;
constexpr std::size_t kMaxDeviceIdBytes = 256;

// "91" followed by ten digits: the only numbers this service signs in.
bool ValidMobile(const std::string& m) {
  return m.size() == 12 && m.compare(0, 2, "91") == 0 && AllDigits(m);
}

std::string CodeHash(const std::string& salt, const std::string& code) {
  return Sha256Hex(salt + code);
}

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;

// "25 seconds", "1 minute", "42 minutes": a wait, rounded up, as a refusal tells it.
std::string WaitText(std::int64_t ms) {
  std::int64_t seconds = std::max<std::int64_t>(1, (ms + 999) / 1000);
  if (seconds <= 90) return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  std::int64_t minutes = (seconds + 59) / 60;
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// The end of a lock on the number, or 0 when it is not locked.
std::int64_t LockedUntil(Database& db, const std::string& mobile, std::int64_t now) {
  Statement q(db, "SELECT until_ms FROM otp_locks WHERE mobile = ?1 AND until_ms > ?2");
  return q.Bind(1, mobile).Bind(2, now).Step() ? q.Int(0) : 0;
}

Response LockedRefusal(std::int64_t until, std::int64_t now) {
  return Refuse("Too many wrong attempts. Please try again in " + WaitText(until - now) + ".");
}

// Events of one kind (for one number, or all numbers when `mobile` is empty) since `since`:
// how many, and the oldest of them.
struct EventWindow {
  std::int64_t count = 0;
  std::int64_t oldest = 0;
  std::int64_t newest = 0;
};
EventWindow Events(Database& db, const std::string& mobile, const char* kind, std::int64_t since) {
  Statement q(db, mobile.empty() ? "SELECT COUNT(*), MIN(at_ms), MAX(at_ms) FROM otp_events "
                                   "WHERE kind = ?1 AND at_ms > ?2"
                                 : "SELECT COUNT(*), MIN(at_ms), MAX(at_ms) FROM otp_events "
                                   "WHERE kind = ?1 AND at_ms > ?2 AND mobile = ?3");
  q.Bind(1, std::string_view(kind)).Bind(2, since);
  if (!mobile.empty()) q.Bind(3, mobile);
  q.Step();
  return {q.Int(0), q.Int(1), q.Int(2)};
}

void AddEvent(Database& db, const std::string& mobile, const char* kind, std::int64_t now) {
  Statement(db, "INSERT INTO otp_events (mobile, kind, at_ms) VALUES (?1, ?2, ?3)")
      .Bind(1, mobile)
      .Bind(2, std::string_view(kind))
      .Bind(3, now)
      .Run();
}

// Why a new code may not be sent to `mobile` now, or nullopt when it may.
std::optional<Response> SendRefusal(Services& s, const std::string& mobile,
                                    const std::string& device, std::int64_t now) {
  const SignInLimits& limits = s.settings.signIn;
  if (std::int64_t until = LockedUntil(s.db, mobile, now)) return LockedRefusal(until, now);

  // A code still pending for another device stays until it is used or runs out, so nobody
  // can cancel another person's sign-in by asking for a code of their own.
  std::int64_t waitUntil = 0;
  {
    Statement q(s.db, "SELECT device_uid, tries, expires_ms FROM otps WHERE mobile = ?1");
    if (q.Bind(1, mobile).Step() && q.Text(0) != device && q.Int(1) < kMaxOtpTries &&
        q.Int(2) > now)
      waitUntil = q.Int(2);
  }
  EventWindow hour = Events(s.db, mobile, "sent", now - kHourMs);
  if (hour.count > 0)
    waitUntil = std::max(waitUntil, hour.newest + limits.resendSeconds * std::int64_t{1000});
  if (waitUntil > now)
    return Refuse("An OTP was sent a moment ago. Please try again in " + WaitText(waitUntil - now) +
                  ".");
  if (hour.count >= limits.sendsPerHour)
    return Refuse("Too many OTP requests. Please try again in " +
                  WaitText(hour.oldest + kHourMs - now) + ".");
  EventWindow minute = Events(s.db, "", "sent", now - kMinuteMs);
  if (minute.count >= limits.sendsPerMinute) {
    LogWarning("the cap of " + std::to_string(limits.sendsPerMinute) +
               " codes a minute is reached; a send is refused");
    return Refuse("We are sending too many OTPs right now. Please try again in " +
                  WaitText(minute.oldest + kMinuteMs - now) + ".");
  }
  return std::nullopt;
}

std::string NewReferralCode(Database& db) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string code = RandomCode(8);
    Statement q(db, "SELECT 1 FROM users WHERE referral_code = ?1");
    if (!q.Bind(1, code).Step()) return code;
  }
  throw DbError("no free referral code after 20 tries");
}

// Creates the account of a first sign-in, with its welcome play money. Returns its id.
std::int64_t CreateUser(Services& s, const std::string& mobile10) {
  std::int64_t now = s.Now();
  std::int64_t bonus = s.settings.welcomeBonusPaise;
  Statement(s.db,
            "INSERT INTO users (mobile, country_code, user_name, name, referral_code, "
            "wallet_paise, created_ms) VALUES (?1, '91', '', ?2, ?3, ?4, ?5)")
      .Bind(1, mobile10)
      .Bind(2, "Player" + mobile10.substr(6))
      .Bind(3, NewReferralCode(s.db))
      .Bind(4, bonus)
      .Bind(5, now)
      .Run();
  std::int64_t id = s.db.LastInsertId();
  Statement(s.db, "UPDATE users SET user_name = ?1 WHERE id = ?2")
      .Bind(1, "user" + std::to_string(id))
      .Bind(2, id)
      .Run();
  if (bonus > 0)
    Statement(s.db,
              "INSERT INTO transactions (user_id, game_id, kind, title, subtitle, amount_paise, "
              "balance_after_paise, created_ms) VALUES (?1, 0, 'welcome', 'Welcome bonus', "
              "'Play money', ?2, ?2, ?3)")
        .Bind(1, id)
        .Bind(2, bonus)
        .Bind(3, now)
        .Run();
  LogInfo("new user " + std::to_string(id));
  return id;
}

}  // namespace

Response SendOtp(Services& s, Call& call) {
  const std::string& mobile = call.Field("mobileNumber");
  const std::string& device = call.Field("deviceUID");
  if (!ValidMobile(mobile)) return Refuse("Please enter a valid 10 digit mobile number");
  if (device.size() > kMaxDeviceIdBytes) return Refuse("Invalid device id");

  std::int64_t now = s.Now();
  WriteTransaction tx(s.db);
  // Events older than any window are of no more use.
  Statement(s.db, "DELETE FROM otp_events WHERE at_ms <= ?1").Bind(1, now - kHourMs).Run();
  Statement(s.db, "DELETE FROM otp_locks WHERE until_ms <= ?1").Bind(1, now).Run();
  if (auto refusal = SendRefusal(s, mobile, device, now)) {
    tx.Commit();
    return *refusal;
  }

  std::string code = RandomDigits(6);
  std::string salt = Hex(RandomBytes(16));
  AddEvent(s.db, mobile, "sent", now);
  Statement(s.db,
            "INSERT OR REPLACE INTO otps (mobile, device_uid, salt, code_hash, tries, created_ms, "
            "expires_ms) VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6)")
      .Bind(1, mobile)
      .Bind(2, device)
      .Bind(3, salt)
      .Bind(4, CodeHash(salt, code))
      .Bind(5, now)
      .Bind(6, now + kOtpLifetimeMs)
      .Run();
  // The code is stored only once its message is out, so no one waits for a code never sent.
  AppendRolling(s.settings.outboxPath, IsoUtc(now) + " " + mobile + " " + code + "\n",
                s.settings.outboxMaxBytes, s.settings.rolledFilesKept);
  tx.Commit();
  return Ok(Json::object(), "OTP sent successfully");
}

Response VerifyOtp(Services& s, Call& call) {
  const std::string& mobile = call.Field("mobileNumber");
  const std::string& otp = call.Field("otp");
  const std::string& device = call.Field("firebaseToken");
  if (!ValidMobile(mobile)) return Refuse("Please enter a valid 10 digit mobile number");
  if (device.size() > kMaxDeviceIdBytes) return Refuse("Invalid device id");

  std::int64_t now = s.Now();
  WriteTransaction tx(s.db);
  if (std::int64_t until = LockedUntil(s.db, mobile, now)) return LockedRefusal(until, now);
  std::string salt, hash;
  std::int64_t tries = 0, expires = 0;
  {
    Statement q(s.db, "SELECT salt, code_hash, tries, expires_ms FROM otps WHERE mobile = ?1");
    if (!q.Bind(1, mobile).Step()) return Refuse("Please request an OTP first");
    salt = q.Text(0);
    hash = q.Text(1);
    tries = q.Int(2);
    expires = q.Int(3);
  }
  if (now >= expires) return Refuse("OTP expired, please request a new OTP");
  if (tries >= kMaxOtpTries) return Refuse("Too many wrong attempts, please request a new OTP");

  bool right = otp.size() == 6 && AllDigits(otp) && ConstantTimeEquals(CodeHash(salt, otp), hash);
  if (!right) {
    Statement(s.db, "UPDATE otps SET tries = tries + 1 WHERE mobile = ?1").Bind(1, mobile).Run();
    // Wrong codes count per number across new codes, so asking again buys no more guesses.
    AddEvent(s.db, mobile, "wrong", now);
    const SignInLimits& limits = s.settings.signIn;
    if (Events(s.db, mobile, "wrong", now - kHourMs).count >= limits.wrongPerHour) {
      std::int64_t until = now + limits.lockMinutes * kMinuteMs;
      Statement(s.db, "INSERT OR REPLACE INTO otp_locks (mobile, until_ms) VALUES (?1, ?2)")
          .Bind(1, mobile)
          .Bind(2, until)
          .Run();
      Statement(s.db, "DELETE FROM otps WHERE mobile = ?1").Bind(1, mobile).Run();
      Statement(s.db, "DELETE FROM otp_events WHERE mobile = ?1 AND kind = 'wrong'")
          .Bind(1, mobile)
          .Run();
      LogWarning("sign-in of a number locked for " + std::to_string(limits.lockMinutes) +
                 " minutes after " + std::to_string(limits.wrongPerHour) + " wrong codes");
      tx.Commit();
      return LockedRefusal(until, now);
    }
    tx.Commit();
    return Refuse("Invalid OTP");
  }

  // A code signs in once.
  Statement(s.db, "DELETE FROM otps WHERE mobile = ?1").Bind(1, mobile).Run();
  std::string mobile10 = mobile.substr(2);
  std::int64_t userId = 0;
  {
    Statement find(s.db, "SELECT id FROM users WHERE mobile = ?1");
    if (find.Bind(1, mobile10).Step()) userId = find.Int(0);
  }
  bool isNew = userId == 0;
  if (isNew) userId = CreateUser(s, mobile10);

  // One live token per user and device: signing in again on a device retires its old token.
  std::string token = Hex(RandomBytes(32));
  Statement(s.db, "DELETE FROM tokens WHERE user_id = ?1 AND (device = ?2 OR expires_ms <= ?3)")
      .Bind(1, userId)
      .Bind(2, device)
      .Bind(3, now)
      .Run();
  Statement(s.db,
            "INSERT INTO tokens (token_hash, user_id, device, created_ms, expires_ms) "
            "VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, Sha256Hex(token))
      .Bind(2, userId)
      .Bind(3, device)
      .Bind(4, now)
      .Bind(5, now + kTokenLifetimeMs)
      .Run();
  Json user = UserJson(s.db, userId, token, isNew);
  tx.Commit();
  return Ok(std::move(user), "Login successful");
}

}  // namespace backend
