// The contest flow on the back end: joining (money, seats, the start), leaving before and after
// the start, the ranked result and who may read it, and what the broker's subscribers see.
#include <functional>

#include "backend/broker/BrokerFixture.h"
// The rules frame for games (MatchGame) is internal to the back end's library.
#include "Sessions.h"

namespace backend_test {
namespace {

// The players of a state as (name, userId) pairs.
std::vector<std::pair<std::string, std::int64_t>> Names(const Json& state) {
  // The list keeps the order of the state's players array, so comparing it with an expected list
  // checks who sits in which seat as well as who is present.
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const Json& p : state["players"])
    out.emplace_back(p["name"].get<std::string>(), p["userId"].get<std::int64_t>());
  return out;
}

// Keys come out in the object's own iteration order. The expected lists in these tests are not
// alphabetical (sessionId before isContestStarted), so they hold only while Json keeps insertion
// order, and they pin the order of fields as well as their presence.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The JSON bodies of the MESSAGE frames among `frames`.
std::vector<Json> Messages(const std::vector<backend::StompFrame>& frames) {
  // Frames of other kinds are skipped, so an empty result does not prove that nothing was sent.
  // Tests that need complete silence check Take() itself for emptiness.
  std::vector<Json> out;
  for (const backend::StompFrame& f : frames)
    if (f.command == "MESSAGE") out.push_back(Json::parse(f.body));
  return out;
}

// Wraps the contest endpoints as calls made by one signed-in user, so a test reads as a sequence
// of joins, quits and result reads. The helpers keep no state of their own: the session id
// returned by a join is what the test passes on to Subscribed, Quit and Result.
class SessionsTest : public BrokerTest {
 protected:
  // The first contest of the game with that many seats.
  std::int64_t ContestOf(int gameId, int size, const SignedIn& asker) {
    Reply r = Send("GET", "games/" + std::to_string(gameId) + "/contests", "", asker.token);
    Json list = r.data()["contestsList"];
    for (const Json& c : list)
      if (c["contestSize"] == size) return c["contestId"].get<std::int64_t>();
    // ADD_FAILURE is used because the fatal ASSERT macros cannot be used in a function that
    // returns a value. The test carries on with id 0, and the recorded failure explains whatever
    // fails next.
    ADD_FAILURE() << "no contest of size " << size << " for game " << gameId;
    return 0;
  }

  // The user id travels in the body as a string, next to the token that identifies the caller.
  // Both come from the same user here; a test of a mismatch has to build the request by hand.
  Reply Join(const SignedIn& u, std::int64_t contest) {
    return Send("POST", "contests/" + std::to_string(contest) + "/join",
                Body({{"userId", std::to_string(u.id)}}), u.token);
  }
  Reply Quit(const SignedIn& u, std::int64_t session) {
    return Send("POST", "game-results/game/" + std::to_string(session) + "/quit",
                Body({{"userId", std::to_string(u.id)}}), u.token);
  }
  Reply Result(const SignedIn& u, std::int64_t session) {
    return Send("GET", "game-results/session/" + std::to_string(session), "", u.token);
  }
  // A reply whose data has no sessionId gives 0, which the tests treat as no session, so a refused
  // join shows up as a failed comparison of ids.
  static std::int64_t SessionOf(const Reply& r) {
    return r.data().value("sessionId", std::int64_t{0});
  }

  // The newest transaction rows of a user, newest first.
  Json Rows(const SignedIn& u) {
    return Send("GET", "wallet/transactions?userId=" + std::to_string(u.id), "", u.token)
        .data()["transactionHistory"];
  }

  // A connection subscribed to the session, its first frames (the current state) taken.
  std::unique_ptr<Client> Subscribed(const SignedIn& u, std::int64_t session,
                                     std::vector<Json>* first = nullptr) {
    // Taking the frames empties the connection's list, so a later Take() returns only what arrived
    // after the subscription. Without this, the counts of published states in the tests would be
    // off by the initial one.
    auto client = Connected(u);
    Feed(*client, SubscribeFrame(session));
    std::vector<Json> got = Messages(client->connection.Take());
    if (first) *first = got;
    return client;
  }

  // The digit n completes the phone number, so n must stay between 0 and 9 to keep its length. The
  // tests expect User(1) to be called Player0001, User(2) Player0002 and so on. Each call is a new
  // sign-in, so a test calls it once for each n and keeps the result.
  SignedIn User(int n) { return SignIn("91900000000" + std::to_string(n)); }
};

TEST_F(SessionsTest, JoinChecksTheBalanceAndDebitsTheEntryFeeOnce) {
  // Set before the sign-in, so that the new account starts from this bonus and not from the 100.00
  // that the other tests count on.
  settings_.welcomeBonusPaise = 1200;  // 12.00: one Quick Duel (5.00), not a Classic (10.00) too
  SignedIn a = User(1);
  std::int64_t quick = ContestOf(1, 2, a);
  Reply joined = Join(a, quick);
  ASSERT_TRUE(joined.status()) << joined.message();
  std::int64_t session = SessionOf(joined);
  EXPECT_GT(session, 0);
  EXPECT_EQ(joined.data()["isContestStarted"], false);
  // Pins the whole reply: an added, missing or reordered field fails here.
  EXPECT_EQ(Keys(joined.data()), (std::vector<std::string>{"sessionId", "isContestStarted"}));
  // 12.00 less the fee of 5.00 leaves 7.00. Money arrives as a double, hence the tolerance in
  // place of an exact comparison.
  EXPECT_NEAR(Balance(a), 7.0, 1e-9);
  Json rows = Rows(a);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]["title"], "Contest joined");
  EXPECT_EQ(rows[0]["gameId"], 1);
  EXPECT_EQ(rows[0]["amount"], "-5.00");

  // Joining again (a retry, a second tap) answers the same session and takes nothing more.
  Reply again = Join(a, quick);
  ASSERT_TRUE(again.status()) << again.message();
  EXPECT_EQ(SessionOf(again), session);
  EXPECT_NEAR(Balance(a), 7.0, 1e-9);
  // The row count is compared as well as the balance, because a debit followed by an equal refund
  // would leave the balance at 7.00 but add rows.
  EXPECT_EQ(Rows(a).size(), rows.size());

  // Relies on the classic contest having the id right after the quick one. ContestOf cannot find
  // it, since it returns the first contest with two seats.
  std::int64_t classic = quick + 1;  // "Classic Duel", 10.00
  Reply refused = Join(a, classic);
  // A refusal on the rules of the contest is an HTTP 200 with a false status and a message. HTTP
  // error codes are kept for requests that are wrong in themselves, as the next test shows.
  EXPECT_EQ(refused.http, 200);
  EXPECT_FALSE(refused.status());
  EXPECT_EQ(refused.message(), "Insufficient balance");
  EXPECT_NEAR(Balance(a), 7.0, 1e-9);
  EXPECT_EQ(Rows(a).size(), rows.size());
}

TEST_F(SessionsTest, JoinRefusesWhatItCannotServe) {
  SignedIn a = User(1), b = User(2);
  std::int64_t quick = ContestOf(1, 2, a);
  // The three kinds of bad request below differ by code: another user's id gives 403, a body
  // without an id gives 400, and an unknown token gives 401. An unknown contest is told by
  // message.
  EXPECT_EQ(Join(a, 999).message(), "Contest not found");
  // Another user's id in the body, or none.
  EXPECT_EQ(Send("POST", "contests/" + std::to_string(quick) + "/join",
                 Body({{"userId", std::to_string(b.id)}}), a.token)
                .http,
            403);
  EXPECT_EQ(Send("POST", "contests/" + std::to_string(quick) + "/join", "{}", a.token).http, 400);
  EXPECT_EQ(Send("POST", "contests/" + std::to_string(quick) + "/join",
                 Body({{"userId", std::to_string(a.id)}}), "bad-token")
                .http,
            401);
  // One check after all the refused joins covers them together: had one of them taken a fee, the
  // starting 100.00 would be lower.
  EXPECT_NEAR(Balance(a), 100.0, 1e-9);
  // No join has succeeded in this test, so no session exists yet and even id 1 is unknown.
  EXPECT_EQ(Send("GET", "game-results/session/1", "", a.token).message(), "Match not found");
}

TEST_F(SessionsTest, PlayersAreSeatedTogetherUntilTheContestIsFull) {
  SignedIn a = User(1), b = User(2), c = User(3);
  std::int64_t duel = ContestOf(1, 2, a);
  std::int64_t first = SessionOf(Join(a, duel));

  std::vector<Json> seen;
  // Subscribed before the second join, so that the state published by that join is still to come
  // and can be counted separately from the waiting state.
  auto watcher = Subscribed(a, first, &seen);
  ASSERT_EQ(seen.size(), 1u) << "the waiting state is the current state";
  EXPECT_EQ(seen[0]["isContestStarted"], false);
  EXPECT_EQ(Names(seen[0]),
            (std::vector<std::pair<std::string, std::int64_t>>{{"Player0001", a.id}}));

  Reply second = Join(b, duel);
  EXPECT_EQ(SessionOf(second), first);
  EXPECT_EQ(second.data()["isContestStarted"], true);
  // No tick is needed: the join that fills the contest has published the started state by the time
  // its reply is back. A quit that leaves the match running differs, as its state waits for the
  // broker's tick.
  std::vector<Json> start = Messages(watcher->connection.Take());
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0]["isContestStarted"], true);
  EXPECT_EQ(Names(start[0]), (std::vector<std::pair<std::string, std::int64_t>>{
                                 {"Player0001", a.id}, {"Player0002", b.id}}));

  // The full session takes nobody else: the third player waits in a new one.
  std::int64_t third = SessionOf(Join(c, duel));
  EXPECT_GT(third, first);
  // The third player's new session has a waiting state of its own, which must not reach a
  // subscriber of the first session.
  EXPECT_TRUE(watcher->connection.Take().empty());
}

TEST_F(SessionsTest, TheFillingJoinPublishesEachGamesInitialState) {
  // The two families of state order their fields differently: activePlayerIndex comes before the
  // two contest flags here and after them in the board games' list below. Since Keys compares
  // order, the lists cannot be merged.
  const std::vector<std::string> twoSeatKeys = {
      "sessionId", "activePlayerIndex", "isContestStarted", "isContestCompleted", "players"};
  const std::vector<std::string> boardKeys = {"sessionId",
                                              "isContestStarted",
                                              "isContestCompleted",
                                              "activePlayerIndex",
                                              "numberOfStepsToMove",
                                              "playerKatiIndexToMove",
                                              "updateCount",
                                              "isJustRemovePlayer",
                                              "isJustSkipCountUpdate",
                                              "isJustUpdateDiceData",
                                              "players"};
  const std::vector<std::string> twoSeatPlayer = {"name", "userId", "score", "userSkipCount",
                                                  "isUserLeaveTheContest"};
  const std::vector<std::string> boardPlayer = {"name",
                                                "userId",
                                                "score",
                                                "playerSkipCount",
                                                "isPlayerLeaveTheContest",
                                                "isRichedAllKatiToHome",
                                                "playerKatisCurrentLocation",
                                                "position",
                                                "playerUpdateCount"};
  // One row is one contest to fill. A token count above zero marks a board game and selects which
  // key lists and which extra checks apply.
  struct Case {
    int gameId;
    int size;
    const char* board;  // "" for none
    int tokens;         // board games only
  };
  const Case cases[] = {{1, 2, "ticTacToeBoard", 0},
                        {4, 2, "chessBoard", 0},
                        {5, 2, "", 0},
                        {3, 2, "", 4},
                        {3, 4, "", 4},
                        {2, 2, "", 2},
                        {2, 4, "", 2}};
  // The same four accounts serve all the cases. Users 1 and 2 play in each of them and pay seven
  // entry fees out of one starting balance, so further rows must stay within what is left.
  std::vector<SignedIn> users;
  for (int n = 1; n <= 4; ++n) users.push_back(User(n));
  for (const Case& k : cases) {
    SCOPED_TRACE("game " + std::to_string(k.gameId) + ", " + std::to_string(k.size) + " seats");
    std::int64_t contest = ContestOf(k.gameId, k.size, users[0]);
    std::int64_t session = 0;
    // Joining in the order of users fixes the seats: the user at index n gets seat n, which the
    // check of the players' ids below depends on. The session kept is that of the last join, the
    // one that starts the match.
    for (int n = 0; n < k.size; ++n)
      session = SessionOf(Join(users[static_cast<std::size_t>(n)], contest));
    ASSERT_GT(session, 0);

    // Every player's new subscription starts from the started state.
    for (int n = 0; n < k.size; ++n) {
      std::vector<Json> first;
      auto client = Subscribed(users[static_cast<std::size_t>(n)], session, &first);
      ASSERT_EQ(first.size(), 1u);
      const Json& s = first[0];
      EXPECT_EQ(s["sessionId"], session);
      EXPECT_EQ(s["isContestStarted"], true);
      EXPECT_EQ(s["isContestCompleted"], false);
      EXPECT_EQ(s["activePlayerIndex"], 0);
      ASSERT_EQ(s["players"].size(), static_cast<std::size_t>(k.size));
      for (std::size_t p = 0; p < users.size() && p < static_cast<std::size_t>(k.size); ++p)
        EXPECT_EQ(s["players"][p]["userId"], users[p].id);
      bool boardGame = k.tokens > 0;
      std::vector<std::string> keys = boardGame ? boardKeys : twoSeatKeys;
      // Inserting before the last element puts the board just ahead of "players". For game 1 the
      // list ends isContestCompleted, ticTacToeBoard, players.
      if (*k.board) keys.insert(keys.end() - 1, k.board);
      EXPECT_EQ(Keys(s), keys);
      EXPECT_EQ(Keys(s["players"][0]), boardGame ? boardPlayer : twoSeatPlayer);
      if (boardGame) {
        // The count starts below zero, so an update that adds one to it, as the dice roll in a
        // later test does, carries 0.
        EXPECT_EQ(s["updateCount"], -1);
        EXPECT_EQ(s["playerKatiIndexToMove"], 1);
        // Each token starts at location 0, so four tokens give [0,0,0,0] and two give [0,0]. Seat
        // 1 is looked at because a fault that sets up only the first seat would not show on seat
        // 0.
        EXPECT_EQ(s["players"][1]["playerKatisCurrentLocation"],
                  Json(std::vector<int>(static_cast<std::size_t>(k.tokens), 0)));
      }
      if (k.gameId == 1) {
        EXPECT_EQ(s["ticTacToeBoard"], Json(std::vector<std::string>(9, "")));
      }
      if (k.gameId == 4) {
        // The squares run row by row from White's back row, so the index is 8 * row + column. The
        // kings share column 4: 4 is row 0 and 60 is 8 * 7 + 4. Likewise 12 is row 1, 52 is row 6,
        // and 30 is row 3, column 6, which is empty at the start.
        const Json& b = s["chessBoard"];
        ASSERT_EQ(b.size(), 64u);
        EXPECT_EQ(b[0], "RookW");
        EXPECT_EQ(b[3], "QueenW");
        EXPECT_EQ(b[4], "KingW");
        EXPECT_EQ(b[12], "PawnW");
        EXPECT_EQ(b[30], "");
        EXPECT_EQ(b[52], "PawnB");
        EXPECT_EQ(b[60], "KingB");
        EXPECT_EQ(b[63], "RookB");
      }
    }
  }
}

TEST_F(SessionsTest, QuitBeforeTheStartRefundsAndPublishesThePlayersLeft) {
  SignedIn a = User(1), b = User(2), c = User(3);
  std::int64_t four = ContestOf(3, 4, a);  // Ludo Classic Four, 10.00
  std::int64_t session = SessionOf(Join(a, four));
  // Fatal if it fails, since the rest of the test assumes that both players wait in the same
  // session.
  ASSERT_EQ(SessionOf(Join(b, four)), session);
  auto watcher = Subscribed(b, session);
  EXPECT_NEAR(Balance(a), 90.0, 1e-9);

  Reply quit = Quit(a, session);
  ASSERT_TRUE(quit.status()) << quit.message();
  EXPECT_EQ(quit.data()["type"], "refund");
  // Giving up a seat before the start is a refund and not a forfeit, so the flag stays false. The
  // quit after the start in the next test sets it and refunds 0.
  EXPECT_EQ(quit.data()["isLeaveMatch"], false);
  EXPECT_NEAR(quit.data()["refundAmount"].get<double>(), 10.0, 1e-9);
  EXPECT_NEAR(Balance(a), 100.0, 1e-9);
  Json rows = Rows(a);
  EXPECT_EQ(rows[0]["title"], "Entry fee refunded");
  EXPECT_EQ(rows[0]["amount"], "+10.00");
  EXPECT_EQ(rows[0]["gameId"], 3);

  // The quitter has its reply before the players left hear of it, from the broker's next tick.
  EXPECT_TRUE(watcher->connection.Take().empty());
  broker().Tick();
  std::vector<Json> seen = Messages(watcher->connection.Take());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["isContestStarted"], false);
  EXPECT_EQ(Names(seen[0]),
            (std::vector<std::pair<std::string, std::int64_t>>{{"Player0002", b.id}}));

  // The seat is gone: no second refund, no subscription, and the next joiner takes it.
  EXPECT_EQ(Quit(a, session).message(), "You are not in this match");
  EXPECT_NEAR(Balance(a), 100.0, 1e-9);
  // A new connection is opened so that the refusal is tested on a fresh subscription by someone
  // who has left.
  auto gone = Connected(a);
  Feed(*gone, SubscribeFrame(session));
  EXPECT_EQ(ErrorMessage(gone->connection.Take()),
            "Not a player of session " + std::to_string(session));
  EXPECT_EQ(SessionOf(Join(c, four)), session);
  // No tick here either: a join publishes at once, even when it does not fill the contest. The
  // newcomer appears ahead of Player0002, in the place the quitter had.
  seen = Messages(watcher->connection.Take());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(Names(seen[0]), (std::vector<std::pair<std::string, std::int64_t>>{
                                {"Player0003", c.id}, {"Player0002", b.id}}));

  // Rejoining after leaving pays again, and leaving again refunds exactly that.
  ASSERT_EQ(SessionOf(Join(a, four)), session);
  EXPECT_NEAR(Balance(a), 90.0, 1e-9);
  ASSERT_TRUE(Quit(a, session).status());
  // Two fees of 10.00 paid and two refunded bring the balance back to 100.00.
  EXPECT_NEAR(Balance(a), 100.0, 1e-9);
}

// A subscriber that, when the completed state reaches it, reads what the store says by then.
class CheckingConnection : public FakeConnection {
 public:
  // Called from inside SendFrame, so it runs while the broker is still publishing and sees the
  // database as it is at that moment. May be left empty, in which case frames are only recorded.
  std::function<void(const Json&)> onState;
  // The base class records the frame first, and the last recorded frame is then examined. Other
  // kinds of frame, such as the reply to CONNECT, do not reach the callback.
  void SendFrame(std::string text) override {
    FakeConnection::SendFrame(std::move(text));
    if (!frames.empty() && frames.back().command == "MESSAGE" && onState)
      onState(Json::parse(frames.back().body));
  }
};

TEST_F(SessionsTest, QuitAfterTheStartCompletesTheMatchForTheOtherPlayer) {
  SignedIn a = User(1), b = User(2);
  std::int64_t duel = ContestOf(1, 2, a);  // Quick Duel: 5.00 each, 9.00 to the winner
  std::int64_t session = SessionOf(Join(a, duel));
  Join(b, duel);

  // Attached by hand, because Subscribed offers no way to supply this connection type. It lives on
  // the stack and is passed by reference, hence the Detach at the end of the test.
  CheckingConnection watcher;
  auto id = broker().Attach(watcher);
  // Both frames go in one call: the broker has to split the text and handle the connect before the
  // subscription.
  broker().Receive(id, ConnectFrame(b.token) + SubscribeFrame(session));
  std::size_t resultsWhenPublished = 0;
  bool sawCompleted = false;
  // Set after the subscription, so the state sent on subscribing does not pass through it. The
  // captured locals must outlive the connection's use of the callback.
  watcher.onState = [&](const Json& state) {
    if (!state.value("isContestCompleted", false)) return;
    sawCompleted = true;
    backend::Statement q(app().db(), "SELECT COUNT(*) FROM session_results WHERE session_id = ?1");
    q.Bind(1, session).Step();
    resultsWhenPublished = static_cast<std::size_t>(q.Int(0));
  };
  // Drops the frames of connecting and subscribing, so that the count of one message below is that
  // of the quit alone.
  watcher.frames.clear();

  Reply quit = Quit(a, session);
  ASSERT_TRUE(quit.status()) << quit.message();
  EXPECT_EQ(quit.data()["isLeaveMatch"], true);
  EXPECT_EQ(quit.data()["refundAmount"], 0.0);
  EXPECT_TRUE(sawCompleted);
  // Two rows, one for each player. A client that asks for the result as soon as it sees the
  // completed state must therefore find it.
  EXPECT_EQ(resultsWhenPublished, 2u) << "the result is recorded before the state goes out";

  std::vector<Json> seen = Messages(watcher.frames);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["isContestCompleted"], true);
  EXPECT_EQ(seen[0]["players"][0]["isUserLeaveTheContest"], true);
  EXPECT_EQ(seen[0]["players"][1]["isUserLeaveTheContest"], false);

  // No refund for the leaver; the prize for the winner, with its row.
  EXPECT_NEAR(Balance(a), 95.0, 1e-9);
  // 100.00 less the fee of 5.00 plus the prize of 9.00 is 104.00. The leaver has only paid, which
  // gives 95.00.
  EXPECT_NEAR(Balance(b), 104.0, 1e-9);
  Json rows = Rows(b);
  EXPECT_EQ(rows[0]["title"], "Contest won");
  EXPECT_EQ(rows[0]["amount"], "+9.00");

  // The leaver reads the same result as the winner, in the same order: rows are sorted by rank and
  // not by seat, so the second seat comes first.
  for (const SignedIn* reader : {&a, &b}) {
    Reply r = Result(*reader, session);
    ASSERT_TRUE(r.status()) << r.message();
    Json result = r.data()["result"];
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(Keys(result[0]), (std::vector<std::string>{"score", "rank", "userId", "prize",
                                                         "isLeaveMatch", "name"}));
    EXPECT_EQ(result[0]["userId"], b.id);
    EXPECT_EQ(result[0]["rank"], 1);
    EXPECT_NEAR(result[0]["prize"].get<double>(), 9.0, 1e-9);
    EXPECT_EQ(result[0]["isLeaveMatch"], false);
    EXPECT_EQ(result[0]["name"], "Player0002");
    EXPECT_EQ(result[1]["userId"], a.id);
    EXPECT_EQ(result[1]["rank"], 2);
    EXPECT_EQ(result[1]["prize"], 0.0);
    EXPECT_EQ(result[1]["isLeaveMatch"], true);
  }

  // Quitting an ended match changes nothing and is no failure.
  Reply late = Quit(b, session);
  EXPECT_TRUE(late.status());
  EXPECT_NEAR(Balance(b), 104.0, 1e-9);
  broker().Detach(id);
}

TEST_F(SessionsTest, AFourPlayerMatchGoesOnUntilOnePlayerIsLeft) {
  std::vector<SignedIn> u;
  for (int n = 1; n <= 4; ++n) u.push_back(User(n));
  std::int64_t four = ContestOf(3, 4, u[0]);  // 10.00 each; 28.00 and 8.00 for ranks 1 and 2
  std::int64_t session = 0;
  // Seats follow the order of joining, so u[0] holds seat 0 and is on move when the match starts.
  for (const SignedIn& s : u) session = SessionOf(Join(s, four));
  auto watcher = Subscribed(u[3], session);

  // The first seat, on move, leaves: the turn passes on and the board games are told.
  ASSERT_TRUE(Quit(u[0], session).status());
  broker().Tick();
  std::vector<Json> seen = Messages(watcher->connection.Take());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["isContestCompleted"], false);
  EXPECT_EQ(seen[0]["isJustRemovePlayer"], true);
  EXPECT_EQ(seen[0]["activePlayerIndex"], 1);
  EXPECT_EQ(seen[0]["players"][0]["isPlayerLeaveTheContest"], true);
  // While the match goes on, a player is told to wait and gets no partial ranking.
  EXPECT_EQ(Result(u[1], session).message(), "The result is not ready yet");

  // The clock moves between the quits so that each has a time of its own. The ranking of the
  // leavers depends on who left later, and equal times would not show that order.
  now_ += 1000;
  ASSERT_TRUE(Quit(u[1], session).status());
  broker().Tick();
  now_ += 1000;
  ASSERT_TRUE(Quit(u[2], session).status());
  broker().Tick();
  seen = Messages(watcher->connection.Take());
  // One message for each of the two quits since the last Take(). The first leaves two players in
  // the match, and the second leaves one and completes it.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1]["isContestCompleted"], true);

  Reply r = Result(u[0], session);  // a leaver is still a player of the session
  ASSERT_TRUE(r.status()) << r.message();
  Json result = r.data()["result"];
  ASSERT_EQ(result.size(), 4u);
  // The last one standing wins; whoever held out longer ranks better.
  const std::int64_t order[] = {u[3].id, u[2].id, u[1].id, u[0].id};
  const double prizes[] = {28.0, 8.0, 0.0, 0.0};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(result[i]["userId"], order[i]);
    EXPECT_EQ(result[i]["rank"], i + 1);
    EXPECT_NEAR(result[i]["prize"].get<double>(), prizes[i], 1e-9);
    // Ranks 2 to 4 all left, and still rank 2 earns its prize: leaving does not forfeit a paid
    // rank.
    EXPECT_EQ(result[i]["isLeaveMatch"], i > 0);
  }
  EXPECT_NEAR(Balance(u[3]), 118.0, 1e-9);
  // 100.00 - 10.00 + 8.00 = 98.00 for rank 2, and 100.00 - 10.00 + 28.00 = 118.00 for the winner.
  EXPECT_NEAR(Balance(u[2]), 98.0, 1e-9);
}

TEST_F(SessionsTest, OnlyTheSessionsPlayersReadItsResult) {
  SignedIn a = User(1), b = User(2), stranger = User(3), early = User(4);
  std::int64_t duel = ContestOf(1, 2, a);
  // This session loses its only player before the others arrive, and it stays open: the next two
  // joins are seated in it, which the assertion on the id confirms.
  std::int64_t session = SessionOf(Join(early, duel));
  ASSERT_TRUE(Quit(early, session).status());  // gave the seat up before the start
  Join(a, duel);
  ASSERT_EQ(SessionOf(Join(b, duel)), session);
  ASSERT_TRUE(Quit(b, session).status());

  EXPECT_TRUE(Result(a, session).status());
  EXPECT_EQ(Result(stranger, session).http, 403);
  // Having once held a seat is not enough. A quit before the start ends the right to read the
  // result, while a quit after it does not, as the four-player test shows.
  EXPECT_EQ(Result(early, session).http, 403);
  EXPECT_EQ(Quit(stranger, session).message(), "You are not in this match");
  EXPECT_EQ(Quit(a, 0).message(), "Match not found");
}

// A game whose rule is a counter: each move counts one more for the sender; the third wins
// (and scores the point), and a move {"draw":true} ends the match with everyone first.
class CountingGame : public backend::MatchGame {
 public:
  // Shows the kinds of verdict a game can return. The state is changed in place, so it must be
  // final before a verdict that publishes or completes is returned, while a dropped move returns
  // before touching it.
  Verdict ApplyMove(const Move& move, Json& state) override {
    if (move.payload.contains("bad")) return Verdict::Dropped("a bad move");
    if (move.payload.contains("draw")) {
      std::vector<backend::Placing> all;
      // Everyone is placed at rank 1, which is what makes the frame treat them as tied.
      for (const backend::SessionPlayer& p : move.players) all.push_back({p.userId, 1, 0, false});
      return Verdict::Ranked(all);
    }
    Json& count = state["players"][static_cast<std::size_t>(move.senderSeat)]["moves"];
    // The first access creates "moves" as null, since the initial state has no such field. The
    // type check turns that null into 1, and later moves add one to the number.
    count = count.is_number_integer() ? count.get<int>() + 1 : 1;
    if (count != 3) return Verdict::Published();
    state["players"][static_cast<std::size_t>(move.senderSeat)]["score"] = 1;
    return Verdict::Won(move.senderUserId);
  }
};

TEST_F(SessionsTest, GameRulesPublishAndCompleteThroughTheMatchFrame) {
  broker().RegisterGame(1, std::make_unique<CountingGame>());
  SignedIn a = User(1), b = User(2);
  std::int64_t duel = ContestOf(1, 2, a);
  std::int64_t session = SessionOf(Join(a, duel));
  auto pa = Subscribed(a, session);

  // Before the start there is no match to move in.
  Feed(*pa, SendFrameTo(MoveDestination(session), "{}"));
  EXPECT_TRUE(Messages(pa->connection.Take()).empty());
  EXPECT_TRUE(Logged("the match is waiting"));

  Join(b, duel);
  auto pb = Subscribed(b, session);
  // Clears the started state that the second join published, so that only the effects of moves are
  // counted from here.
  pa->connection.Take();
  // Four ways to be refused: text that is not JSON, JSON that is not an object, a move the game's
  // own rules drop, and a user id that is not the sender's.
  for (const char* bad : {"not json", "[1]", R"({"bad":1})", R"({"userId":1234})"}) {
    SCOPED_TRACE(bad);
    Feed(*pb, SendFrameTo(MoveDestination(session), bad));
    EXPECT_TRUE(pb->connection.Take().empty());
    EXPECT_FALSE(pb->connection.closed) << "a refused move keeps the channel";
  }
  Feed(*pb, SendFrameTo(MoveDestination(session), "{}"));
  std::vector<Json> seen = Messages(pa->connection.Take());
  ASSERT_EQ(seen.size(), 1u);
  // The count is 1 and not more, which also shows that none of the four refused moves reached the
  // counter.
  EXPECT_EQ(seen[0]["players"][1]["moves"], 1);

  Feed(*pb, SendFrameTo(MoveDestination(session), "{}"));
  Feed(*pb, SendFrameTo(MoveDestination(session), "{}"));
  seen = Messages(pa->connection.Take());
  // The second and third accepted moves publish one state each. The third wins, so its state is
  // the completed one, and no separate message announces the end.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1]["isContestCompleted"], true);
  Json result = Result(a, session).data()["result"];
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0]["userId"], b.id);
  EXPECT_EQ(result[0]["score"], 1);
  EXPECT_EQ(result[1]["score"], 0);
  EXPECT_NEAR(Balance(b), 104.0, 1e-9);

  // A finished match takes no more moves.
  Feed(*pb, SendFrameTo(MoveDestination(session), "{}"));
  EXPECT_TRUE(Messages(pa->connection.Take()).empty());
  EXPECT_TRUE(Logged("the match is completed"));
}

TEST_F(SessionsTest, TiedPlayersShareThePrizes) {
  broker().RegisterGame(1, std::make_unique<CountingGame>());
  SignedIn a = User(1), b = User(2);
  std::int64_t duel = ContestOf(1, 2, a);
  std::int64_t session = SessionOf(Join(a, duel));
  Join(b, duel);
  auto pa = Subscribed(a, session);
  Feed(*pa, SendFrameTo(MoveDestination(session), R"({"draw":true})"));
  Json result = Result(a, session).data()["result"];
  ASSERT_EQ(result.size(), 2u);
  for (const Json& row : result) {
    EXPECT_EQ(row["rank"], 1);
    // The prizes of the tied ranks are pooled and split: 9.00 for rank 1 and nothing for rank 2
    // give (9.00 + 0.00) / 2 = 4.50 each. Each balance is then 100.00 - 5.00 + 4.50 = 99.50.
    EXPECT_NEAR(row["prize"].get<double>(), 4.5, 1e-9);
  }
  EXPECT_NEAR(Balance(a), 99.5, 1e-9);
  EXPECT_NEAR(Balance(b), 99.5, 1e-9);
}

// A move the way each game's client sends it, from `u` in `session`.
std::string MoveOf(int gameId, const SignedIn& u, std::int64_t session) {
  Json move = {{"sessionId", session}, {"userId", u.id}};
  if (gameId == 1) {
    move["position"] = 0;
    move["symbol"] = "O";
  }
  // Ludo's client wraps its move in an envelope with an action name, so the user id sits one level
  // deeper than in the other games. Game 5 sends the bare object.
  if (gameId == 3) move = {{"action", "ludoUpdate"}, {"data", move}};
  return move.dump();
}

TEST_F(SessionsTest, AMoveOutsideThePlayChangesNothingInAnyGame) {
  // Tic-tac-toe and Ludo have their rules here; pool relays its moves.
  // Signed in once: a second code for the same number within 30 s is refused.
  SignedIn a = User(1), b = User(2);
  for (int gameId : {1, 5, 3}) {
    SCOPED_TRACE("game " + std::to_string(gameId));
    std::int64_t contest = ContestOf(gameId, 2, a);
    std::int64_t session = SessionOf(Join(a, contest));
    auto pa = Subscribed(a, session);

    // Before the start.
    const std::string waiting = StoredState(session);
    // Cleared in each round, since a line logged for an earlier game would otherwise satisfy the
    // check below.
    logLines_.clear();
    Feed(*pa, SendFrameTo(MoveDestination(session), MoveOf(gameId, a, session)));
    EXPECT_TRUE(Messages(pa->connection.Take()).empty());
    EXPECT_FALSE(pa->connection.closed);
    EXPECT_EQ(StoredState(session), waiting);
    EXPECT_TRUE(Logged("the match is waiting"));

    // After the end: a leaves, b wins; b's late move and a's move change neither the stored
    // state nor the result.
    Join(b, contest);
    auto pb = Subscribed(b, session);
    ASSERT_TRUE(Quit(a, session).status());
    pa->connection.Take();
    pb->connection.Take();
    const std::string completed = StoredState(session);
    const Json result = Result(b, session).data();
    ASSERT_EQ(result["result"].size(), 2u);
    logLines_.clear();
    Feed(*pb, SendFrameTo(MoveDestination(session), MoveOf(gameId, b, session)));
    EXPECT_TRUE(Messages(pb->connection.Take()).empty());
    EXPECT_FALSE(pb->connection.closed);
    EXPECT_TRUE(Logged("the match is completed"));
    Feed(*pa, SendFrameTo(MoveDestination(session), MoveOf(gameId, a, session)));
    // The two late moves fail in different ways. The winner still belongs to the session, so the
    // move is dropped with a log line. The leaver no longer counts as a player for sending, and
    // gets an error frame.
    EXPECT_EQ(ErrorMessage(pa->connection.Take()),
              "Not a player of session " + std::to_string(session));
    EXPECT_TRUE(Messages(pb->connection.Take()).empty());
    // Compared as stored text, so even a rewrite that changes only the form of the state would
    // fail.
    EXPECT_EQ(StoredState(session), completed);
    EXPECT_EQ(Result(b, session).data(), result);
  }
}

TEST_F(SessionsTest, APlayerWhoLeftAMatchThatGoesOnCannotMoveInIt) {
  std::vector<SignedIn> u;
  for (int n = 1; n <= 4; ++n) u.push_back(User(n));
  std::int64_t four = ContestOf(3, 4, u[0]);
  std::int64_t session = 0;
  for (const SignedIn& s : u) session = SessionOf(Join(s, four));
  auto gone = Subscribed(u[0], session);
  auto staying = Subscribed(u[1], session);
  ASSERT_TRUE(Quit(u[0], session).status());
  broker().Tick();
  gone->connection.Take();
  staying->connection.Take();
  // Taken after the tick, so that it already includes the quit and any later difference comes from
  // a move.
  const std::string before = StoredState(session);

  Feed(*gone, SendFrameTo(MoveDestination(session), MoveOf(3, u[0], session)));
  EXPECT_EQ(ErrorMessage(gone->connection.Take()),
            "Not a player of session " + std::to_string(session));
  EXPECT_TRUE(staying->connection.Take().empty());
  EXPECT_EQ(StoredState(session), before);

  // The others play on: the turn went to the next seat, whose roll is taken once the gap after
  // the quit's broadcast has passed.
  Json roll = Json::parse(before);
  EXPECT_EQ(roll["activePlayerIndex"], 1);
  roll["isJustSkipCountUpdate"] = false;
  roll["isJustUpdateDiceData"] = true;
  // Ludo's client sends the whole state back, so the roll is built from the stored one: the flag
  // left by the quit's state is cleared, the dice flag is set, and the count goes up by one to
  // mark a newer state.
  roll["updateCount"] = roll["updateCount"].get<int>() + 1;
  Feed(*staying, SendFrameTo(MoveDestination(session),
                             Json({{"action", "ludoUpdate"}, {"data", roll}}).dump()));
  // The move has been fed but is held back, because it came too soon after the last broadcast. It
  // takes both the advance of the clock and a tick to send it out.
  now_ += 300;
  broker().Tick();
  std::vector<Json> seen = Messages(staying->connection.Take());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["isJustUpdateDiceData"], true);
}

TEST_F(SessionsTest, AScoreARelayedStateClaimsDoesNotReachTheResult) {
  SignedIn a = User(1), b = User(2);
  std::int64_t duel = ContestOf(5, 2, a);  // pool: its moves are relayed
  std::int64_t session = SessionOf(Join(a, duel));
  Join(b, duel);
  auto pa = Subscribed(a, session);
  Json forged = Json::parse(StoredState(session));
  forged["players"][0]["score"] = 999999;
  forged["players"][1]["score"] = -7;
  Feed(*pa, SendFrameTo(MoveDestination(session), forged.dump()));
  // Confirms the premise: if the relay had cleaned the scores, the zeros expected in the result
  // would prove nothing.
  ASSERT_EQ(Json::parse(StoredState(session)), forged) << "the relay publishes it as sent";

  ASSERT_TRUE(Quit(b, session).status());
  Json result = Result(a, session).data()["result"];
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0]["userId"], a.id);
  // Both scores are recorded as 0, although the stored state claimed 999999 and -7. The rank comes
  // from the other player's quit and not from the scores.
  EXPECT_EQ(result[0]["score"], 0);
  EXPECT_EQ(result[1]["score"], 0);
}

TEST_F(SessionsTest, AQuitAfterARelayedStateThatNamesOthersStillTellsWhoLeft) {
  SignedIn a = User(1), b = User(2);
  std::int64_t duel = ContestOf(5, 2, a);
  std::int64_t session = SessionOf(Join(a, duel));
  Join(b, duel);
  auto pa = Subscribed(a, session);
  // A screen that has not learnt the seats sends its set-up records, whose user ids name
  // nobody seated here.
  Json setUp = Json::parse(StoredState(session));
  setUp["players"][0]["userId"] = 901;
  setUp["players"][1]["userId"] = 902;
  Feed(*pa, SendFrameTo(MoveDestination(session), setUp.dump()));
  // Discards the relayed state, so that the single message expected below is the one of the quit.
  pa->connection.Take();

  ASSERT_TRUE(Quit(b, session).status());
  std::vector<Json> seen = Messages(pa->connection.Take());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["isContestCompleted"], true);
  // The foreign ids 901 and 902 are gone: the quit writes the seated players back into the state.
  // Without that, no record would match the leaver's id and the flag below could not be set on the
  // right seat.
  EXPECT_EQ(Names(seen[0]), (std::vector<std::pair<std::string, std::int64_t>>{
                                {"Player0001", a.id}, {"Player0002", b.id}}));
  EXPECT_EQ(seen[0]["players"][0]["isUserLeaveTheContest"], false);
  EXPECT_EQ(seen[0]["players"][1]["isUserLeaveTheContest"], true);
  // The repaired state is also the stored one, so a new subscriber would see the same as those
  // present at the quit.
  EXPECT_EQ(Json::parse(StoredState(session)), seen[0]);
}

// Rules that score whatever the move says: a fault the result must not pass on.
class CredulousGame : public backend::MatchGame {
 public:
  Verdict ApplyMove(const Move& move, Json& state) override {
    // Copies the value with whatever JSON type it has, so text, fractions and negative numbers all
    // reach the state, and the limits have to be applied when the result is recorded.
    state["players"][static_cast<std::size_t>(move.senderSeat)]["score"] = move.payload["points"];
    return Verdict::Won(move.senderUserId);
  }
};

TEST_F(SessionsTest, RecordedScoresAreWholeNumbersWithinTheGamesRange) {
  broker().RegisterGame(1, std::make_unique<CredulousGame>());  // tic-tac-toe: 0 to 1
  SignedIn a = User(1), b = User(2);
  std::int64_t duel = ContestOf(1, 2, a);
  // Pairs of the claimed points and the recorded score. Whole numbers are clamped to the range: 7
  // becomes 1 and -2 becomes 0. Values that are not whole numbers count as 0, so 1.5 is not
  // rounded and the text "1" is not converted.
  const std::pair<Json, int> cases[] = {{7, 1}, {-2, 0}, {1.5, 0}, {"1", 0}, {1, 1}};
  for (const auto& [points, recorded] : cases) {
    SCOPED_TRACE(points.dump());
    // Each case needs a new session, as the previous one ended with its first move. The same two
    // accounts suffice: the winner gains 4.00 a round, and the loser pays five fees of 5.00 out of
    // 100.00.
    std::int64_t session = SessionOf(Join(a, duel));
    ASSERT_EQ(SessionOf(Join(b, duel)), session);
    auto pa = Subscribed(a, session);
    Feed(*pa, SendFrameTo(MoveDestination(session), Json({{"points", points}}).dump()));
    Json result = Result(a, session).data()["result"];
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0]["userId"], a.id);
    EXPECT_EQ(result[0]["score"], recorded);
  }
}

}  // namespace
}  // namespace backend_test
