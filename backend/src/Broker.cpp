// The broker's logic: connections, subscriptions per session topic, and the hand-off of moves
// to each game's rules. No socket code here; WsSession.cpp is the transport.
#include "backend/Broker.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Api.h"
#include "Games.h"
#include "Text.h"
#include "backend/Database.h"
#include "backend/Log.h"
#include "backend/Stomp.h"

namespace backend {
namespace {

constexpr std::string_view kTopicPrefix = "/topic/game/";
constexpr std::string_view kMovePrefix = "/app/game/";
constexpr std::string_view kMoveSuffix = "/move";

// Client text quoted in a log line or an ERROR frame: cut short (it may be 8 KiB long) at a
// UTF-8 character boundary, with control bytes such as NUL shown as '?'.
std::string Clip(std::string_view text) {
  constexpr std::size_t kMax = 64;
  std::size_t cut = std::min(text.size(), kMax);
  if (cut < text.size())
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string out(text.substr(0, cut));
  for (char& ch : out)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  return cut < text.size() ? out + "..." : out;
}

// "/topic/game/12" -> 12
std::optional<std::int64_t> TopicSession(std::string_view destination) {
  if (destination.substr(0, kTopicPrefix.size()) != kTopicPrefix) return std::nullopt;
  return ParseWireInt(destination.substr(kTopicPrefix.size()));
}

// "/app/game/12/move" -> 12
std::optional<std::int64_t> MoveSession(std::string_view destination) {
  if (destination.size() <= kMovePrefix.size() + kMoveSuffix.size() ||
      destination.substr(0, kMovePrefix.size()) != kMovePrefix ||
      destination.substr(destination.size() - kMoveSuffix.size()) != kMoveSuffix)
    return std::nullopt;
  return ParseWireInt(destination.substr(
      kMovePrefix.size(), destination.size() - kMovePrefix.size() - kMoveSuffix.size()));
}

// accept-version is a comma-separated list, e.g. "1.0,1.1,1.2".
bool AcceptsVersion12(const std::string* acceptVersion) {
  if (!acceptVersion) return false;  // a STOMP 1.0 client
  std::string_view rest = *acceptVersion;
  while (true) {
    std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item == "1.2") return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The token of "Authorization:Bearer <token>", read as the REST side reads its header: the
// scheme in any case, one blank, trailing blanks dropped. "" when there is none.
std::string BearerToken(const StompFrame& frame) {
  const std::string* header = nullptr;
  for (const auto& [name, value] : frame.headers)
    if (EqualsNoCase(name, "Authorization")) {
      header = &value;
      break;
    }
  constexpr std::string_view kScheme = "Bearer ";
  if (!header || header->size() <= kScheme.size()) return "";
  std::string_view h = *header;
  if (!EqualsNoCase(h.substr(0, kScheme.size()), kScheme)) return "";
  std::string_view token = h.substr(kScheme.size());
  while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
  return std::string(token);
}

bool IsSeated(Database& db, std::int64_t sessionId, std::int64_t userId) {
  Statement q(db,
              "SELECT 1 FROM session_seats WHERE session_id = ?1 AND user_id = ?2 AND "
              "left_ms IS NULL");
  return q.Bind(1, sessionId).Bind(2, userId).Step();
}

struct Connection {
  BrokerConnection* transport = nullptr;
  StompParser parser{StompLimits{Broker::kMaxHeaderBytes, Broker::kMaxBodyBytes}};
  bool connected = false;
  bool closing = false;
  std::int64_t userId = 0;
  std::map<std::string, std::int64_t> subscriptions;  // subscription id -> session
};

struct Subscriber {
  Broker::ConnectionId connection;
  std::string subscriptionId;
};

// A message of a paced session that waits for its turn, with the subscriptions it was meant
// for when it was sent (one who subscribes later got the newer stored state instead).
struct PendingMessage {
  std::string json;
  std::vector<Subscriber> to;
};

// The messages of one session whose broadcasts are kept a minimum time apart.
struct PacedSession {
  std::int64_t lastSentMs = std::numeric_limits<std::int64_t>::min() / 2;
  std::int64_t gapMs = 0;
  std::deque<PendingMessage> queue;
};

}  // namespace

struct Broker::Impl {
  Database& db;
  const Settings& settings;
  Clock clock;
  BrokerContext* context = nullptr;  // the Broker itself, as game logic sees it
  std::map<std::int64_t, std::unique_ptr<SessionGame>> games;
  std::unordered_map<ConnectionId, Connection> connections;
  std::map<std::int64_t, std::vector<Subscriber>> topics;  // in the order they subscribed
  std::map<std::int64_t, PacedSession> paced;
  ConnectionId nextConnection = 1;
  std::uint64_t nextMessage = 1;
  RefusalTally refusals;          // reported once a minute from Tick
  std::int64_t lastReportMs = 0;  // when they were last reported

  Impl(Database& d, const Settings& s, Clock c) : db(d), settings(s), clock(std::move(c)) {}

  static std::string Who(ConnectionId id, const Connection& c) {
    return "broker connection " + std::to_string(id) +
           (c.userId ? " (user " + std::to_string(c.userId) + ")" : "");
  }

  void Send(Connection& c, const StompFrame& frame) { c.transport->SendFrame(Serialize(frame)); }

  void SendReceipt(Connection& c, const StompFrame& request) {
    if (const std::string* receipt = request.Header("receipt"))
      Send(c, StompFrame{"RECEIPT", {{"receipt-id", *receipt}}, ""});
  }

  void SendMessage(Connection& c, const std::string& subscriptionId, std::int64_t sessionId,
                   std::string_view json) {
    StompFrame m{"MESSAGE", {}, std::string(json)};
    m.Add("destination", std::string(kTopicPrefix) + std::to_string(sessionId))
        .Add("message-id", "m-" + std::to_string(nextMessage++))
        .Add("subscription", subscriptionId)
        .Add("content-type", "application/json")
        .Add("content-length", std::to_string(json.size()));
    Send(c, m);
  }

  void Unsubscribe(ConnectionId id, Connection& c, const std::string& subscriptionId) {
    auto sub = c.subscriptions.find(subscriptionId);
    if (sub == c.subscriptions.end()) return;
    auto topic = topics.find(sub->second);
    if (topic != topics.end()) {
      std::erase_if(topic->second, [&](const Subscriber& s) {
        return s.connection == id && s.subscriptionId == subscriptionId;
      });
      if (topic->second.empty()) topics.erase(topic);
    }
    c.subscriptions.erase(sub);
  }

  void UnsubscribeAll(ConnectionId id, Connection& c) {
    while (!c.subscriptions.empty()) {
      std::string first = c.subscriptions.begin()->first;
      Unsubscribe(id, c, first);
    }
  }

  // Sends ERROR and closes the connection; nothing more is sent to it or read from it.
  void Refuse(ConnectionId id, Connection& c, const StompFrame* request, const std::string& why,
              std::vector<std::pair<std::string, std::string>> extra = {}) {
    LogWarning(Who(id, c) + ": " + LogSafe(why) + "; closing");
    SendError(id, c, request, why, std::move(extra));
  }

  // Refuse without a log line of its own, for refusals that are counted instead.
  void SendError(ConnectionId id, Connection& c, const StompFrame* request, const std::string& why,
                 std::vector<std::pair<std::string, std::string>> extra = {}) {
    StompFrame e{"ERROR", {}, why};
    e.Add("message", why);
    for (auto& header : extra) e.headers.push_back(std::move(header));
    if (request)
      if (const std::string* receipt = request->Header("receipt")) e.Add("receipt-id", *receipt);
    e.Add("content-type", "text/plain").Add("content-length", std::to_string(why.size()));
    Send(c, e);
    Close(id, c);
  }

  void Close(ConnectionId id, Connection& c) {
    UnsubscribeAll(id, c);
    c.closing = true;
    c.transport->Close();
  }

  // How far apart the session's messages must go out: the four-seat games' screens take a
  // message that comes too soon after the last one for a copy and drop it, so their matches
  // are paced from the start on; 0 for the others and for a session still waiting.
  std::int64_t GapOf(std::int64_t sessionId) {
    Statement q(db, "SELECT game_id, status FROM game_sessions WHERE id = ?1");
    if (!q.Bind(1, sessionId).Step() || q.Text(1) == "waiting") return 0;
    const GameEntry* game = FindGame(q.Int(0));
    return game ? BroadcastGapMs(*game) : 0;
  }

  // Sends to those of `to` that are still subscribed to the session.
  void Deliver(std::int64_t sessionId, const std::vector<Subscriber>& to, std::string_view json) {
    for (const Subscriber& s : to) {
      auto it = connections.find(s.connection);
      if (it == connections.end() || it->second.closing) continue;
      auto sub = it->second.subscriptions.find(s.subscriptionId);
      if (sub == it->second.subscriptions.end() || sub->second != sessionId) continue;
      SendMessage(it->second, s.subscriptionId, sessionId, json);
    }
  }

  // Sends now, or queues behind the session's earlier messages until the gap has passed; with
  // `later`, queues it for the next tick in any case.
  void DeliverPaced(std::int64_t sessionId, std::vector<Subscriber> to, std::string_view json,
                    bool later = false) {
    std::int64_t gap = 0;
    try {
      gap = GapOf(sessionId);
    } catch (const std::exception& e) {
      LogError("broker: cannot read session " + std::to_string(sessionId) + ": " + e.what());
    }
    auto known = paced.find(sessionId);
    if (gap <= 0 && known == paced.end() && !later) return Deliver(sessionId, to, json);
    PacedSession& p = paced[sessionId];
    p.gapMs = std::max(gap, p.gapMs);
    const std::int64_t now = clock();
    if (!later && p.queue.empty() && now - p.lastSentMs >= p.gapMs) {
      p.lastSentMs = now;
      return Deliver(sessionId, to, json);
    }
    p.queue.push_back({std::string(json), std::move(to)});
  }

  // Sends each paced session's next message whose time has come.
  void FlushPaced() {
    const std::int64_t now = clock();
    for (auto it = paced.begin(); it != paced.end();) {
      PacedSession& p = it->second;
      if (!p.queue.empty() && now - p.lastSentMs >= p.gapMs) {
        PendingMessage next = std::move(p.queue.front());
        p.queue.pop_front();
        p.lastSentMs = now;
        Deliver(it->first, next.to, next.json);
      }
      // A session with nothing queued and its gap over needs no bookkeeping.
      it = p.queue.empty() && now - p.lastSentMs >= p.gapMs ? paced.erase(it) : std::next(it);
    }
  }

  void Handle(ConnectionId id, Connection& c, const StompFrame& f);
  void OnConnect(ConnectionId id, Connection& c, const StompFrame& f);
  void OnSubscribe(ConnectionId id, Connection& c, const StompFrame& f);
  void OnSend(ConnectionId id, Connection& c, const StompFrame& f);
};

Broker::Broker(Database& db, const Settings& settings, Clock clock)
    : impl_(std::make_unique<Impl>(db, settings, clock ? std::move(clock) : SystemClock())) {
  impl_->context = this;
  impl_->lastReportMs = impl_->clock();
}

Broker::~Broker() = default;

void Broker::Tick() {
  impl_->FlushPaced();
  const std::int64_t now = impl_->clock();
  if (now - impl_->lastReportMs >= 60'000) {
    impl_->lastReportMs = now;
    impl_->refusals.Report("broker in the last minute");
  }
  for (auto& [gameId, game] : impl_->games) {
    try {
      game->OnTick(*this);
    } catch (const std::exception& e) {
      LogError("game " + std::to_string(gameId) + ": tick failed: " + e.what());
    }
  }
}

void Broker::RegisterGame(std::int64_t gameId, std::unique_ptr<SessionGame> game) {
  if (game)
    impl_->games[gameId] = std::move(game);
  else
    impl_->games.erase(gameId);
}

Broker::ConnectionId Broker::Attach(BrokerConnection& connection) {
  ConnectionId id = impl_->nextConnection++;
  impl_->connections[id].transport = &connection;
  return id;
}

void Broker::Detach(ConnectionId id) {
  auto it = impl_->connections.find(id);
  if (it == impl_->connections.end()) return;
  if (it->second.parser.InFrame())
    LogInfo(Impl::Who(id, it->second) +
            ": socket ended inside a frame; the partial frame is dropped");
  impl_->UnsubscribeAll(id, it->second);
  impl_->connections.erase(it);
}

bool Broker::IsConnected(ConnectionId id) const {
  auto it = impl_->connections.find(id);
  return it != impl_->connections.end() && it->second.connected;
}

void Broker::Receive(ConnectionId id, std::string_view bytes) {
  auto it = impl_->connections.find(id);
  if (it == impl_->connections.end() || it->second.closing) return;
  // Transports never call back into the broker, so this reference stays valid throughout.
  Connection& c = it->second;
  std::vector<StompFrame> frames;
  bool intact = c.parser.Feed(bytes, frames);
  for (const StompFrame& frame : frames) {
    if (c.closing) return;
    try {
      impl_->Handle(id, c, frame);
    } catch (const std::exception& e) {
      LogError(Impl::Who(id, c) + ": fault while handling " + LogSafe(frame.command, 32) + ": " +
               e.what());
      if (!c.closing) impl_->Refuse(id, c, &frame, "Internal server error");
    }
  }
  if (!intact && !c.closing) impl_->Refuse(id, c, nullptr, Describe(c.parser.error()));
}

void Broker::Impl::Handle(ConnectionId id, Connection& c, const StompFrame& f) {
  const std::string& command = f.command;
  if (command == "CONNECT" || command == "STOMP") return OnConnect(id, c, f);
  if (!c.connected) return Refuse(id, c, &f, "Not connected: send CONNECT first");
  if (command == "SUBSCRIBE") return OnSubscribe(id, c, f);
  if (command == "UNSUBSCRIBE") {
    const std::string* subscription = f.Header("id");
    if (!subscription) return Refuse(id, c, &f, "UNSUBSCRIBE needs an id header");
    // Unsubscribing twice is harmless: the second one finds nothing to remove.
    Unsubscribe(id, c, *subscription);
    return SendReceipt(c, f);
  }
  if (command == "SEND") return OnSend(id, c, f);
  if (command == "DISCONNECT") {
    LogInfo(Who(id, c) + ": disconnected");
    SendReceipt(c, f);
    return Close(id, c);
  }
  if (command == "ACK" || command == "NACK" || command == "BEGIN" || command == "COMMIT" ||
      command == "ABORT")
    return Refuse(id, c, &f, command + " is not supported");
  Refuse(id, c, &f, "Unknown command " + Clip(command));
}

void Broker::Impl::OnConnect(ConnectionId id, Connection& c, const StompFrame& f) {
  if (c.connected) return Refuse(id, c, &f, "Already connected");
  if (!AcceptsVersion12(f.Header("accept-version")))
    return Refuse(id, c, &f, "Supported protocol version is 1.2", {{"version", "1.2"}});
  std::string token = BearerToken(f);
  Services services{db, settings, clock};
  std::int64_t user = token.empty() ? 0 : UserForToken(services, token);
  if (user == 0) {
    LogWarning(Who(id, c) + (token.empty() ? ": CONNECT without a bearer token"
                                           : ": CONNECT with an unknown or expired token"));
    return Refuse(id, c, &f, "Unauthorized");
  }
  // One user may not take every slot of the server with game connections.
  int limit = settings.connections.gameConnectionsPerUser;
  int open = 0;
  for (const auto& [otherId, other] : connections)
    if (other.connected && !other.closing && other.userId == user) ++open;
  if (open >= limit) {
    refusals.Count("CONNECTs refused over the limit of " + std::to_string(limit) +
                   " game connections per user");
    return SendError(id, c, &f, "Too many game connections for this user");
  }
  c.connected = true;
  c.userId = user;
  LogInfo(Who(id, c) + ": connected");
  StompFrame reply{"CONNECTED", {}, ""};
  reply.Add("version", "1.2").Add("heart-beat", "0,0").Add("server", "quorvantis-backend");
  Send(c, reply);
}

void Broker::Impl::OnSubscribe(ConnectionId id, Connection& c, const StompFrame& f) {
  const std::string* subscription = f.Header("id");
  const std::string* destination = f.Header("destination");
  if (!subscription || !destination)
    return Refuse(id, c, &f, "SUBSCRIBE needs id and destination headers");
  std::optional<std::int64_t> session = TopicSession(*destination);
  if (!session) return Refuse(id, c, &f, "Unknown destination " + Clip(*destination));
  if (c.subscriptions.count(*subscription))
    return Refuse(id, c, &f, "Subscription id " + Clip(*subscription) + " is already in use");
  for (const auto& [other, otherSession] : c.subscriptions)
    if (otherSession == *session)
      return Refuse(id, c, &f, "Already subscribed to " + Clip(*destination));
  if (c.subscriptions.size() >= kMaxSubscriptionsPerConnection)
    return Refuse(id, c, &f, "Too many subscriptions");
  if (!IsSeated(db, *session, c.userId))
    return Refuse(id, c, &f, "Not a player of session " + std::to_string(*session));

  c.subscriptions[*subscription] = *session;
  topics[*session].push_back({id, *subscription});
  LogInfo(Who(id, c) + ": subscribed to session " + std::to_string(*session));
  SendReceipt(c, f);

  // A late subscriber starts from the state the others already have.
  Statement q(db, "SELECT state_json FROM game_sessions WHERE id = ?1");
  if (q.Bind(1, *session).Step()) {
    std::string state = q.Text(0);
    if (!state.empty()) SendMessage(c, *subscription, *session, state);
  }
}

void Broker::Impl::OnSend(ConnectionId id, Connection& c, const StompFrame& f) {
  const std::string* destination = f.Header("destination");
  if (!destination) return Refuse(id, c, &f, "SEND needs a destination header");
  if (destination->rfind("/topic/", 0) == 0)
    return Refuse(id, c, &f, "Only the server publishes to /topic destinations");
  std::optional<std::int64_t> session = MoveSession(*destination);
  if (!session) return Refuse(id, c, &f, "Unknown destination " + Clip(*destination));
  if (!IsSeated(db, *session, c.userId))
    return Refuse(id, c, &f, "Not a player of session " + std::to_string(*session));

  std::int64_t gameId = 0;
  std::string status;
  {
    Statement q(db, "SELECT game_id, status FROM game_sessions WHERE id = ?1");
    if (q.Bind(1, *session).Step()) {
      gameId = q.Int(0);
      status = q.Text(1);
    }
  }
  // Only a match being played takes moves, whatever its game's logic: a move before the start
  // or after the end (one that crossed the last move, say) is dropped here, so no game, the
  // relay included, can change a waiting session or a finished one. The channel stays open.
  if (status != "playing") {
    LogWarning(Who(id, c) + ": move in session " + std::to_string(*session) +
               " dropped: the match is " + status);
    return SendReceipt(c, f);
  }
  auto game = games.find(gameId);
  if (game == games.end()) {
    LogError(Who(id, c) + ": no game logic for game " + std::to_string(gameId) + " of session " +
             std::to_string(*session));
    return Refuse(id, c, &f, "This game cannot be played online");
  }
  game->second->OnMove(*session, c.userId, f.body, *context);
  // The game may have published; the sender hears of its move through the topic like everyone.
  if (!c.closing) SendReceipt(c, f);
}

void Broker::Publish(std::int64_t sessionId, std::string_view json) {
  Broadcast(sessionId, json, false);
}

void Broker::PublishSoon(std::int64_t sessionId, std::string_view json) {
  Broadcast(sessionId, json, true);
}

void Broker::Broadcast(std::int64_t sessionId, std::string_view json, bool nextTick) {
  try {
    // A match state changes with every move: it is kept across a crash of the process, but
    // not flushed to the disk each time. A completed session keeps the state its completion
    // stored with the result.
    RelaxedSync relaxed(impl_->db);
    Statement(impl_->db,
              "UPDATE game_sessions SET state_json = ?1 WHERE id = ?2 AND status <> 'completed'")
        .Bind(1, json)
        .Bind(2, sessionId)
        .Run();
  } catch (const std::exception& e) {
    LogError("broker: cannot keep the state of session " + std::to_string(sessionId) + ": " +
             e.what());
  }
  auto topic = impl_->topics.find(sessionId);
  if (topic == impl_->topics.end()) return;
  impl_->DeliverPaced(sessionId, topic->second, json, nextTick);
}

void Broker::SendTo(std::int64_t sessionId, std::int64_t userId, std::string_view json) {
  auto topic = impl_->topics.find(sessionId);
  if (topic == impl_->topics.end()) return;
  std::vector<Subscriber> to;
  for (const Subscriber& s : topic->second) {
    auto it = impl_->connections.find(s.connection);
    if (it != impl_->connections.end() && it->second.userId == userId) to.push_back(s);
  }
  if (!to.empty()) impl_->DeliverPaced(sessionId, std::move(to), json);
}

std::size_t Broker::PendingCount(std::int64_t sessionId) const {
  auto it = impl_->paced.find(sessionId);
  return it == impl_->paced.end() ? 0 : it->second.queue.size();
}

Database& Broker::db() {
  return impl_->db;
}

std::int64_t Broker::Now() const {
  return impl_->clock();
}

std::size_t Broker::SubscriberCount(std::int64_t sessionId) const {
  auto topic = impl_->topics.find(sessionId);
  return topic == impl_->topics.end() ? 0 : topic->second.size();
}

}  // namespace backend
