// Sign-in by mobile number and one-time code. Codes go to the outbox file, the stand-in's SMS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Api.h"
#include "Crypto.h"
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

// Appends one line to the outbox, which only its owner may read: it holds live codes.
void AppendToOutbox(const std::string& path, const std::string& line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    throw std::runtime_error("cannot open the outbox: " + std::string(std::strerror(errno)));
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0600) == 0;
  std::size_t written = 0;
  while (ok && written < line.size()) {
    ssize_t n = ::write(fd, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  int saved = errno;
  if (::close(fd) != 0) ok = false;
  if (!ok)
    throw std::runtime_error("cannot write the outbox: " + std::string(std::strerror(saved)));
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

  std::string code = RandomDigits(6);
  std::string salt = Hex(RandomBytes(16));
  std::int64_t now = s.Now();
  WriteTransaction tx(s.db);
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
  AppendToOutbox(s.settings.outboxPath, IsoUtc(now) + " " + mobile + " " + code + "\n");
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
