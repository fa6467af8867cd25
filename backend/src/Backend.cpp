// The router: checks that apply to every request (size, app version, route, method, path
// numbers, query, bearer token, body shape) and then one endpoint.
#include "backend/Backend.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string_view>

#include "Api.h"
#include "Files.h"
#include "Sessions.h"
#include "StaticPages.h"
#include "Text.h"
#include "backend/Broker.h"
#include "backend/Log.h"

namespace backend {
namespace {

using Handler = Response (*)(Services&, Call&);
// Endpoints of the contest sessions, which publish match states through the broker.
using SessionHandler = Response (*)(Services&, BrokerContext&, Call&);

// One row of the routing table. Backend::Impl::Route picks a row by path and method, then uses it
// to decide which segments are numbers, whether a token is needed and which function answers.
struct Route {
  const char* method;
  // Path after the prefix, split at '/'; "#" stands for a number.
  std::vector<std::string_view> pattern;
  // Null in the rows that set sessionHandler.
  Handler handler;
  // When set, the endpoint runs only after the bearer token has been resolved to a user, so it can
  // rely on a non-zero Call::userId.
  bool needsToken;
  SessionHandler sessionHandler = nullptr;  // used in place of `handler` when set
};

// Built on the first call and kept for the life of the process. The patterns are views of string
// literals, so they stay valid. No two rows match the same path with the same method; if they did,
// the later one would win in Route.
const std::vector<Route>& Routes() {
  static const std::vector<Route> routes = {
      {"POST", {"auth", "send-otp"}, SendOtp, false},
      {"POST", {"auth", "verify-otp"}, VerifyOtp, false},
      {"GET", {"users", "#", "profile"}, GetProfile, true},
      {"PUT", {"users", "#", "update"}, UpdateProfile, true},
      {"GET", {"games", "#", "contests"}, ListContests, true},
      {"POST", {"wallet", "add-balance"}, AddBalance, true},
      {"POST", {"wallet", "withdraw"}, Withdraw, true},
      {"GET", {"wallet", "transactions"}, ListTransactions, true},
      {"POST", {"contests", "#", "join"}, nullptr, true, JoinContest},
      {"POST", {"game-results", "game", "#", "quit"}, nullptr, true, QuitSession},
      {"GET", {"game-results", "session", "#"}, nullptr, true, GetSessionResult},
  };
  return routes;
}

// Keeps empty parts: "a//b" gives "a", "", "b", and an empty text gives one empty part. A path
// with a trailing slash therefore has one segment more than its pattern and is not found. The
// parts are views into `s` and must not outlive it.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = s.find(sep, start);
    parts.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// "#" accepts any segment here, even one that is not a number. Route checks the number afterwards,
// so "users/abc/profile" is answered with 400 and not 404.
bool Matches(const Route& r, const std::vector<std::string_view>& segments) {
  if (r.pattern.size() != segments.size()) return false;
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (r.pattern[i] != "#" && r.pattern[i] != segments[i]) return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one key or value of a query, with '+' as a blank. For "%2F" the digits are 2 and 15, and
// 2 * 16 + 15 = 47, which is '/'.
std::string PercentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      // Both digits must lie inside the text. A '%' with fewer than two characters after it leaves
      // -1 here and is refused like a bad digit.
      int hi = i + 2 < s.size() ? HexValue(s[i + 1]) : -1;
      int lo = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) throw RequestError(400, "Malformed query string");
      out += static_cast<char>(hi * 16 + lo);
      // Steps over the two digits; the loop's own increment steps over the '%'.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view q) {
  std::map<std::string, std::string> out;
  if (q.empty()) return out;
  // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of a value and does
  // not act as a separator. Empty pairs, as in "a=1&&b=2", are skipped.
  for (std::string_view pair : Split(q, '&')) {
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    // Only the first '=' separates: "a=b=c" gives the value "b=c". With no '=' the whole pair is
    // the key and its value is empty. Keys are compared decoded, so "a" and "%61" count as the
    // same key.
    std::string key = PercentDecode(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : PercentDecode(pair.substr(eq + 1));
    // One value per key, so the value that is checked is the value that is used.
    if (!out.emplace(key, value).second)
      throw RequestError(400, "Query parameter given twice: " + key);
  }
  return out;
}

// A body must be one JSON object whose values are all strings. Nested values are dropped while
// parsing, so a deeply nested body cannot build a deep tree.
std::map<std::string, std::string> ParseBody(const std::string& text) {
  // Set by the callback, because a dropped value leaves nothing in the parsed result to show that
  // it was there.
  bool nested = false;
  Json::parser_callback_t limitDepth = [&nested](int depth, Json::parse_event_t event, Json&) {
    // The outermost object or array starts at depth 0, so anything that opens at depth 1 or more
    // is nested.
    if (depth >= 1 &&
        (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
      nested = true;
      return false;
    }
    return true;
  };
  Json body;
  try {
    body = Json::parse(text, limitDepth);
  } catch (const Json::parse_error&) {
    // An empty body also ends here, so a POST or PUT without fields still has to send "{}".
    throw RequestError(400, "Request body is not valid JSON");
  }
  if (!body.is_object()) throw RequestError(400, "Request body must be a JSON object");
  if (nested) throw RequestError(400, "Every value in the request body must be a string");
  std::map<std::string, std::string> out;
  for (auto& [key, value] : body.items()) {
    // Numbers, booleans and null are refused, not converted: {"amount":5} gets 400 where
    // {"amount":"5"} passes.
    if (!value.is_string()) throw RequestError(400, "Value of " + key + " must be a string");
    out[key] = value.get<std::string>();
  }
  return out;
}

// The token of an "Authorization: Bearer ..." header, or "" when the header is missing, has
// another scheme or holds nothing but blanks after it. The scheme's letters compare without case.
std::string BearerToken(const Request& request) {
  std::string_view h = request.Header("Authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // Also keeps the indexing below within the header's text.
  if (h.size() <= kScheme.size()) return "";
  for (std::size_t i = 0; i < kScheme.size() - 1; ++i)
    if (std::tolower(static_cast<unsigned char>(h[i])) !=
        std::tolower(static_cast<unsigned char>(kScheme[i])))
      return "";
  if (h[kScheme.size() - 1] != ' ') return "";
  std::string_view token = h.substr(kScheme.size());
  while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
  return std::string(token);
}

}  // namespace

// Wall-clock time in milliseconds, not a steady clock, because expiry times are stored in the
// database and must still mean the same after a restart.
Clock SystemClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

namespace {
// Points into the request, so the result, and the view Request::Header makes from it, lasts only
// while the request's headers are unchanged. The casts to unsigned char matter: std::tolower is
// undefined for negative values, which a plain char above 127 may have.
const std::string* FindHeader(const Request& r, std::string_view name) {
  for (const auto& [key, value] : r.headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(key[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return &value;
  }
  return nullptr;
}
}  // namespace

std::string_view Request::Header(std::string_view name) const {
  const std::string* value = FindHeader(*this, name);
  return value ? std::string_view(*value) : std::string_view();
}

// Tells a header sent empty from one not sent, which Header cannot: it returns an empty view for
// both.
bool Request::HasHeader(std::string_view name) const {
  return FindHeader(*this, name) != nullptr;
}

struct Backend::Impl {
  Settings settings;
  Clock clock;
  std::vector<std::uint32_t> minVersion;
  // A pointer, so that opening the database can wait until the constructor has made its folder.
  std::unique_ptr<Database> db;
  std::unique_ptr<Broker> broker;  // after db, so it is destroyed first

  Response Route(const Request& request, std::string& note);
};

Backend::Backend(Settings settings, Clock clock) : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
  // An empty clock means real time; a caller can pass its own to control expiry.
  impl_->clock = clock ? std::move(clock) : SystemClock();
  auto min = ParseVersion(impl_->settings.minAppVersion);
  // Checked before any folder or database is created, so a bad version leaves nothing behind on
  // disk.
  if (!min) throw std::runtime_error("invalid min app version " + impl_->settings.minAppVersion);
  impl_->minVersion = *min;
  MakePrivateDirs(ParentOf(impl_->settings.dbPath));
  MakePrivateDirs(ParentOf(impl_->settings.outboxPath));
  impl_->db = std::make_unique<Database>(impl_->settings.dbPath);
  // The tables must exist before the broker is given the database.
  PrepareSchema(*impl_->db);
  impl_->broker = std::make_unique<Broker>(*impl_->db, impl_->settings, impl_->clock);
  RegisterSessionGames(*impl_->broker, impl_->settings);
}

Backend::~Backend() = default;

const Settings& Backend::settings() const {
  return impl_->settings;
}
Database& Backend::db() {
  return *impl_->db;
}
Broker& Backend::broker() {
  return *impl_->broker;
}

// Turns exceptions derived from std::exception into a reply and writes one log line per request.
// `note` carries the detail meant for the log.
Response Backend::Handle(const Request& request) {
  std::string note;
  Response response;
  try {
    response = impl_->Route(request, note);
  } catch (const RequestError& e) {
    // RequestError is itself a std::exception, so its handler has to come first, or each 400 and
    // 403 would become a 500. Its message goes to the client as well as the log.
    response = Refuse(e.what(), e.status());
    note = e.what();
  } catch (const std::exception& e) {
    // The client gets a fixed text; what really failed is only in the log line.
    response = Refuse("Internal server error", 500);
    note = e.what();
  }
  // The path alone: no query, header or body text reaches the log.
  std::string_view path = request.target;
  path = path.substr(0, path.find('?'));
  std::string line = LogSafe(request.method, 16) + " " + LogSafe(path) + " -> " +
                     std::to_string(response.status) +
                     (note.empty() ? "" : " (" + LogSafe(note) + ")");
  if (response.status >= 500)
    LogError(line);
  else if (response.status >= 400)
    LogWarning(line);
  else
    LogInfo(line);
  return response;
}

// The order of the checks decides which refusal a client sees when several apply. Information
// pages and the health probe are answered before the version check, so an outdated app can still
// read them.
Response Backend::Impl::Route(const Request& request, std::string& note) {
  if (request.body.size() > kMaxBodyBytes) return Refuse("Request body too large", 413);

  std::string_view target = request.target;
  std::size_t qmark = target.find('?');
  std::string_view path = target.substr(0, qmark);
  std::string_view queryText = qmark == std::string_view::npos ? "" : target.substr(qmark + 1);
  // The information pages: read-only, for the app's web view and any browser alike.
  if (auto page = StaticPage(path)) {
    if (request.method != "GET") {
      Response r = Refuse("Method not allowed", 405);
      r.headers.emplace_back("Allow", "GET");
      return r;
    }
    return *page;
  }
  const bool older = path.substr(0, kOlderPrefix.size()) == kOlderPrefix;
  if (!older && path.substr(0, kApiPrefix.size()) != kApiPrefix) return Refuse("Not found", 404);
  path.remove_prefix(older ? kOlderPrefix.size() : kApiPrefix.size());

  // Start scripts poll this before any client exists; it checks nothing else.
  if (!older && path == "health") {
    if (request.method != "GET") {
      Response r = Refuse("Method not allowed", 405);
      r.headers.emplace_back("Allow", "GET");
      return r;
    }
    Response r;
    r.body = R"({"status":true})";
    return r;
  }

  // Forced update: an app older than the minimum version is told so on every call. A request
  // without the header (a script, a probe) is let through.
  if (request.HasHeader("x-app-version")) {
    // An empty header value is refused too, since it is not a version.
    auto version = ParseVersion(std::string(request.Header("x-app-version")));
    if (!version) throw RequestError(400, "Invalid x-app-version header");
    // With a minimum of "0.1", "0.1.0" compares equal and passes, while "0.0.9" is refused.
    if (CompareVersions(*version, minVersion) < 0) {
      note = "app version below " + settings.minAppVersion;
      return Refuse("Please update the app to continue", 422);
    }
  }

  Services services{*db, settings, clock};
  // The query is parsed before OlderRoute runs, so a malformed one gets 400 ahead of that route's
  // own token check.
  if (older) return OlderRoute(services, request, path, ParseQuery(queryText), note);

  std::vector<std::string_view> segments = Split(path, '/');
  // Qualified because inside this member function plain Route names the function itself.
  const backend::Route* route = nullptr;
  std::string allowed;
  // Runs through the whole table without stopping at a match, since a 405 must list the methods of
  // all rows that fit the path. A DELETE on "users/5/profile" leaves `route` null and `allowed` as
  // "GET".
  for (const backend::Route& r : Routes()) {
    if (!Matches(r, segments)) continue;
    if (request.method == r.method) route = &r;
    allowed += (allowed.empty() ? "" : ", ") + std::string(r.method);
  }
  // No method collected means no pattern fitted the path; a fitting path with the wrong method is
  // the 405 below.
  if (allowed.empty()) return Refuse("Not found", 404);
  if (!route) {
    Response r = Refuse("Method not allowed", 405);
    r.headers.emplace_back("Allow", allowed);
    return r;
  }

  // Filled by position, so this line must follow any change to the order of Call's fields.
  Call call{request, {}, {}, {}, 0, {}};
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (route->pattern[i] != "#") continue;
    auto id = ParseWireInt(segments[i]);
    if (!id) throw RequestError(400, "Invalid number in path: " + std::string(segments[i]));
    // Only "#" segments are added, so "games/7/contests" gives pathIds {7} and an endpoint reads
    // its number at index 0.
    call.pathIds.push_back(*id);
  }
  call.query = ParseQuery(queryText);

  if (route->needsToken) {
    call.token = BearerToken(request);
    // User id 0 stands for nobody, both for a missing token and for one that UserForToken does not
    // accept.
    call.userId = call.token.empty() ? 0 : UserForToken(services, call.token);
    if (call.userId == 0) {
      note = call.token.empty() ? "no bearer token" : "unknown or expired token";
      return Refuse("Unauthorized", 401);
    }
  }
  // Parsed after the token check, so a caller without a valid token gets 401 whatever its body
  // holds. For GET the body is ignored and call.body stays empty.
  if (request.method == "POST" || request.method == "PUT") call.body = ParseBody(request.body);
  // Must be tested first, as `handler` is null in these rows.
  if (route->sessionHandler) return route->sessionHandler(services, *broker, call);
  return route->handler(services, call);
}

}  // namespace backend
