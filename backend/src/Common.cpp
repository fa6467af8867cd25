/*
 * Reads and checks the inputs of a call, and builds the JSON answers. Missing or malformed input
 * and a foreign user id end in a thrown `RequestError` with its status, while `Ok` and `Refuse`
 * return a response in one common envelope. `UserForToken` turns a token into a user id, and the
 * id checks compare against the call's `userId`, which must therefore be set before they run.
 */
#include "Api.h"
#include "Crypto.h"
#include "Text.h"

namespace backend {

// Returns a reference into `body`, so it must not outlive the call or an erasure of that field.
const std::string& Call::Field(const std::string& key) const {
  auto it = body.find(key);
  if (it == body.end()) throw RequestError(400, "Missing field: " + key);
  return it->second;
}

// A value that does not parse gives 400 before ownership is looked at; a well-formed id of another
// user gives 403.
std::int64_t Call::UserIdField(const std::string& key) const {
  auto id = ParseWireInt(Field(key));
  if (!id) throw RequestError(400, "Invalid " + key);
  RequireSelf(*id);
  return *id;
}

std::int64_t Call::UserIdQuery(const std::string& key) const {
  auto it = query.find(key);
  if (it == query.end()) throw RequestError(400, "Missing query parameter: " + key);
  auto id = ParseWireInt(it->second);
  if (!id) throw RequestError(400, "Invalid " + key);
  RequireSelf(*id);
  return *id;
}

void Call::RequireSelf(std::int64_t id) const {
  if (id != userId) throw RequestError(403, "You can only use your own account");
}

namespace {
Response Envelope(int status, bool ok, const std::string& message, Json data) {
  Json envelope;
  envelope["status"] = ok;
  envelope["message"] = message;
  envelope["data"] = std::move(data);
  Response r;
  r.status = status;
  // Texts come from parsed JSON and our own code, so they are valid UTF-8; replace anyway
  // rather than throw if one ever is not.
  r.body = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
  return r;
}
}  // namespace

Response Ok(Json data, const std::string& message) {
  return Envelope(200, true, message, std::move(data));
}

// Returns the refusal instead of throwing it, with an empty object as `data` so the envelope keeps
// its shape.
Response Refuse(const std::string& message, int status) {
  return Envelope(status, false, message, Json::object());
}

// Columns are read by position, so a change to the SELECT list must be matched in the indexes
// below. A missing row throws `DbError` rather than giving an empty user.
Json UserJson(Database& db, std::int64_t userId, const std::string& token, bool isNewUser) {
  Statement q(db,
              "SELECT id, user_name, name, mobile, country_code, referral_code, wallet_paise, "
              "coins, profile_picture FROM users WHERE id = ?1");
  q.Bind(1, userId);
  if (!q.Step()) throw DbError("user " + std::to_string(userId) + " is missing");
  Json u;
  u["id"] = q.Int(0);
  u["userName"] = q.Text(1);
  u["name"] = q.Text(2);
  u["mobileNumber"] = q.Text(3);
  u["countryCode"] = q.Text(4);
  u["token"] = token;
  u["referralCode"] = q.Text(5);
  u["availableWalletBalance"] = PaiseToRupees(q.Int(6));
  u["availableCoinBalance"] = static_cast<double>(q.Int(7));
  u["isNewUser"] = isNewUser;
  u["profilePicture"] = q.Text(8);
  return u;
}

// The lookup uses the token's SHA-256 hash, the form the table is keyed on. Expiry is strict, so a
// token whose `expires_ms` equals the current time no longer counts; 0 means no live token was
// found.
std::int64_t UserForToken(Services& s, const std::string& token) {
  Statement q(s.db, "SELECT user_id FROM tokens WHERE token_hash = ?1 AND expires_ms > ?2");
  q.Bind(1, Sha256Hex(token)).Bind(2, s.Now());
  return q.Step() ? q.Int(0) : 0;
}

}  // namespace backend
