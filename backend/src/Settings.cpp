/*
 * Turns the environment and the command line into one Settings value, or into nullopt with a text
 * that says what was wrong. The environment is read first and the flags then overwrite it, so a
 * flag beats its variable and the last of a repeated flag counts. Whole-number limits come from a
 * table of flag, range and target field and are checked as they are read. The other values that
 * need checking are checked after the loop, whichever source they came from. Paths still empty at
 * the end are derived from the data directory.
 */
#include "backend/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "SnakesAndLaddersGame.h"

namespace backend {
namespace {

// Takes the whole text or nothing: from_chars skips no leading blank and accepts no plus sign, and
// the test against `end` refuses "12x". A number too large for long long fails through `ec`. `out`
// may already hold an out-of-range number when the result is false, so use it only on true.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

// Rupees with at most two decimals, as a welcome bonus is written on the command line.
bool ParseRupees(const std::string& text, std::int64_t& paise) {
  // Without a dot, find gives npos and the whole text becomes `whole`.
  std::size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
  // "5" and "5.5" pass, while ".5", "5." and "5.555" are refused. Seven digits of rupees at most
  // keep the sum far below the 64-bit limit.
  if (whole.empty() || whole.size() > 7 || frac.size() > 2 ||
      (dot != std::string::npos && frac.empty()))
    return false;
  // Also refuses a sign and a second dot, so stoll below sees digits only and cannot throw.
  for (char c : whole + frac)
    if (c < '0' || c > '9') return false;
  while (frac.size() < 2) frac += '0';
  // `frac` has been padded to two digits by now: "12.5" becomes "12" and "50", which is 1250
  // paise. `paise` is written only on success.
  paise = std::stoll(whole) * 100 + std::stoll(frac);
  return true;
}

// "6,1,3" -> {6, 1, 3}, each from lo to hi; nullopt for anything else.
std::optional<std::vector<int>> ParseIntList(const std::string& text, long long lo, long long hi) {
  std::vector<int> out;
  std::size_t start = 0;
  // Each round takes the text up to the next comma. An empty item fails in ParseInt, so "", "6,,3"
  // and "6," all give nullopt.
  while (true) {
    std::size_t comma = text.find(',', start);
    long long v = 0;
    if (!ParseInt(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), lo,
            hi, v))
      return std::nullopt;
    // The bounds passed in must fit an int, or this cast would change the number.
    out.push_back(static_cast<int>(v));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// The test-only die of one game from the texts given after --test-<game>-dice and
// --test-<game>-dice-seed (empty when not given); false with `error` set for a bad one.
bool ReadTestDie(const std::string& game, const std::string& dice, const std::string& seedText,
                 std::vector<int>& rolls, std::optional<std::uint64_t>& seed, std::string& error) {
  // An empty text leaves `rolls` or `seed` untouched, so the settings can tell a die that was not
  // asked for from one that was.
  if (!dice.empty()) {
    auto list = ParseIntList(dice, 1, 6);
    if (!list) {
      error =
          "--test-" + game + "-dice must be rolls 1 to 6 separated by commas, got \"" + dice + "\"";
      return false;
    }
    rolls = *list;
  }
  if (!seedText.empty()) {
    long long v = 0;
    if (!ParseInt(seedText, 0, std::numeric_limits<long long>::max(), v)) {
      error =
          "--test-" + game + "-dice-seed must be a whole number from 0, got \"" + seedText + "\"";
      return false;
    }
    // The range starts at 0, so the cast to unsigned keeps the value.
    seed = static_cast<std::uint64_t>(v);
  }
  return true;
}

std::string DefaultDataDir(const std::function<std::optional<std::string>(const char*)>& getEnv) {
  // Only an absolute path counts; a relative XDG_DATA_HOME is passed over in favour of HOME, as
  // the XDG base directory rules ask.
  if (auto xdg = getEnv("XDG_DATA_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/')
    return *xdg + "/quorvantis-backend";
  if (auto home = getEnv("HOME"); home && !home->empty())
    return *home + "/.local/share/quorvantis-backend";
  // With neither variable usable the data directory is relative, so it depends on where the
  // process was started.
  return "./quorvantis-backend-data";
}

// A whole-number limit set by a flag of its own.
struct LimitFlag {
  // The range includes both ends. `set` does no check of its own and must be given a number
  // already inside the range.
  const char* flag;
  long long lo, hi;
  std::function<void(Settings&, long long)> set;
};

// `field` returns a reference to the member to set, and T is that member's type, so one template
// serves int and std::int64_t members. The upper bound must fit the member: the 1 << 40 limits go
// with 64-bit members only.
template <typename Field>
LimitFlag Limit(const char* flag, long long lo, long long hi, Field field) {
  return {flag, lo, hi, [field](Settings& s, long long v) {
            using T = std::remove_reference_t<decltype(field(s))>;
            field(s) = static_cast<T>(v);
          }};
}

// Built on the first call and shared afterwards. Returning a reference matters to the search in
// ParseSettings, whose begin and end come from separate calls and must belong to the same vector.
const std::vector<LimitFlag>& LimitFlagTable() {
  constexpr long long kMaxCount = 1'000'000;
  static const std::vector<LimitFlag> table = {
      Limit("--otp-resend-seconds", 0, 3600,
            [](Settings& s) -> int& { return s.signIn.resendSeconds; }),
      Limit("--otp-sends-per-hour", 1, kMaxCount,
            [](Settings& s) -> int& { return s.signIn.sendsPerHour; }),
      Limit("--otp-wrong-per-hour", 1, kMaxCount,
            [](Settings& s) -> int& { return s.signIn.wrongPerHour; }),
      Limit("--otp-lock-minutes", 0, 7 * 24 * 60,
            [](Settings& s) -> int& { return s.signIn.lockMinutes; }),
      Limit("--otp-sends-per-minute", 1, kMaxCount,
            [](Settings& s) -> int& { return s.signIn.sendsPerMinute; }),
      Limit("--outbox-max-bytes", 1024, 1LL << 40,
            [](Settings& s) -> std::int64_t& { return s.outboxMaxBytes; }),
      Limit("--log-max-bytes", 1024, 1LL << 40,
            [](Settings& s) -> std::int64_t& { return s.logMaxBytes; }),
      Limit("--rolled-files-kept", 1, 100, [](Settings& s) -> int& { return s.rolledFilesKept; }),
      Limit("--max-connections", 1, kMaxCount,
            [](Settings& s) -> int& { return s.connections.total; }),
      Limit("--max-connections-per-address", 1, kMaxCount,
            [](Settings& s) -> int& { return s.connections.perAddress; }),
      Limit("--max-game-connections-per-user", 1, kMaxCount,
            [](Settings& s) -> int& { return s.connections.gameConnectionsPerUser; }),
      Limit("--handshake-timeout-seconds", 1, 3600,
            [](Settings& s) -> int& { return s.connections.handshakeSeconds; }),
      Limit("--header-timeout-seconds", 1, 3600,
            [](Settings& s) -> int& { return s.connections.headerSeconds; }),
  };
  return table;
}

}  // namespace

// Writes one line per flag, such as "--otp-resend-seconds 0..3600", from the same table that the
// parser checks against, so the two cannot disagree.
std::string LimitFlags() {
  std::string out;
  for (const LimitFlag& f : LimitFlagTable())
    out += std::string(f.flag) + " " + std::to_string(f.lo) + ".." + std::to_string(f.hi) + "\n";
  return out;
}

// Parts are numbers, not decimals: "0.10" gives {0, 10}, which CompareVersions puts after "0.9".
std::optional<std::vector<std::uint32_t>> ParseVersion(const std::string& text) {
  std::vector<std::uint32_t> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string part =
        text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // An empty part refuses "", "1." and "1..2". Nine digits at most mean a part is no more than
    // 999999999, which fits 32 bits.
    if (part.empty() || part.size() > 9) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    parts.push_back(value);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Returns -1, 0 or 1. Missing parts count as 0, so 1.2 equals 1.2.0 and comes before 1.2.1.
int CompareVersions(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t x = i < a.size() ? a[i] : 0;
    std::uint32_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// `error` has a meaning only when the result is nullopt. Nothing is read from the process itself:
// arguments and environment are handed in, so a caller can supply its own.
std::optional<Settings> ParseSettings(
    const std::vector<std::string>& args,
    const std::function<std::optional<std::string>(const char*)>& getEnv, std::string& error) {
  Settings s;
  std::string port = getEnv("QV_BACKEND_PORT").value_or("");
  s.dataDir = getEnv("QV_BACKEND_DATA_DIR").value_or("");
  s.dbPath = getEnv("QV_BACKEND_DB").value_or("");
  s.outboxPath = getEnv("QV_BACKEND_OUTBOX").value_or("");
  // A variable that is set but empty keeps the default version; overwriting it with "" would make
  // the version check below fail.
  if (auto v = getEnv("QV_BACKEND_MIN_APP_VERSION"); v && !v->empty()) s.minAppVersion = *v;
  s.logPath = getEnv("QV_BACKEND_LOG_FILE").value_or("");
  if (auto v = getEnv("QV_BACKEND_OLDER_LATEST_VERSION"); v && !v->empty())
    s.olderLatestVersion = *v;
  s.test.olderToken = getEnv("QV_BACKEND_TEST_OLDER_TOKEN").value_or("");
  std::string bonus;
  std::string offset;
  std::string dice, diceSeed, ludoStart, salDice, salDiceSeed, salStart;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Takes the argument after the flag and moves `i` past it, so the loop does not read the value
    // as a flag. Whatever follows is taken, even a text that starts with dashes. `flag` still
    // refers to the flag itself after `i` has moved.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = "missing value after " + flag;
        return false;
      }
      into = args[++i];
      return true;
    };
    bool ok = true;
    if (flag == "--port")
      ok = value(port);
    else if (flag == "--data-dir")
      ok = value(s.dataDir);
    else if (flag == "--db")
      ok = value(s.dbPath);
    else if (flag == "--outbox")
      ok = value(s.outboxPath);
    else if (flag == "--min-app-version")
      ok = value(s.minAppVersion);
    else if (flag == "--welcome-bonus")
      ok = value(bonus);
    else if (flag == "--utc-offset-minutes")
      ok = value(offset);
    else if (flag == "--log-file")
      ok = value(s.logPath);
    else if (flag == "--test-ludo-dice")
      ok = value(dice);
    else if (flag == "--test-ludo-dice-seed")
      ok = value(diceSeed);
    else if (flag == "--test-ludo-start")
      ok = value(ludoStart);
    else if (flag == "--older-latest-version")
      ok = value(s.olderLatestVersion);
    else if (flag == "--test-older-token")
      ok = value(s.test.olderToken);
    else if (flag == "--test-sal-dice")
      ok = value(salDice);
    else if (flag == "--test-sal-dice-seed")
      ok = value(salDiceSeed);
    else if (flag == "--test-sal-start")
      ok = value(salStart);
    else {
      // Flags not named above are looked up in the limit table, so a new limit needs a table entry
      // only.
      auto limit = std::find_if(LimitFlagTable().begin(), LimitFlagTable().end(),
                                [&flag](const LimitFlag& f) { return flag == f.flag; });
      if (limit == LimitFlagTable().end()) {
        error = "unknown flag " + flag;
        return std::nullopt;
      }
      std::string text;
      long long v = 0;
      // When the value is missing, `value` has already set the error. The range check is then
      // skipped and the common test after the chain returns.
      ok = value(text);
      if (ok && !ParseInt(text, limit->lo, limit->hi, v)) {
        error = flag + " must be a whole number from " + std::to_string(limit->lo) + " to " +
                std::to_string(limit->hi) + ", got \"" + text + "\"";
        return std::nullopt;
      }
      if (ok) limit->set(s, v);
    }
    if (!ok) return std::nullopt;
  }

  // Kept as text until here so that the variable and the flag share one check. An empty text
  // counts as not given and leaves the default port.
  if (!port.empty()) {
    long long p = 0;
    if (!ParseInt(port, 0, 65535, p)) {
      error = "port must be a number from 0 to 65535, got \"" + port + "\"";
      return std::nullopt;
    }
    s.port = static_cast<int>(p);
  }
  // Runs on the default too, so minAppVersion is known to parse in any Settings that is returned.
  if (!ParseVersion(s.minAppVersion)) {
    error = "min app version must be dotted numbers such as 0.1, got \"" + s.minAppVersion + "\"";
    return std::nullopt;
  }
  // The older records carry the version as a number, so it is a decimal, not a dotted version.
  if (auto v = ParseVersion(s.olderLatestVersion); !v || v->size() > 2) {
    error =
        "older latest version must be a decimal such as 0.2, got \"" + s.olderLatestVersion + "\"";
    return std::nullopt;
  }
  // The token travels in a header: printable characters only, no blank.
  for (char c : s.test.olderToken) {
    // Bytes above 127 are refused whether char is signed or not: as negative numbers they fall
    // below the blank, as positive ones they lie above '~'. An empty token passes.
    if (c <= ' ' || c > '~') {
      error = "--test-older-token must be printable characters without blanks";
      return std::nullopt;
    }
  }
  // ParseRupees is not called for an empty text, so the default bonus stands.
  if (!bonus.empty() && !ParseRupees(bonus, s.welcomeBonusPaise)) {
    error = "welcome bonus must be rupees with at most two decimals, got \"" + bonus + "\"";
    return std::nullopt;
  }
  if (!offset.empty()) {
    long long m = 0;
    if (!ParseInt(offset, -14 * 60, 14 * 60, m)) {
      error = "UTC offset must be minutes from -840 to 840, got \"" + offset + "\"";
      return std::nullopt;
    }
    s.utcOffsetMinutes = static_cast<int>(m);
  }
  // Stops at the first bad die, so `error` describes that one and is not overwritten by the
  // second.
  if (!ReadTestDie("ludo", dice, diceSeed, s.test.ludoDice, s.test.ludoDiceSeed, error) ||
      !ReadTestDie("sal", salDice, salDiceSeed, s.test.salDice, s.test.salDiceSeed, error))
    return std::nullopt;
  if (!ludoStart.empty()) {
    auto at = ParseIntList(ludoStart, 0, 57);
    // The order of the tests matters: `at` must hold a list before its size or items are read.
    // "57,57,57,0" is accepted, four times 57 is not.
    if (!at || at->size() != 4 || std::count(at->begin(), at->end(), 57) == 4) {
      error = "--test-ludo-start must be four token locations 0 to 57, not all 57, got \"" +
              ludoStart + "\"";
      return std::nullopt;
    }
    s.test.ludoStart = *at;
  }
  if (!salStart.empty()) {
    auto at = ParseIntList(salStart, 0, SnakesAndLaddersGame::kHome);
    // The size is settled before (*at)[0] is read. "49,49" fails the count and "5,0" fails the
    // rule for the first token; both locations must also satisfy CanRestOn.
    if (!at || at->size() != 2 ||
        std::count(at->begin(), at->end(), SnakesAndLaddersGame::kHome) == 2 ||
        !std::all_of(at->begin(), at->end(), SnakesAndLaddersGame::CanRestOn) ||
        ((*at)[0] != 0 && (*at)[0] != SnakesAndLaddersGame::kHome)) {
      // The phones' opening pass runs the capture check on every seat's first token: on one
      // cell of the board they would capture each other before anyone rolled.
      error =
          "--test-sal-start must be two token locations 0 to 49, the first 0 or 49, not both 49 "
          "and neither a ladder's foot or a snake's head, got \"" +
          salStart + "\"";
      return std::nullopt;
    }
    s.test.salStart = *at;
  }
  // Has to come before the two paths below, which are built on it. With only --data-dir /srv/x
  // given, the database becomes /srv/x/backend.sqlite3, while a path set by flag or variable stays
  // as it is, even outside the data directory.
  if (s.dataDir.empty()) s.dataDir = DefaultDataDir(getEnv);
  if (s.dbPath.empty()) s.dbPath = s.dataDir + "/backend.sqlite3";
  if (s.outboxPath.empty()) s.outboxPath = s.dataDir + "/sms-outbox.txt";
  return s;
}

}  // namespace backend
