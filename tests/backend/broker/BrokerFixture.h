#pragma once
// Drives the broker without sockets: fake connections that record the frames the broker sends
// them, signed-in users from the REST side, and sessions with seats written straight into the
// store (as the join endpoint will).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/BackendFixture.h"
#include "backend/Broker.h"
#include "backend/Database.h"
#include "backend/Stomp.h"

namespace backend_test {

using namespace std::string_literals;

// One client connection as the broker sees it.
class FakeConnection : public backend::BrokerConnection {
 public:
  void SendFrame(std::string text) override {
    EXPECT_FALSE(closed) << "a frame was sent after Close";
    // Every text the broker sends is exactly one whole frame.
    backend::StompParser parser;
    std::vector<backend::StompFrame> parsed;
    EXPECT_TRUE(parser.Feed(text, parsed)) << backend::Describe(parser.error());
    EXPECT_EQ(parsed.size(), 1u) << text;
    EXPECT_FALSE(parser.InFrame()) << text;
    if (parsed.size() == 1) frames.push_back(std::move(parsed[0]));
  }
  void Close() override {
    EXPECT_FALSE(closed) << "closed twice";
    closed = true;
  }

  // The frames received so far, which are then forgotten.
  std::vector<backend::StompFrame> Take() { return std::exchange(frames, {}); }

  std::vector<backend::StompFrame> frames;
  bool closed = false;
};

struct Client {
  FakeConnection connection;
  backend::Broker::ConnectionId id = 0;
};

inline std::string ConnectFrame(const std::string& token) {
  return "CONNECT\naccept-version:1.2\nhost:localhost\nAuthorization:Bearer " + token + "\n\n\0"s;
}

inline std::string SubscribeFrame(std::int64_t session, const std::string& id = "sub-0") {
  return "SUBSCRIBE\nid:" + id + "\ndestination:/topic/game/" + std::to_string(session) + "\n\n\0"s;
}

inline std::string SendFrameTo(const std::string& destination, const std::string& body) {
  return "SEND\ndestination:" + destination + "\ncontent-type:application/json\n\n" + body + '\0';
}

inline std::string MoveDestination(std::int64_t session) {
  return "/app/game/" + std::to_string(session) + "/move";
}

class BrokerTest : public BackendTest {
 protected:
  backend::Broker& broker() { return app().broker(); }

  std::unique_ptr<Client> Open() {
    auto client = std::make_unique<Client>();
    client->id = broker().Attach(client->connection);
    return client;
  }

  void Feed(Client& client, std::string_view bytes) { broker().Receive(client.id, bytes); }

  // A connection signed in as `user`, its CONNECTED already taken.
  std::unique_ptr<Client> Connected(const SignedIn& user) {
    auto client = Open();
    Feed(*client, ConnectFrame(user.token));
    auto frames = client->connection.Take();
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_TRUE(!frames.empty() && frames[0].command == "CONNECTED");
    return client;
  }

  // The game of the sessions these tests make unless they name one; its moves are relayed
  // unchanged, whether or not that game has rules of its own on the server by now.
  static constexpr std::int64_t kRelayGameId = 5;

  // A match of `gameId` with `players` seated in order from seat 0.
  std::int64_t MakeSession(const std::vector<SignedIn>& players, std::int64_t gameId = kRelayGameId,
                           const std::string& state = "") {
    if (gameId == kRelayGameId)
      broker().RegisterGame(kRelayGameId, std::make_unique<backend::RelayGame>());
    backend::Database& db = app().db();
    std::int64_t contest = 0;
    {
      backend::Statement q(db, "SELECT id FROM contests WHERE game_id = ?1 LIMIT 1");
      EXPECT_TRUE(q.Bind(1, gameId).Step());
      contest = q.Int(0);
    }
    backend::Statement(db,
                       "INSERT INTO game_sessions (contest_id, game_id, status, state_json, "
                       "created_ms) VALUES (?1, ?2, 'playing', ?3, ?4)")
        .Bind(1, contest)
        .Bind(2, gameId)
        .Bind(3, state)
        .Bind(4, now_)
        .Run();
    std::int64_t session = db.LastInsertId();
    for (std::size_t seat = 0; seat < players.size(); ++seat)
      backend::Statement(db,
                         "INSERT INTO session_seats (session_id, seat, user_id, joined_ms) "
                         "VALUES (?1, ?2, ?3, ?4)")
          .Bind(1, session)
          .Bind(2, static_cast<std::int64_t>(seat))
          .Bind(3, players[seat].id)
          .Bind(4, now_)
          .Run();
    return session;
  }

  std::string StoredState(std::int64_t session) {
    backend::Statement q(app().db(), "SELECT state_json FROM game_sessions WHERE id = ?1");
    return q.Bind(1, session).Step() ? q.Text(0) : "<no session>";
  }

  // Whether the frames are exactly one ERROR, and its message.
  static std::string ErrorMessage(const std::vector<backend::StompFrame>& frames) {
    if (frames.size() != 1 || frames[0].command != "ERROR") return "<not one ERROR>";
    const std::string* message = frames[0].Header("message");
    return message ? *message : "<no message header>";
  }

  bool Logged(std::string_view text) const {
    for (const std::string& line : logLines_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace backend_test
