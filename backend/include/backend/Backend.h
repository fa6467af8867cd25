#pragma once
// The back end's logic: the REST router over the SQLite store. It runs on one thread (the
// server's), and a test can call Handle directly with a request built by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/Http.h"
#include "backend/Settings.h"

namespace backend {

// Wall-clock Unix milliseconds; a test injects its own to move time.
using Clock = std::function<std::int64_t()>;
Clock SystemClock();

class Broker;
class Database;

class Backend {
 public:
  // Opens (creating when needed) the database and seeds the contests. Throws
  // std::runtime_error with the reason when the store cannot be opened.
  Backend(Settings settings, Clock clock);
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // Answers one request. Never throws: a fault inside becomes a 500 with its reason logged.
  Response Handle(const Request& request);

  const Settings& settings() const;
  // The store, shared with the broker, and for tests that inspect or break it.
  Database& db();
  // The STOMP broker of the game channel, on the same store and clock; the WebSocket transport
  // feeds it, and the REST side publishes session states through it.
  Broker& broker();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
