#pragma once
// A small scriptable HTTPS (HTTP/1.1) server for tests, on 127.0.0.1 and an ephemeral port.
//
//   TlsTestServer server;                                  // TestCerts::Shared()'s certificate
//   server.Script(TestReply::Status(401, R"({"status":false})"));
//   server.Script(TestReply::Stall());                     // the second request never ends
//   ... client talks to server.Url("/quorvantis/api/auth/send-otp") ...
//   ReceivedRequest first = server.Requests().at(0);      // method, path, headers, body
//
// Each request takes the next scripted reply; with none left, the handler (when set) answers,
// else the default reply (404 "no reply scripted"). The server runs on background threads (one
// to accept, one per connection) and keeps connections alive between requests; the destructor
// stops every thread, also ones stalled or sending, and returns once they have all ended.
// A handler runs on a server thread: it must only touch data that is safe to share.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace testing_support {

class TestCerts;

using TestHeaders = std::vector<std::pair<std::string, std::string>>;

// What the server does with one request.
struct TestReply {
  enum class Kind {
    Answer,         // status, headers and body, with a Content-Length
    Stall,          // reads the request, then never answers (until the client leaves or the
                    // server stops)
    CloseMidReply,  // announces a body, sends part of it, then closes the connection
    HugeBody,       // a body of `hugeBytes` bytes, streamed while the client keeps reading
  };

  TestReply() = default;
  static TestReply Status(int status, std::string body = {}, TestHeaders headers = {});
  static TestReply Stall();
  static TestReply CloseMidReply();
  // `announceLength` false: no Content-Length, the body ends when the connection closes.
  static TestReply Huge(std::size_t bytes, bool announceLength = true);

  Kind kind = Kind::Answer;
  int status = 200;
  std::string reason;  // empty: the standard phrase for `status`
  TestHeaders headers;
  std::string body;
  std::size_t hugeBytes = 0;
  bool announceLength = true;
  bool closeAfter = false;  // close the connection after this reply
};

struct ReceivedRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;    // the target without its query
  std::string version;
  TestHeaders headers;  // in the order received
  std::string body;

  // The first header of that name (case-insensitive), or nullptr.
  const std::string* Header(std::string_view name) const;
  // The header names in order, lower-cased.
  std::vector<std::string> HeaderNames() const;
};

class TlsTestServer {
 public:
  struct Options {
    Options() {}
    bool tls = true;                   // false: plain HTTP on the same terms
    const TestCerts* certs = nullptr;  // null: TestCerts::Shared()
  };

  TlsTestServer() : TlsTestServer(Options()) {}
  explicit TlsTestServer(const TestCerts& certs);
  explicit TlsTestServer(Options options);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  // False when the server could not start (error() says why).
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  // "https://127.0.0.1:<port>" followed by `path` ("http://" for a plain server).
  std::string Url(std::string_view path = "/") const;

  // Replies for the coming requests, in order.
  void Script(TestReply reply);
  // Answers requests once the script has run out (replaces the default reply).
  void SetHandler(std::function<TestReply(const ReceivedRequest&)> handler);
  void SetDefault(TestReply reply);

  std::vector<ReceivedRequest> Requests() const;
  std::size_t RequestCount() const;
  // Blocks until `count` requests arrived or `limit` passed; true when they arrived. A bound
  // for a test's own waiting, not a statement about speed.
  bool WaitForRequests(std::size_t count,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

  // Stalled replies whose client went away (closed the connection) while the server waited.
  std::size_t AbandonedStalls() const;
  bool WaitForAbandonedStalls(std::size_t count,
                              std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  // Connections accepted so far.
  std::size_t Connections() const;

 private:
  struct Conn;
  void Start(Options options);
  void AcceptLoop();
  void Serve(int fd);
  bool ServeOne(Conn& c, std::string& buffer);
  TestReply NextReply(const ReceivedRequest& request);
  bool Stall(Conn& c);
  bool SendReply(Conn& c, const TestReply& reply, bool headOnly);

  std::string error_;
  int port_ = 0;
  int listenFd_ = -1;
  bool tls_ = true;
  SSL_CTX* ctx_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::thread> connThreads_;
  std::deque<TestReply> script_;
  std::function<TestReply(const ReceivedRequest&)> handler_;
  TestReply default_;
  std::vector<ReceivedRequest> requests_;
  std::size_t abandonedStalls_ = 0;
  std::size_t connections_ = 0;
};

}  // namespace testing_support
