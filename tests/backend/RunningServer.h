#pragma once
// The real stand-in back end serving HTTPS and WSS on 127.0.0.1 from a thread of its own, for
// tests whose main thread runs the client's frames.
#include <cstdint>
#include <thread>

#include "backend/Backend.h"
#include "backend/Certificates.h"
#include "backend/Server.h"

namespace backend_test {

class RunningServer {
 public:
  // `port` 0 picks a free one; a test that restarts the server passes the port it had.
  RunningServer(backend::Backend& app, const backend::TlsFiles& tls, std::uint16_t port = 0)
      : server_(app, tls) {
    port_ = server_.Listen(port);
    thread_ = std::thread([this] { server_.Run(); });
  }
  ~RunningServer() {
    server_.Stop();
    thread_.join();
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  backend::Server server_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace backend_test
