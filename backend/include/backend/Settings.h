#pragma once
// Run-time settings of the back end, read from command-line flags and the environment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// How often one-time codes may be asked for and guessed, so a code cannot be brute-forced by
// asking again and the SMS outbox cannot be flooded.
struct SignInLimits {
  int resendSeconds = 30;   // one code per number in this time
  int sendsPerHour = 5;     // codes per number in any hour
  int wrongPerHour = 10;    // wrong codes per number in an hour before it is locked...
  int lockMinutes = 60;     // ...for this long
  int sendsPerMinute = 60;  // codes sent to all numbers together in any minute
};

// How many connections the server holds, so one client cannot take every slot.
struct ConnectionLimits {
  int total = 4096;
  int perAddress = 64;             // open connections from one IP address, handshakes included
  int gameConnectionsPerUser = 8;  // broker connections signed in as one user
  int handshakeSeconds = 10;       // to finish the TLS handshake
  int headerSeconds = 10;          // to send a request's headers once its first byte has come
};

// Test-only settings, off by default, that make an online match short and repeatable for an
// end-to-end test. Never set them for real play: they let anyone who knows them foresee the dice.
struct TestOptions {
  std::vector<int> ludoDice;  // every Ludo roll, in order, then again from the first
  std::optional<std::uint64_t> ludoDiceSeed;  // a seeded uniform die instead of a random one
  std::vector<int> ludoStart;                 // four locations every seat's tokens start on
  std::vector<int> salDice;                   // the same for snakes and ladders
  std::optional<std::uint64_t> salDiceSeed;
  std::vector<int> salStart;  // two locations every seat's tokens start on
  // The one token the older calls accept in their "x-token" header; none: they refuse all.
  std::string olderToken;
};

struct Settings {
  std::string dataDir;     // certificates, and the default home of the database and outbox
  std::string dbPath;      // SQLite database file
  std::string outboxPath;  // the stand-in's SMS: one line per one-time code sent
  int port = 8443;         // 0 picks a free port
  std::string minAppVersion = "0.1";
  // The newest app version the older app-status call announces (a decimal such as 0.2).
  std::string olderLatestVersion = "0.1";
  // Play money credited to a new account at its first sign-in, in paise.
  std::int64_t welcomeBonusPaise = 10000;
  // Offset from UTC used for the time and date texts of transactions; none = the host's zone.
  std::optional<int> utcOffsetMinutes;
  // The log goes to standard error, or, when this is set, to this file.
  std::string logPath;
  // The outbox and the log file are rolled over at these sizes; this many old files are kept
  // beside them (".1" the newest).
  std::int64_t outboxMaxBytes = 1024 * 1024;
  std::int64_t logMaxBytes = 8 * 1024 * 1024;
  int rolledFilesKept = 3;
  SignInLimits signIn;
  ConnectionLimits connections;
  TestOptions test;
};

// Reads flags (--port N, --data-dir D, --db F, --outbox F, --min-app-version V,
// --welcome-bonus RUPEES, --utc-offset-minutes M, --log-file F, --older-latest-version V, the
// test-only --test-ludo-dice 6,1,..., --test-ludo-dice-seed N, --test-ludo-start L1,L2,L3,L4
// and --test-older-token T, and the whole-number limits listed by LimitFlags) over the
// environment (QV_BACKEND_PORT, QV_BACKEND_DATA_DIR, QV_BACKEND_DB, QV_BACKEND_OUTBOX,
// QV_BACKEND_MIN_APP_VERSION, QV_BACKEND_LOG_FILE, QV_BACKEND_OLDER_LATEST_VERSION,
// QV_BACKEND_TEST_OLDER_TOKEN) over the defaults. `getEnv` returns nullopt for an unset variable.
// On a bad value returns nullopt and puts the reason in `error`. Paths left empty are filled from
// the data folder.
std::optional<Settings> ParseSettings(
    const std::vector<std::string>& args,
    const std::function<std::optional<std::string>(const char*)>& getEnv, std::string& error);

// The flags of the whole-number limits with their ranges, e.g. "--otp-resend-seconds 1..3600",
// one a line, for the usage text.
std::string LimitFlags();

// "1.2.10" -> {1, 2, 10}; nullopt unless every part is 1 to 9 decimal digits.
std::optional<std::vector<std::uint32_t>> ParseVersion(const std::string& text);
// Numeric dotted compare; missing trailing parts count as 0 ("0.1" == "0.1.0").
int CompareVersions(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace backend
