#pragma once
// A small scriptable WebSocket server for tests (WSS, or plain WS), on 127.0.0.1 and an
// ephemeral port, running on a thread of its own.
//
//   WssTestServer server;                     // TestCerts::Shared()'s certificate
//   engine::Settings::Set("http.caFile", TestCerts::Shared().caFile());
//   server.Script({WsStep::Text("hello"), WsStep::Text(big, 1000), WsStep::Close(1000, "bye")});
//   ... a client connects to server.Url() ...
//   server.Received();                        // the text messages clients sent, in order
//
// Every connection runs the script that was set when it was accepted, step by step, right after
// its WebSocket handshake; SendToAll adds steps to the connections open at that moment. With
// `echo` set, every message received is sent back. Everything the getters read is copied under
// a lock, so a test may poll them while its own thread drives the client.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TestCerts;

// One thing the server does on a connection.
class WsStep {
 public:
  enum class Kind {
    Text,     // one text message; `frameBytes` > 0 splits it into frames of that size
    Close,    // the close handshake with `code` and `reason`
    Drop,     // ends the TCP connection without a close frame
    Garbage,  // raw bytes that are not a valid WebSocket frame
  };

  static WsStep Text(std::string message, std::size_t frameBytes = 0);
  static WsStep Close(int code = 1000, std::string reason = {});
  static WsStep Drop();
  static WsStep Garbage();

  Kind kind = Kind::Text;
  std::string text;
  std::size_t frameBytes = 0;
  int code = 1000;

 private:
  WsStep() = default;
};

class WssTestServer {
 public:
  struct Options {
    Options() {}
    bool tls = true;                   // false: plain ws://
    const TestCerts* certs = nullptr;  // null: TestCerts::Shared()
    bool neverAnswer = false;          // accept TCP connections, then say nothing at all
    bool echo = false;                 // send every received message back
    bool deaf = false;                 // after the handshake read nothing: pings go unanswered
  };

  WssTestServer() : WssTestServer(Options()) {}
  explicit WssTestServer(Options options);
  ~WssTestServer();  // closes every connection and stops the thread
  WssTestServer(const WssTestServer&) = delete;
  WssTestServer& operator=(const WssTestServer&) = delete;

  // False when the server could not start (error() says why).
  bool ok() const;
  const std::string& error() const;
  int port() const;
  // "wss://localhost:<port>" (ws:// for a plain server) followed by `path`.
  std::string Url(std::string_view path = "/ws") const;

  // The steps for connections accepted from now on.
  void Script(std::vector<WsStep> steps);
  // Appends `steps` to every connection whose WebSocket is open now.
  void SendToAll(std::vector<WsStep> steps);

  std::vector<std::string> Received() const;  // text messages from clients, in arrival order
  std::size_t ReceivedCount() const;
  std::size_t Connections() const;            // TCP connections accepted so far
  std::size_t OpenSessions() const;           // WebSocket sessions handshaken and not yet ended
  std::vector<int> ClientCloseCodes() const;  // codes of the close frames clients sent
  std::size_t PingsReceived() const;          // pings from clients (read while not deaf)
  // Of the last handshake: the TLS server name the client sent ("" when none), the request
  // target and the Host header.
  std::string LastServerName() const;
  std::string LastTarget() const;
  std::string LastHost() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
