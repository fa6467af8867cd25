// The broker's rules, driven through fake connections: who may connect, subscribe and send,
// what subscribers receive, and that every refusal is one ERROR, a close, and nothing else.
#include "BrokerFixture.h"

namespace backend_test {
namespace {

// Joins `times` copies of text; zero or less gives an empty string. It works on whole strings, so
// a multi-byte character can be repeated without being split.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(BrokerTest, ConnectNeedsVersion12AndALiveToken) {
  SignedIn user = SignIn("919876543210");
  struct Case {
    const char* name;
    std::string frame;
    const char* error;  // nullptr: accepted
  };
  const std::string token = user.token;
  // The s suffix on the frame literals matters: it makes a std::string that keeps the final \0,
  // the byte that ends a STOMP frame. As a plain C string the literal would stop before it, and
  // the parser would go on waiting for the rest of the frame.
  const std::vector<Case> cases = {
      {"the client's frame", ConnectFrame(token), nullptr},
      {"STOMP command",
       "STOMP\naccept-version:1.2\nhost:h\nAuthorization:Bearer " + token + "\n\n\0"s, nullptr},
      {"a version list, CR LF, any case of header and scheme",
       "CONNECT\r\naccept-version:1.0, 1.1 ,1.2\r\nauthorization:bearer " + token + "  \r\n\r\n\0"s,
       nullptr},
      {"only older versions",
       "CONNECT\naccept-version:1.0,1.1\nAuthorization:Bearer " + token + "\n\n\0"s,
       "Supported protocol version is 1.2"},
      {"no version at all (STOMP 1.0)", "CONNECT\nAuthorization:Bearer " + token + "\n\n\0"s,
       "Supported protocol version is 1.2"},
      {"no Authorization", "CONNECT\naccept-version:1.2\nhost:h\n\n\0"s, "Unauthorized"},
      {"an unknown token", ConnectFrame(std::string(64, 'a')), "Unauthorized"},
      {"another scheme", "CONNECT\naccept-version:1.2\nAuthorization:Basic " + token + "\n\n\0"s,
       "Unauthorized"},
      {"the scheme alone", "CONNECT\naccept-version:1.2\nAuthorization:Bearer \n\n\0"s,
       "Unauthorized"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = Open();
    Feed(*client, c.frame);
    auto frames = client->connection.Take();
    if (!c.error) {
      // An assertion rather than an expectation, because the lines below index the first frame.
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0].command, "CONNECTED");
      EXPECT_EQ(*frames[0].Header("version"), "1.2");
      EXPECT_EQ(*frames[0].Header("heart-beat"), "0,0");
      EXPECT_FALSE(client->connection.closed);
      EXPECT_TRUE(broker().IsConnected(client->id));
    } else {
      EXPECT_EQ(ErrorMessage(frames), c.error);
      EXPECT_TRUE(client->connection.closed);
      EXPECT_FALSE(broker().IsConnected(client->id));
      // A closed connection reads nothing more, not even a good CONNECT.
      Feed(*client, ConnectFrame(token));
      EXPECT_TRUE(client->connection.Take().empty());
    }
    // Runs for refused connections as well, so Detach has to accept one that the broker has
    // already closed. For accepted ones it gives back the user's connection slot before the next
    // case.
    broker().Detach(client->id);
  }
  // Tokens are credentials, so neither an accepted nor a refused CONNECT may write this one to the
  // log.
  for (const std::string& line : logLines_) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(BrokerTest, ExpiredAndRetiredTokensAreRefused) {
  SignedIn old = SignIn("919876543210", "phone");
  // Signing in again on the same device (once a new code may be sent) retires the first token.
  now_ += 30'000;
  // The device name has to match the first sign-in, since that is what makes the new token replace
  // the old one.
  SignedIn renewed = SignIn("919876543210", "phone");
  auto retired = Open();
  Feed(*retired, ConnectFrame(old.token));
  EXPECT_EQ(ErrorMessage(retired->connection.Take()), "Unauthorized");

  auto live = Open();
  Feed(*live, ConnectFrame(renewed.token));
  EXPECT_EQ(live->connection.Take().at(0).command, "CONNECTED");

  // The LL is needed: 31 days are 2,678,400,000 ms, more than a 32-bit int can hold. The same
  // token was accepted just above, so the clock is the only thing that has changed.
  now_ += 31LL * 24 * 60 * 60 * 1000;
  auto expired = Open();
  Feed(*expired, ConnectFrame(renewed.token));
  EXPECT_EQ(ErrorMessage(expired->connection.Take()), "Unauthorized");
  EXPECT_TRUE(expired->connection.closed);
}

TEST_F(BrokerTest, FramesBeforeConnectAreRefusedAndClose) {
  SignedIn user = SignIn("919876543210");
  // The user has a seat here, so the early SUBSCRIBE and SEND are refused for coming before
  // CONNECT and not for lack of a seat.
  std::int64_t session = MakeSession({user});
  for (const std::string& first :
       {SubscribeFrame(session), SendFrameTo(MoveDestination(session), "{}"),
        "DISCONNECT\nreceipt:1\n\n\0"s}) {
    SCOPED_TRACE(first);
    auto client = Open();
    // The CONNECT right behind it in the same message must not rescue the connection.
    Feed(*client, first + ConnectFrame(user.token));
    EXPECT_EQ(ErrorMessage(client->connection.Take()), "Not connected: send CONNECT first");
    EXPECT_TRUE(client->connection.closed);
    EXPECT_FALSE(broker().IsConnected(client->id));
  }
  EXPECT_EQ(broker().SubscriberCount(session), 0u);

  // The opposite mistake: a second CONNECT on a connection that is already signed in is an error
  // too, even with the same valid token.
  auto again = Connected(user);
  Feed(*again, ConnectFrame(user.token));
  EXPECT_EQ(ErrorMessage(again->connection.Take()), "Already connected");
}

TEST_F(BrokerTest, OnlySeatedPlayersMaySubscribe) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002"), c = SignIn("919000000003");
  std::int64_t session = MakeSession({a, b});
  // Gives c a seat in a match of its own, so the stranger below is a real player, just not of this
  // session.
  std::int64_t other = MakeSession({c});
  // Marks b as having left while the seat row stays, so finding a row for the user is not enough
  // to let them subscribe.
  backend::Statement(app().db(), "UPDATE session_seats SET left_ms = 1 WHERE user_id = ?1")
      .Bind(1, b.id)
      .Run();

  auto player = Connected(a);
  // Written out by hand because SubscribeFrame has no receipt header. The session has no state
  // yet, so the RECEIPT is the only frame that comes back.
  Feed(*player, "SUBSCRIBE\nid:sub-0\ndestination:/topic/game/" + std::to_string(session) +
                    "\nreceipt:r-1\n\n\0"s);
  auto frames = player->connection.Take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, "RECEIPT");
  EXPECT_EQ(*frames[0].Header("receipt-id"), "r-1");
  EXPECT_EQ(broker().SubscriberCount(session), 1u);

  struct Case {
    const char* name;
    // A reference, so the signed-in users must outlive the table; they are locals of the same
    // test.
    const SignedIn& user;
    std::string frame;
    std::string error;
  };
  const std::string sessionText = std::to_string(session);
  // A player who left, a stranger and a missing session get the same wording, so the reply does
  // not reveal whether a session exists. In the long name, /queue/ takes 7 bytes and each repeated
  // character 2, so 28 of them make 63 bytes and a 29th would make 65; the quote stops at the
  // whole character. In the control-byte case the \0 sits inside a header and does not end the
  // frame, and both bytes are quoted as question marks.
  const std::vector<Case> cases = {
      {"a stranger", c, SubscribeFrame(session), "Not a player of session " + sessionText},
      {"a player who left", b, SubscribeFrame(session), "Not a player of session " + sessionText},
      {"no such session", a, SubscribeFrame(999), "Not a player of session 999"},
      {"no id", a, "SUBSCRIBE\ndestination:/topic/game/" + sessionText + "\n\n\0"s,
       "SUBSCRIBE needs id and destination headers"},
      {"a queue", a, "SUBSCRIBE\nid:s\ndestination:/queue/game/" + sessionText + "\n\n\0"s,
       "Unknown destination /queue/game/" + sessionText},
      {"a session that is not a number", a, "SUBSCRIBE\nid:s\ndestination:/topic/game/1x\n\n\0"s,
       "Unknown destination /topic/game/1x"},
      {"a long name, quoted up to a character boundary", a,
       "SUBSCRIBE\nid:s\ndestination:/queue/" + Repeat("\xC3\xA9", 40) + "\n\n\0"s,
       "Unknown destination /queue/" + Repeat("\xC3\xA9", 28) + "..."},
      {"control bytes, quoted as ?", a, "SUBSCRIBE\nid:s\ndestination:/q/\x01\0x\n\n\0"s,
       "Unknown destination /q/??x"},
      {"a sub-topic", a, "SUBSCRIBE\nid:s\ndestination:/topic/game/" + sessionText + "/x\n\n\0"s,
       "Unknown destination /topic/game/" + sessionText + "/x"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto client = Connected(k.user);
    Feed(*client, k.frame);
    EXPECT_EQ(ErrorMessage(client->connection.Take()), k.error);
    EXPECT_TRUE(client->connection.closed);
  }
  // The refusals touched no topic.
  EXPECT_EQ(broker().SubscriberCount(session), 1u);
  EXPECT_EQ(broker().SubscriberCount(other), 0u);
  EXPECT_FALSE(player->connection.closed);
}

TEST_F(BrokerTest, OneSubscriptionPerIdAndPerDestination) {
  SignedIn a = SignIn("919000000001");
  std::int64_t first = MakeSession({a});
  std::int64_t second = MakeSession({a});

  auto sameId = Connected(a);
  // Both frames arrive in one call. The first is accepted silently, as the session has no state
  // and no receipt was asked for, so the single ERROR belongs to the second.
  Feed(*sameId, SubscribeFrame(first, "x") + SubscribeFrame(second, "x"));
  EXPECT_EQ(ErrorMessage(sameId->connection.Take()), "Subscription id x is already in use");

  auto sameTopic = Connected(a);
  Feed(*sameTopic, SubscribeFrame(first, "x") + SubscribeFrame(first, "y"));
  EXPECT_EQ(ErrorMessage(sameTopic->connection.Take()),
            "Already subscribed to /topic/game/" + std::to_string(first));

  // The error closed both connections, so their earlier subscriptions are gone with them.
  EXPECT_EQ(broker().SubscriberCount(first), 0u);

  // One connection may follow two sessions under two ids.
  auto both = Connected(a);
  Feed(*both, SubscribeFrame(first, "x") + SubscribeFrame(second, "y"));
  EXPECT_TRUE(both->connection.Take().empty());
  EXPECT_EQ(broker().SubscriberCount(first), 1u);
  EXPECT_EQ(broker().SubscriberCount(second), 1u);
}

TEST_F(BrokerTest, ALateSubscriberStartsFromTheCurrentState) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  const std::string start = R"({"isContestStarted":true,"players":[{"name":"A"},{"name":"B"}]})";
  std::int64_t session = MakeSession({a, b}, kRelayGameId, start);
  // Made with the default empty state, so subscribing to it must bring no MESSAGE. That is why the
  // two subscriptions below yield just one frame.
  std::int64_t fresh = MakeSession({a, b});

  auto early = Connected(a);
  Feed(*early, SubscribeFrame(session, "sub-0") + SubscribeFrame(fresh, "sub-1"));
  auto frames = early->connection.Take();
  ASSERT_EQ(frames.size(), 1u) << "a session without a state sends nothing";
  const backend::StompFrame& m = frames[0];
  EXPECT_EQ(m.command, "MESSAGE");
  EXPECT_EQ(*m.Header("destination"), "/topic/game/" + std::to_string(session));
  EXPECT_EQ(*m.Header("subscription"), "sub-0");
  EXPECT_EQ(*m.Header("content-type"), "application/json");
  // The length must match the body that was stored, since a client reads that many bytes.
  EXPECT_EQ(*m.Header("content-length"), std::to_string(start.size()));
  ASSERT_NE(m.Header("message-id"), nullptr);
  EXPECT_EQ(m.body, start);

  // A state published later is what the next subscriber gets, and it is kept in the store.
  const std::string next = R"({"isContestStarted":true,"activePlayerIndex":1})";
  // Publish does two things, checked in turn: it sends to the current subscribers and it
  // overwrites state_json. The second is what lets a later subscriber catch up.
  broker().Publish(session, next);
  EXPECT_EQ(early->connection.Take().at(0).body, next);
  EXPECT_EQ(StoredState(session), next);

  auto late = Connected(b);
  Feed(*late, SubscribeFrame(session, "late"));
  frames = late->connection.Take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, next);
  EXPECT_EQ(*frames[0].Header("subscription"), "late");
  EXPECT_TRUE(early->connection.Take().empty()) << "the catch-up goes to the new subscriber only";
}

// Records the moves handed to the game logic.
class RecordingGame : public backend::SessionGame {
 public:
  struct Move {
    std::int64_t session;
    std::int64_t sender;
    std::string json;
  };
  // The broker takes ownership of the game, so the moves are kept in a vector owned by the test,
  // which can still read them afterwards.
  explicit RecordingGame(std::vector<Move>& moves) : moves_(moves) {}
  void OnMove(std::int64_t session, std::int64_t sender, std::string_view json,
              backend::BrokerContext& context) override {
    // The json parameter is only a view, so it is copied into a string that outlasts the call.
    moves_.push_back({session, sender, std::string(json)});
    // Publishes the running count, so the first move yields {"moves":1} and the test can tell the
    // game's state from the payload that was sent.
    context.Publish(session, R"({"moves":)" + std::to_string(moves_.size()) + "}");
  }

 private:
  std::vector<Move>& moves_;
};

TEST_F(BrokerTest, AMoveGoesToTheGameWithTheConnectionsUserAndItsStateToBothPlayers) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  std::vector<RecordingGame::Move> moves;
  // Registered under 4 because MakeSession installs the relay for kRelayGameId, which is 5, and
  // would replace a recorder registered there.
  broker().RegisterGame(4, std::make_unique<RecordingGame>(moves));
  std::int64_t session = MakeSession({a, b}, 4);

  auto first = Connected(a);
  auto second = Connected(b);
  Feed(*first, SubscribeFrame(session, "sub-0"));
  Feed(*second, SubscribeFrame(session, "sub-7"));

  // The payload names the other player: the sender is still the connection's user.
  const std::string payload = R"({"chessBoard":["wR"],"userId":)" + std::to_string(b.id) + "}";
  Feed(*first, "SEND\ndestination:" + MoveDestination(session) +
                   "\nreceipt:m1\ncontent-type:application/json\n\n" + payload + '\0');
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].session, session);
  // Taken from the token given at CONNECT. If the payload's userId were believed, a player could
  // move for the opponent.
  EXPECT_EQ(moves[0].sender, a.id);
  EXPECT_EQ(moves[0].json, payload);

  auto toFirst = first->connection.Take();
  auto toSecond = second->connection.Take();
  // Two frames in a fixed order: the state the move produced, then the receipt, so a receipt tells
  // the sender that the move has already been handled.
  ASSERT_EQ(toFirst.size(), 2u);
  EXPECT_EQ(toFirst[0].command, "MESSAGE") << "the sender gets the state like everyone";
  EXPECT_EQ(toFirst[0].body, R"({"moves":1})");
  EXPECT_EQ(*toFirst[0].Header("subscription"), "sub-0");
  EXPECT_EQ(toFirst[1].command, "RECEIPT");
  ASSERT_EQ(toSecond.size(), 1u);
  EXPECT_EQ(toSecond[0].body, R"({"moves":1})");
  EXPECT_EQ(*toSecond[0].Header("subscription"), "sub-7");
  // Ids differ even between two deliveries of the same state, so they identify a delivery and not
  // a state.
  EXPECT_NE(*toFirst[0].Header("message-id"), *toSecond[0].Header("message-id"));
}

TEST_F(BrokerTest, TheRelayPublishesMovesThatNameTheSenderAndDropsTheRest) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  std::int64_t session = MakeSession({a, b}, kRelayGameId);
  auto first = Connected(a);
  auto second = Connected(b);
  Feed(*first, SubscribeFrame(session));
  Feed(*second, SubscribeFrame(session));

  const std::string s = std::to_string(session);
  // The relay passes this on byte for byte and stores it as the session's state, so the
  // comparisons below use the same string.
  const std::string mine = R"({"sessionId":)" + s + R"(,"userId":)" + std::to_string(a.id) +
                           R"(,"position":4,"symbol":"O"})";
  Feed(*first, SendFrameTo(MoveDestination(session), mine));
  EXPECT_EQ(first->connection.Take().at(0).body, mine);
  EXPECT_EQ(second->connection.Take().at(0).body, mine);
  EXPECT_EQ(StoredState(session), mine);

  // One fault each: the other player's id, the right id as text instead of a number, a different
  // session, and a body that is not JSON. Leaving the fields out is no fault, as a body with only
  // a position is relayed in a later test.
  const std::vector<std::string> dropped = {
      R"({"sessionId":)" + s + R"(,"userId":)" + std::to_string(b.id) + "}",
      R"({"userId":")" + std::to_string(a.id) + R"("})",
      R"({"sessionId":)" + std::to_string(session + 1) + "}",
      "not json",
  };
  for (const std::string& body : dropped) {
    SCOPED_TRACE(body);
    Feed(*first, SendFrameTo(MoveDestination(session), body));
    EXPECT_TRUE(first->connection.Take().empty());
    EXPECT_TRUE(second->connection.Take().empty());
    EXPECT_FALSE(first->connection.closed) << "a refused move keeps the channel";
  }
  // A dropped move must not reach the store either, or the next subscriber would be sent it.
  EXPECT_EQ(StoredState(session), mine);
  EXPECT_TRUE(Logged("dropped"));
}

TEST_F(BrokerTest, SendsOutsideTheMoveDestinationOfOnesOwnSessionAreRefused) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002"), c = SignIn("919000000003");
  std::int64_t session = MakeSession({a, b});
  std::int64_t theirs = MakeSession({c});
  const std::string s = std::to_string(session);
  struct Case {
    const char* name;
    std::string frame;
    std::string error;
  };
  // The sender has a seat in `session`, so the refusals of the topic and the other paths come from
  // the destination alone. Only the case aimed at c's match fails on the seat.
  const std::vector<Case> cases = {
      {"to the topic itself", SendFrameTo("/topic/game/" + s, "{}"),
       "Only the server publishes to /topic destinations"},
      {"to another topic", SendFrameTo("/topic/anything", "{}"),
       "Only the server publishes to /topic destinations"},
      {"another session's moves", SendFrameTo(MoveDestination(theirs), "{}"),
       "Not a player of session " + std::to_string(theirs)},
      {"another app path", SendFrameTo("/app/game/" + s + "/chat", "{}"),
       "Unknown destination /app/game/" + s + "/chat"},
      {"no session number", SendFrameTo("/app/game//move", "{}"),
       "Unknown destination /app/game//move"},
      {"no destination", "SEND\n\n{}\0"s, "SEND needs a destination header"},
  };
  // The opponent listens throughout, so anything a refused SEND published by mistake would show up
  // here.
  auto watcher = Connected(b);
  Feed(*watcher, SubscribeFrame(session));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto client = Connected(a);
    Feed(*client, k.frame);
    EXPECT_EQ(ErrorMessage(client->connection.Take()), k.error);
    EXPECT_TRUE(client->connection.closed);
  }
  EXPECT_TRUE(watcher->connection.Take().empty()) << "nothing was published";
  EXPECT_EQ(StoredState(session), "");
}

TEST_F(BrokerTest, UnsubscribeAndDisconnectLeaveTheTopic) {
  SignedIn a = SignIn("919000000001");
  std::int64_t session = MakeSession({a});
  auto client = Connected(a);
  Feed(*client, SubscribeFrame(session, "s1"));
  // Two frames in one string, the first with a receipt and the second without. The second names an
  // id that no longer exists, which must cause neither an ERROR nor a close.
  Feed(*client, "UNSUBSCRIBE\nid:s1\nreceipt:u\n\n\0UNSUBSCRIBE\nid:s1\n\n\0"s);
  EXPECT_EQ(broker().SubscriberCount(session), 0u);
  auto frames = client->connection.Take();
  ASSERT_EQ(frames.size(), 1u) << "a second unsubscribe is harmless";
  EXPECT_EQ(*frames[0].Header("receipt-id"), "u");
  // Nobody is subscribed now, yet the state is still stored; the subscription below receives it.
  broker().Publish(session, "{}");
  EXPECT_TRUE(client->connection.Take().empty());

  // The state published meanwhile comes first, then the receipt, then the close.
  Feed(*client, SubscribeFrame(session, "s2") + "DISCONNECT\nreceipt:bye\n\n\0"s);
  frames = client->connection.Take();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].body, "{}");
  EXPECT_EQ(frames[1].command, "RECEIPT");
  EXPECT_EQ(*frames[1].Header("receipt-id"), "bye");
  EXPECT_TRUE(client->connection.closed);
  EXPECT_EQ(broker().SubscriberCount(session), 0u);
}

TEST_F(BrokerTest, ASocketThatEndsMidFrameLosesTheFrameAndItsSubscriptions) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  std::int64_t session = MakeSession({a, b});
  auto leaving = Connected(a);
  auto staying = Connected(b);
  Feed(*leaving, SubscribeFrame(session));
  Feed(*staying, SubscribeFrame(session));
  // The body names neither user nor session, so the relay would pass it on if it were complete.
  // Nothing arriving therefore means that the frame was never finished.
  std::string move = SendFrameTo(MoveDestination(session), R"({"position":1})");
  // Cuts off the last three bytes, 1, } and the closing \0, so the parser is left in the middle of
  // the body.
  Feed(*leaving, move.substr(0, move.size() - 3));
  broker().Detach(leaving->id);
  broker().Detach(leaving->id);  // the transport may report the end twice

  EXPECT_EQ(broker().SubscriberCount(session), 1u);
  EXPECT_TRUE(staying->connection.Take().empty()) << "the partial move was not relayed";
  broker().Publish(session, R"({"after":1})");
  EXPECT_TRUE(leaving->connection.Take().empty());
  EXPECT_EQ(staying->connection.Take().at(0).body, R"({"after":1})");
  // Bytes for a connection that is gone are ignored.
  Feed(*leaving, move.substr(move.size() - 3));
  EXPECT_TRUE(staying->connection.Take().empty());
}

TEST_F(BrokerTest, BadFramesAndCommandsGetOneErrorAndClose) {
  SignedIn a = SignIn("919000000001");
  std::int64_t session = MakeSession({a});
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  // Both size cases are refused before the frame is complete. The body case only announces 70000
  // bytes, over the 65536 allowed, and sends none. The header case sends 9000 characters, over
  // 8192, with no line end. The bad escape reaches the broker as a backslash and a t, which STOMP
  // 1.2 does not define.
  const std::vector<Case> cases = {
      {"a header without a colon", "SEND\nnonsense\n\n\0"s, "Malformed frame header"},
      {"a bad escape", "SEND\ndestination:a\\tb\n\n\0"s, "Invalid escape sequence in a header"},
      {"a body over 64 KiB", "SEND\ncontent-length:70000\n\n", "Frame body too large"},
      {"headers over 8 KiB", "SEND\nx:" + std::string(9000, 'x'), "Frame headers too large"},
      {"an unknown command", "FLY\n\n\0"s, "Unknown command FLY"},
      {"acknowledgements", "ACK\nid:1\n\n\0"s, "ACK is not supported"},
      {"transactions", "BEGIN\ntransaction:t\n\n\0"s, "BEGIN is not supported"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto client = Connected(a);
    // The SUBSCRIBE ahead of the bad bytes is valid and takes effect first, so the zero count
    // below comes from the close and not from a subscription that never happened.
    Feed(*client, SubscribeFrame(session) + k.bytes);
    EXPECT_EQ(ErrorMessage(client->connection.Take()), k.error);
    EXPECT_TRUE(client->connection.closed);
    EXPECT_EQ(broker().SubscriberCount(session), 0u) << "closing dropped the subscription";
  }
}

TEST_F(BrokerTest, AFrameSplitAcrossMessagesCountsOnceAndJoinedFramesAllCount) {
  SignedIn a = SignIn("919000000001");
  std::int64_t session = MakeSession({a});
  auto client = Open();
  std::string connect = ConnectFrame(a.token);
  // Seven bytes at a time splits the command, the headers and the token; substr shortens the last
  // piece by itself.
  for (std::size_t at = 0; at < connect.size(); at += 7) Feed(*client, connect.substr(at, 7));
  ASSERT_EQ(client->connection.Take().at(0).command, "CONNECTED");

  // Line ends between frames are allowed by STOMP and must be skipped. The one MESSAGE proves that
  // both frames counted: without the subscription the move would have reached nobody.
  Feed(*client, "\n" + SubscribeFrame(session) + "\n\n" +
                    SendFrameTo(MoveDestination(session), R"({"position":3})") + "\r\n");
  auto frames = client->connection.Take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, R"({"position":3})");
}

class FailingGame : public backend::SessionGame {
 public:
  // Throws on any move, to stand for a fault inside game code that the broker has to contain.
  void OnMove(std::int64_t, std::int64_t, std::string_view, backend::BrokerContext&) override {
    throw std::runtime_error("board store unreadable");
  }
};

TEST_F(BrokerTest, AFaultInGameLogicEndsOnlyTheSendersConnection) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  broker().RegisterGame(2, std::make_unique<FailingGame>());
  std::int64_t session = MakeSession({a, b}, 2);
  std::int64_t noLogic = MakeSession({a}, 3);
  // A null game leaves id 3 without logic. The session can still be created, and the gap is only
  // noticed when a move is sent.
  broker().RegisterGame(3, nullptr);
  auto sender = Connected(a);
  auto other = Connected(b);
  Feed(*other, SubscribeFrame(session));
  Feed(*sender, SendFrameTo(MoveDestination(session), "{}"));
  // The client gets a general text, while the exception's own message goes to the log, as checked
  // below.
  EXPECT_EQ(ErrorMessage(sender->connection.Take()), "Internal server error");
  EXPECT_TRUE(sender->connection.closed);
  EXPECT_FALSE(other->connection.closed);
  EXPECT_TRUE(Logged("board store unreadable"));

  // The failed connection stays closed, but its user may connect again at once.
  auto again = Connected(a);
  Feed(*again, SendFrameTo(MoveDestination(noLogic), "{}"));
  EXPECT_EQ(ErrorMessage(again->connection.Take()), "This game cannot be played online");
}

}  // namespace
}  // namespace backend_test
