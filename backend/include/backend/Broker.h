#pragma once
// The STOMP 1.2 broker of the game channel, without any socket: a transport (the WebSocket
// session, or a test's fake) attaches a connection, hands over the bytes it receives, and
// detaches it when the socket ends. Everything runs on the server's one thread.
//
// What a client may do:
//   CONNECT or STOMP with accept-version listing 1.2 and "Authorization:Bearer <token>" (a
//     live REST token) -> CONNECTED version:1.2, heart-beat:0,0.
//   SUBSCRIBE id:<any> destination:/topic/game/<sessionId>, only as a player seated in the
//     session (and not gone); the session's current state, when it has one, follows at once.
//   UNSUBSCRIBE id:<id>; DISCONNECT; a receipt header on these, or on SUBSCRIBE and SEND, is
//     answered with RECEIPT.
//   SEND destination:/app/game/<sessionId>/move from a seated player: while the match is
//     being played the body goes to the game logic of the session's game, with the
//     connection's user as the sender; before the start and after the end it is dropped.
// Every refusal is an ERROR frame (a message header, the same text as the body) after which
// the connection is closed, as STOMP 1.2 asks: frames before CONNECT, a bad version or token,
// malformed or oversize frames, unknown or unsupported commands, a destination that is not
// one of the above, SEND to /topic, and subscribing or sending to a session the user does not
// play in. A refused frame changes nothing else: no subscription, no move, no other client.
// Moves that a game's rules refuse are the game's business: it logs and drops them, and the
// sender's connection stays open.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "backend/Backend.h"
#include "backend/Settings.h"

namespace backend {

class Database;

// The transport side of one client connection. Neither call may call back into the Broker.
class BrokerConnection {
 public:
  virtual ~BrokerConnection() = default;
  // Queues one frame, to go out as one WebSocket text message, in call order.
  virtual void SendFrame(std::string frame) = 0;
  // Ends the connection once the frames queued before are written.
  virtual void Close() = 0;
};

// What game logic may use while it handles a move.
class BrokerContext {
 public:
  virtual ~BrokerContext() = default;
  // Sends `json` to every subscriber of the session and keeps it as the session's current
  // state, which later subscribers receive first.
  virtual void Publish(std::int64_t sessionId, std::string_view json) = 0;
  // The same, except that the message goes out from the broker's next tick, not at once: the
  // reply of the REST request that caused it (a quit's) then reaches its client first.
  virtual void PublishSoon(std::int64_t sessionId, std::string_view json) {
    Publish(sessionId, json);
  }
  // Sends `json` only to `userId`'s subscriptions of the session, keeping nothing (a refused
  // move answered to its sender alone, so the other player's screen is not disturbed).
  virtual void SendTo(std::int64_t sessionId, std::int64_t userId, std::string_view json) = 0;
  virtual Database& db() = 0;
  virtual std::int64_t Now() const = 0;
};

// The rules of one game on the broker's side: what state to publish after each move.
class SessionGame {
 public:
  virtual ~SessionGame() = default;
  // A SEND to the session's move destination from a player seated in it. `senderUserId` is
  // the user the connection signed in as; user ids inside `json` are claims to check against
  // it. A fault thrown here ends the sender's connection with an ERROR and is logged.
  virtual void OnMove(std::int64_t sessionId, std::int64_t senderUserId, std::string_view json,
                      BrokerContext& context) = 0;
  // Called about ten times a second on the broker's thread (per-turn deadlines and the like).
  virtual void OnTick(BrokerContext& /*context*/) {}
};

// Publishes each move unchanged as the session's new state, after checking that it is JSON
// and that a "userId" or "sessionId" in it names the sender and the session. It stands in for
// every game until the game has rules of its own here.
class RelayGame : public SessionGame {
 public:
  void OnMove(std::int64_t sessionId, std::int64_t senderUserId, std::string_view json,
              BrokerContext& context) override;
};

class Broker final : public BrokerContext {
 public:
  using ConnectionId = std::uint64_t;

  // Frames larger than these end the connection (see StompLimits).
  static constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  static constexpr std::size_t kMaxSubscriptionsPerConnection = 16;

  // `db` and `settings` must outlive the broker.
  Broker(Database& db, const Settings& settings, Clock clock);
  ~Broker() override;
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  // The logic for sessions of one game id (GameName: 1 to 5); replaces an earlier one, and
  // null removes it (moves in that game are then refused).
  void RegisterGame(std::int64_t gameId, std::unique_ptr<SessionGame> game);

  // Transport side. `connection` must stay valid until Detach. Receive takes any piece of the
  // byte stream (one WebSocket message) and never throws; after the broker has closed a
  // connection, further bytes are ignored. Detach drops a partial frame and the connection's
  // subscriptions; it is safe to call twice.
  ConnectionId Attach(BrokerConnection& connection);
  void Receive(ConnectionId id, std::string_view bytes);
  void Detach(ConnectionId id);
  // Whether the connection's CONNECT was accepted.
  bool IsConnected(ConnectionId id) const;

  // For the REST side and game logic: broadcasts to the session's topic and keeps the state
  // (in game_sessions.state_json) unless the session is completed, whose stored state is the
  // one recorded with its result. Never throws; a store failure is logged and the live
  // subscribers are still served. Call it after the caller's own transaction has committed.
  // A started match of a four-seat game is paced: its messages (these and SendTo's) go out in
  // order at least kFourSeatBroadcastGapMs apart, the later ones from Tick; the state is kept
  // at once, so a new subscriber and the game's rules see the newest.
  void Publish(std::int64_t sessionId, std::string_view json) override;
  void PublishSoon(std::int64_t sessionId, std::string_view json) override;
  void SendTo(std::int64_t sessionId, std::int64_t userId, std::string_view json) override;
  Database& db() override;
  std::int64_t Now() const override;

  std::size_t SubscriberCount(std::int64_t sessionId) const;
  // Messages of the session waiting for their time to go out.
  std::size_t PendingCount(std::int64_t sessionId) const;

  // Sends the paced messages whose time has come, then gives every registered game its tick;
  // a fault in one is logged and the others still run. The server calls it ten times a second.
  void Tick();

 private:
  // Publish, and PublishSoon with `nextTick`.
  void Broadcast(std::int64_t sessionId, std::string_view json, bool nextTick);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Registers the logic of every game id with the broker; the Backend calls it at start. The
// settings' test-only options choose Ludo's dice.
void RegisterSessionGames(Broker& broker, const Settings& settings);

}  // namespace backend
