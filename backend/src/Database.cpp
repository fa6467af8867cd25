/*
 * Wraps a SQLite connection with prepared statements, write transactions and background
 * checkpoints, and reports SQLite errors as DbError. A Statement is prepared, bound, stepped and
 * then read. For a database on disk, a thread with its own connection checkpoints the WAL about
 * once a second, so that commits on the serving connection need not. WriteTransaction and
 * RelaxedSync undo their effect in their destructors, so they must end before the Database they
 * refer to.
 */
#include "backend/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "backend/Log.h"

namespace backend {

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db_.db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK)
    throw DbError(std::string("prepare failed: ") + sqlite3_errmsg(db_.db_));
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
    throw DbError(std::string("bind failed: ") + sqlite3_errmsg(db_.db_));
  return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before the
  // statement is stepped.
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    throw DbError(std::string("bind failed: ") + sqlite3_errmsg(db_.db_));
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
    throw DbError(std::string("bind failed: ") + sqlite3_errmsg(db_.db_));
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(std::string("step failed: ") + sqlite3_errmsg(db_.db_));
}

void Statement::Run() {
  while (Step()) {
  }
}

std::int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
  // The text is fetched before its size, because sqlite3_column_bytes then gives the length of
  // that converted text. NULL comes back as an empty string; only IsNull tells the two apart.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
              : std::string();
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// Checkpoints the write-ahead log from another connection. A passive checkpoint never waits
// for the serving connection, which goes on reading and writing while it runs.
struct Database::Checkpointer {
  sqlite3* db = nullptr;
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  int failures = 0;
  std::string lastFailure;
  std::thread thread;

  ~Checkpointer() {
    {
      // Setting the flag under the mutex keeps Run from testing it and then missing the wake-up.
      // The connection is closed, and the failures are read, only after the join, when Run can no
      // longer touch them.
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    sqlite3_close(db);
    if (failures > 0)
      LogWarning("database: " + std::to_string(failures) +
                 " checkpoints failed, the last: " + lastFailure);
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    // A timeout returns false and leads to a checkpoint; a set stop flag returns true and ends the
    // loop at once.
    while (!wake.wait_for(lock, std::chrono::seconds(1), [this] { return stop; })) {
      // The checkpoint runs unlocked, so the mutex is never held during disk work.
      lock.unlock();
      int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      // Busy does not count as a failure, since a later round tries again.
      std::string reason = rc == SQLITE_OK || rc == SQLITE_BUSY ? "" : sqlite3_errmsg(db);
      lock.lock();
      // Reported by the owning thread when it ends: the log belongs to the serving thread.
      if (!reason.empty()) {
        ++failures;
        lastFailure = reason;
      }
    }
  }
};

Database::Database(const std::string& path) {
  // Create the file private before SQLite opens it: it holds phone numbers and the hashes of
  // codes and tokens. SQLite gives its WAL and shared-memory files the same mode.
  if (path != ":memory:") {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw DbError("cannot open database file " + path + ": " + std::strerror(errno));
    ::close(fd);
  }
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails; the reason must be read from it
    // before it is closed.
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("cannot open database " + path + ": " + reason);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  try {
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
    if (path != ":memory:") StartCheckpointer(path);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the connection is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

void Database::StartCheckpointer(const std::string& path) {
  auto c = std::make_unique<Checkpointer>();
  if (sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // The serving connection then checkpoints by itself, as SQLite does by default.
    LogWarning("database: no checkpoint connection (" +
               std::string(c->db ? sqlite3_errmsg(c->db) : "out of memory") +
               "); checkpoints run inline");
    return;
  }
  sqlite3_busy_timeout(c->db, 2000);
  // Turned off only once the second connection is open; without either side checkpointing, the WAL
  // would keep growing.
  Exec("PRAGMA wal_autocheckpoint=0");
  // The thread keeps a raw pointer, which stays valid when ownership moves to checkpointer_
  // because the object itself stays in place.
  c->thread = std::thread([raw = c.get()] { raw->Run(); });
  checkpointer_ = std::move(c);
}

Database::~Database() {
  // Joins the thread and logs its failures before the serving connection closes.
  checkpointer_.reset();
  sqlite3_close(db_);
}

void Database::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw DbError(reason);
  }
}

std::int64_t Database::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}
int Database::Changes() const {
  return sqlite3_changes(db_);
}

bool Database::InAutocommit() const {
  return sqlite3_get_autocommit(db_) != 0;
}

RelaxedSync::RelaxedSync(Database& db) : db_(db) {
  // SQLite does not allow the sync level to change inside a transaction, so there the guard does
  // nothing and relaxed_ stays false. Otherwise, under WAL, NORMAL skips the sync at each commit:
  // a power cut may lose the latest commits but does not corrupt the database.
  if (!db_.InAutocommit()) return;
  db_.Exec("PRAGMA synchronous=NORMAL");
  relaxed_ = true;
}

RelaxedSync::~RelaxedSync() {
  if (!relaxed_) return;
  try {
    db_.Exec("PRAGMA synchronous=FULL");
  } catch (...) {
    // Setting a pragma does not touch the disk; nothing here is expected to fail.
  }
}

WriteTransaction::WriteTransaction(Database& db) : db_(db) {
  // IMMEDIATE takes the write lock up front, so a competing writer is met here and not at the
  // first write after some reads.
  db_.Exec("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
  if (!done_) {
    try {
      db_.Exec("ROLLBACK");
    } catch (...) {
      // A failed statement may already have ended the transaction; nothing is left to undo.
    }
  }
}

void WriteTransaction::Commit() {
  db_.Exec("COMMIT");
  // Set only after COMMIT succeeds; if it throws, the destructor still attempts the rollback.
  done_ = true;
}

}  // namespace backend
