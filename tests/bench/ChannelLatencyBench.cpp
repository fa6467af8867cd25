// The move round trip of a match over loopback WSS: one client's SEND of a tic-tac-toe move
// through the stand-in's server and broker to the other client's MESSAGE, next to a raw WSS
// echo through the engine's WebSocket measured in the same run. Each is measured with the
// client's TCP_NODELAY on and off (setting websocket.tcpNoDelay). Prints the median and the
// 99th percentile in milliseconds; it checks that every move arrives, not how fast.
//
//   channel_latency_bench [moves per series, default 1000]
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/StompWebSocket/StompChannel.h"
#include "Coman/StompWebSocket/StompFrames.h"
#include "Coman/StompWebSocket/StompWebSocketClient.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "backend/Certificates.h"
#include "backend/RunningServer.h"
#include "backend/broker/BrokerFixture.h"
#include "e2e/stomp_channel/ClientWithStandIn.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SecureStore.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/WebSocket.h"
#include "support/TestCerts.h"
#include "support/WssTestServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using backend_test::RunningServer;
using backend_test::SignedIn;

int g_moves = 1000;
constexpr int kWarmUp = 50;

struct Figures {
  double median = 0, p99 = 0;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Figures f;
  if (ms.empty()) return f;
  f.median = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, (ms.size() * 99) / 100)];
  return f;
}

// Frames as fast as they go until `done` holds or `limit` passes.
bool Spin(const std::function<bool()>& done,
          std::chrono::seconds limit = std::chrono::seconds(10)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    engine::Engine::RunFrame();
  }
  return true;
}

double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A raw engine WebSocket with its own STOMP reading: the other player, who only listens.
struct Listener {
  std::unique_ptr<engine::WebSocket> socket = std::make_unique<engine::WebSocket>();
  StompFrames::FrameSplitter splitter;
  std::string partial;
  int messages = 0;
  bool connected = false;

  void Start(const std::string& token, std::int64_t session) {
    socket->OnOpen([this, token] {
      socket->Send(StompFrames::ConnectFrame(StompChannel::BackendHost(), token));
    });
    socket->OnReceive([this, session](std::string_view bytes, bool end) {
      partial.append(bytes);
      if (!end) return;
      std::vector<StompFrames::Frame> frames;
      splitter.Feed(partial, frames);
      partial.clear();
      for (const auto& f : frames) {
        if (f.command == "CONNECTED") {
          connected = true;
          socket->Send(StompFrames::SubscribeFrame(static_cast<int>(session)));
        } else if (f.command == "MESSAGE") {
          ++messages;
        }
      }
    });
    socket->Connect(StompChannel::Endpoint());
  }
};

class ChannelLatency : public backend_test::ClientWithStandIn {
 protected:
  // One series of moves from `a` to `b` through the stand-in, on fresh connections.
  std::vector<double> Moves(const SignedIn& a, const SignedIn& b, std::int64_t session) {
    UserDataModel record;
    record.id = static_cast<int>(a.id);
    record.token = a.token;
    UserDataManager::SaveUserData(record);
    auto* sender = engine::GameObject::Create("Sender")->AddComponent<StompWebSocketClient>();
    sender->Connect(static_cast<int>(session));
    Listener other;
    other.Start(b.token, session);
    EXPECT_TRUE(Spin([&] { return sender->isSubscribed() && other.connected; }));
    // The subscriptions' own state messages come first.
    Spin([&] { return other.messages >= 1; }, std::chrono::seconds(2));
    const std::string destination = "/app/game/" + std::to_string(session) + "/move";
    std::vector<double> ms;
    for (int i = 0; i < kWarmUp + g_moves; ++i) {
      MovePayload move;
      move.sessionId = static_cast<int>(session);
      move.userId = static_cast<int>(a.id);
      move.position = i % 9;
      move.symbol = "O";
      const int before = other.messages;
      const auto start = Clock::now();
      EXPECT_TRUE(sender->Send(destination, move));
      if (!Spin([&] { return other.messages > before; })) {
        ADD_FAILURE() << "move " << i << " never reached the other player";
        break;
      }
      if (i >= kWarmUp) ms.push_back(Millis(Clock::now() - start));
    }
    engine::Destroy(&sender->gameObject());
    StompChannels::CloseAll();
    engine::Engine::RunFrame();
    return ms;
  }

  // One series of raw WSS echoes of a move-sized text.
  static std::vector<double> Echoes(const testing_support::WssTestServer& echo) {
    engine::WebSocket socket;
    int received = 0;
    socket.OnReceive([&](std::string_view, bool end) { received += end ? 1 : 0; });
    socket.Connect(echo.Url());
    EXPECT_TRUE(Spin([&] { return socket.state() == engine::WebSocketState::Open; }));
    const std::string text =
        StompFrames::SendFrame("/app/game/1/move",
                               R"({"sessionId":1,"userId":7,"position":4,"symbol":"O"})")
            .value_or("");
    std::vector<double> ms;
    for (int i = 0; i < kWarmUp + g_moves; ++i) {
      const int before = received;
      const auto start = Clock::now();
      EXPECT_TRUE(socket.Send(text));
      if (!Spin([&] { return received > before; })) {
        ADD_FAILURE() << "echo " << i << " never came back";
        break;
      }
      if (i >= kWarmUp) ms.push_back(Millis(Clock::now() - start));
    }
    return ms;
  }
};

TEST_F(ChannelLatency, MoveRoundTripNextToARawEcho) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  std::int64_t session = MakeSession({a, b}, kRelayGameId, R"({"isContestStarted":true})");
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  RunningServer server(app(), tls);
  testing_support::WssTestServer::Options echoOptions;
  echoOptions.echo = true;
  ASSERT_TRUE(testing_support::TestCerts::Shared().ok());
  testing_support::WssTestServer echo(echoOptions);
  ASSERT_TRUE(echo.ok()) << echo.error();
  engine::Settings::Set("backend.host", "127.0.0.1:" + std::to_string(server.port()));

  std::printf("\n%-40s %10s %10s   (%d moves each)\n", "series", "median ms", "p99 ms", g_moves);
  for (const char* noDelay : {"1", "0"}) {
    engine::Settings::Set("websocket.tcpNoDelay", noDelay);
    engine::Settings::Set("http.caFile", tls.caCert);
    Figures move = Summarise(Moves(a, b, session));
    engine::Settings::Set("http.caFile", testing_support::TestCerts::Shared().caFile());
    Figures raw = Summarise(Echoes(echo));
    const std::string label =
        std::string("client TCP_NODELAY ") + (noDelay[0] == '1' ? "on" : "off");
    std::printf("%-40s %10.3f %10.3f\n", (label + ": move SEND -> MESSAGE").c_str(), move.median,
                move.p99);
    std::printf("%-40s %10.3f %10.3f\n", (label + ": raw WSS echo").c_str(), raw.median, raw.p99);
    std::printf("%-40s %10.2f\n", (label + ": move p99 / echo p99").c_str(),
                raw.p99 > 0 ? move.p99 / raw.p99 : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) g_moves = std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10)));
  engine::ScopedRecordingLog quiet;  // the client's log lines stay out of the figures
  return RUN_ALL_TESTS();
}
