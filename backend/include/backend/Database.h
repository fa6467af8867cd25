#pragma once
// A thin SQLite wrapper: prepared statements with bound parameters only, and a scoped write
// transaction. Errors throw DbError carrying SQLite's message.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Database;

class Statement {
 public:
  Statement(Database& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1, as in SQL's "?1".
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view value);
  Statement& BindNull(int index);

  // Advances to the next row: true while a row is available, false when done.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  // Opens or creates the file (mode 0600) in WAL mode with full syncs and foreign keys on.
  // The write-ahead log is copied back into the file by a thread of its own with its own
  // connection, once a second, so the disk flushes of those copies never hold up a request.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs SQL text without parameters (schema, pragmas). Never for values from outside.
  void Exec(const std::string& sql);
  std::int64_t LastInsertId() const;
  int Changes() const;
  // Whether no transaction is open.
  bool InAutocommit() const;

 private:
  friend class Statement;
  struct Checkpointer;
  void StartCheckpointer(const std::string& path);
  sqlite3* db_ = nullptr;
  std::unique_ptr<Checkpointer> checkpointer_;
};

// BEGIN IMMEDIATE on construction; rolls back on destruction unless Commit ran.
class WriteTransaction {
 public:
  explicit WriteTransaction(Database& db);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

// For its lifetime, commits outside a transaction use synchronous=NORMAL in place of FULL: in
// WAL mode they survive a crash of the process but not a power cut, and cost no disk flush.
// For match states, which change with every move; money rows (wallets, transactions, prizes)
// are written in transactions, which keep FULL. Inside an open transaction it changes nothing,
// so it can never weaken one.
class RelaxedSync {
 public:
  explicit RelaxedSync(Database& db);
  ~RelaxedSync();
  RelaxedSync(const RelaxedSync&) = delete;
  RelaxedSync& operator=(const RelaxedSync&) = delete;

 private:
  Database& db_;
  bool relaxed_ = false;
};

}  // namespace backend
