// The stand-in's Ludo session: players who joined a contest over REST send whole match states
// over the broker; the stand-in checks each against its own copy of the rules, rolls the dice
// itself, paces what it sends, strikes turns that run out and records the ranked result.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "LudoGame.h"
#include "backend/broker/FourSeatMatchFixture.h"

namespace backend_test {
namespace {

class LudoGameTest : public FourSeatMatchTest {
 protected:
  LudoGameTest()
      : FourSeatMatchTest({backend::LudoGame::kGameId, "ludoUpdate",
                           &backend::TestOptions::ludoStart,
                           [](backend::Die die) -> std::unique_ptr<backend::SessionGame> {
                             return std::make_unique<backend::LudoGame>(std::move(die));
                           }}) {}
};

TEST_F(LudoGameTest, TheMatchStartsWithTheFirstSeatToRollAndTheStandInsDie) {
  Start(2);
  const Json initial = Stored();
  EXPECT_EQ(initial["isContestStarted"], true);
  EXPECT_EQ(initial["activePlayerIndex"], 0);
  EXPECT_EQ(initial["numberOfStepsToMove"], 0);
  EXPECT_EQ(initial["playerKatiIndexToMove"], 1);
  EXPECT_EQ(initial["updateCount"], -1);
  for (int seat : {0, 1}) EXPECT_EQ(Tokens(initial, seat), (std::vector<int>{0, 0, 0, 0}));

  // The phone says 3; the stand-in rolls 6, and both phones get its roll.
  rolls.push_back(6);
  SendState(0, RollOf(initial));
  std::vector<Json> toA = States(*clients[0]), toB = States(*clients[1]);
  ASSERT_EQ(toA.size(), 1u);
  ASSERT_EQ(toB, toA);
  EXPECT_EQ(toA[0]["numberOfStepsToMove"], 6);
  EXPECT_EQ(toA[0]["updateCount"], 0);
  EXPECT_EQ(toA[0]["isJustUpdateDiceData"], true);
  EXPECT_EQ(Stored(), toA[0]);

  // A six takes token 2 out of base and gives another roll, which the same seat makes.
  Json chose = Choose(0, toA[0], 2);
  EXPECT_EQ(chose["playerKatiIndexToMove"], 2);
  EXPECT_EQ(chose["isJustUpdateDiceData"], false);
  Json out = chose;
  out["players"][0]["playerKatisCurrentLocation"][1] = 1;  // the walk the phones replay
  Json again = Roll(0, out, 4);
  EXPECT_EQ(again["numberOfStepsToMove"], 4);
  EXPECT_EQ(again["activePlayerIndex"], 0);
  EXPECT_EQ(Tokens(again, 0), (std::vector<int>{0, 1, 0, 0}));

  // A four walks it on and hands the turn over; a late subscriber starts from the newest state.
  Json walked = Choose(0, again, 2);
  auto late = Connected(users[1]);
  Feed(*late, SubscribeFrame(session, "late"));
  std::vector<Json> first = States(*late);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], walked);
  walked["players"][0]["playerKatisCurrentLocation"][1] = 5;
  walked["players"][0]["score"] = 4;
  walked["players"][0]["position"] = 4;
  walked["activePlayerIndex"] = 1;
  Json second = Roll(1, walked, 2);
  EXPECT_EQ(second["activePlayerIndex"], 1);
  EXPECT_EQ(second["players"][0]["score"], 4);
}

TEST_F(LudoGameTest, ARefusedStateGoesBackUnchangedToItsSenderAlone) {
  // Token 1 of each seat stands on 55, the rest in base: a six moves tokens 2-4 only.
  Start(2, {55, 0, 0, 0});
  const Json rolled = Roll(0, Stored(), 6);
  Drain();
  Later();  // nothing sent for a while: a refusal goes out at once

  // Token 1 cannot make the six (55 + 6 passes home); token 2 can leave the base.
  ExpectRefused(CommonRefusals(rolled, 2, 1, 57), rolled);
  // A body that is not a Ludo update at all.
  Feed(*clients[0], SendFrameTo(MoveDestination(session), R"({"action":"move"})"));
  Later();
  EXPECT_EQ(States(*clients[0]), std::vector<Json>{rolled});
  EXPECT_FALSE(clients[0]->connection.closed);

  // The legal choice is still taken after all that.
  EXPECT_EQ(Choose(0, rolled, 3)["playerKatiIndexToMove"], 3);
}

TEST_F(LudoGameTest, MessagesOfAMatchGoOutAtLeastTheGapApartInOrder) {
  Start(2);
  Json initial = Stored();
  rolls.push_back(6);
  SendState(0, RollOf(initial));  // goes out at once
  const Json rolled = Stored();
  SendState(0, ChoiceOf(rolled, 1));  // accepted and stored at once, sent later
  const Json chose = Stored();
  EXPECT_EQ(chose["playerKatiIndexToMove"], 1);
  EXPECT_EQ(States(*clients[1]), std::vector<Json>{rolled});
  Later(kGap - 1);
  EXPECT_TRUE(States(*clients[1]).empty());
  EXPECT_EQ(broker().PendingCount(session), 1u);
  Later(1);
  EXPECT_EQ(States(*clients[1]), std::vector<Json>{chose});
  EXPECT_EQ(States(*clients[0]), (std::vector<Json>{rolled, chose}));
  // A quit's broadcast over REST waits its turn the same way.
  ASSERT_TRUE(Send("POST", "game-results/game/" + std::to_string(session) + "/quit",
                   Body({{"userId", std::to_string(users[1].id)}}), users[1].token)
                  .status());
  EXPECT_TRUE(States(*clients[0]).empty());
  Later();
  std::vector<Json> last = States(*clients[0]);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0]["isContestCompleted"], true);
}

TEST_F(LudoGameTest, ARollNoTokenCanPlayPassesTheTurn) {
  Start(2);
  Json rolled = Roll(0, Stored(), 4);  // every token in base: nothing moves on a four
  Json next = ExpectTheTurnPassed(rolled, 2);
  EXPECT_EQ(next["numberOfStepsToMove"], 2);
  EXPECT_EQ(next["updateCount"], 1);
}

TEST_F(LudoGameTest, ACaptureSendsTheTokenHomeWithItsPointsAndKeepsTheTurn) {
  Start(2);
  // Seat 0's token 1 on its 7; seat 1's token 1 on its 36, which is the first seat's 10 and
  // not a safe square; seat 1's token 2 on its 35, the safe square 9 of the first seat.
  Json s = Stored();
  s["players"][0]["playerKatisCurrentLocation"] = {7, 0, 0, 0};
  s["players"][0]["score"] = s["players"][0]["position"] = 6;
  s["players"][1]["playerKatisCurrentLocation"] = {36, 35, 0, 0};
  s["players"][1]["score"] = s["players"][1]["position"] = 69;
  s["updateCount"] = 5;
  Store(s);

  // A two lands on the safe square next to token 2: nothing is captured and the turn passes.
  Json chose = Choose(0, Roll(0, s, 2), 1);
  Json shared = chose;
  shared["players"][0]["playerKatisCurrentLocation"][0] = 9;
  shared["players"][0]["score"] = shared["players"][0]["position"] = 8;
  shared["activePlayerIndex"] = 1;
  Json seat1 = Choose(1, Roll(1, shared, 6), 3);  // seat 1 brings token 3 out and rolls again
  seat1["players"][1]["playerKatisCurrentLocation"][2] = 1;
  Json back = Choose(1, Roll(1, seat1, 1), 3);  // and walks it on: the turn comes back
  back["players"][1]["playerKatisCurrentLocation"][2] = 2;
  back["players"][1]["score"] = back["players"][1]["position"] = 70;
  back["activePlayerIndex"] = 0;

  // A one from 9 lands on seat 1's token 1: it walks back to base, taking its 35 points.
  Json captured = Choose(0, Roll(0, back, 1), 1);
  Json before = captured;
  before["players"][0]["playerKatisCurrentLocation"][0] = 10;
  before["players"][0]["score"] = before["players"][0]["position"] = 9;
  before["activePlayerIndex"] = 1;  // a phone that missed the capture
  Later();
  Drain();
  SendState(1, RollOf(before));
  EXPECT_TRUE(Logged("a roll from a seat not on move"));
  Json after = before;
  after["activePlayerIndex"] = 0;  // the capturer rolls again
  after["players"][1]["playerKatisCurrentLocation"][0] = 0;
  after["players"][1]["score"] = after["players"][1]["position"] = 35;
  Later();
  Json rolledAgain = Roll(0, after, 5);
  EXPECT_EQ(rolledAgain["activePlayerIndex"], 0);
  EXPECT_EQ(Tokens(rolledAgain, 1), (std::vector<int>{0, 35, 2, 0}));
  EXPECT_EQ(rolledAgain["players"][1]["score"], 35);
}

TEST_F(LudoGameTest, FourSeatsMeetOnTheSharedTrackAndHandTheTurnRoundInSeatOrder) {
  Start(4);
  // The second seat starts 13 squares on, the fourth 39: the second seat's location 5 and the
  // fourth seat's 31 are both square 18 of the first seat's track.
  Json s = Stored();
  s["activePlayerIndex"] = 1;
  s["players"][1]["playerKatisCurrentLocation"] = {3, 0, 0, 0};
  s["players"][1]["score"] = s["players"][1]["position"] = 2;
  s["players"][3]["playerKatisCurrentLocation"] = {31, 0, 0, 0};
  s["players"][3]["score"] = s["players"][3]["position"] = 30;
  Store(s);

  Json captured = Choose(1, Roll(1, s, 2), 1);
  captured["players"][1]["playerKatisCurrentLocation"][0] = 5;
  captured["players"][1]["score"] = captured["players"][1]["position"] = 4;
  captured["players"][3]["playerKatisCurrentLocation"][0] = 0;
  captured["players"][3]["score"] = captured["players"][3]["position"] = 0;
  Json again = Roll(1, captured, 3);  // the capture kept the turn
  EXPECT_EQ(again["activePlayerIndex"], 1);
  EXPECT_EQ(Tokens(again, 3), (std::vector<int>{0, 0, 0, 0}));

  Json walked = Choose(1, again, 1);
  walked["players"][1]["playerKatisCurrentLocation"][0] = 8;
  walked["players"][1]["score"] = walked["players"][1]["position"] = 7;
  walked["activePlayerIndex"] = 2;
  Json passed = Roll(2, walked, 4);  // the third seat has every token in base: it passes
  passed["numberOfStepsToMove"] = 1;
  passed["activePlayerIndex"] = 3;
  Drain();
  SendState(0, RollOf(passed));
  EXPECT_TRUE(Logged("a roll from a seat not on move"));
  Later();
  EXPECT_EQ(Roll(3, passed, 6)["activePlayerIndex"], 3);
}

TEST_F(LudoGameTest, TheFirstFinishCompletesTheMatchWithItsRankedResultAndPrizes) {
  // Four players, each one step from home: the first seat's one brings its last token in.
  Start(4, {57, 57, 57, 56});
  std::vector<double> balances;
  for (const SignedIn& u : users) balances.push_back(Balance(u));
  Json chose = Choose(0, Roll(0, Stored(), 1), 4);
  Drain();

  // Nothing but the finish is taken now.
  Later();
  SendState(0, RollOf(chose));
  EXPECT_TRUE(Logged("a roll while no roll is due"));
  Later();
  Drain();

  Json finish = chose;
  Json& winner = finish["players"][0];
  winner["playerKatisCurrentLocation"] = {57, 57, 57, 57};
  winner["score"] = 324;
  winner["position"] = 324 + 4000;
  winner["isRichedAllKatiToHome"] = true;
  finish["isContestCompleted"] = true;
  SendState(2, finish);  // every phone walks it and sends the finish; the first one counts
  Later();
  std::vector<Json> seen = States(*clients[1]);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["isContestCompleted"], true);
  EXPECT_EQ(seen[0]["players"][0]["position"], 4324);
  Drain();
  SendState(0, finish);
  EXPECT_TRUE(Logged("the match is completed"));
  Later();
  EXPECT_TRUE(States(*clients[0]).empty());

  // Ludo Classic Four: 10.00 each, 28.00 and 8.00 for ranks 1 and 2; the three others tie
  // second (298 each) and share ranks 2 to 4: 8.00 in whole paise.
  auto result = Result();
  EXPECT_EQ(result[users[0].id].score, 324);
  EXPECT_NEAR(result[users[0].id].prize, 28.0, 1e-9);
  EXPECT_NEAR(ExpectOthersTiedSecond(result, balances, 298), 36.0, 1e-9);
  EXPECT_NEAR(result[users[1].id].prize, 2.68, 1e-9);
}

TEST_F(LudoGameTest, ATurnThatRunsOutIsStruckAndTheThirdStrikeEndsTheMatch) {
  Start(2);
  Json struck = FirstStrikeAtTheDeadline();

  // An accepted roll and choice hand the turn over: the new turn has its own deadline.
  Json chose = Choose(0, Roll(0, struck, 6), 1);
  Later(backend::LudoGame::kTurnDeadlineMs - 2 * kGap);
  Drain();
  Later(kGap);
  std::vector<Json> again = States(*clients[1]);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]["players"][0]["playerSkipCount"], 2);  // the six kept seat 0 on move
  EXPECT_EQ(Tokens(again[0], 0), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(chose["playerKatiIndexToMove"], 1);

  ExpectThirdStrikeFromThePhoneEndsTheMatch(again[0], 18.0);
}

TEST_F(LudoGameTest, AQuitOfTheSeatOnMoveHandsTheTurnOnWithoutAReplayedWalk) {
  Start(4);
  Json rolled = Roll(0, Stored(), 6);
  Drain();
  ASSERT_TRUE(Send("POST", "game-results/game/" + std::to_string(session) + "/quit",
                   Body({{"userId", std::to_string(users[0].id)}}), users[0].token)
                  .status());
  Later();
  std::vector<Json> seen = States(*clients[1]);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["activePlayerIndex"], 1);
  EXPECT_EQ(seen[0]["players"][0]["isPlayerLeaveTheContest"], true);
  EXPECT_EQ(seen[0]["isJustRemovePlayer"], true);
  EXPECT_EQ(seen[0]["isJustSkipCountUpdate"], true);  // a fresh turn, no walk to replay
  EXPECT_EQ(seen[0]["isJustUpdateDiceData"], false);  // the next seat rolls
  EXPECT_EQ(seen[0]["numberOfStepsToMove"], rolled["numberOfStepsToMove"]);

  // The phone's roll still carries the quit's fresh-turn flag: it is taken as the roll it is.
  Json stale = RollOf(seen[0]);
  stale["isJustSkipCountUpdate"] = true;
  rolls.push_back(5);
  SendState(1, stale);
  Later();
  Json next = Stored();
  EXPECT_EQ(next["numberOfStepsToMove"], 5);
  EXPECT_EQ(next["isJustUpdateDiceData"], true);
  EXPECT_EQ(next["isJustSkipCountUpdate"], false);
  EXPECT_EQ(next["activePlayerIndex"], 1);
  EXPECT_EQ(next["isJustRemovePlayer"], false);
}

TEST_F(LudoGameTest, AContestForAnotherNumberOfPlayersIsPlayedByTwo) {
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  // The stand-in's own store holds only contests for 2 or 4; one kept by another tool may not.
  app().db().Exec("PRAGMA ignore_check_constraints = ON");
  backend::Statement(app().db(),
                     "INSERT INTO contests (game_id, name, entry_paise, size, time_seconds, "
                     "sort_order) VALUES (3, 'Ludo Trio', 0, 3, 1200, 99)")
      .Run();
  const std::int64_t trio = app().db().LastInsertId();
  for (const SignedIn* u : {&a, &b}) {
    Reply joined = Send("POST", "contests/" + std::to_string(trio) + "/join",
                        Body({{"userId", std::to_string(u->id)}}), u->token);
    ASSERT_TRUE(joined.status()) << joined.message();
    session = joined.data()["sessionId"].get<std::int64_t>();
    EXPECT_EQ(joined.data()["isContestStarted"], u == &b);
  }
  EXPECT_TRUE(Logged("played by two"));
  const Json started = Stored();
  EXPECT_EQ(started["isContestStarted"], true);
  EXPECT_EQ(started["players"].size(), 2u);
}

}  // namespace
}  // namespace backend_test
