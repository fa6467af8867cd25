// The store's tables. Money is integer paise throughout; the REST layer turns it into rupees.
#include "Api.h"

namespace backend {
namespace {

// Brings a store to the shape the back end expects when PrepareSchema is called. The version
// number kept in the database picks one of three paths: a new store gets the tables and the
// starting contests, a store at the current version gets only the sign-in limit tables, and any
// other version is refused. The new-store path does all its work in one transaction and writes the
// version last. A change to the main tables or to the contest list therefore does not reach a
// store already at version 1.
constexpr int kSchemaVersion = 1;

// Plain CREATE statements that fail if a table exists, so this text may run only on an empty
// store. The constraints back up the code: a debit below zero breaks the wallet CHECK, and the two
// keys of session_seats stop a seat being given twice or a user sitting twice in one session. A
// NULL left_ms means the player has not left.
constexpr const char* kSchema = R"sql(
CREATE TABLE users (
  id              INTEGER PRIMARY KEY AUTOINCREMENT,
  mobile          TEXT NOT NULL UNIQUE,          -- ten digits, no country code
  country_code    TEXT NOT NULL,
  user_name       TEXT NOT NULL,
  name            TEXT NOT NULL,
  referral_code   TEXT NOT NULL UNIQUE,
  wallet_paise    INTEGER NOT NULL DEFAULT 0 CHECK (wallet_paise >= 0),
  coins           INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),
  profile_picture TEXT NOT NULL DEFAULT '',
  created_ms      INTEGER NOT NULL
);

-- One live code per number; a new send replaces it. Only a salted hash of the code is kept.
CREATE TABLE otps (
  mobile      TEXT PRIMARY KEY,                  -- "91" and ten digits, as sent
  device_uid  TEXT NOT NULL,
  salt        TEXT NOT NULL,
  code_hash   TEXT NOT NULL,
  tries       INTEGER NOT NULL DEFAULT 0,
  created_ms  INTEGER NOT NULL,
  expires_ms  INTEGER NOT NULL
);

-- Bearer tokens by their SHA-256; one per user and device, replaced at each sign-in.
CREATE TABLE tokens (
  token_hash  TEXT PRIMARY KEY,
  user_id     INTEGER NOT NULL REFERENCES users(id),
  device      TEXT NOT NULL,
  created_ms  INTEGER NOT NULL,
  expires_ms  INTEGER NOT NULL
);
CREATE INDEX tokens_by_user ON tokens(user_id, device);

CREATE TABLE contests (
  id            INTEGER PRIMARY KEY,
  game_id       INTEGER NOT NULL CHECK (game_id BETWEEN 1 AND 5),
  name          TEXT NOT NULL,
  entry_paise   INTEGER NOT NULL CHECK (entry_paise >= 0),
  size          INTEGER NOT NULL CHECK (size IN (2, 4)),
  time_seconds  INTEGER NOT NULL,
  sort_order    INTEGER NOT NULL
);
CREATE INDEX contests_by_game ON contests(game_id, sort_order);

CREATE TABLE contest_prizes (
  contest_id   INTEGER NOT NULL REFERENCES contests(id),
  rank         INTEGER NOT NULL CHECK (rank >= 1),
  prize_paise  INTEGER NOT NULL CHECK (prize_paise >= 0),
  PRIMARY KEY (contest_id, rank)
);

-- A match of one contest: waiting for players, playing, then completed or cancelled.
CREATE TABLE game_sessions (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  contest_id    INTEGER NOT NULL REFERENCES contests(id),
  game_id       INTEGER NOT NULL,
  status        TEXT NOT NULL CHECK (status IN ('waiting', 'playing', 'completed', 'cancelled')),
  state_json    TEXT NOT NULL DEFAULT '',       -- the last match state broadcast
  created_ms    INTEGER NOT NULL,
  started_ms    INTEGER,
  completed_ms  INTEGER
);
CREATE INDEX sessions_waiting ON game_sessions(contest_id, status);

CREATE TABLE session_seats (
  session_id     INTEGER NOT NULL REFERENCES game_sessions(id),
  seat           INTEGER NOT NULL CHECK (seat >= 0),   -- the server's seat order, from 0
  user_id        INTEGER NOT NULL REFERENCES users(id),
  joined_ms      INTEGER NOT NULL,
  left_ms        INTEGER,
  PRIMARY KEY (session_id, seat),
  UNIQUE (session_id, user_id)
);

CREATE TABLE session_results (
  session_id      INTEGER NOT NULL REFERENCES game_sessions(id),
  user_id         INTEGER NOT NULL REFERENCES users(id),
  rank            INTEGER NOT NULL,
  score           INTEGER NOT NULL DEFAULT 0,
  prize_paise     INTEGER NOT NULL DEFAULT 0,
  is_leave_match  INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (session_id, user_id)
);

-- Every change of a wallet, with the balance after it. game_id 0 marks wallet rows.
CREATE TABLE transactions (
  id                   INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id              INTEGER NOT NULL REFERENCES users(id),
  game_id              INTEGER NOT NULL DEFAULT 0,
  session_id           INTEGER REFERENCES game_sessions(id),
  kind                 TEXT NOT NULL,            -- welcome, deposit, withdrawal, entry, prize, refund
  title                TEXT NOT NULL,
  subtitle             TEXT NOT NULL DEFAULT '',
  amount_paise         INTEGER NOT NULL,         -- signed: a debit is negative
  balance_after_paise  INTEGER NOT NULL,
  created_ms           INTEGER NOT NULL
);
CREATE INDEX transactions_by_user ON transactions(user_id, created_ms DESC, id DESC);
)sql";

// Added after the first stores were made, so it is created on any store that lacks it.
constexpr const char* kSignInLimitsSchema = R"sql(
-- Codes sent and wrong codes tried, per number, for the last hour of the sign-in limits.
CREATE TABLE IF NOT EXISTS otp_events (
  mobile  TEXT NOT NULL,
  kind    TEXT NOT NULL CHECK (kind IN ('sent', 'wrong')),
  at_ms   INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS otp_events_by_mobile ON otp_events(mobile, kind, at_ms);
CREATE INDEX IF NOT EXISTS otp_events_by_time ON otp_events(kind, at_ms);
-- Numbers locked after too many wrong codes, until the given time.
CREATE TABLE IF NOT EXISTS otp_locks (
  mobile    TEXT PRIMARY KEY,
  until_ms  INTEGER NOT NULL
);
)sql";

// A contest as written in the source. It has no id or sort order, because PrepareSchema gets the
// id from the insert and the order from the position in the list.
struct SeedContest {
  int gameId;
  const char* name;
  std::int64_t entryPaise;
  int size;
  int timeSeconds;
  // Element 0 is the prize of rank 1. Ranks that win nothing are left out, so a four-player
  // contest lists two prizes here.
  std::vector<std::int64_t> prizesPaise;  // by rank
};

// Play-money contests for each game: 1 tic-tac-toe, 2 snakes and ladders, 3 Ludo, 4 chess,
// 5 pool. The house keeps a tenth of the entries.
const std::vector<SeedContest>& Seeds() {
  // Built once, on the first call. When adding a row keep the prizes in step with the entries:
  // "Four Player Climb" takes 4 x 1000 = 4000 paise and pays 2800 + 800 = 3600, which leaves 400.
  // A size other than 2 or 4, or a game outside 1 to 5, fails the table's CHECK and stops the
  // setup.
  static const std::vector<SeedContest> seeds = {
      {1, "Quick Duel", 500, 2, 300, {900}},
      {1, "Classic Duel", 1000, 2, 300, {1800}},
      {1, "High Stakes Duel", 5000, 2, 300, {9000}},
      {2, "Head to Head", 1000, 2, 900, {1800}},
      {2, "Four Player Climb", 1000, 4, 900, {2800, 800}},
      {2, "Mega Ladder", 2500, 4, 900, {7000, 2000}},
      {3, "Ludo Duel", 1000, 2, 1200, {1800}},
      {3, "Ludo Classic Four", 1000, 4, 1200, {2800, 800}},
      {3, "Ludo Royale", 5000, 4, 1200, {14000, 4000}},
      {4, "Blitz Duel", 1000, 2, 600, {1800}},
      {4, "Rapid Duel", 2500, 2, 1200, {4500}},
      {5, "8 Ball Duel", 1000, 2, 900, {1800}},
      {5, "8 Ball Pro", 5000, 2, 900, {9000}},
  };
  return seeds;
}

}  // namespace

// Must run before any code that uses the tables. Calling it again on a prepared store is harmless,
// since that path uses only IF NOT EXISTS statements.
void PrepareSchema(Database& db) {
  std::int64_t version = 0;
  {
    // SQLite reports 0 for a database whose user_version was never set, which is how a new store
    // is recognised. The braces end this query before the writes below begin.
    Statement versionQuery(db, "PRAGMA user_version");
    versionQuery.Step();
    version = versionQuery.Int(0);
  }
  if (version == kSchemaVersion) {
    db.Exec(kSignInLimitsSchema);
    return;
  }
  // Version 2, for example, stops here before anything is written. Only 0 goes on to the creation
  // of the tables.
  if (version != 0)
    throw DbError("the database has schema version " + std::to_string(version) +
                  ", this back end knows version " + std::to_string(kSchemaVersion));

  WriteTransaction tx(db);
  db.Exec(kSchema);
  // One counter runs across all games, so game 1 gets 1 to 3 and game 2 goes on with 4 to 6.
  // Within a game the list order is kept.
  int order = 0;
  for (const SeedContest& c : Seeds()) {
    Statement(db,
              "INSERT INTO contests (game_id, name, entry_paise, size, time_seconds, sort_order) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, c.gameId)
        .Bind(2, c.name)
        .Bind(3, c.entryPaise)
        .Bind(4, c.size)
        .Bind(5, c.timeSeconds)
        .Bind(6, ++order)
        .Run();
    // Read before the prize inserts, because each of those changes SQLite's last insert id.
    std::int64_t contestId = db.LastInsertId();
    // The index starts at 0 but the table's ranks start at 1: {2800, 800} becomes rank 1 with 2800
    // and rank 2 with 800.
    for (std::size_t rank = 0; rank < c.prizesPaise.size(); ++rank)
      Statement(db,
                "INSERT INTO contest_prizes (contest_id, rank, prize_paise) VALUES (?1, ?2, ?3)")
          .Bind(1, contestId)
          .Bind(2, static_cast<std::int64_t>(rank + 1))
          .Bind(3, c.prizesPaise[rank])
          .Run();
  }
  db.Exec(kSignInLimitsSchema);
  db.Exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  tx.Commit();
}

}  // namespace backend
