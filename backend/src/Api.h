#pragma once
// What the router hands each endpoint, and the helpers endpoints share. Internal to the back
// end's library.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/Database.h"
#include "backend/Http.h"

namespace backend {

// Keys keep the order they were added in, as the client's records declare them.
using Json = nlohmann::ordered_json;

// A refusal that is not a business answer: a malformed request (400), another user's data
// (403) and the like. The router turns it into that status with the envelope's message.
class RequestError : public std::runtime_error {
 public:
  RequestError(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

struct Services {
  Database& db;
  const Settings& settings;
  const Clock& clock;
  std::int64_t Now() const { return clock(); }
};

struct Call {
  const Request& request;
  std::vector<std::int64_t> pathIds;  // the numbers in the path, in order
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> body;  // a POST or PUT body: every value a string
  std::int64_t userId = 0;                  // the user of the bearer token
  std::string token;                        // the bearer token as presented

  // A body value; a missing key is a malformed request.
  const std::string& Field(const std::string& key) const;
  // A body or query value that names a user: must be a valid id (400) and the caller (403).
  std::int64_t UserIdField(const std::string& key) const;
  std::int64_t UserIdQuery(const std::string& key) const;
  // The caller may only act on itself.
  void RequireSelf(std::int64_t userId) const;
};

// The envelope {"status":..,"message":..,"data":..}. A refusal carries an empty object, which
// the client reads as a record of zero values.
Response Ok(Json data, const std::string& message = "Success");
Response Refuse(const std::string& message, int status = 200);

// The UserDataModel layout for one user; `token` is the caller's bearer token.
Json UserJson(Database& db, std::int64_t userId, const std::string& token, bool isNewUser);

// Endpoints.
Response SendOtp(Services& s, Call& call);
Response VerifyOtp(Services& s, Call& call);
Response GetProfile(Services& s, Call& call);
Response UpdateProfile(Services& s, Call& call);
Response ListContests(Services& s, Call& call);
Response AddBalance(Services& s, Call& call);
Response Withdraw(Services& s, Call& call);
Response ListTransactions(Services& s, Call& call);

// The older calls under kOlderPrefix: `path` is what follows the prefix. Their own token check,
// routes and reply layout (Older.cpp).
inline constexpr std::string_view kOlderPrefix = "/quorvantis/older/";
Response OlderRoute(Services& s, const Request& request, std::string_view path,
                    const std::map<std::string, std::string>& query, std::string& note);

// The user of a live bearer token, or 0.
std::int64_t UserForToken(Services& s, const std::string& token);

// Creates the tables on a new database (and seeds the contests); checks the version of an
// existing one.
void PrepareSchema(Database& db);

}  // namespace backend
