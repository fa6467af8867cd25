// The older back end's calls, which the client's older lobby code still makes: the contest
// list of a game, applying a referral code and the app status. They live under a prefix of
// their own, answer in the older layout ({"status","message","data"} with the older records,
// refusals carrying no data) and take the older token header "x-token" in place of a bearer
// token. The stand-in has no sign-in for that token: it accepts only the test token of its
// settings, and with none set every call is refused.
#include <cmath>
#include <string>

#include "Api.h"
#include "Crypto.h"
#include "Games.h"
#include "Text.h"

namespace backend {
namespace {

Response OlderReply(int status, bool ok, const std::string& message, Json data = nullptr) {
  Json body;
  body["status"] = ok;
  body["message"] = message;
  if (!data.is_null()) body["data"] = std::move(data);
  Response r;
  r.status = status;
  r.body = body.dump();
  return r;
}

// "4 Players - 1 Winner", "4 Players - 2 Winners": the older lists filter on this text.
std::string Category(std::int64_t size, std::int64_t winners) {
  return std::to_string(size) + " Players - " + std::to_string(winners) +
         (winners == 1 ? " Winner" : " Winners");
}

Response ContextList(Services& s, const std::map<std::string, std::string>& query) {
  auto it = query.find("gameId");
  std::optional<std::int64_t> gameId;
  if (it != query.end()) gameId = ParseWireInt(it->second);
  if (!gameId || !FindGame(*gameId)) return OlderReply(200, false, "Invalid game", Json::array());
  Json list = Json::array();
  Statement q(s.db,
              "SELECT id, game_id, entry_paise, size, time_seconds FROM contests "
              "WHERE game_id = ?1 ORDER BY sort_order, id");
  q.Bind(1, *gameId);
  while (q.Step()) {
    Json prizes = Json::array();
    std::int64_t totalPaise = 0;
    std::int64_t winners = 0;
    Statement p(s.db, "SELECT prize_paise FROM contest_prizes WHERE contest_id = ?1 ORDER BY rank");
    p.Bind(1, q.Int(0));
    while (p.Step()) {
      prizes.push_back(PaiseToRupees(p.Int(0)));
      totalPaise += p.Int(0);
      if (p.Int(0) > 0) ++winners;
    }
    Json c;
    c["entryPrice"] = PaiseToRupees(q.Int(2));
    c["time"] = std::to_string(q.Int(4) / 60) + " Min";
    c["second"] = q.Int(4);
    c["gameId"] = q.Int(1);
    c["contextId"] = q.Int(0);
    c["gameSize"] = q.Int(3);
    c["category"] = Category(q.Int(3), winners);
    c["bonus"] = 0;  // the stand-in keeps no bonus balance
    c["totalPrize"] = PaiseToRupees(totalPaise);
    c["prizeDetail"] = std::move(prizes);
    list.push_back(std::move(c));
  }
  return OlderReply(200, true, "Success", std::move(list));
}

Response ApplyReferralCode(Services& s, const std::map<std::string, std::string>& query) {
  auto it = query.find("referralCode");
  const std::string code = it == query.end() ? "" : it->second;
  if (code.size() != 8) return OlderReply(200, false, "Please enter an 8 character referral code");
  Statement q(s.db, "SELECT 1 FROM users WHERE referral_code = ?1");
  q.Bind(1, code);
  if (!q.Step()) return OlderReply(200, false, "Invalid referral code");
  return OlderReply(200, true, "Referral code applied");
}

Response AppStatus(Services& s) {
  Json data;
  data["latestVersion"] = std::stod(s.settings.olderLatestVersion);
  data["minimumVersion"] = std::stod(s.settings.minAppVersion);
  return OlderReply(200, true, "Success", std::move(data));
}

}  // namespace

Response OlderRoute(Services& s, const Request& request, std::string_view path,
                    const std::map<std::string, std::string>& query, std::string& note) {
  const bool known =
      path == "ContextList" || path == "ApplyReferralCode" || path == "Token/AppStatus";
  if (!known) return OlderReply(404, false, "Not found");
  if (request.method != "GET") {
    Response r = OlderReply(405, false, "Method not allowed");
    r.headers.emplace_back("Allow", "GET");
    return r;
  }
  const std::string& expected = s.settings.test.olderToken;
  const std::string_view token = request.Header("x-token");
  if (expected.empty() || !ConstantTimeEquals(token, expected)) {
    note = token.empty() ? "no older token" : "wrong older token";
    return OlderReply(401, false, "Unauthorized");
  }
  if (path == "ContextList") return ContextList(s, query);
  if (path == "ApplyReferralCode") return ApplyReferralCode(s, query);
  return AppStatus(s);
}

}  // namespace backend
