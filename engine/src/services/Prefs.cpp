#include "engine/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <variant>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace engine {
namespace {

// Stored type codes; the value of `type` in the table. Index + 1 of the variant below.
using Value = std::variant<int, float, std::string>;
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeText = 3;

struct PrefsState {
  sqlite3* db = nullptr;  // null: the store lives in memory only
  std::string path;
  bool fallback = false;  // the file could not be opened; changes cannot reach the disk
  bool fallbackWarned = false;
  std::map<std::string, Value, std::less<>> values;
  std::set<std::string, std::less<>> dirty;  // changed or deleted since the last Save
  bool clearAll = false;                     // DeleteAll since the last Save

  PrefsState() = default;
  PrefsState(const PrefsState&) = delete;
  PrefsState& operator=(const PrefsState&) = delete;
  // Unsaved changes are dropped, as at any process end.
  ~PrefsState() {
    if (db) sqlite3_close_v2(db);
  }

  // Back to an empty in-memory store.
  void Close() {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
    fallback = false;
    fallbackWarned = false;
    values.clear();
    dirty.clear();
    clearAll = false;
  }
};

// The open store. A process that never opened one has a quiet in-memory store, so code and
// tests that touch preferences before start-up finished still behave.
PrefsState& Store() {
  static PrefsState state;
  return state;
}

std::string DbError(sqlite3* db) {
  return db ? sqlite3_errmsg(db) : "out of memory";
}

// Runs a statement that returns no rows we need.
bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : DbError(db);
  sqlite3_free(message);
  return false;
}

// Owns a prepared statement.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Turns one row into a value; false for a row this version cannot read (it is skipped).
bool ReadRow(sqlite3_stmt* row, std::string& key, Value& value) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return false;
  key.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
             static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
  switch (sqlite3_column_int(row, 1)) {
    case kTypeInt: {
      if (sqlite3_column_type(row, 2) != SQLITE_INTEGER) return false;
      sqlite3_int64 v = sqlite3_column_int64(row, 2);
      if (v < INT_MIN || v > INT_MAX) return false;
      value = static_cast<int>(v);
      return true;
    }
    case kTypeFloat: {
      int type = sqlite3_column_type(row, 3);
      if (type == SQLITE_NULL) {
        // SQLite stores NaN as NULL; a float row without a number is one that held NaN.
        value = std::nanf("");
        return true;
      }
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return false;
      double v = sqlite3_column_double(row, 3);
      if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return false;
      value = static_cast<float>(v);
      return true;
    }
    case kTypeText: {
      int type = sqlite3_column_type(row, 4);
      if (type != SQLITE_TEXT && type != SQLITE_BLOB) return false;
      const void* bytes = type == SQLITE_TEXT
                              ? static_cast<const void*>(sqlite3_column_text(row, 4))
                              : sqlite3_column_blob(row, 4);
      int size = sqlite3_column_bytes(row, 4);
      value =
          std::string(static_cast<const char*>(bytes ? bytes : ""), static_cast<std::size_t>(size));
      return true;
    }
    default:
      return false;
  }
}

// Opens the file, prepares it and reads every row into `s`. On failure returns false with
// `error` set and leaves `s.db` for the caller to close.
bool OpenFile(PrefsState& s, const std::string& path, std::string& error) {
  // Create a missing file 0600 first: SQLite gives its WAL files the same mode, and the store
  // holds the user's phone number.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);

  if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = DbError(s.db);
    return false;
  }
  sqlite3_extended_result_codes(s.db, 1);
  // Another copy of the client may hold the write lock for a moment.
  sqlite3_busy_timeout(s.db, 1000);
  if (!Exec(s.db, "PRAGMA journal_mode=WAL", error) ||
      !Exec(s.db, "PRAGMA synchronous=FULL", error) ||
      // Deleted values (a token moved out of the store) must not linger in free pages.
      !Exec(s.db, "PRAGMA secure_delete=ON", error) ||
      !Exec(s.db,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
            "NULL, int_value INTEGER, real_value REAL, text_value TEXT)",
            error)) {
    return false;
  }
  Statement select(s.db, "SELECT key, type, int_value, real_value, text_value FROM prefs");
  if (!select) {
    error = DbError(s.db);
    return false;
  }
  int skipped = 0;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string key;
    Value value;
    if (ReadRow(select.get(), key, value)) {
      s.values.insert_or_assign(std::move(key), std::move(value));
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) {
    error = DbError(s.db);
    return false;
  }
  if (skipped > 0) {
    Log::Warning("preferences: skipped " + std::to_string(skipped) + " unreadable entries in " +
                 path);
  }
  return true;
}

bool BindValue(sqlite3_stmt* stmt, const std::string& key, const Value& value) {
  bool ok = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
                SQLITE_OK &&
            sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()) + 1) == SQLITE_OK;
  if (!ok) return false;
  if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, 3, *i) == SQLITE_OK;
  if (const float* f = std::get_if<float>(&value)) {
    return sqlite3_bind_double(stmt, 4, static_cast<double>(*f)) == SQLITE_OK;
  }
  const std::string& text = std::get<std::string>(value);
  return sqlite3_bind_text64(stmt, 5, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
         SQLITE_OK;
}

// Writes the pending changes in one transaction; on failure nothing of them reaches the file.
bool WriteChanges(PrefsState& s, std::string& error) {
  if (!Exec(s.db, "BEGIN IMMEDIATE", error)) return false;
  bool ok = !s.clearAll || Exec(s.db, "DELETE FROM prefs", error);
  if (ok) {
    Statement upsert(s.db,
                     "INSERT OR REPLACE INTO prefs (key, type, int_value, real_value, text_value) "
                     "VALUES (?1, ?2, ?3, ?4, ?5)");
    Statement remove(s.db, "DELETE FROM prefs WHERE key = ?1");
    ok = upsert && remove;
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
      const std::string& key = *it;
      auto found = s.values.find(key);
      sqlite3_stmt* stmt = found != s.values.end() ? upsert.get() : remove.get();
      if (found != s.values.end()) {
        ok = BindValue(stmt, key, found->second);
      } else {
        ok = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
             SQLITE_OK;
      }
      ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
    if (!ok) error = DbError(s.db);
  }
  if (ok && Exec(s.db, "COMMIT", error)) {
    // Folds the write-ahead log back into the file, so old page images (with deleted values)
    // do not stay readable in it. A failure here loses nothing already committed.
    std::string ignored;
    Exec(s.db, "PRAGMA wal_checkpoint(TRUNCATE)", ignored);
    return true;
  }
  std::string ignored;
  Exec(s.db, "ROLLBACK", ignored);  // may already have rolled back on its own
  return false;
}

template <typename T>
void SetValue(std::string_view key, T value) {
  PrefsState& s = Store();
  s.values.insert_or_assign(std::string(key), Value(std::move(value)));
  s.dirty.emplace(key);
}

template <typename T>
const T* FindValue(std::string_view key) {
  PrefsState& s = Store();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
  SetValue(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  SetValue(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  SetValue(key, std::string(value));
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = FindValue<int>(key);
  return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = FindValue<float>(key);
  return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = FindValue<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  PrefsState& s = Store();
  return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  PrefsState& s = Store();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty.emplace(key);
}

void PlayerPrefs::DeleteAll() {
  PrefsState& s = Store();
  s.values.clear();
  s.dirty.clear();
  s.clearAll = true;
}

bool PlayerPrefs::Save() {
  PrefsState& s = Store();
  if (s.dirty.empty() && !s.clearAll) return !s.fallback;
  if (!s.db) {
    if (s.fallback) {
      if (!s.fallbackWarned) {
        Log::Warning("preferences: the store could not be opened; changes stay in memory only");
        s.fallbackWarned = true;
      }
      return false;
    }
    s.dirty.clear();
    s.clearAll = false;
    return true;
  }
  std::string error;
  if (!WriteChanges(s, error)) {
    // The changes stay pending, so a later Save can still write them.
    Log::Error("preferences: could not save to " + s.path + ": " + error);
    return false;
  }
  s.dirty.clear();
  s.clearAll = false;
  return true;
}

bool PlayerPrefs::Open(const std::string& path) {
  PrefsState& s = Store();
  s.Close();
  s.path = path;
  std::string error;
  if (OpenFile(s, path, error)) return true;
  Log::Error("preferences: cannot open " + path + ": " + error + "; using an empty store");
  s.Close();
  s.path = path;
  s.fallback = true;
  return false;
}

bool PlayerPrefs::OpenDefault() {
  return Open(UserDataDir() + "/prefs.sqlite3");
}

void PlayerPrefs::OpenInMemory() {
  Store().Close();
}

std::string PlayerPrefs::Path() {
  return Store().path;
}

}  // namespace engine
