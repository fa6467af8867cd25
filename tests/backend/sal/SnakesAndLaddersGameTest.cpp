// The stand-in's snakes-and-ladders session: players who joined a contest over REST send whole
// match states over the broker; the stand-in checks each against its own copy of the board and
// its rules, rolls the dice itself, paces what it sends, strikes turns that run out and records
// the ranked result.
#include <memory>
#include <string>
#include <vector>

#include "SnakesAndLaddersGame.h"
#include "backend/broker/FourSeatMatchFixture.h"

namespace backend_test {
namespace {

using Sal = backend::SnakesAndLaddersGame;

class SnakesAndLaddersGameTest : public FourSeatMatchTest {
 protected:
  SnakesAndLaddersGameTest()
      : FourSeatMatchTest({Sal::kGameId, "salUpdate", &backend::TestOptions::salStart,
                           [](backend::Die die) -> std::unique_ptr<backend::SessionGame> {
                             return std::make_unique<Sal>(std::move(die));
                           }}) {}

  // What a token standing on `cell` has earned: its cell, 69 home.
  static int Worth(int cell) { return cell == 49 ? 69 : cell; }

  // `state` with seat `seat`'s tokens on `at`, scored as they stand.
  static Json Placed(Json state, int seat, const std::vector<int>& at) {
    Json& p = state["players"][static_cast<std::size_t>(seat)];
    p["playerKatisCurrentLocation"] = at;
    p["score"] = p["position"] = Worth(at[0]) + Worth(at[1]);
    return state;
  }

  // Stores `state` as a fresh turn of `seat` (as after a strike: nothing to replay), to roll.
  void StoreTurn(Json state, int seat) {
    state["activePlayerIndex"] = seat;
    state["isJustSkipCountUpdate"] = true;
    state["isJustUpdateDiceData"] = false;
    Store(state);
    Later();
    Drain();
  }
};

TEST_F(SnakesAndLaddersGameTest, TheMatchStartsWithTheFirstSeatToRollAndTheStandInsDie) {
  Start(2);
  const Json initial = Stored();
  EXPECT_EQ(initial["isContestStarted"], true);
  EXPECT_EQ(initial["isContestCompleted"], false);
  EXPECT_EQ(initial["activePlayerIndex"], 0);
  EXPECT_EQ(initial["numberOfStepsToMove"], 0);
  EXPECT_EQ(initial["playerKatiIndexToMove"], 1);
  EXPECT_EQ(initial["updateCount"], -1);
  for (int seat : {0, 1}) {
    EXPECT_EQ(Tokens(initial, seat), (std::vector<int>{0, 0}));
    EXPECT_EQ(initial["players"][static_cast<std::size_t>(seat)]["userId"],
              users[static_cast<std::size_t>(seat)].id);
  }

  // The phone says 3; the stand-in rolls 5, and both phones get its roll.
  rolls.push_back(5);
  SendState(0, RollOf(initial));
  std::vector<Json> toA = States(*clients[0]), toB = States(*clients[1]);
  ASSERT_EQ(toA.size(), 1u);
  ASSERT_EQ(toB, toA);
  EXPECT_EQ(toA[0]["numberOfStepsToMove"], 5);
  EXPECT_EQ(toA[0]["updateCount"], 0);
  EXPECT_EQ(toA[0]["isJustUpdateDiceData"], true);

  // Token 1 walks to the ladder's foot on 5 and climbs to 19; a late subscriber starts from the
  // newest state.
  Json chose = Choose(0, toA[0], 1);
  auto late = Connected(users[1]);
  Feed(*late, SubscribeFrame(session, "late"));
  EXPECT_EQ(States(*late), std::vector<Json>{chose});
  Json walked = Placed(chose, 0, {19, 0});
  walked["activePlayerIndex"] = 1;
  Json next = Roll(1, walked, 2);
  EXPECT_EQ(Tokens(next, 0), (std::vector<int>{19, 0}));
  EXPECT_EQ(next["players"][0]["score"], 19);
}

TEST_F(SnakesAndLaddersGameTest, EachWalkIsTakenOnlyAsTheBoardPlaysIt) {
  Start(2);
  struct Case {
    const char* what;
    std::vector<int> mine, theirs;  // the first seat's tokens and the second's
    int die, token;
    std::vector<int> mineAfter, theirsAfter;
    int onMove;  // who rolls next
  } cases[] = {
      {"out of the base with a 1", {0, 0}, {0, 0}, 1, 1, {1, 0}, {0, 0}, 1},
      {"a six keeps the turn", {0, 0}, {0, 0}, 6, 1, {6, 0}, {0, 0}, 0},
      {"the ladder on 5", {0, 0}, {0, 0}, 5, 1, {19, 0}, {0, 0}, 1},
      {"the ladder on 13", {10, 0}, {0, 0}, 3, 1, {27, 0}, {0, 0}, 1},
      {"the snake on 17", {12, 0}, {0, 0}, 5, 1, {3, 0}, {0, 0}, 1},
      {"the ladder on 31, its top not tested again", {26, 0}, {0, 0}, 5, 1, {44, 0}, {0, 0}, 1},
      {"the snake on 37", {0, 33}, {0, 0}, 4, 2, {0, 22}, {0, 0}, 1},
      {"the snake on 47", {0, 43}, {0, 0}, 4, 2, {0, 25}, {0, 0}, 1},
      {"home with the bonus", {44, 10}, {0, 0}, 5, 1, {49, 10}, {0, 0}, 1},
      {"a capture takes the token's points and keeps the turn",
       {10, 0},
       {14, 30},
       4,
       1,
       {14, 0},
       {0, 30},
       0},
      {"a capture at a ladder's top", {3, 0}, {19, 0}, 2, 1, {19, 0}, {0, 0}, 0},
      {"a capture at a snake's tail", {12, 0}, {3, 0}, 5, 1, {3, 0}, {0, 0}, 0},
      {"two tokens of the other seat only share", {10, 0}, {14, 14}, 4, 1, {14, 0}, {14, 14}, 1},
      {"the mover's other token makes three", {10, 14}, {14, 0}, 4, 1, {14, 14}, {14, 0}, 1},
      {"two of the mover's own share", {10, 14}, {0, 0}, 4, 1, {14, 14}, {0, 0}, 1},
      {"the last cell is shared, never a capture", {45, 0}, {49, 3}, 4, 1, {49, 0}, {49, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreTurn(Placed(Placed(Stored(), 0, c.mine), 1, c.theirs), 0);
    Json chose = Choose(0, Roll(0, Stored(), c.die), c.token);
    Later();

    // A phone that only walked the cells (no jump, bonus or capture) is refused.
    Json walkedOnly = Placed(Placed(chose, 0, c.mine), 1, c.theirs);
    Json& moved = walkedOnly["players"][0];
    moved["playerKatisCurrentLocation"][static_cast<std::size_t>(c.token - 1)] =
        c.mine[static_cast<std::size_t>(c.token - 1)] + c.die;
    moved["score"] = moved["position"] = moved["score"].get<int>() + c.die;
    walkedOnly["activePlayerIndex"] = c.die == 6 ? 0 : 1;
    Json played = Placed(Placed(chose, 0, c.mineAfter), 1, c.theirsAfter);
    played["activePlayerIndex"] = c.onMove;
    if (walkedOnly != played) {
      SendState(walkedOnly["activePlayerIndex"].get<int>(), RollOf(walkedOnly));
      EXPECT_TRUE(Logged("refused"));
      EXPECT_EQ(Stored(), chose);
      Later();
    }
    Json next = Roll(c.onMove, played, 1);
    EXPECT_EQ(Tokens(next, 0), c.mineAfter);
    EXPECT_EQ(Tokens(next, 1), c.theirsAfter);
  }
}

TEST_F(SnakesAndLaddersGameTest, FourSeatsSkipAPlayerWhoLeftWhoseTokensCountAsInBase) {
  Start(4);
  Quit(2);
  Later();
  Json s = Placed(Placed(Stored(), 0, {10, 0}), 2, {14, 0});
  ASSERT_EQ(s["players"][2]["isPlayerLeaveTheContest"], true);
  StoreTurn(s, 0);

  // The walk onto the leaver's token captures nothing and hands the turn to the second seat.
  Json chose = Choose(0, Roll(0, Stored(), 4), 1);
  Json walked = Placed(chose, 0, {14, 0});
  walked["activePlayerIndex"] = 1;
  Json capturedGone = Placed(walked, 2, {0, 0});
  SendState(1, RollOf(capturedGone));
  EXPECT_TRUE(Logged("the roll changes more than the die"));
  Later();
  Json second = Choose(1, Roll(1, walked, 2), 2);

  // Its walk passes the turn over the seat that left to the fourth, and then round to the first.
  Json fourth = Placed(second, 1, {0, 2});
  fourth["activePlayerIndex"] = 3;
  Json chose4 = Choose(3, Roll(3, fourth, 3), 1);
  Json first = Placed(chose4, 3, {3, 0});
  first["activePlayerIndex"] = 0;
  EXPECT_EQ(Roll(0, first, 1)["activePlayerIndex"], 0);
}

TEST_F(SnakesAndLaddersGameTest, ARefusedStateGoesBackUnchangedToItsSenderAlone) {
  // Every seat's tokens on 49 and 10: a five moves token 2 only.
  Start(2, {49, 10});
  const Json rolled = Roll(0, Stored(), 5);
  Drain();
  Later();

  // Token 1 is home and cannot move; token 2 can make the five.
  std::vector<Refusal> cases = CommonRefusals(rolled, 2, 1, 49);
  Json fourTokens = ChoiceOf(rolled, 2);
  fourTokens["players"][0]["playerKatisCurrentLocation"] = {49, 10, 0, 0};
  Json badDie = ChoiceOf(rolled, 2);
  badDie["numberOfStepsToMove"] = 9;
  cases.push_back({"four tokens", 0, fourTokens});
  cases.push_back({"a die outside 1 to 6", 0, badDie});
  ExpectRefused(cases, rolled);
  Json ludo = {{"action", "ludoUpdate"}, {"data", ChoiceOf(rolled, 2)}};
  // Another game's update.
  Feed(*clients[0], SendFrameTo(MoveDestination(session), ludo.dump()));
  EXPECT_EQ(States(*clients[0]), std::vector<Json>{rolled});
  EXPECT_FALSE(clients[0]->connection.closed);
  Later();

  // The legal choice is still taken after all that.
  EXPECT_EQ(Choose(0, rolled, 2)["playerKatiIndexToMove"], 2);
}

TEST_F(SnakesAndLaddersGameTest, ARollNoTokenCanPlayPassesTheTurnWithADieOfOne) {
  Start(2, {49, 46});
  Json rolled = Roll(0, Stored(), 4);  // 49 cannot move; 46 + 4 would pass the last cell
  Later();
  SendState(0, ChoiceOf(rolled, 1));
  EXPECT_TRUE(Logged("a token choice while none is due"));
  EXPECT_EQ(ExpectTheTurnPassed(rolled, 3)["updateCount"], 1);
}

TEST_F(SnakesAndLaddersGameTest, MessagesGoOutTheGapApartAndAQuitAfterItsReply) {
  Start(2);
  rolls.push_back(2);
  SendState(0, RollOf(Stored()));  // goes out at once
  const Json rolled = Stored();
  SendState(0, ChoiceOf(rolled, 1));  // accepted and stored at once, sent later
  const Json chose = Stored();
  EXPECT_EQ(chose["playerKatiIndexToMove"], 1);
  EXPECT_EQ(States(*clients[1]), std::vector<Json>{rolled});
  Later(kGap - 1);
  EXPECT_TRUE(States(*clients[1]).empty());
  Later(1);
  EXPECT_EQ(States(*clients[1]), std::vector<Json>{chose});

  // Long after: the quit's broadcast still waits for the tick after its reply. The other player
  // of two wins.
  now_ += 10'000;
  Drain();
  Quit(1);
  EXPECT_EQ(States(*clients[0]), std::vector<Json>{});
  broker().Tick();
  std::vector<Json> last = States(*clients[0]);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0]["isContestCompleted"], true);
  EXPECT_EQ(last[0]["players"][1]["isPlayerLeaveTheContest"], true);
  auto result = Result();
  EXPECT_EQ(result[users[0].id].rank, 1);
  EXPECT_TRUE(result[users[1].id].left);
}

TEST_F(SnakesAndLaddersGameTest, AQuitBeforeTheStartRefundsAndTellsTheOthersAfterTheReply) {
  users = {SignIn("919000000001"), SignIn("919000000002")};
  contest = ContestOf(4);
  for (const SignedIn& u : users) {
    Reply joined = Send("POST", "contests/" + std::to_string(contest) + "/join",
                        Body({{"userId", std::to_string(u.id)}}), u.token);
    ASSERT_TRUE(joined.status()) << joined.message();
    session = joined.data()["sessionId"].get<std::int64_t>();
  }
  clients.push_back(Connected(users[1]));
  Feed(*clients[0], SubscribeFrame(session));
  std::vector<Json> waiting = States(*clients[0]);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0]["isContestStarted"], false);
  ASSERT_EQ(waiting[0]["players"].size(), 2u);
  EXPECT_EQ(Tokens(waiting[0], 1), (std::vector<int>{0, 0}));

  const double before = Balance(users[0]);
  Reply quit = Send("POST", "game-results/game/" + std::to_string(session) + "/quit",
                    Body({{"userId", std::to_string(users[0].id)}}), users[0].token);
  ASSERT_TRUE(quit.status()) << quit.message();
  EXPECT_EQ(quit.data()["type"], "refund");
  EXPECT_NEAR(Balance(users[0]), before + 10.0, 1e-9);
  EXPECT_TRUE(States(*clients[0]).empty());
  broker().Tick();
  std::vector<Json> left = States(*clients[0]);
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(left[0]["players"].size(), 1u);
  EXPECT_EQ(left[0]["players"][0]["userId"], users[1].id);
}

TEST_F(SnakesAndLaddersGameTest, TheFirstFinishCompletesTheMatchWithItsRankedResultAndPrizes) {
  // Four players with tokens on 49 and 45: the first seat's four brings its last token home.
  Start(4, {49, 45});
  std::vector<double> balances;
  for (const SignedIn& u : users) balances.push_back(Balance(u));
  Json chose = Choose(0, Roll(0, Stored(), 4), 2);
  Later();
  SendState(0, RollOf(chose));
  EXPECT_TRUE(Logged("a roll while no roll is due"));
  Later();
  Drain();

  Json finish = chose;
  Json& winner = finish["players"][0];
  winner["playerKatisCurrentLocation"] = {49, 49};
  winner["score"] = 138;
  winner["position"] = 138;  // without the finisher's bonus
  winner["isRichedAllKatiToHome"] = true;
  finish["isContestCompleted"] = true;
  SendState(1, finish);
  EXPECT_TRUE(Logged("the finish is not the walk's outcome"));
  Later();
  Drain();
  winner["position"] = 138 + 4000;
  SendState(2, finish);  // every phone walks it and sends the finish; the first one counts
  std::vector<Json> seen = States(*clients[1]);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["isContestCompleted"], true);
  EXPECT_EQ(seen[0]["players"][0]["position"], 4138);
  auto result = Result();  // recorded by the time the state is out
  Later();
  Drain();
  SendState(0, finish);
  EXPECT_TRUE(Logged("the match is completed"));
  Later();
  EXPECT_TRUE(States(*clients[0]).empty());

  // Four Player Climb: 10.00 each, 28.00 and 8.00 for ranks 1 and 2; the three others tie
  // second (114 each) and share ranks 2 to 4: 8.00 in whole paise.
  EXPECT_EQ(result[users[0].id].score, 138);
  EXPECT_NEAR(result[users[0].id].prize, 28.0, 1e-9);
  EXPECT_NEAR(ExpectOthersTiedSecond(result, balances, 114), 36.0, 1e-9);
  EXPECT_NEAR(result[users[1].id].prize, 2.68, 1e-9);
}

TEST_F(SnakesAndLaddersGameTest, ATurnThatRunsOutIsStruckKeepingItsRollAndTheThirdEndsTheMatch) {
  Start(2);
  Json struck = FirstStrikeAtTheDeadline();

  // A roll starts no new turn: it runs out with the die still to play.
  Json rolled = Roll(0, struck, 3);
  Later(Sal::kTurnDeadlineMs - 2 * kGap);
  Drain();
  Later(kGap);
  std::vector<Json> again = States(*clients[1]);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]["players"][0]["playerSkipCount"], 2);
  EXPECT_EQ(again[0]["isJustUpdateDiceData"], true);
  EXPECT_EQ(again[0]["numberOfStepsToMove"], 3);
  EXPECT_EQ(rolled["updateCount"], again[0]["updateCount"]);
  SendState(0, RollOf(again[0]));
  EXPECT_TRUE(Logged("a roll while no roll is due"));

  ExpectThirdStrikeFromThePhoneEndsTheMatch(again[0], 18.0);
}

}  // namespace
}  // namespace backend_test
