// The real client channel and the real broker over WSS on 127.0.0.1, the certificate verified
// against the stand-in's own generated authority: two seated players exchange moves through
// one session's topic, and users who may not join it are refused.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/StompWebSocket/StompChannel.h"
#include "Coman/StompWebSocket/StompWebSocketClient.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "backend/Certificates.h"
#include "backend/RunningServer.h"
#include "backend/Server.h"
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

namespace {

using backend_test::SignedIn;

using backend_test::RunningServer;

class StompChannelE2ETest : public backend_test::ClientWithStandIn {
 protected:
  void SetUp() override {
    ClientWithStandIn::SetUp();
    GameEvents::OnGameUpdate.Add([this](const std::string& body) { updates.push_back(body); });
  }
  void TearDown() override {
    for (const SignedIn& user : users_) {
      EXPECT_FALSE(clientLog_->Contains(user.token)) << "a token reached the client's log";
    }
    for (const std::string& line : clientLog_->Errors()) {
      bool allowed = false;
      for (const std::string& prefix : allowedErrors_) allowed |= line.starts_with(prefix);
      EXPECT_TRUE(allowed) << "client error: " << line;
    }
    GameEvents::OnGameUpdate.Clear();
    engine::Engine::Shutdown();
    EXPECT_EQ(StompChannels::Count(), 0u);
    ClientWithStandIn::TearDown();
  }

  SignedIn User(const std::string& mobile) {
    users_.push_back(SignIn(mobile));
    return users_.back();
  }

  // A client channel signed in as `user` (the token is read when the socket opens, so the
  // process-wide user record is switched for each channel in turn), run until it is either
  // subscribed or ended.
  StompWebSocketClient* ConnectAs(const SignedIn& user, std::int64_t session) {
    UserDataModel record;
    record.id = static_cast<int>(user.id);
    record.token = user.token;
    UserDataManager::SaveUserData(record);
    auto* client = engine::GameObject::Create("Screen of user " + std::to_string(user.id))
                       ->AddComponent<StompWebSocketClient>();
    client->Connect(static_cast<int>(session));
    EXPECT_TRUE(RunUntil([&] {
      return (client->isSubscribed() && client->channel()->isOpen()) || client->isDown();
    }));
    return client;
  }

  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::vector<std::string> updates;
  std::vector<std::string> allowedErrors_;

 private:
  engine::ScopedRecordingLog clientLog_;
  std::vector<SignedIn> users_;
};

TEST_F(StompChannelE2ETest, TwoSeatedPlayersExchangeMovesAndOthersAreRefused) {
  SignedIn a = User("919000000001"), b = User("919000000002"), c = User("919000000003");
  // A session with a state already published: each subscription in place brings it once.
  const std::string initial = R"({"isContestStarted":false})";
  std::int64_t session = MakeSession({a, b}, kRelayGameId, initial);
  const int sessionId = static_cast<int>(session);
  const std::string destination = "/app/game/" + std::to_string(session) + "/move";
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  // The store is set up before the server's thread starts using it.
  RunningServer server(app(), tls);
  engine::Settings::Set("http.caFile", tls.caCert);
  engine::Settings::Set("backend.host", "127.0.0.1:" + std::to_string(server.port()));

  StompWebSocketClient* first = ConnectAs(a, session);
  StompWebSocketClient* second = ConnectAs(b, session);
  ASSERT_TRUE(first->isSubscribed() && first->channel()->isOpen());
  ASSERT_TRUE(second->isSubscribed() && second->channel()->isOpen());
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 2; }));
  EXPECT_EQ(updates, (std::vector<std::string>{initial, initial}));
  updates.clear();

  // A move from each player reaches both channels.
  MovePayload moveA;
  moveA.sessionId = sessionId;
  moveA.userId = static_cast<int>(a.id);
  moveA.position = 4;
  moveA.symbol = "O";
  first->Send(destination, moveA);
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 2; }));
  MovePayload moveB = moveA;
  moveB.userId = static_cast<int>(b.id);
  moveB.position = 0;
  moveB.symbol = "X";
  second->Send(destination, moveB);
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 4; }));
  const std::string jsonA = engine::ToJson(moveA), jsonB = engine::ToJson(moveB);
  EXPECT_EQ(updates, (std::vector<std::string>{jsonA, jsonA, jsonB, jsonB}));
  updates.clear();

  // A signed-in user who has no seat: connected, then refused at the subscription and closed;
  // a token the broker does not know: never connected. Each channel is down at once and
  // refuses sends; their screens go before they try again.
  allowedErrors_ = {"Socket error: "};
  StompWebSocketClient* third = ConnectAs(c, session);
  EXPECT_TRUE(RunUntil([&] { return third->isDown(); }));
  EXPECT_FALSE(third->isConnected());
  EXPECT_FALSE(third->Send(destination, moveA));
  SignedIn stranger{999, "not-a-token-of-this-server"};
  StompWebSocketClient* fourth = ConnectAs(stranger, session);
  EXPECT_TRUE(RunUntil([&] { return fourth->isDown(); }));
  EXPECT_FALSE(fourth->isConnected());
  engine::Destroy(&third->gameObject());
  engine::Destroy(&fourth->gameObject());

  // Neither got the session's state; the players' channels still carry moves, one copy each.
  EXPECT_TRUE(updates.empty());
  moveA.position = 8;
  first->Send(destination, moveA);
  ASSERT_TRUE(RunUntil([&] { return updates.size() >= 2; }));
  RunFrames(50);
  EXPECT_EQ(updates, (std::vector<std::string>{engine::ToJson(moveA), engine::ToJson(moveA)}));
  EXPECT_TRUE(first->channel()->isOpen());
  EXPECT_TRUE(second->channel()->isOpen());
}

TEST_F(StompChannelE2ETest, AMatchSurvivesABrokerRestartAndTheScreenGetsTheCurrentState) {
  SignedIn a = User("919000000001"), b = User("919000000002");
  const std::string initial = R"({"isContestStarted":true,"turn":0})";
  std::int64_t session = MakeSession({a, b}, kRelayGameId, initial);
  const std::string destination = "/app/game/" + std::to_string(session) + "/move";
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  auto server = std::make_unique<RunningServer>(app(), tls);
  const std::uint16_t port = server->port();
  engine::Settings::Set("http.caFile", tls.caCert);
  engine::Settings::Set("backend.host", "127.0.0.1:" + std::to_string(port));

  StompWebSocketClient* first = ConnectAs(a, session);
  ASSERT_TRUE(first->isSubscribed());
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 1; }));
  MovePayload move;
  move.sessionId = static_cast<int>(session);
  move.userId = static_cast<int>(a.id);
  move.position = 4;
  move.symbol = "O";
  first->Send(destination, move);
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 2; }));
  updates.clear();

  // The stand-in stops: the channel is down at once and a move is refused, not lost unseen.
  allowedErrors_ = {"Socket error: "};
  server.reset();
  ASSERT_TRUE(RunUntil([&] { return first->isDown(); }));
  EXPECT_FALSE(first->Send(destination, move));
  RunFrames(200);  // attempts meet a closed port meanwhile

  // It starts again on the same port with the same store: the channel comes back by itself,
  // with the same CONNECT and SUBSCRIBE, and the state on subscribe brings the screen up to
  // date with the move made before the stop.
  Restart();
  // The new process registers the table's games; this session's moves are relayed again.
  broker().RegisterGame(kRelayGameId, std::make_unique<backend::RelayGame>());
  server = std::make_unique<RunningServer>(app(), tls, port);
  ASSERT_EQ(server->port(), port);
  ASSERT_TRUE(RunUntil([&] { return first->isSubscribed() && !updates.empty(); }, 60000));
  EXPECT_FALSE(first->isDown());
  EXPECT_EQ(updates[0], engine::ToJson(move));
  move.position = 8;
  EXPECT_TRUE(first->Send(destination, move));
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 2; }));
  EXPECT_EQ(updates[1], engine::ToJson(move));
}

}  // namespace
