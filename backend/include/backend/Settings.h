#pragma once
// Run-time settings of the back end, read from command-line flags and the environment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backend {

struct Settings {
  std::string dataDir;     // certificates, and the default home of the database and outbox
  std::string dbPath;      // SQLite database file
  std::string outboxPath;  // the stand-in's SMS: one line per one-time code sent
  int port = 8443;         // 0 picks a free port
  std::string minAppVersion = "0.1";
  // Play money credited to a new account at its first sign-in, in paise.
  std::int64_t welcomeBonusPaise = 10000;
  // Offset from UTC used for the time and date texts of transactions; none = the host's zone.
  std::optional<int> utcOffsetMinutes;
};

// Reads flags (--port N, --data-dir D, --db F, --outbox F, --min-app-version V,
// --welcome-bonus RUPEES, --utc-offset-minutes M) over the environment (QV_BACKEND_PORT,
// QV_BACKEND_DATA_DIR, QV_BACKEND_DB, QV_BACKEND_OUTBOX, QV_BACKEND_MIN_APP_VERSION) over the
// defaults. `getEnv` returns nullopt for an unset variable. On a bad value returns nullopt and
// puts the reason in `error`. Paths left empty are filled from the data folder.
std::optional<Settings> ParseSettings(
    const std::vector<std::string>& args,
    const std::function<std::optional<std::string>(const char*)>& getEnv, std::string& error);

// "1.2.10" -> {1, 2, 10}; nullopt unless every part is 1 to 9 decimal digits.
std::optional<std::vector<std::uint32_t>> ParseVersion(const std::string& text);
// Numeric dotted compare; missing trailing parts count as 0 ("0.1" == "0.1.0").
int CompareVersions(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace backend
