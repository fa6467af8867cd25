// The game channel against the scriptable WSS test server, on real frames and the system clock:
// the frames the client writes, what it raises on GameEvents::OnGameUpdate, the failure table,
// and channels that outlive their screen's objects. State that callbacks touch lives in the
// fixture or on the heap, so a callback that ran too late shows under AddressSanitizer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/StompWebSocket/GameSocketService.h"
#include "Coman/StompWebSocket/StompChannel.h"
#include "Coman/StompWebSocket/StompWebSocketClient.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/WebSocket.h"
#include "support/EngineTest.h"
#include "support/Ports.h"
#include "support/TestCerts.h"
#include "support/WssTestServer.h"

using namespace std::string_literals;
using testing_support::TestCerts;
using testing_support::WsStep;
using testing_support::WssTestServer;

namespace {

constexpr const char* kToken = "tok-7Hq2-channel-secret";

const std::string kConnected = "CONNECTED\nversion:1.2\nheart-beat:0,0\n\n\0"s;

// A MESSAGE frame as the broker writes it, for session 7.
std::string Message(const std::string& body, int id = 1) {
  return "MESSAGE\ndestination:/topic/game/7\nsubscription:sub-0\nmessage-id:" +
         std::to_string(id) + "\ncontent-type:application/json\n\n" + body + "\0"s;
}

using testing_support::ClosedPort;

class StompChannelTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Time::SetClock(nullptr);  // the sockets keep real time; let the frames follow it
    engine::Time::Reset();
    ASSERT_TRUE(TestCerts::Shared().ok()) << TestCerts::Shared().error();
    engine::Settings::Set("http.caFile", TestCerts::Shared().caFile());
    GameEvents::OnGameUpdate.Clear();
    UserDataModel user;
    user.id = 12;
    user.token = kToken;
    UserDataManager::SaveUserData(user);
    log().Clear();
  }
  void TearDown() override {
    for (const std::string& line : log().Errors()) {
      bool allowed = false;
      for (const std::string& prefix : allowedErrors_) allowed |= line.starts_with(prefix);
      EXPECT_TRUE(allowed) << "unexpected error: " << line;
    }
    // The token never reaches the log, whatever the test did.
    EXPECT_FALSE(log().Contains(kToken));
    GameEvents::OnGameUpdate.Clear();
    EngineTest::TearDown();
    // Engine::Shutdown lets go of every channel and its socket.
    EXPECT_EQ(StompChannels::Count(), 0u);
    EXPECT_EQ(engine::net::ActiveConnections(), 0u);
    engine::Settings::Clear("http.caFile");
    engine::Settings::Clear("backend.host");
    engine::Settings::Clear("websocket.timeoutSeconds");
  }

  void PointAt(const WssTestServer& server) {
    ASSERT_TRUE(server.ok()) << server.error();
    engine::Settings::Set("backend.host", "127.0.0.1:" + std::to_string(server.port()));
  }

  // A screen object with its game channel service, as a scene would carry it.
  GameSocketService* Screen(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<GameSocketService>();
  }

  // Records every raised body in `updates`.
  int Listen() {
    return GameEvents::OnGameUpdate.Add(
        [this](const std::string& body) { updates.push_back(body); });
  }

  // Runs real frames until `done` holds. The bound only turns a hang into a failure.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    return RunFramesUntil(done, kClockStanding, maxFrames);
  }
  void RunFrames(int n) { RunRealFrames(n, kClockStanding); }

  std::vector<std::string> updates;
  std::vector<std::string> allowedErrors_;
};

TEST_F(StompChannelTest, WritesItsFramesByteForByteAndSubscribesOnce) {
  WssTestServer server;
  PointAt(server);
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  // CONNECTED twice: the second must not subscribe again.
  server.Script(
      {WsStep::Text(kConnected), WsStep::Text(kConnected), WsStep::Text(Message("{\"a\":1}"))});
  Listen();
  GameSocketService* service = Screen("Waiting");
  service->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 1; }));
  EXPECT_TRUE(service->stomp->isConnected());
  EXPECT_TRUE(service->stomp->isSubscribed());
  EXPECT_EQ(service->stomp->sessionId(), 7);

  MovePayload move;
  move.sessionId = 7;
  move.userId = 12;
  move.position = 4;
  move.symbol = "O";
  service->Send("/app/game/7/move", move);
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= 3; }));
  RunFrames(20);

  EXPECT_EQ(server.LastTarget(), "/quorvantis/ws-connect/websocket");
  const std::vector<std::string> expected = {
      "CONNECT\naccept-version:1.2\nhost:" + host + "\nAuthorization:Bearer " + kToken + "\n\n\0"s,
      "SUBSCRIBE\nid:sub-0\ndestination:/topic/game/7\n\n\0"s,
      "SEND\ndestination:/app/game/7/move\ncontent-type:application/json\n\n"
      "{\"sessionId\":7,\"userId\":12,\"position\":4,\"symbol\":\"O\"}\0"s,
  };
  EXPECT_EQ(server.Received(), expected);
  EXPECT_EQ(updates, std::vector<std::string>{"{\"a\":1}"});
  // Neither payloads nor received bodies are the channel's to log.
  EXPECT_FALSE(log().Contains("symbol"));
  EXPECT_FALSE(log().Contains("{\"a\":1}"));
}

TEST_F(StompChannelTest, SendsBeforeConnectedAreLost) {
  WssTestServer server;
  PointAt(server);
  server.Script({});  // the broker keeps quiet until told
  GameSocketService* service = Screen("TicTacToe");
  service->Connect(7);
  service->SendJson("/app/game/7/move", "{\"early\":1}");              // still connecting
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() == 1; }));  // CONNECT is out
  service->SendJson("/app/game/7/move", "{\"early\":2}");              // open, but no CONNECTED yet
  EXPECT_FALSE(service->stomp->isConnected());

  server.SendToAll({WsStep::Text(kConnected)});
  ASSERT_TRUE(RunUntil([&] { return service->stomp->isSubscribed(); }));
  service->SendJson("/app/game/7/move", "{\"late\":3}");
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= 3; }));
  RunFrames(20);

  std::vector<std::string> received = server.Received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_TRUE(received[0].starts_with("CONNECT\n"));
  EXPECT_TRUE(received[1].starts_with("SUBSCRIBE\n"));
  EXPECT_TRUE(received[2].ends_with("\n\n{\"late\":3}\0"s));
  // Dropped silently: nothing logged about them.
  EXPECT_FALSE(log().Contains("dropped"));
}

TEST_F(StompChannelTest, RaisesEachMessageOnceWholeAndIgnoresOtherFrames) {
  constexpr std::size_t kBuffer = engine::WebSocket::kReceiveBufferBytes;
  // A body over two receive buffers long.
  std::string big = "{\"board\":\"";
  while (big.size() < 3 * kBuffer) big += "abcdefghijklmnopqrstuvwxyz0123456789";
  big += "\"}";
  // "₹" starting one byte before the end of the first receive buffer.
  const std::string prefix = Message("");
  std::string straddling = "{\"t\":\"" + std::string(kBuffer - prefix.size() + 1 - 7, 'x');
  const std::size_t at = Message(straddling).size() - 1;  // where the next byte lands
  straddling += "\xE2\x82\xB9\"}";
  ASSERT_EQ(at, kBuffer - 1);
  // Split by the server into frames of 4 bytes, several characters across frame boundaries.
  const std::string multibyte =
      "{\"name\":\"Ren\xC3\xA9\xE2\x99\x9E\xF0\x9F\x8E\xB2 \xE2\x82\xB9 5\"}";

  WssTestServer server;
  PointAt(server);
  server.Script({
      WsStep::Text(kConnected),
      WsStep::Text(Message(big)),
      WsStep::Text(Message(straddling)),
      WsStep::Text(Message(multibyte), 4),
      WsStep::Text("MESSAGE\nx:y\n\n{\"nul\":1}\0\0\0\0"s),   // trailing NULs
      WsStep::Text("MESSAGE\ndestination:/topic/game/7\0"s),  // no blank line
      WsStep::Text("RECEIPT\nreceipt-id:9\n\n\0"s),           // ignored
      WsStep::Text("\n"),                                     // a heart-beat
      WsStep::Text(kConnected),                               // no second subscription
      WsStep::Text(Message("{\"last\":true}")),
  });
  Listen();
  GameSocketService* service = Screen("Waiting");
  service->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return !updates.empty() && updates.back() == "{\"last\":true}"; }));
  RunFrames(20);

  const std::vector<std::string> expected = {big,           straddling, multibyte,
                                             "{\"nul\":1}", "",         "{\"last\":true}"};
  ASSERT_EQ(updates.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(updates[i], expected[i]) << "message " << i;
  }
  EXPECT_EQ(server.ReceivedCount(), 2u);  // CONNECT and one SUBSCRIBE
  EXPECT_TRUE(service->stomp->channel()->isOpen());
}

TEST_F(StompChannelTest, AHandlerThatThrowsDoesNotStopTheNextMessage) {
  WssTestServer server;
  PointAt(server);
  server.Script({WsStep::Text(kConnected), WsStep::Text(Message("{\"n\":1}", 1)),
                 WsStep::Text(Message("{\"n\":2}", 2))});
  allowedErrors_ = {"handler failed: "};
  int thrown = 0;
  GameEvents::OnGameUpdate.Add([&thrown](const std::string&) {
    ++thrown;
    throw std::runtime_error("board state out of range");
  });
  Listen();
  Screen("Chess")->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 2; }));
  EXPECT_EQ(thrown, 2);
  EXPECT_EQ(updates, (std::vector<std::string>{"{\"n\":1}", "{\"n\":2}"}));
  EXPECT_EQ(log().Errors().size(), 2u);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "board state out of range"));
}

TEST_F(StompChannelTest, HandlersMayRemoveThemselvesOrCloseEveryChannelWhileRaised) {
  WssTestServer server;
  PointAt(server);
  server.Script({WsStep::Text(kConnected)});
  engine::GameObject* screen = engine::GameObject::Create("Ludo");
  screen->AddComponent<GameSocketService>()->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return GameSocketService::Instance->stomp->isSubscribed(); }));
  // The screen goes, so only the list holds the channel when a handler closes it from inside
  // that channel's own receive.
  engine::Destroy(screen);
  RunFrames(2);

  int selfRemoving = 0;
  auto id = std::make_shared<int>(0);
  *id = GameEvents::OnGameUpdate.Add([&selfRemoving, id](const std::string&) {
    ++selfRemoving;
    GameEvents::OnGameUpdate.Remove(*id);
  });
  Listen();
  GameEvents::OnGameUpdate.Add([](const std::string&) { StompChannels::CloseAll(); });
  server.SendToAll({WsStep::Text(Message("{\"n\":1}", 1)), WsStep::Text(Message("{\"n\":2}", 2))});
  ASSERT_TRUE(RunUntil([&] { return !updates.empty(); }));
  RunFrames(50);
  EXPECT_EQ(selfRemoving, 1);
  EXPECT_EQ(updates, std::vector<std::string>{"{\"n\":1}"});  // the channel went with it
  EXPECT_EQ(StompChannels::Count(), 0u);
}

TEST_F(StompChannelTest, TheWaitingRoomChannelOutlivesItsScreenAndDoublesEachMessage) {
  WssTestServer server;
  PointAt(server);
  server.Script({WsStep::Text(kConnected)});
  engine::GameObject* waitingScreen = engine::GameObject::Create("Waiting");
  waitingScreen->AddComponent<GameSocketService>();
  ASSERT_TRUE(GameSocketService::Instance);
  GameSocketService::Instance->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return GameSocketService::Instance->stomp->isSubscribed(); }));
  std::shared_ptr<StompChannel> waitingChannel = GameSocketService::Instance->stomp->channel();

  // The waiting room's screen goes; its channel stays open and subscribed.
  engine::Destroy(waitingScreen);
  RunFrames(5);
  EXPECT_FALSE(GameSocketService::Instance);
  ASSERT_EQ(StompChannels::Count(), 1u);
  EXPECT_TRUE(StompChannels::All()[0]->isOpen());
  waitingChannel.reset();

  // A state published before the game screen has its own channel still reaches it.
  Listen();
  server.SendToAll({WsStep::Text(Message("{\"isContestStarted\":true}", 1))});
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 1; }));

  // The game screen's service registers in its place and connects its own channel.
  GameSocketService* game = Screen("TicTacToe");
  ASSERT_TRUE(GameSocketService::Instance);
  EXPECT_EQ(GameSocketService::Instance.get(), game);
  game->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return game->stomp->isSubscribed(); }));
  ASSERT_TRUE(RunUntil([&] { return server.OpenSessions() == 2; }));
  EXPECT_EQ(StompChannels::Count(), 2u);

  server.SendToAll({WsStep::Text(Message("{\"move\":2}", 2))});
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 3; }));
  RunFrames(20);
  EXPECT_EQ(updates, (std::vector<std::string>{"{\"isContestStarted\":true}", "{\"move\":2}",
                                               "{\"move\":2}"}));
}

TEST_F(StompChannelTest, ACopyThatWakesWhileTheFirstLivesDestroysItself) {
  GameSocketService* first = Screen("Waiting");
  engine::Ref<engine::GameObject> second = engine::GameObject::Create("WaitingCopy")->ref();
  second->AddComponent<GameSocketService>();
  EXPECT_FALSE(second);  // destroyed from its own Awake
  EXPECT_EQ(GameSocketService::Instance.get(), first);
  EXPECT_TRUE(first->stomp);
  RunFrames(1);
  EXPECT_EQ(GameSocketService::Instance.get(), first);
  EXPECT_EQ(StompChannels::Count(), 0u);  // neither connected
}

TEST_F(StompChannelTest, AFailedConnectIsASocketErrorAndIsTriedAgainAfterAPause) {
  TestCerts otherAuthority;
  ASSERT_TRUE(otherAuthority.ok()) << otherAuthority.error();
  WssTestServer::Options untrusted;
  untrusted.certs = &otherAuthority;
  WssTestServer::Options silent;
  silent.neverAnswer = true;
  struct Case {
    const char* name;
    std::unique_ptr<WssTestServer> server;  // null: a closed port
  };
  Case cases[3] = {
      {"closed port", nullptr},
      {"certificate of an unknown authority", std::make_unique<WssTestServer>(untrusted)},
      {"a server that never answers", std::make_unique<WssTestServer>(silent)}};
  engine::Settings::Set("websocket.timeoutSeconds", "1");
  allowedErrors_ = {"Socket error: "};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    if (c.server) {
      PointAt(*c.server);
    } else {
      engine::Settings::Set("backend.host", "127.0.0.1:" + std::to_string(ClosedPort()));
    }
    GameSocketService* service = Screen(std::string("Screen ") + c.name);
    service->Connect(7);
    ASSERT_TRUE(RunUntil([&] { return !log().Errors().empty(); }));
    ASSERT_EQ(log().Errors().size(), 1u);
    EXPECT_TRUE(log().Errors()[0].starts_with("Socket error: ")) << log().Errors()[0];
    EXPECT_GT(log().Errors()[0].size(), std::string("Socket error: ").size());
    EXPECT_TRUE(service->stomp->isDown());
    EXPECT_FALSE(service->SendJson("/app/game/7/move", "{}"));
    EXPECT_FALSE(service->stomp->isConnected());
    EXPECT_FALSE(service->stomp->isSubscribed());
    // The next attempt comes after its pause and fails the same way.
    ASSERT_TRUE(RunUntil([&] { return log().Errors().size() == 2; }));
    EXPECT_EQ(service->stomp->channel()->reconnectAttempts(), 1);
    if (c.server) {
      EXPECT_EQ(c.server->Connections(), 2u);
      EXPECT_EQ(c.server->ReceivedCount(), 0u);
    }
    engine::Destroy(&service->gameObject());
    // No screen uses it: once its last attempt is over it is let go of.
    EXPECT_TRUE(RunUntil([&] { return StompChannels::Count() == 0; }));
  }
}

TEST_F(StompChannelTest, ALostChannelGoesDownAtOnceAndComesBackWithTheSameFrames) {
  struct Case {
    const char* name;
    WsStep ending;
    std::string error;  // how the log line goes on after "Socket error: "
  };
  const Case cases[] = {
      {"close handshake", WsStep::Close(1000, "bye"), "closed by the broker (code 1000)"},
      {"dropped connection", WsStep::Drop(), ""},
      {"bytes that are no frame", WsStep::Garbage(), ""},
      {"text that is not UTF-8", WsStep::Text(Message("{\"bad\":\"\xC3(\"}")), ""},
      {"an ERROR frame", WsStep::Text("ERROR\nmessage:not allowed\n\nnot allowed\0"s),
       "the broker sent an ERROR frame: not allowed"},
  };
  allowedErrors_ = {"Socket error: "};
  Listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    WssTestServer server;
    PointAt(server);
    // The first connection ends after its CONNECTED; the next one stays.
    server.Script({WsStep::Text(kConnected), c.ending});
    GameSocketService* service = Screen(std::string("Screen ") + c.name);
    service->Connect(7);
    ASSERT_TRUE(RunUntil([&] { return !log().Errors().empty(); }));
    // Set during the reconnect's pause of a second.
    server.Script({WsStep::Text(kConnected)});
    EXPECT_TRUE(log().Errors()[0].starts_with("Socket error: " + c.error)) << log().Errors()[0];
    EXPECT_TRUE(service->stomp->isDown());
    EXPECT_FALSE(service->stomp->isConnected());
    EXPECT_FALSE(service->SendJson("/app/game/7/move", "{\"after\":1}"));
    // The same CONNECT and SUBSCRIBE once more, on a new connection.
    ASSERT_TRUE(RunUntil([&] { return service->stomp->isSubscribed(); }));
    // The client counts itself subscribed once it has sent the frame; the server's thread
    // records it a moment later.
    ASSERT_TRUE(RunUntil([&] {
      std::vector<std::string> r = server.Received();
      return server.Connections() == 2u && r.size() >= 2 &&
             r.back() == StompFrames::SubscribeFrame(7);
    }));
    std::vector<std::string> received = server.Received();
    EXPECT_EQ(server.Connections(), 2u);
    EXPECT_TRUE(received[0].starts_with("CONNECT\n"));
    EXPECT_EQ(received[received.size() - 2], received[0]);
    EXPECT_FALSE(service->stomp->isDown());
    EXPECT_TRUE(updates.empty());
    engine::Destroy(&service->gameObject());
    // The channel outlives its screen: it goes before its server does.
    StompChannels::CloseAll();
    RunFrames(1);
  }
}

TEST_F(StompChannelTest, AChannelBackUpReceivesAgainAndClearsItsDownState) {
  allowedErrors_ = {"Socket error: "};
  WssTestServer server;
  PointAt(server);
  server.Script({WsStep::Text(kConnected), WsStep::Text(Message("{\"state\":1}"))});
  Listen();
  GameSocketService* service = Screen("TicTacToe");
  service->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 1; }));
  server.SendToAll({WsStep::Drop()});
  ASSERT_TRUE(RunUntil([&] { return service->stomp->isDown(); }));
  // Back up: the broker's state on subscribe reaches the screen, and sends work again.
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 2 && service->stomp->isSubscribed(); }));
  EXPECT_FALSE(service->stomp->isDown());
  EXPECT_EQ(updates[1], "{\"state\":1}");
  EXPECT_EQ(service->stomp->channel()->reconnectAttempts(), 0);
  EXPECT_TRUE(service->SendJson("/app/game/7/move", "{\"again\":1}"));
  // Counted from the end: the first connection's SUBSCRIBE may be dropped with it before the
  // server's thread has read it.
  EXPECT_TRUE(RunUntil([&] {
    std::vector<std::string> r = server.Received();
    return !r.empty() && r.back().ends_with("{\"again\":1}\0"s);
  }));
}

TEST_F(StompChannelTest, AChannelNoScreenUsesEndsQuietlyWhenLost) {
  allowedErrors_ = {"Socket error: "};
  WssTestServer server;
  PointAt(server);
  server.Script({WsStep::Text(kConnected)});
  GameSocketService* service = Screen("Waiting");
  service->Connect(7);
  std::shared_ptr<StompChannel> channel = service->stomp->channel();
  ASSERT_TRUE(RunUntil([&] { return channel->isSubscribed(); }));
  engine::Destroy(&service->gameObject());  // the waiting room is gone; its channel is not
  RunFrames(2);
  EXPECT_EQ(StompChannels::Count(), 1u);
  server.SendToAll({WsStep::Close(1000, "bye")});
  ASSERT_TRUE(RunUntil([&] { return StompChannels::Count() == 0; }));
  RunFrames(20);
  EXPECT_EQ(server.Connections(), 1u);
  EXPECT_TRUE(channel->hasEnded());
}

TEST_F(StompChannelTest, AnOversizeMessageIsDroppedAloneAndTheChannelStaysUp) {
  WssTestServer server;
  PointAt(server);
  const std::string huge =
      Message("\"" + std::string(StompFrames::MessageAssembler::kMaxMessageBytes, 'x') + "\"");
  server.Script(
      {WsStep::Text(kConnected), WsStep::Text(huge), WsStep::Text(Message("{\"good\":1}"))});
  Listen();
  GameSocketService* service = Screen("TicTacToe");
  service->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return !updates.empty(); }));
  EXPECT_EQ(updates, (std::vector<std::string>{"{\"good\":1}"}));
  EXPECT_TRUE(service->stomp->channel()->isOpen());
  EXPECT_FALSE(service->stomp->isDown());
  EXPECT_TRUE(log().Contains("an oversize broker message was dropped"));
  EXPECT_EQ(server.Connections(), 1u);
}

TEST_F(StompChannelTest, FramesSplitAcrossMessagesAndSharingOneAreEachRaisedOnce) {
  WssTestServer server;
  PointAt(server);
  const std::string two = Message("{\"one\":1}") + "\n" + Message("{\"two\":2}");
  const std::string lengthed =
      "MESSAGE\ndestination:/topic/game/7\ncontent-length:11\n\n{\"three\":3}\0\n"s;
  server.Script({WsStep::Text(kConnected.substr(0, 10)), WsStep::Text(kConnected.substr(10)),
                 WsStep::Text(two), WsStep::Text(lengthed.substr(0, 30)),
                 WsStep::Text(lengthed.substr(30))});
  Listen();
  GameSocketService* service = Screen("TicTacToe");
  service->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return updates.size() == 3; }));
  EXPECT_EQ(updates, (std::vector<std::string>{"{\"one\":1}", "{\"two\":2}", "{\"three\":3}"}));
  EXPECT_TRUE(service->stomp->isSubscribed());
}

TEST_F(StompChannelTest, EngineShutdownDropsChannelsThatNoScreenHolds) {
  WssTestServer server;
  PointAt(server);
  server.Script({WsStep::Text(kConnected)});
  auto raised = std::make_shared<int>(0);
  Screen("Waiting")->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() == 2; }));
  engine::Engine::Shutdown();
  EXPECT_EQ(StompChannels::Count(), 0u);
  EXPECT_EQ(engine::net::ActiveConnections(), 0u);
  // A broker message after the shutdown reaches nothing, and the next channel works.
  GameEvents::OnGameUpdate.Add([raised](const std::string&) { ++*raised; });
  server.SendToAll({WsStep::Text(Message("{}"))});
  RunFrames(30);
  EXPECT_EQ(*raised, 0);
  Screen("Waiting")->Connect(7);
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() == 4; }));
  EXPECT_TRUE(GameSocketService::Instance->stomp->isSubscribed());
}

}  // namespace
