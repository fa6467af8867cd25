// The server's connection limits over real sockets: per address, for connections still in
// their TLS handshake or still sending headers, and the time each of those may take.
#include <cstdio>
#include <vector>

#include "BackendFixture.h"
#include "TlsProbe.h"
#include "backend/Broker.h"
#include "backend/Certificates.h"
#include "backend/Database.h"
#include "backend/RunningServer.h"

namespace backend_test {
namespace {

std::string Post(const std::string& path, const std::string& body) {
  return "POST /quorvantis/api/" + path +
         " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Type: "
         "application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The JSON body of an HTTP reply, or null.
Json ReplyBody(const std::string& raw) {
  std::size_t split = raw.find("\r\n\r\n");
  if (split == std::string::npos) return Json();
  return Json::parse(raw.substr(split + 4), nullptr, false);
}

class CapacityTest : public BackendTest {
 protected:
  // A request over a new verified connection from `source`; the reply's JSON body.
  Json Request(std::uint16_t port, const std::string& source, const std::string& request) {
    TlsProbe probe(port, source);
    EXPECT_TRUE(probe.connected());
    if (!probe.Handshake(tls_.caCert) || !probe.Write(request)) return Json();
    return ReplyBody(probe.ReadToEnd());
  }

  backend::TlsFiles tls_;
};

TEST_F(CapacityTest, OneAddressHoldingItsLimitDoesNotStopAnotherFromSigningIn) {
  settings_.connections.perAddress = 3;
  tls_ = backend::EnsureCertificates(settings_.dataDir);
  std::vector<std::unique_ptr<TlsProbe>> held;
  {
    RunningServer server(app(), tls_);
    // Two sit before their handshake, one after it without a request: all count.
    for (int i = 0; i < 3; ++i) {
      held.push_back(std::make_unique<TlsProbe>(server.port(), "127.0.0.1"));
      ASSERT_TRUE(held.back()->connected());
    }
    ASSERT_TRUE(held.back()->Handshake(tls_.caCert));

    TlsProbe refused(server.port(), "127.0.0.1");
    EXPECT_FALSE(refused.Handshake(tls_.caCert));

    const std::string mobile = "919876543210";
    Json sent =
        Request(server.port(), "127.0.0.2",
                Post("auth/send-otp", Body({{"mobileNumber", mobile}, {"deviceUID", "d"}})));
    EXPECT_EQ(sent.value("status", false), true) << sent.dump();
    Json verified = Request(
        server.port(), "127.0.0.2",
        Post("auth/verify-otp",
             Body({{"mobileNumber", mobile}, {"otp", LastCode(mobile)}, {"firebaseToken", "d"}})));
    EXPECT_EQ(verified.value("status", false), true) << verified.dump();
  }
  // The refusal is counted for the minute's report, not logged on its own.
  for (const std::string& line : logLines_) EXPECT_EQ(line.find("refused"), std::string::npos);
}

TEST_F(CapacityTest, TheTotalLimitCountsConnectionsStillInTheirHandshake) {
  settings_.connections.total = 2;
  tls_ = backend::EnsureCertificates(settings_.dataDir);
  RunningServer server(app(), tls_);
  TlsProbe first(server.port(), "127.0.0.3"), second(server.port(), "127.0.0.4");
  ASSERT_TRUE(first.connected() && second.connected());
  TlsProbe third(server.port(), "127.0.0.5");
  EXPECT_FALSE(third.Handshake(tls_.caCert));
  EXPECT_TRUE(first.Handshake(tls_.caCert));
}

TEST_F(CapacityTest, SlowHandshakesAndSlowHeadersAreClosed) {
  settings_.connections.handshakeSeconds = 1;
  settings_.connections.headerSeconds = 1;
  tls_ = backend::EnsureCertificates(settings_.dataDir);
  RunningServer server(app(), tls_);

  // Connected and silent: closed before any handshake.
  TlsProbe silent(server.port());
  ASSERT_TRUE(silent.connected());
  EXPECT_TRUE(silent.WaitForClose());

  // Handshake done, half a request sent: closed with no answer.
  TlsProbe slow(server.port());
  ASSERT_TRUE(slow.Handshake(tls_.caCert));
  ASSERT_TRUE(slow.Write("GET /quorvantis/api/health HTTP/1.1\r\nHost: localhost\r\n"));
  EXPECT_EQ(slow.ReadToEnd(), "");
  EXPECT_TRUE(slow.WaitForClose());

  // A whole request is still answered.
  TlsProbe quick(server.port());
  ASSERT_TRUE(quick.Handshake(tls_.caCert));
  ASSERT_TRUE(quick.Write(
      "GET /quorvantis/api/health HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"));
  EXPECT_EQ(ReplyBody(quick.ReadToEnd()), Json::parse(R"({"status":true})"));
}

TEST_F(CapacityTest, ABodyOfTwoMegabytesIsAnsweredWithAReadable413) {
  tls_ = backend::EnsureCertificates(settings_.dataDir);
  RunningServer server(app(), tls_);
  struct Case {
    const char* name;
    std::string head;
  };
  const std::string body(2 * 1024 * 1024, 'x');
  for (const Case& c : {
           Case{"content-length",
                "POST /quorvantis/api/auth/send-otp HTTP/1.1\r\nHost: localhost\r\n"
                "Content-Type: application/json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n"},
           Case{"chunked",
                "POST /quorvantis/api/auth/send-otp HTTP/1.1\r\nHost: localhost\r\n"
                "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"},
       }) {
    SCOPED_TRACE(c.name);
    TlsProbe probe(server.port());
    ASSERT_TRUE(probe.Handshake(tls_.caCert));
    std::string request = c.head;
    if (c.head.find("chunked") != std::string::npos) {
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", body.size());
      request += size + body + "\r\n0\r\n\r\n";
    } else {
      request += body;
    }
    // The whole body goes out without a reset, and the answer is there to read after it.
    EXPECT_TRUE(probe.Write(request));
    std::string reply = probe.ReadToEnd();
    EXPECT_EQ(reply.rfind("HTTP/1.1 413 ", 0), 0u) << reply.substr(0, 200);
    EXPECT_EQ(ReplyBody(reply).value("message", ""), "Request body too large");
  }
}

TEST_F(CapacityTest, MatchStatesSkipTheDiskFlushWhileMoneyKeepsIt) {
  backend::Database& db = app().db();
  auto synchronous = [&db] {
    backend::Statement q(db, "PRAGMA synchronous");
    q.Step();
    return q.Int(0);
  };
  constexpr std::int64_t kNormal = 1, kFull = 2;
  EXPECT_EQ(synchronous(), kFull);
  {
    backend::RelaxedSync relaxed(db);
    EXPECT_EQ(synchronous(), kNormal);
  }
  EXPECT_EQ(synchronous(), kFull);
  // Within a transaction (money is always written in one) it stays full.
  backend::WriteTransaction tx(db);
  {
    backend::RelaxedSync relaxed(db);
    EXPECT_EQ(synchronous(), kFull);
  }
  tx.Commit();
  app().broker().Publish(1, R"({"state":1})");
  EXPECT_EQ(synchronous(), kFull);
}

}  // namespace
}  // namespace backend_test
