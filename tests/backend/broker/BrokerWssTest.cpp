// The broker over the real transport: the Server on 127.0.0.1, TLS verified against the
// generated CA, the WebSocket upgrade on the broker's path, and two players' connections.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <optional>
#include <thread>

#include "BrokerFixture.h"
#include "backend/Certificates.h"
#include "backend/RunningServer.h"
#include "backend/Server.h"

namespace backend_test {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;

constexpr const char* kPath = "/quorvantis/ws-connect/websocket";

// A small WSS client. Every step waits at most 10 seconds, so a broker that stays silent fails
// the test instead of hanging it.
class WssClient {
 public:
  explicit WssClient(const std::string& caFile) {
    tls_.load_verify_file(caFile);
    tls_.set_verify_mode(ssl::verify_peer);
  }

  beast::error_code Open(std::uint16_t port) {
    SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), "localhost");
    ws_.next_layer().set_verify_callback(ssl::host_name_verification("localhost"));
    net::ip::tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
    beast::error_code ec =
        Await([&](auto handler) { beast::get_lowest_layer(ws_).async_connect(endpoint, handler); });
    if (!ec)
      ec = Await([&](auto handler) {
        ws_.next_layer().async_handshake(ssl::stream_base::client, handler);
      });
    if (!ec) ec = Await([&](auto handler) { ws_.async_handshake("localhost", kPath, handler); });
    return ec;
  }

  beast::error_code Write(const std::string& text) {
    ws_.text(true);
    return Await([&](auto handler) { ws_.async_write(net::buffer(text), handler); });
  }

  // One whole message, or nullopt with `lastError` set.
  std::optional<std::string> Read() {
    beast::flat_buffer buffer;
    lastError = Await([&](auto handler) { ws_.async_read(buffer, handler); });
    if (lastError) return std::nullopt;
    return beast::buffers_to_string(buffer.data());
  }

  // The next message as a frame; a message that is not exactly one frame fails the test.
  backend::StompFrame ReadFrame() {
    std::optional<std::string> text = Read();
    EXPECT_TRUE(text) << lastError.message();
    if (!text) return {};
    backend::StompParser parser;
    std::vector<backend::StompFrame> frames;
    EXPECT_TRUE(parser.Feed(*text, frames));
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? backend::StompFrame{} : frames[0];
  }

  beast::error_code lastError;

 private:
  template <class Initiate>
  beast::error_code Await(Initiate initiate) {
    // Shared, so a handler that completes after a time-out writes into live memory.
    auto result = std::make_shared<std::optional<beast::error_code>>();
    initiate([result](beast::error_code ec, auto&&...) { *result = ec; });
    ioc_.restart();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!*result && std::chrono::steady_clock::now() < deadline)
      ioc_.run_one_for(std::chrono::milliseconds(100));
    return result->value_or(beast::error::timeout);
  }

  net::io_context ioc_;
  ssl::context tls_{ssl::context::tls_client};
  websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws_{ioc_, tls_};
};

TEST_F(BrokerTest, TwoPlayersExchangeAMoveOverWss) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  std::int64_t session = MakeSession({a, b});
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  // The store is set up before the server's thread starts using it.
  RunningServer server(app(), tls);

  WssClient first(tls.caCert), second(tls.caCert);
  ASSERT_FALSE(first.Open(server.port()));
  ASSERT_FALSE(second.Open(server.port()));

  // A CONNECT split over two messages, then a SUBSCRIBE with its receipt.
  std::string connect = ConnectFrame(a.token);
  ASSERT_FALSE(first.Write(connect.substr(0, 20)));
  ASSERT_FALSE(first.Write(connect.substr(20)));
  EXPECT_EQ(first.ReadFrame().command, "CONNECTED");
  ASSERT_FALSE(first.Write("SUBSCRIBE\nid:sub-0\ndestination:/topic/game/" +
                           std::to_string(session) + "\nreceipt:1\n\n\0"s));
  EXPECT_EQ(first.ReadFrame().command, "RECEIPT");

  // CONNECT and SUBSCRIBE in one message; the receipt says the subscription is in place.
  ASSERT_FALSE(second.Write(ConnectFrame(b.token) +
                            "SUBSCRIBE\nid:sub-0\ndestination:/topic/game/" +
                            std::to_string(session) + "\nreceipt:2\n\n\0"s));
  EXPECT_EQ(second.ReadFrame().command, "CONNECTED");
  EXPECT_EQ(second.ReadFrame().command, "RECEIPT");

  const std::string move = R"({"sessionId":)" + std::to_string(session) + R"(,"userId":)" +
                           std::to_string(a.id) + R"(,"position":4,"symbol":"O"})";
  ASSERT_FALSE(first.Write(SendFrameTo(MoveDestination(session), move)));
  for (WssClient* client : {&first, &second}) {
    backend::StompFrame m = client->ReadFrame();
    EXPECT_EQ(m.command, "MESSAGE");
    EXPECT_EQ(m.body, move);
    EXPECT_EQ(*m.Header("destination"), "/topic/game/" + std::to_string(session));
  }

  // A refusal reaches the client before the close.
  WssClient stranger(tls.caCert);
  ASSERT_FALSE(stranger.Open(server.port()));
  ASSERT_FALSE(stranger.Write(SubscribeFrame(session)));
  backend::StompFrame error = stranger.ReadFrame();
  EXPECT_EQ(error.command, "ERROR");
  EXPECT_EQ(*error.Header("message"), "Not connected: send CONNECT first");
  EXPECT_FALSE(stranger.Read());
  EXPECT_EQ(stranger.lastError, websocket::error::closed);
}

// A Ludo match's messages that the pacing holds back go out from the running server's own tick,
// on the real clock: a roll and the token choice sent right after it both reach both players.
TEST_F(BrokerTest, ALudoMatchsHeldBackMessagesGoOutFromTheRunningServersTick) {
  settings_.test.ludoDice = {6};
  backend::Backend real(settings_, backend::SystemClock());
  auto call = [&real](const std::string& method, const std::string& path, const Json& body,
                      const std::string& token) {
    backend::Request r;
    r.method = method;
    r.target = "/quorvantis/api/" + path;
    r.headers.emplace_back("Authorization", "Bearer " + token);
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = body.dump();
    Json reply = Json::parse(real.Handle(r).body, nullptr, false);
    EXPECT_TRUE(reply.value("status", false)) << path << ": " << reply.dump();
    return reply.is_object() && reply.contains("data") ? reply["data"] : Json();
  };
  std::vector<SignedIn> users;
  for (const std::string mobile : {"919000000001", "919000000002"}) {
    call("POST", "auth/send-otp", {{"mobileNumber", mobile}, {"deviceUID", "d"}}, "");
    Json user =
        call("POST", "auth/verify-otp",
             {{"mobileNumber", mobile}, {"otp", LastCode(mobile)}, {"firebaseToken", "d"}}, "");
    users.push_back({user["id"].get<std::int64_t>(), user["token"].get<std::string>()});
  }
  std::int64_t duel = 0;
  const Json contests = call("GET", "games/3/contests", Json(), users[0].token)["contestsList"];
  for (const Json& c : contests)
    if (c["contestSize"] == 2 && duel == 0) duel = c["contestId"].get<std::int64_t>();
  std::int64_t session = 0;
  for (const SignedIn& u : users)
    session = call("POST", "contests/" + std::to_string(duel) + "/join",
                   {{"userId", std::to_string(u.id)}}, u.token)["sessionId"]
                  .get<std::int64_t>();

  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  RunningServer server(real, tls);
  WssClient first(tls.caCert), second(tls.caCert);
  Json started;
  for (std::size_t i = 0; i < 2; ++i) {
    WssClient& client = i == 0 ? first : second;
    ASSERT_FALSE(client.Open(server.port()));
    ASSERT_FALSE(client.Write(ConnectFrame(users[i].token) + SubscribeFrame(session)));
    EXPECT_EQ(client.ReadFrame().command, "CONNECTED");
    started = Json::parse(client.ReadFrame().body, nullptr, false);
    ASSERT_EQ(started["isContestStarted"], true);
  }

  Json roll = started;
  roll["isJustUpdateDiceData"] = true;
  roll["updateCount"] = 0;
  Json choice = roll;
  choice["numberOfStepsToMove"] = 6;  // the stand-in's scripted die
  choice["isJustUpdateDiceData"] = false;
  choice["playerKatiIndexToMove"] = 2;
  for (const Json& data : {roll, choice})
    ASSERT_FALSE(first.Write(SendFrameTo(MoveDestination(session),
                                         Json({{"action", "ludoUpdate"}, {"data", data}}).dump())));
  for (WssClient* client : {&first, &second}) {
    Json rolled = Json::parse(client->ReadFrame().body, nullptr, false);
    EXPECT_EQ(rolled["numberOfStepsToMove"], 6);
    EXPECT_EQ(rolled["isJustUpdateDiceData"], true);
    Json chose = Json::parse(client->ReadFrame().body, nullptr, false);
    EXPECT_EQ(chose["playerKatiIndexToMove"], 2);
    EXPECT_EQ(chose["isJustUpdateDiceData"], false);
  }
}

}  // namespace
}  // namespace backend_test
