// The real transport: certificates made on first start, HTTPS on 127.0.0.1 verified against
// the generated CA, requests reaching the router.
#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "BackendFixture.h"
#include "backend/Certificates.h"
#include "backend/RunningServer.h"
#include "backend/Server.h"

namespace backend_test {
namespace {

// Read as bytes, so that two files can be compared exactly. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The mask drops the file type and leaves the permission bits.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// The status stays 0 when the answer does not begin with an HTTP/1.1 status line.
struct HttpsReply {
  int status = 0;
  std::string body;
};

// One request over a fresh TLS connection that trusts only `caFile` and checks that the
// certificate names `host` (a DNS name or an IP address). nullopt when the handshake fails.
std::optional<HttpsReply> Https(std::uint16_t port, const std::string& caFile,
                                const std::string& host, const std::string& request) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  std::optional<HttpsReply> result;
  if (ctx && SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) == 1) {
    // Makes the handshake itself fail when the chain does not lead to the given CA.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    BIO* bio = BIO_new_ssl_connect(ctx);
    SSL* ssl = nullptr;
    BIO_get_ssl(bio, &ssl);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // An address has to be matched against the certificate's IP entries, and server name
    // indication is meant for DNS names, so only the other branch sends it. Either way the
    // expected name is set before connecting, because it is checked during the handshake.
    if (host == "127.0.0.1") {
      X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
      SSL_set_tlsext_host_name(ssl, host.c_str());
      X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    }
    // The connection goes to the local server whatever the host is; the host only decides which
    // name the certificate must carry. Asking for example.com therefore never leaves the machine.
    std::string address = "127.0.0.1:" + std::to_string(port);
    BIO_set_conn_hostname(bio, address.c_str());
    if (BIO_do_connect(bio) == 1 && BIO_do_handshake(bio) == 1 &&
        SSL_get_verify_result(ssl) == X509_V_OK &&
        BIO_write(bio, request.data(), static_cast<int>(request.size())) ==
            static_cast<int>(request.size())) {
      // Reads until the server closes the connection, so each request has to send "Connection:
      // close" or the loop would wait for more.
      std::string raw;
      char buf[4096];
      int n;
      while ((n = BIO_read(bio, buf, sizeof buf)) > 0) raw.append(buf, static_cast<std::size_t>(n));
      HttpsReply reply;
      // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 404" gives 404.
      if (raw.rfind("HTTP/1.1 ", 0) == 0) reply.status = std::stoi(raw.substr(9, 3));
      std::size_t split = raw.find("\r\n\r\n");
      if (split != std::string::npos) reply.body = raw.substr(split + 4);
      result = reply;
    }
    // Frees the TLS object too, since the chain owns it; the pointer fetched above must not be
    // freed separately.
    BIO_free_all(bio);
  }
  SSL_CTX_free(ctx);
  return result;
}

std::string Get(const std::string& path) {
  return "GET /quorvantis/api/" + path +
         " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
}

std::string Post(const std::string& path, const std::string& body) {
  return "POST /quorvantis/api/" + path +
         " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Type: "
         "application/json\r\nx-app-version: 0.1\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

using ServerTest = BackendTest;

TEST_F(ServerTest, CertificatesAreMadeOnceWithPrivateKeys) {
  backend::TlsFiles first = backend::EnsureCertificates(settings_.dataDir);
  EXPECT_EQ(ModeOf(settings_.dataDir), 0700u);
  EXPECT_EQ(ModeOf(first.serverKey), 0600u);
  EXPECT_EQ(ModeOf(settings_.dataDir + "/ca-key.pem"), 0600u);
  std::string ca = ReadAll(first.caCert);
  std::string cert = ReadAll(first.serverCert);
  // Rules out an empty read, which would make the comparison below pass with no certificate at
  // all.
  ASSERT_NE(ca.find("BEGIN CERTIFICATE"), std::string::npos);

  // A second start must keep the files, or clients that trust the first CA would stop connecting.
  backend::TlsFiles again = backend::EnsureCertificates(settings_.dataDir);
  EXPECT_EQ(ReadAll(again.caCert), ca);
  EXPECT_EQ(ReadAll(again.serverCert), cert);

  // A lost server certificate is remade under the same CA, so clients keep trusting it.
  std::filesystem::remove(first.serverCert);
  backend::TlsFiles remade = backend::EnsureCertificates(settings_.dataDir);
  EXPECT_EQ(ReadAll(remade.caCert), ca);
  EXPECT_NE(ReadAll(remade.serverCert), cert);
}

TEST_F(ServerTest, ServesHttpsVerifiedAgainstTheGeneratedCa) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  // Serves from its own thread until the end of the test, where its destructor stops and joins it.
  RunningServer server(app(), tls);

  for (const char* host : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(host);
    auto health = Https(server.port(), tls.caCert, host, Get("health"));
    ASSERT_TRUE(health) << "TLS handshake or verification failed";
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, R"({"status":true})");
  }

  auto sent =
      Https(server.port(), tls.caCert, "localhost",
            Post("auth/send-otp", Body({{"mobileNumber", "919876543210"}, {"deviceUID", "d"}})));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200);
  EXPECT_EQ(Json::parse(sent->body)["status"], true);
  // The code is looked up in the app object directly, which shows that the request over TLS
  // reached that same object.
  EXPECT_EQ(LastCode("919876543210").size(), 6u);

  auto unknown = Https(server.port(), tls.caCert, "localhost", Get("nothing"));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);

  // A name the certificate does not carry, or another CA, fails verification.
  EXPECT_FALSE(Https(server.port(), tls.caCert, "example.com", Get("health")));
  // Another directory gets a CA of its own, which did not sign the running server's certificate.
  backend::TlsFiles stranger = backend::EnsureCertificates(dir_ + "/other");
  EXPECT_FALSE(Https(server.port(), stranger.caCert, "localhost", Get("health")));
}

TEST_F(ServerTest, AnOversizedBodyIsRefusedBeforeItIsRead) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  RunningServer server(app(), tls);
  // Announces 70000 bytes, over the limit of 65536, but sends none of them. The refusal has to
  // come from the header alone. If the server answered "100 Continue" first, the status read here
  // would be 100 and not 413.
  std::string head =
      "POST /quorvantis/api/auth/send-otp HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n"
      "Content-Length: 70000\r\nExpect: 100-continue\r\n\r\n";
  auto reply = Https(server.port(), tls.caCert, "localhost", head);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 413);
  EXPECT_EQ(Json::parse(reply->body)["status"], false);
}

TEST_F(ServerTest, ABusyPortIsReportedNotCrashed) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  RunningServer first(app(), tls);
  backend::Server second(app(), tls);
  // The first server holds the port for the whole test, so the second cannot bind it and has to
  // report that by throwing.
  EXPECT_THROW(second.Listen(first.port()), std::runtime_error);
}

}  // namespace
}  // namespace backend_test
