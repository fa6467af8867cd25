#include "support/TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>

#include "support/TestCerts.h"

namespace testing_support {
namespace {

// Every blocking socket call wakes up this often, so a thread notices that the server stops.
constexpr int kTickMillis = 50;
constexpr std::size_t kMaxHeadBytes = 1 << 20;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

const char* StandardReason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 422:
      return "Unprocessable Entity";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

bool ParseSize(std::string_view text, int base, std::size_t& out) {
  text = Trim(text);
  if (text.empty()) return false;
  char* end = nullptr;
  std::string copy(text);
  errno = 0;
  unsigned long long v = std::strtoull(copy.c_str(), &end, base);
  if (errno != 0 || end == copy.c_str() || *end != '\0') return false;
  out = static_cast<std::size_t>(v);
  return true;
}

}  // namespace

// One client connection, plain or TLS, on a socket with short receive and send time-outs.
struct TlsTestServer::Conn {
  int fd = -1;
  SSL* ssl = nullptr;
  const std::atomic<bool>* stopping = nullptr;

  // Bytes read (> 0), 0 when the peer closed or the connection failed, -1 when stopping.
  int Read(char* buf, int n) {
    for (;;) {
      if (stopping->load()) return -1;
      if (ssl != nullptr) {
        int r = SSL_read(ssl, buf, n);
        if (r > 0) return r;
        int err = SSL_get_error(ssl, r);
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) continue;  // a tick
        ERR_clear_error();
        return 0;
      }
      ssize_t r = ::recv(fd, buf, static_cast<std::size_t>(n), 0);
      if (r > 0) return static_cast<int>(r);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      return 0;
    }
  }

  bool Write(std::string_view data) {
    std::size_t off = 0;
    while (off < data.size()) {
      if (stopping->load()) return false;
      int chunk = static_cast<int>(std::min<std::size_t>(data.size() - off, INT_MAX));
      if (ssl != nullptr) {
        int r = SSL_write(ssl, data.data() + off, chunk);
        if (r > 0) {
          off += static_cast<std::size_t>(r);
          continue;
        }
        int err = SSL_get_error(ssl, r);
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) continue;
        ERR_clear_error();
        return false;
      }
      ssize_t r = ::send(fd, data.data() + off, static_cast<std::size_t>(chunk), MSG_NOSIGNAL);
      if (r > 0) {
        off += static_cast<std::size_t>(r);
        continue;
      }
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      return false;
    }
    return true;
  }

  // Appends what arrives next to `buffer`; false when the connection ended.
  bool ReadMore(std::string& buffer) {
    char tmp[16384];
    int r = Read(tmp, sizeof tmp);
    if (r <= 0) return false;
    buffer.append(tmp, static_cast<std::size_t>(r));
    return true;
  }

  void Close(bool graceful) {
    if (ssl != nullptr) {
      if (graceful) SSL_shutdown(ssl);  // sends close_notify; the peer sees a clean end
      SSL_free(ssl);
      ssl = nullptr;
      ERR_clear_error();
    }
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

TestReply TestReply::Status(int status, std::string body, TestHeaders headers) {
  TestReply r;
  r.status = status;
  r.body = std::move(body);
  r.headers = std::move(headers);
  return r;
}

TestReply TestReply::Stall() {
  TestReply r;
  r.kind = Kind::Stall;
  return r;
}

TestReply TestReply::CloseMidReply() {
  TestReply r;
  r.kind = Kind::CloseMidReply;
  r.body = "0123456789";
  return r;
}

TestReply TestReply::Huge(std::size_t bytes, bool announceLength) {
  TestReply r;
  r.kind = Kind::HugeBody;
  r.hugeBytes = bytes;
  r.announceLength = announceLength;
  return r;
}

const std::string* ReceivedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (SameName(n, name)) return &v;
  }
  return nullptr;
}

std::vector<std::string> ReceivedRequest::HeaderNames() const {
  std::vector<std::string> names;
  for (const auto& h : headers) {
    std::string n = h.first;
    for (char& c : n) c = Lower(c);
    names.push_back(std::move(n));
  }
  return names;
}

TlsTestServer::TlsTestServer(const TestCerts& certs) {
  Options o;
  o.certs = &certs;
  Start(o);
}

TlsTestServer::TlsTestServer(Options options) {
  Start(options);
}

void TlsTestServer::Start(Options options) {
  default_ = TestReply::Status(404, "no reply scripted");
  tls_ = options.tls;
  // A client that hangs up while a reply is being written must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);

  if (tls_) {
    const TestCerts& certs = options.certs != nullptr ? *options.certs : TestCerts::Shared();
    if (!certs.ok()) {
      error_ = "test certificates: " + certs.error();
      return;
    }
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (ctx_ == nullptr || SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(ctx_, certs.certFile().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_, certs.keyFile().c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx_) != 1) {
      char text[256] = {};
      ERR_error_string_n(ERR_get_error(), text, sizeof text);
      ERR_clear_error();
      error_ = std::string("TLS set-up failed: ") + text;
      return;
    }
    SSL_CTX_set_mode(ctx_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  }

  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    error_ = "socket failed";
    return;
  }
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 64) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    error_ = "bind or listen on 127.0.0.1 failed";
    return;
  }
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread(&TlsTestServer::AcceptLoop, this);
}

TlsTestServer::~TlsTestServer() {
  stopping_ = true;
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    threads = std::move(connThreads_);
  }
  for (auto& t : threads) t.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (ctx_ != nullptr) SSL_CTX_free(ctx_);
}

std::string TlsTestServer::Url(std::string_view path) const {
  std::string url = tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:";
  url += std::to_string(port_);
  if (path.empty() || path.front() != '/') url += '/';
  url += path;
  return url;
}

void TlsTestServer::Script(TestReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(std::move(reply));
}

void TlsTestServer::SetHandler(std::function<TestReply(const ReceivedRequest&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

void TlsTestServer::SetDefault(TestReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  default_ = std::move(reply);
}

std::vector<ReceivedRequest> TlsTestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::size_t TlsTestServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

bool TlsTestServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

std::size_t TlsTestServer::AbandonedStalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return abandonedStalls_;
}

bool TlsTestServer::WaitForAbandonedStalls(std::size_t count,
                                           std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return abandonedStalls_ >= count; });
}

std::size_t TlsTestServer::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

void TlsTestServer::AcceptLoop() {
  while (!stopping_.load()) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kTickMillis) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    ++connections_;
    connThreads_.emplace_back(&TlsTestServer::Serve, this, fd);
  }
}

void TlsTestServer::Serve(int fd) {
  timeval tick{0, kTickMillis * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tick, sizeof tick);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  Conn c;
  c.fd = fd;
  c.stopping = &stopping_;
  if (tls_) {
    c.ssl = SSL_new(ctx_);
    if (c.ssl == nullptr || SSL_set_fd(c.ssl, fd) != 1) {
      c.Close(false);
      return;
    }
    for (;;) {
      if (stopping_.load()) {
        c.Close(false);
        return;
      }
      int r = SSL_accept(c.ssl);
      if (r == 1) break;
      int err = SSL_get_error(c.ssl, r);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) continue;
      // The client refused the certificate, or spoke no TLS.
      c.Close(false);
      return;
    }
  }
  std::string buffer;
  bool keep = true;
  while (keep && !stopping_.load()) keep = ServeOne(c, buffer);
  c.Close(true);
}

bool TlsTestServer::ServeOne(Conn& c, std::string& buffer) {
  std::size_t headEnd;
  while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHeadBytes) {
      SendReply(c, TestReply::Status(431), false);
      return false;
    }
    if (!c.ReadMore(buffer)) return false;
  }

  ReceivedRequest req;
  std::string_view head(buffer.data(), headEnd);
  std::size_t lineEnd = head.find("\r\n");
  std::string_view requestLine = head.substr(0, lineEnd);
  std::size_t sp1 = requestLine.find(' ');
  std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) {
    SendReply(c, TestReply::Status(400, "malformed request line"), false);
    return false;
  }
  req.method = std::string(requestLine.substr(0, sp1));
  req.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
  req.version = std::string(requestLine.substr(sp2 + 1));
  req.path = req.target.substr(0, req.target.find('?'));
  std::string_view rest = lineEnd == std::string_view::npos ? "" : head.substr(lineEnd + 2);
  while (!rest.empty()) {
    std::size_t e = rest.find("\r\n");
    std::string_view line = rest.substr(0, e);
    rest = e == std::string_view::npos ? "" : rest.substr(e + 2);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    req.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                             std::string(Trim(line.substr(colon + 1))));
  }
  std::size_t pos = headEnd + 4;

  if (const std::string* expect = req.Header("Expect");
      expect && SameName(*expect, "100-continue")) {
    if (!c.Write("HTTP/1.1 100 Continue\r\n\r\n")) return false;
  }
  const std::string* te = req.Header("Transfer-Encoding");
  if (te != nullptr && SameName(*te, "chunked")) {
    for (;;) {
      std::size_t eol;
      while ((eol = buffer.find("\r\n", pos)) == std::string::npos) {
        if (!c.ReadMore(buffer)) return false;
      }
      std::string_view sizeText(buffer.data() + pos, eol - pos);
      sizeText = sizeText.substr(0, sizeText.find(';'));
      std::size_t size = 0;
      if (!ParseSize(sizeText, 16, size)) {
        SendReply(c, TestReply::Status(400, "bad chunk size"), false);
        return false;
      }
      pos = eol + 2;
      if (size == 0) {
        // Trailer lines, if any, up to the empty line.
        for (;;) {
          while ((eol = buffer.find("\r\n", pos)) == std::string::npos) {
            if (!c.ReadMore(buffer)) return false;
          }
          bool last = eol == pos;
          pos = eol + 2;
          if (last) break;
        }
        break;
      }
      while (buffer.size() < pos + size + 2) {
        if (!c.ReadMore(buffer)) return false;
      }
      req.body.append(buffer, pos, size);
      pos += size + 2;
    }
  } else if (const std::string* cl = req.Header("Content-Length")) {
    std::size_t size = 0;
    if (!ParseSize(*cl, 10, size)) {
      SendReply(c, TestReply::Status(400, "bad Content-Length"), false);
      return false;
    }
    while (buffer.size() < pos + size) {
      if (!c.ReadMore(buffer)) return false;
    }
    req.body.assign(buffer, pos, size);
    pos += size;
  }
  buffer.erase(0, pos);

  bool clientCloses = false;
  if (const std::string* conn = req.Header("Connection")) clientCloses = SameName(*conn, "close");
  bool headOnly = req.method == "HEAD";
  TestReply reply = NextReply(req);

  switch (reply.kind) {
    case TestReply::Kind::Answer:
      return SendReply(c, reply, headOnly) && !reply.closeAfter && !clientCloses;
    case TestReply::Kind::Stall:
      return Stall(c);
    case TestReply::Kind::CloseMidReply: {
      std::string out =
          "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.body.size() * 100) +
          "\r\n\r\n" + reply.body;
      c.Write(out);
      return false;  // the caller closes the connection with the body cut short
    }
    case TestReply::Kind::HugeBody: {
      std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
      out += reply.announceLength ? "Content-Length: " + std::to_string(reply.hugeBytes) + "\r\n"
                                  : std::string("Connection: close\r\n");
      out += "\r\n";
      if (!c.Write(out)) return false;
      const std::string chunk(16384, 'x');
      std::size_t left = reply.hugeBytes;
      while (left > 0) {
        std::size_t n = std::min(left, chunk.size());
        if (!c.Write(std::string_view(chunk.data(), n))) return false;  // the client gave up
        left -= n;
      }
      return reply.announceLength && !clientCloses;
    }
  }
  return false;
}

TestReply TlsTestServer::NextReply(const ReceivedRequest& request) {
  std::function<TestReply(const ReceivedRequest&)> handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    changed_.notify_all();
    if (!script_.empty()) {
      TestReply r = std::move(script_.front());
      script_.pop_front();
      return r;
    }
    if (!handler_) return default_;
    handler = handler_;
  }
  return handler(request);
}

bool TlsTestServer::Stall(Conn& c) {
  // Nothing more is expected from the client: reading only tells when it hangs up.
  char tmp[4096];
  for (;;) {
    int r = c.Read(tmp, sizeof tmp);
    if (r < 0) return false;  // the server stops
    if (r == 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++abandonedStalls_;
      changed_.notify_all();
      return false;
    }
  }
}

bool TlsTestServer::SendReply(Conn& c, const TestReply& reply, bool headOnly) {
  std::string out =
      "HTTP/1.1 " + std::to_string(reply.status) + " " +
      (reply.reason.empty() ? std::string(StandardReason(reply.status)) : reply.reason) + "\r\n";
  bool hasLength = false;
  for (const auto& [name, value] : reply.headers) {
    if (SameName(name, "Content-Length")) hasLength = true;
    out += name + ": " + value + "\r\n";
  }
  if (!hasLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  if (reply.closeAfter) out += "Connection: close\r\n";
  out += "\r\n";
  if (!headOnly) out += reply.body;
  return c.Write(out);
}

}  // namespace testing_support
