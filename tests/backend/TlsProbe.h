#pragma once
// A blocking TLS client on plain sockets and OpenSSL, for tests that need what a ready-made
// client hides: the source address, a half-sent request, the offered TLS versions and suites.
// Every read and write gives up after 30 s, so a server that stays silent fails the test
// instead of hanging it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>

namespace backend_test {

class TlsProbe {
 public:
  // Connects to 127.0.0.1:port from `source`, any address of 127.0.0.0/8.
  TlsProbe(std::uint16_t port, const std::string& source = "127.0.0.1") {
    // OpenSSL writes with write(2): a peer that closed must fail the write, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval limit{30, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                 ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~TlsProbe() {
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
  }
  TlsProbe(const TlsProbe&) = delete;
  TlsProbe& operator=(const TlsProbe&) = delete;

  bool connected() const { return connected_; }
  int fd() const { return fd_; }
  SSL* ssl() const { return ssl_; }

  // A verified handshake for "localhost" against `caFile`. `maxVersion` (e.g. TLS1_2_VERSION)
  // and `ciphers` (TLS 1.2 suites in OpenSSL's names) narrow what the client offers.
  bool Handshake(const std::string& caFile, int maxVersion = 0, const std::string& ciphers = "") {
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_ || SSL_CTX_load_verify_locations(ctx_, caFile.c_str(), nullptr) != 1) return false;
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    if (maxVersion) SSL_CTX_set_max_proto_version(ctx_, maxVersion);
    if (!ciphers.empty() && SSL_CTX_set_cipher_list(ctx_, ciphers.c_str()) != 1) return false;
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    SSL_set_tlsext_host_name(ssl_, "localhost");
    X509_VERIFY_PARAM_set1_host(SSL_get0_param(ssl_), "localhost", 0);
    return SSL_connect(ssl_) == 1 && SSL_get_verify_result(ssl_) == X509_V_OK;
  }

  bool Write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      int n = SSL_write(ssl_, text.data() + done, static_cast<int>(text.size() - done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Everything the server sends until it closes the connection (or the 30 s run out).
  std::string ReadToEnd() {
    std::string out;
    char buf[4096];
    int n;
    while ((n = SSL_read(ssl_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }

  // Waits until the server closes the raw connection; false when it is still open after 30 s.
  bool WaitForClose() {
    char buf[4096];
    while (true) {
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
};

}  // namespace backend_test
