// The "SnakeAndLadder" screen on the fake clock: the scene's points against the rules' board,
// set-up and drawing, the walk with its slide, the capture with its walk back, the bonus and
// the finish, the turn flow (six and capture extra rolls, the pass, the exact landing),
// strikes, and the computer opponent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "App/Coman/MatchShell/MatchScreenFixture.h"
#include "SnakeAndLadder/SnakeAndLadder.h"
#include "SnakeAndLadder/SnakeAndLadderRules.h"
#include "engine/Scene.h"
#include "engine/UI.h"

using engine::Color;
using match_screen_test::KeepScreenshot;
using match_screen_test::MatchScreenFixture;
namespace Rules = SnakeAndLadderRules;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr float kCell = 130.0f;  // the scene's cell size

class SalScreen : public MatchScreenFixture {
 protected:
  SnakeAndLadder* Game() { return engine::FindObjectOfType<SnakeAndLadder>(true); }
  SALPlayerDataModel& Seat(int seat) {
    return Game()->SALData.players[static_cast<std::size_t>(seat - 1)];
  }
  void Put(int seat, std::vector<int> locs) {
    Seat(seat).playerKatisCurrentLocation = locs;
    int worth = 0;
    for (int l : locs) worth += Rules::TokenValue(l);
    Seat(seat).score = Seat(seat).position = worth;
  }
  // The die's next throws, in order; ones after them.
  void Dice(std::vector<int> throws) { Game()->random = ScriptedDie(std::move(throws)); }
  void Roll(int slot = 1) {
    Tap("Player" + std::to_string(slot) + "Panel/Dice");
    Run(0.4);  // the roll animation (15 frames) and the movable-token test
  }
  engine::GameObject* Token(int slot, int token) {
    return Get("Player" + std::to_string(slot) + "Kati" + std::to_string(token));
  }
  engine::Vec2 At(engine::GameObject* o) { return o->rect().anchoredPosition; }
  engine::Vec2 CellPoint(int cell) {
    return At(Game()->pathArray.at(static_cast<std::size_t>(cell - 1)).get());
  }
  engine::Vec2 BaseSpot(int slot, int token) {
    return At(Game()
                  ->slots[static_cast<std::size_t>(slot - 1)]
                  .KatiBaseLoactionArray.at(static_cast<std::size_t>(token))
                  .get());
  }
  bool OnPoint(engine::GameObject* token, engine::Vec2 p) {
    const engine::Vec2 a = At(token);
    return std::abs(a.x - p.x) < 0.01f && std::abs(a.y - p.y) < 0.01f;
  }
  float ScaleOf(engine::GameObject* o) { return o->transform().localScale.x; }
};

// ---- Scene ---------------------------------------------------------------------------------

TEST_F(SalScreen, CellPointsLieOnTheirCellsAndEachSlideRunsFromItsEntryToItsExit) {
  GlobalData::SelectedGameType = SelectedGameType::PlayOffline;
  LoadScene("SnakeAndLadder");
  SnakeAndLadder* g = Game();
  ASSERT_EQ(g->pathArray.size(), 49u);
  for (int c = 1; c <= Rules::kHome; ++c) {
    const Rules::Cell cell = Rules::CellOf(c);
    EXPECT_NEAR(CellPoint(c).x, (static_cast<float>(cell.col) - 3.0f) * kCell, 0.1f) << c;
    EXPECT_NEAR(CellPoint(c).y, (static_cast<float>(cell.row) - 3.0f) * kCell, 0.1f) << c;
  }
  for (const Rules::Jump& j : Rules::kJumps) {
    const auto& points = g->SlidePoints(j.entry);
    ASSERT_GE(points.size(), 3u) << j.entry;
    // From next to the entry cell to next to the exit cell, in small steps.
    std::vector<engine::Vec2> run{CellPoint(j.entry)};
    for (const auto& p : points) run.push_back(At(p.get()));
    run.push_back(CellPoint(j.exit));
    for (std::size_t i = 0; i + 1 < run.size(); ++i) {
      const float step = std::hypot(run[i + 1].x - run[i].x, run[i + 1].y - run[i].y);
      EXPECT_LT(step, 0.6f * kCell) << j.entry << " step " << i;
    }
    const engine::Vec2 mid = run[run.size() / 2];
    const engine::Vec2 a = CellPoint(j.entry);
    const engine::Vec2 b = CellPoint(j.exit);
    EXPECT_LT(std::hypot(mid.x - (a.x + b.x) / 2, mid.y - (a.y + b.y) / 2), kCell) << j.entry;
  }
  EXPECT_TRUE(g->SlidePoints(6).empty());
  // Tokens are placed by copying a point's position: every point and every token must lie in
  // a layer that covers the whole board.
  const auto frameOf = [](engine::GameObject* o) -> engine::GameObject* {
    engine::GameObject* layer = o->parent();
    const engine::RectTransform& r = layer->rect();
    const bool full = r.anchorMin.x == 0 && r.anchorMin.y == 0 && r.anchorMax.x == 1 &&
                      r.anchorMax.y == 1 && r.sizeDelta.x == 0 && r.sizeDelta.y == 0 &&
                      r.anchoredPosition.x == 0 && r.anchoredPosition.y == 0;
    return full ? layer->parent() : nullptr;
  };
  engine::GameObject* board = frameOf(g->pathArray[0].get());
  ASSERT_NE(board, nullptr);
  for (const TokenSlotObjects& slot : g->slots) {
    for (const auto& t : slot.KatiArray) EXPECT_EQ(frameOf(t.get()), board);
    for (const auto& b : slot.KatiBaseLoactionArray) EXPECT_EQ(frameOf(b.get()), board);
  }
  for (const Rules::Jump& j : Rules::kJumps) {
    for (const auto& p : g->SlidePoints(j.entry)) EXPECT_EQ(frameOf(p.get()), board);
  }
}

TEST_F(SalScreen, TwoPlayerSetUpShowsSlotsOneAndThreeWithTokensInBaseAndOpensSeatOnesTurn) {
  for (SelectedGameType mode : {SelectedGameType::PlayOffline, SelectedGameType::PlayWithAI}) {
    GlobalData::SelectedGameType = mode;
    LoadScene("SnakeAndLadder");
    Tap("Player1Panel/Dice");  // nothing during the countdown
    EXPECT_EQ(Game()->SALData.updateCount, -1);
    Run(3.1, 0.05);
    EXPECT_TRUE(IsActive("Player1Panel"));
    EXPECT_TRUE(IsActive("Player3Panel"));
    EXPECT_FALSE(IsActive("Player2Panel"));
    EXPECT_FALSE(IsActive("Player4Panel"));
    EXPECT_FALSE(IsActive("Player2Kati1"));
    EXPECT_FALSE(IsActive("Player4BaseTray"));
    const bool ai = mode == SelectedGameType::PlayWithAI;
    EXPECT_EQ(TextOf("Player1Panel/Name"), ai ? "You" : "Player 1");
    EXPECT_EQ(TextOf("Player3Panel/Name"), ai ? "AI" : "Player 2");
    EXPECT_EQ(TextOf("Player1Panel/Score"), "Score 0");
    EXPECT_EQ(TextOf("Player3Panel/Score"), "Score 0");
    for (int slot : {1, 3}) {
      for (int t = 0; t < 2; ++t) EXPECT_TRUE(OnPoint(Token(slot, t + 1), BaseSpot(slot, t)));
    }
    EXPECT_EQ(Game()->SALData.sessionId, 101);
    EXPECT_EQ(Game()->SALData.activePlayerIndex, 1);
    EXPECT_EQ(Message(), "Your Turn");
    EXPECT_TRUE(Game()->IsIAmActive);
    EXPECT_FALSE(Game()->IsDiceRolled);
    EXPECT_TRUE(IsActive("Player1Panel/Arrow"));
    // The die prompt pulses slot 1's die only.
    Run(0.05);
    EXPECT_NE(ScaleOf(Get("Player1Panel/Dice")), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(Get("Player3Panel/Dice")), 1.0f);
  }
  KeepScreenshot("sal-start");
}

// ---- The move chain ------------------------------------------------------------------------

TEST_F(SalScreen, ALadderIsClimbedAlongItsPointsAfterTheWalk) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  Put(2, {19, 0});  // a token of the other seat on the ladder's top is captured there
  Dice({5});
  Roll();
  EXPECT_FLOAT_EQ(ScaleOf(Get("Player1Panel/Dice")), 1.0f);  // the roll ends the prompt
  EXPECT_GT(ScaleOf(Token(1, 1)), 1.0f);  // no six needed: both tokens in base pulse
  Tap("Player1Kati1");
  Run(1.45);  // five cells at 0.25 s, into the slide
  EXPECT_TRUE(Game()->IsRunningSlide());
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 5);
  EXPECT_EQ(TextOf("Player1Panel/Score"), "Score 5");
  EXPECT_EQ(Sounds("NextStep"), 5);
  EXPECT_EQ(Sounds("Ladder"), 1);
  const auto onLadder = [this] {
    bool on = false;
    for (const auto& p : Game()->Ladder5PathArray) on |= OnPoint(Token(1, 1), At(p.get()));
    return on;
  };
  EXPECT_TRUE(onLadder());
  Run(0.3);
  EXPECT_TRUE(Game()->IsRunningSlide());
  EXPECT_TRUE(onLadder());
  EXPECT_EQ(Seat(1).score, 5);  // the ladder's points come when the slide ends
  KeepScreenshot("sal-mid-slide");
  Run(3.0);
  EXPECT_FALSE(Game()->IsRunningSlide());
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 19);
  EXPECT_EQ(Seat(1).score, 19);
  EXPECT_EQ(Seat(1).position, 19);
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation[0], 0);
  EXPECT_EQ(Seat(2).score, 0);
  EXPECT_EQ(Sounds("PlayerDie"), 1);
  EXPECT_TRUE(OnPoint(Token(1, 1), CellPoint(19)));
  EXPECT_TRUE(OnPoint(Token(3, 1), BaseSpot(3, 0)));
  // The capture keeps the turn with an odd roll.
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 1);
  EXPECT_FALSE(Game()->IsDiceRolled);
}

TEST_F(SalScreen, ASnakeSlidesDownAndAnOddRollPassesTheTurn) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  Put(1, {12, 0});
  Dice({5});
  Roll();
  Tap("Player1Kati1");
  Run(4.0);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 3);
  EXPECT_EQ(Seat(1).score, 3);
  EXPECT_EQ(TextOf("Player1Panel/Score"), "Score 3");
  EXPECT_EQ(Sounds("Snake"), 1);
  EXPECT_EQ(Sounds("PlayerDie"), 0);
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 2);
  EXPECT_EQ(Message(), "Player 2 Turn");
}

TEST_F(SalScreen, ACaptureWalksTheTokenBackCellByCellAndRollsAgain) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  Put(1, {27, 4});
  Put(2, {30, 0});
  Dice({3});
  Roll();
  Tap("Player1Kati1");
  Run(0.8);  // three cells: the walk back from 30 starts at 0.05 s a cell
  Run(0.75);
  EXPECT_GT(Seat(2).score, 0);  // half way back: the score drops one a cell
  EXPECT_LT(Seat(2).score, 30);
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation[0], 30);  // stored until the walk back ends
  Run(1.0);
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation[0], 0);
  EXPECT_EQ(Seat(2).score, 0);
  EXPECT_EQ(Seat(2).position, 0);
  EXPECT_EQ(TextOf("Player3Panel/Score"), "Score 0");
  EXPECT_EQ(Seat(1).score, 30 + 4);
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 1);
  EXPECT_FALSE(Game()->IsDiceRolled);
  // After the capture's extra roll a roll with no move passes the turn.
  Put(1, {46, 49});
  Dice({4});
  Roll();
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 2);
  EXPECT_EQ(Game()->SALData.numberOfStepsToMove, 1);
  // Slot 1's taps count for nothing until its next turn.
  Tap("Player1Kati1");
  Game()->playerAndkatiIndex(1);
  Run(0.5);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation, (std::vector<int>{46, 49}));
  EXPECT_FALSE(Game()->IsMoveRunning());
}

TEST_F(SalScreen, SharedCellsSpreadTheirTokensAndOnlyMovableTokensPulse) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  SnakeAndLadder* g = Game();
  Put(1, {45, 10});
  Put(2, {10, 10});
  g->checkMultipalKatiesAtSameLocationOrNot(false);
  // Three tokens on 10: (X, -Y), (-X, -Y), (1, Y) in list order; nothing is resized.
  const engine::Vec2 p = CellPoint(10);
  EXPECT_FLOAT_EQ(At(Token(1, 2)).x, p.x + g->Space1XUnit);
  EXPECT_FLOAT_EQ(At(Token(1, 2)).y, p.y - g->Space1YUnit);
  EXPECT_FLOAT_EQ(At(Token(3, 1)).x, p.x - g->Space1XUnit);
  EXPECT_FLOAT_EQ(At(Token(3, 2)).x, p.x + 1);
  EXPECT_FLOAT_EQ(At(Token(3, 2)).y, p.y + g->Space1YUnit);
  EXPECT_FLOAT_EQ(ScaleOf(Token(3, 2)), 1.0f);
  // A token on 45 cannot move 5: it neither pulses nor takes a tap; token 2 can.
  Dice({5});
  Roll();
  EXPECT_FLOAT_EQ(ScaleOf(Token(1, 1)), 1.0f);
  Tap("Player1Kati1");
  Run(0.5);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 45);
  EXPECT_FALSE(g->IsMoveRunning());
  Tap("Player1Kati2");
  Tap("Player1Kati2");  // once per roll
  Run(2.0);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation, (std::vector<int>{45, 15}));
  EXPECT_EQ(Seat(1).score, 45 + 15);
  // Two tokens of one seat on one cell stand at (X, 1) and (-X, 1) and are never captured.
  Put(1, {20, 20});
  g->checkMultipalKatiesAtSameLocationOrNot(false);
  EXPECT_FLOAT_EQ(At(Token(1, 1)).x, CellPoint(20).x + g->Space1XUnit);
  EXPECT_FLOAT_EQ(At(Token(1, 1)).y, CellPoint(20).y + 1);
  EXPECT_FLOAT_EQ(At(Token(1, 2)).x, CellPoint(20).x - g->Space1XUnit);
}

TEST_F(SalScreen, TheHomeBonusAndTheSecondTokenHomeEndTheMatch) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  Put(1, {44, 48});
  Dice({5, 3, 1});
  Roll();
  Tap("Player1Kati1");
  Run(1.5);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 49);
  EXPECT_EQ(Seat(1).score, 69 + 48);
  EXPECT_EQ(Sounds("Home"), 1);
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 2);  // home gives no extra roll
  // Seat 2 moves; then seat 1's last token lands on 49.
  Roll(3);
  Tap("Player3Kati1");
  Run(2.0);
  Roll();
  KeepScreenshot("sal-before-result");
  Tap("Player1Kati2");
  Run(1.0);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
  const SALDataModel& result = GlobalData::SALGameResultData;
  ASSERT_EQ(result.players.size(), 2u);
  EXPECT_TRUE(result.isContestCompleted);
  EXPECT_TRUE(result.players[0].isRichedAllKatiToHome);
  EXPECT_EQ(result.players[0].score, Rules::kMaxScore);
  EXPECT_EQ(result.players[0].position, Rules::kMaxScore + 4000);
  EXPECT_EQ(result.players[1].playerKatisCurrentLocation[0], 3);
}

TEST_F(SalScreen, LeftAndFinishedSeatsAreDrawnAsTheyStand) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  Seat(1).isRichedAllKatiToHome = true;
  Put(1, {49, 49});
  Seat(2).isPlayerLeaveTheContest = true;
  Put(2, {30, 2});
  Seat(2).playerSkipCount = 3;
  Game()->UpdatePlayersInformation();
  EXPECT_EQ(TextOf("Player1Panel/Score"), "Score 138");
  EXPECT_EQ(ColorOf("Player1Panel/Score"), kGreen);
  EXPECT_EQ(ColorOf("Player1Panel/Name"), kGreen);
  EXPECT_EQ(ColorOf("Player3Panel/Name"), kRed);
  EXPECT_EQ(ColorOf("Player3Panel/Dice"), kRed);
  EXPECT_EQ(Get("Player3Panel/Dice")->GetComponent<engine::Image>()->sprite, "Sprites/Ludo/Left");
  EXPECT_EQ(ColorOf("Player3Panel/Strikes/Strike3/Dot"), kRed);
  // A player who left is drawn in base; both tokens home share cell 49, spread.
  EXPECT_TRUE(OnPoint(Token(3, 1), BaseSpot(3, 0)));
  EXPECT_FLOAT_EQ(At(Token(1, 1)).x, CellPoint(49).x + Game()->Space1XUnit);
  EXPECT_EQ(Game()->GetPlayerKatiIndex(1, 0), 0);
  EXPECT_EQ(Game()->GetPlayerKatiIndex(0, 1), 49);
  KeepScreenshot("sal-result-state");
}

// ---- Strikes -------------------------------------------------------------------------------

TEST_F(SalScreen, AStrikeKeepsTheRollAndTheThirdEndsTheMatch) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  Put(1, {10, 0});
  Dice({3});
  Roll();
  Run(59.0, 0.25);
  EXPECT_EQ(Seat(1).playerSkipCount, 1);
  EXPECT_EQ(ColorOf("Player1Panel/Strikes/Strike1/Dot"), kRed);
  EXPECT_EQ(ColorOf("Player1Panel/Strikes/Strike2/Dot"), kGreen);
  EXPECT_EQ(Message(), "Your Turn");
  EXPECT_FALSE(Game()->SALData.isJustSkipCountUpdate);  // read and cleared by the turn start
  Tap("Player1Panel/Dice");                             // no second roll
  EXPECT_EQ(Game()->SALData.updateCount, 0);
  Tap("Player1Kati1");  // but the roll may still be played
  Run(2.0);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 13 + 14);
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 2);
  for (int k = 0; k < 3; ++k) Run(59.0, 0.25);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
  EXPECT_TRUE(GlobalData::SALGameResultData.players[1].isPlayerLeaveTheContest);
  EXPECT_EQ(GlobalData::SALGameResultData.players[1].playerSkipCount, 3);
}

TEST_F(SalScreen, NoStrikeFallsDuringAWalkSlideOrWalkBack) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  Put(1, {42, 0});
  Put(2, {25, 0});
  Dice({5});
  Run(57.5, 0.25);
  Roll();
  Tap("Player1Kati1");  // 42 -> 47, down the snake to 25 where seat 2 stands: a walk back
  Run(6.0);
  EXPECT_EQ(Seat(1).playerSkipCount, 0);
  EXPECT_TRUE(
      log().Contains("HandleSkipCount: the turn ran out while a move is walked; no strike"));
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 25);
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation[0], 0);
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 1);  // the capture's extra turn, fresh
  EXPECT_FALSE(Game()->IsDiceRolled);
}

TEST_F(SalScreen, AMoveThatCannotBeWalkedMovesNothingAndADieOutOfRangePicksNoFace) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOffline);
  SnakeAndLadder* g = Game();
  Put(1, {45, 3});
  struct Case {
    int die, token;
  };
  for (const Case c : {Case{5, 1}, Case{7, 2}, Case{2, 3}, Case{-1, 2}}) {
    g->SALData.activePlayerIndex = 1;
    g->SALData.numberOfStepsToMove = c.die;
    g->SALData.playerKatiIndexToMove = c.token;
    g->SALData.isJustUpdateDiceData = false;
    g->handlePlayersRecivedData();
    Run(0.5);
    EXPECT_EQ(Seat(1).playerKatisCurrentLocation, (std::vector<int>{45, 3})) << c.die;
    EXPECT_EQ(Seat(1).score, 48) << c.die;
    EXPECT_FALSE(g->IsMoveRunning()) << c.die;
  }
  EXPECT_GE(CountLines("MovePlayerKati: token 1 at 45 cannot walk 5; nothing moves"), 1);
  EXPECT_GE(CountLines("MovePlayerKati: seat 1 has no token 3; nothing moves"), 1);
  // A face outside 1-6 shows the last roll frame, never a face picture.
  engine::Image* die = Get("Player1Panel/Dice")->GetComponent<engine::Image>();
  for (int face : {0, 7, -2}) {
    g->StartRoutine(g->startDiceRollingAnimaction(face, 1));
    Run(0.4);
    EXPECT_EQ(die->sprite, "Sprites/Ludo/DiceRoll14") << face;
  }
}

// ---- The computer --------------------------------------------------------------------------

TEST_F(SalScreen, TheComputerRollsAfterTwoSecondsAndAvoidsTheSnakeHead) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayWithAI);
  Put(1, {46, 49});
  Put(2, {12, 20});
  Dice({5, 5});
  Roll();  // the user cannot move 5
  ASSERT_EQ(Game()->SALData.activePlayerIndex, 2);
  EXPECT_NE(Message(), "Player 2 Turn");
  Run(1.8);
  EXPECT_EQ(Game()->SALData.updateCount, 0);
  Run(0.4);
  EXPECT_EQ(Game()->SALData.updateCount, 1);
  Run(2.0);
  Run(2.0);
  // Token 1 would land on the snake at 17: token 2 goes to 25.
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation, (std::vector<int>{12, 25}));
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 1);
  // The computer's slot takes no taps.
  Game()->PlayerRollDiceFor2PlayerButtonTapped();
  Tap("Player3Kati1");
  EXPECT_EQ(Game()->SALData.updateCount, 1);
}

TEST_F(SalScreen, ARestartedComputerTurnReplacesTheOneStillRunning) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayWithAI);
  Put(1, {46, 49});
  Put(2, {20, 30});
  Dice({5, 3, 3});
  Roll();
  ASSERT_EQ(Game()->SALData.activePlayerIndex, 2);
  Run(1.0);
  Game()->StartPlayerTimer();  // the computer's turn starts again before it has rolled
  Run(6.0);
  // One roll and one move: the first computer turn was stopped.
  EXPECT_EQ(Game()->SALData.updateCount, 1);
  const std::vector<int> locs = Seat(2).playerKatisCurrentLocation;
  EXPECT_EQ(locs[0] + locs[1], 20 + 30 + 3);
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 1);
}

TEST_F(SalScreen, TheComputerWithoutAMovePassesAndItsStoppedTurnPlaysNothing) {
  OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayWithAI);
  Put(1, {46, 49});
  Put(2, {45, 46});
  Dice({5, 6});
  Roll();
  Run(2.4);
  EXPECT_EQ(Game()->SALData.activePlayerIndex, 1);
  EXPECT_EQ(Message(), "Your Turn");
  EXPECT_EQ(Game()->SALData.numberOfStepsToMove, 1);
  Run(2.5);
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation, (std::vector<int>{45, 46}));
}

TEST_F(SalScreen, TheModeChooserOpensTheMatchInEachLocalMode) {
  for (SelectedGameType mode : {SelectedGameType::PlayOffline, SelectedGameType::PlayWithAI}) {
    GlobalData::SelectedGameIndex = GameName::SnakesAndLadders;
    LoadScene("GameType");
    Tap(mode == SelectedGameType::PlayOffline ? "Canvas/SafeArea/PlayOfflineButton"
                                              : "Canvas/SafeArea/PlayWithAIButton");
    Frame();
    ASSERT_EQ(ActiveScene(), "SnakeAndLadder");
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->selectedGameType, mode);
    Run(3.1, 0.05);
    EXPECT_EQ(TextOf("Player3Panel/Name"),
              mode == SelectedGameType::PlayOffline ? "Player 2" : "AI");
  }
}

}  // namespace
