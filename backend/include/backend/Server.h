#pragma once
// The HTTPS transport: one io_context on one thread, TLS on 127.0.0.1, requests handed to the
// Backend. WebSocket upgrades on "/quorvantis/ws-connect/websocket" reach the Backend's STOMP
// broker on the same port and thread.
#include <cstdint>
#include <memory>

#include "backend/Certificates.h"

namespace backend {

class Backend;

class Server {
 public:
  Server(Backend& backend, const TlsFiles& tls);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds 127.0.0.1:port (0 = a free port) and starts accepting; returns the bound port.
  // Throws std::runtime_error when the port cannot be bound or the certificates not loaded.
  std::uint16_t Listen(std::uint16_t port);
  // Runs the event loop on the calling thread until Stop. SIGINT and SIGTERM stop it when
  // `handleSignals` is set.
  void Run(bool handleSignals = false);
  // Safe from any thread: asks the loop to close the listener and return.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
