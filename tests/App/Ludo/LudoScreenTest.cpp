// The "Ludo" screen on the fake clock: set-up and drawing, the turn flow (roll, token choice,
// six and capture extra rolls, the pass), strikes, the computer opponent and the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "App/Coman/MatchShell/MatchScreenFixture.h"
#include "Ludo/Ludo.h"
#include "Ludo/LudoRules.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"

using engine::Color;
using match_screen_test::MatchScreenFixture;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

class LudoScreen : public MatchScreenFixture {
 protected:
  Ludo* Game() { return engine::FindObjectOfType<Ludo>(true); }
  LudoPlayerDataModel& Seat(int seat) {
    return Game()->ludoData.players[static_cast<std::size_t>(seat - 1)];
  }
  // The die's next throws, in order; ones after them.
  void Dice(std::vector<int> throws) { Game()->random = ScriptedDie(std::move(throws)); }
  void Roll(int slot = 1) {
    Tap("Player" + std::to_string(slot) + "Panel/Dice");
    Run(0.4);  // the roll animation (15 frames) and the movable-token test
  }
  engine::GameObject* Token(int corner, int token) {
    return Get("Player" + std::to_string(corner) + "Kati" + std::to_string(token));
  }
  engine::GameObject* Point(int corner, int point) {
    return Game()
        ->corners[static_cast<std::size_t>(corner - 1)]
        .PathArray.at(static_cast<std::size_t>(point))
        .get();
  }
  float ScaleOf(engine::GameObject* o) { return o->transform().localScale.x; }
  void KeepScreenshot(const std::string& name) {
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR")) {
      engine::RenderToPng(std::string(dir) + "/" + name + ".png");
    }
  }
};

// ---- Set-up and drawing --------------------------------------------------------------------

TEST_F(LudoScreen, ScenePointsLieOnTheBoardCellsOfEachCorner) {
  GlobalData::SelectedGameType = SelectedGameType::PlayOffline;
  LoadScene("Ludo");
  const float cell = 1020.0f / 15.0f;
  for (int corner = 1; corner <= 4; ++corner) {
    ASSERT_EQ(Game()->corners[static_cast<std::size_t>(corner - 1)].PathArray.size(), 57u);
    for (int p = 0; p < LudoRules::kPathPoints; ++p) {
      const LudoRules::Cell c = LudoRules::PathCell(corner, p);
      const engine::Vec2 at = Point(corner, p)->rect().anchoredPosition;
      EXPECT_NEAR(at.x, (static_cast<float>(c.col) - 7.0f) * cell, 0.1f) << corner << "/" << p;
      EXPECT_NEAR(at.y, (7.0f - static_cast<float>(c.row)) * cell, 0.1f) << corner << "/" << p;
    }
  }
}

TEST_F(LudoScreen, TwoPlayerSetUpShowsSlotsOneAndThreeAndOpensSeatOnesTurn) {
  for (SelectedGameType mode : {SelectedGameType::PlayOffline, SelectedGameType::PlayWithAI}) {
    GlobalData::SelectedGameType = mode;
    LoadScene("Ludo");
    // The roll button does nothing during the countdown.
    Tap("Player1Panel/Dice");
    EXPECT_EQ(Game()->ludoData.updateCount, -1);
    Run(3.1, 0.05);
    EXPECT_TRUE(IsActive("Player1Panel"));
    EXPECT_TRUE(IsActive("Player3Panel"));
    EXPECT_FALSE(IsActive("Player2Panel"));
    EXPECT_FALSE(IsActive("Player4Panel"));
    EXPECT_FALSE(IsActive("Player2Kati1"));
    const bool ai = mode == SelectedGameType::PlayWithAI;
    EXPECT_EQ(TextOf("Player1Panel/Name"), ai ? "You" : "Player 1");
    EXPECT_EQ(TextOf("Player3Panel/Name"), ai ? "AI" : "Player 2");
    EXPECT_EQ(TextOf("Player1Panel/Score"), "Score 0");
    EXPECT_EQ(Game()->ludoData.activePlayerIndex, 1);
    EXPECT_EQ(Message(), "Your Turn");
    EXPECT_TRUE(Game()->IsIAmActive);
    EXPECT_FALSE(Game()->IsDiceRolled);
    EXPECT_TRUE(IsActive("Player1Panel/Arrow"));
  }
  KeepScreenshot("ludo-start");
}

TEST_F(LudoScreen, SharedSquaresDrawSmallerAndSpreadAndThreeOrMoreStayTogether) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayOffline);
  Ludo* g = Game();
  Seat(1).playerKatisCurrentLocation = {5, 5, 20, 57};
  Seat(2).playerKatisCurrentLocation = {35, 9, 0, 0};  // both on global square 9 (safe)...
  Seat(1).playerKatisCurrentLocation[2] = 9;           // ... with seat 1's third token
  g->checkMultipalKatiesAtSameLocationOrNot(false);
  const engine::Vec2 p4 = Point(1, 4)->rect().anchoredPosition;
  EXPECT_FLOAT_EQ(ScaleOf(Token(1, 1)), 0.8f);
  EXPECT_FLOAT_EQ(Token(1, 1)->rect().anchoredPosition.x, p4.x + g->Space1XUnit);
  EXPECT_FLOAT_EQ(Token(1, 1)->rect().anchoredPosition.y, p4.y + 1);
  EXPECT_FLOAT_EQ(Token(1, 2)->rect().anchoredPosition.x, p4.x - g->Space1XUnit);
  // Seat 1's third token and seat 2's first (location 35 = global 9) and second (9 = 35): the
  // third token shares global 9 with one of seat 2: two seats, a safe square.
  EXPECT_FLOAT_EQ(ScaleOf(Token(1, 3)), 0.8f);
  EXPECT_FLOAT_EQ(ScaleOf(Token(3, 1)), 0.8f);
  EXPECT_FLOAT_EQ(ScaleOf(Token(3, 2)), 1.0f);
  EXPECT_TRUE(g->GlodelKatiIndexsToKill.empty());
  // A single token home stands on the home point.
  const engine::Vec2 home = Point(1, 56)->rect().anchoredPosition;
  EXPECT_FLOAT_EQ(Token(1, 4)->rect().anchoredPosition.x, home.x);
  EXPECT_EQ(g->GetPlayer1GlobelPathIndex(3), 1057);
  EXPECT_EQ(g->GetPlayer2GlobelPathIndexFor2PlayerGame(0), 9);
  KeepScreenshot("ludo-midgame-stacked");
}

// ---- Turns ---------------------------------------------------------------------------------

TEST_F(LudoScreen, SixLeavesTheBaseToSquareOneAndRollsAgain) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayOffline);
  Dice({6});
  Roll();
  EXPECT_EQ(Game()->ludoData.numberOfStepsToMove, 6);
  EXPECT_EQ(Game()->ludoData.updateCount, 0);
  EXPECT_EQ(Sounds("DiceRoll"), 1);
  // Every token in base may leave: all pulse.
  EXPECT_GT(ScaleOf(Token(1, 1)), 1.0f);
  EXPECT_GT(ScaleOf(Token(1, 4)), 1.0f);
  Tap("Player1Kati2");
  Run(0.4);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(Seat(1).score, 0);
  EXPECT_EQ(Sounds("PlaySafeOnStarSound"), 1);
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 1);
  EXPECT_FALSE(Game()->IsDiceRolled);  // a new roll is open
  EXPECT_TRUE(Game()->IsIAmActive);
  // A second tap for the same roll does nothing.
  Tap("Player1Kati3");
  Run(0.4);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation, (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(LudoScreen, NoMovableTokenPassesAndTheSeatCannotActUntilItsNextTurn) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayOffline);
  Dice({4, 2});
  Roll();
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 2);
  EXPECT_EQ(Message(), "Player 2 Turn");
  EXPECT_FALSE(Game()->IsIAmActive);
  Tap("Player1Panel/Dice");
  Tap("Player1Kati1");
  Run(0.4);
  EXPECT_EQ(Game()->ludoData.updateCount, 0);
  // The second player rolls on slot 3, also without a move; the turn comes back.
  Roll(3);
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 1);
  EXPECT_EQ(Message(), "Your Turn");
}

TEST_F(LudoScreen, CaptureWalksTheTokenBackAndGivesAnotherRoll) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayOffline);
  // Seat 2 (slot 3) on its location 12 = global 38; seat 1 at 34 rolls a four.
  Seat(1).playerKatisCurrentLocation = {34, 0, 0, 0};
  Seat(1).score = Seat(1).position = 33;
  Seat(2).playerKatisCurrentLocation = {12, 0, 0, 0};
  Seat(2).score = Seat(2).position = 11;
  Dice({4});
  Roll();
  EXPECT_GT(ScaleOf(Token(1, 1)), 1.0f);
  EXPECT_FLOAT_EQ(ScaleOf(Token(1, 2)), 1.0f);  // in base, no six: no pulse
  Tap("Player1Kati1");
  Run(1.5);  // four squares at 0.25 s, then the walk back one square a frame (global 38)
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 38);
  EXPECT_EQ(Seat(1).score, 37);
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation[0], 0);
  EXPECT_EQ(Seat(2).score, 0);
  EXPECT_EQ(Seat(2).position, 0);
  EXPECT_EQ(TextOf("Player3Panel/Score"), "Score 0");
  EXPECT_EQ(Sounds("PlayerDie"), 1);
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 1);
  EXPECT_FALSE(Game()->IsDiceRolled);
  const engine::Vec2 base = Game()->corners[2].KatiBaseLoactionArray[0]->rect().anchoredPosition;
  EXPECT_FLOAT_EQ(Token(3, 1)->rect().anchoredPosition.x, base.x);
  EXPECT_DOUBLE_EQ(Game()->KillNextStepTimeFunc(5), 0.1f);
  EXPECT_LT(Game()->KillNextStepTimeFunc(30), 0.0f);
}

TEST_F(LudoScreen, ReachingHomeScoresTheBonusAndTheFourthTokenEndsTheMatch) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayOffline);
  Seat(1).playerKatisCurrentLocation = {56, 57, 57, 51};
  Seat(1).score = Seat(1).position = 55 + 2 * 81 + 50;
  Dice({1, 6});
  Roll();
  Tap("Player1Kati1");
  Run(0.5);
  EXPECT_EQ(Seat(1).score, 56 + 2 * 81 + 50 + 25);
  EXPECT_EQ(Sounds("Home"), 1);
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 2);  // reaching home gives no extra roll
  Game()->ludoData.activePlayerIndex = 1;
  Game()->StartPlayerTimer();
  Roll();
  Tap("Player1Kati4");
  Run(2.0);
  EXPECT_EQ(Sounds("Home"), 2);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
  const LudoDataModel& result = GlobalData::LudoGameResultData;
  ASSERT_EQ(result.players.size(), 2u);
  EXPECT_TRUE(result.isContestCompleted);
  EXPECT_TRUE(result.players[0].isRichedAllKatiToHome);
  EXPECT_EQ(result.players[0].score, LudoRules::kMaxScore);
  EXPECT_EQ(result.players[0].position, LudoRules::kMaxScore + 4000);
}

TEST_F(LudoScreen, StrikesKeepTheRollAndTheThirdEndsTheMatch) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayOffline);
  Seat(1).playerKatisCurrentLocation = {10, 0, 0, 0};
  Dice({3});
  Roll();
  Run(59.0, 0.25);
  EXPECT_EQ(Seat(1).playerSkipCount, 1);
  EXPECT_EQ(ColorOf("Player1Panel/Strikes/Strike1/Dot"), kRed);
  EXPECT_EQ(ColorOf("Player1Panel/Strikes/Strike2/Dot"), kGreen);
  EXPECT_EQ(Message(), "Your Turn");
  EXPECT_EQ(TextOf("Player1Panel/Seconds"), "60");
  EXPECT_EQ(Game()->ludoData.numberOfStepsToMove, 3);
  EXPECT_FALSE(Game()->ludoData.isJustSkipCountUpdate);  // read and cleared by the turn start
  // The rolled die stays rolled: no new roll, but the token can still be chosen.
  Tap("Player1Panel/Dice");
  EXPECT_EQ(Game()->ludoData.updateCount, 0);
  EXPECT_GT(ScaleOf(Token(1, 1)), 1.0f);
  Tap("Player1Kati1");
  Run(1.0);
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 13);
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 2);
  // Seat 2 lets three turns run out.
  Run(59.0, 0.25);
  Run(59.0, 0.25);
  EXPECT_EQ(Seat(2).playerSkipCount, 2);
  Run(59.0, 0.25);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
  EXPECT_TRUE(GlobalData::LudoGameResultData.players[1].isPlayerLeaveTheContest);
  EXPECT_EQ(GlobalData::LudoGameResultData.players[1].playerSkipCount, 3);
}

TEST_F(LudoScreen, NoStrikeFallsWhileAMoveIsWalked) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayOffline);
  Seat(1).playerKatisCurrentLocation = {10, 0, 0, 0};
  Dice({6});
  Run(57.5, 0.25);
  Roll();
  Tap("Player1Kati1");  // six squares: 1.5 s, past the turn's end
  Run(2.0);
  EXPECT_EQ(Seat(1).playerSkipCount, 0);
  EXPECT_TRUE(
      log().Contains("HandleSkipCount: the turn ran out while a move is walked; no strike"));
  EXPECT_EQ(Seat(1).playerKatisCurrentLocation[0], 16);
  // The six gives another roll with a fresh turn.
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 1);
  EXPECT_FALSE(Game()->IsDiceRolled);
}

TEST_F(LudoScreen, ComputerRollsAfterTwoSecondsAndPlaysItsFirstMovableToken) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayWithAI);
  Seat(2).playerKatisCurrentLocation = {0, 0, 0, 10};
  Dice({2, 4});
  Roll();  // the user's two passes
  ASSERT_EQ(Game()->ludoData.activePlayerIndex, 2);
  EXPECT_NE(Message(), "Player 2 Turn");
  Run(1.8);
  EXPECT_EQ(Game()->ludoData.updateCount, 0);
  Run(0.4);
  EXPECT_EQ(Game()->ludoData.updateCount, 1);
  EXPECT_EQ(Game()->getKatiIndexToPlay(), 4);
  Run(2.0);
  Run(1.2);
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation, (std::vector<int>{0, 0, 0, 14}));
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 1);
  // The computer's slot takes no taps.
  Game()->Player2RollDiceButtonTapped();
  EXPECT_EQ(Game()->ludoData.updateCount, 1);
}

TEST_F(LudoScreen, ComputerWithoutAMovePassesBackToTheUser) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayWithAI);
  Dice({2, 5});
  Roll();
  Run(2.4);
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 1);
  EXPECT_EQ(Message(), "Your Turn");
  Run(2.5);  // the stopped computer turn plays nothing later
  EXPECT_EQ(Seat(2).playerKatisCurrentLocation, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(LudoScreen, LeaveAndFinishedSeatsAreDrawnAsTheyStand) {
  OpenPastCountdown("Ludo", SelectedGameType::PlayOffline);
  Seat(1).isRichedAllKatiToHome = true;
  Seat(1).playerKatisCurrentLocation = {57, 57, 57, 57};
  Seat(1).score = LudoRules::kMaxScore;
  Seat(2).isPlayerLeaveTheContest = true;
  Seat(2).playerKatisCurrentLocation = {30, 0, 0, 0};
  Seat(2).playerSkipCount = 2;
  Game()->UpdatePlayersInformation();
  EXPECT_EQ(TextOf("Player1Panel/Score"), "Score 324");
  EXPECT_EQ(ColorOf("Player1Panel/Score"), kGreen);
  EXPECT_EQ(ColorOf("Player3Panel/Name"), kRed);
  EXPECT_EQ(ColorOf("Player3Panel/Dice"), kRed);
  EXPECT_EQ(Get("Player3Panel/Dice")->GetComponent<engine::Image>()->sprite, "Sprites/Ludo/Left");
  EXPECT_TRUE(IsActive("Player3Panel/SecondsBg"));
  EXPECT_EQ(ColorOf("Player3Panel/Strikes/Strike2/Dot"), kRed);
  EXPECT_EQ(ColorOf("Player3Panel/Strikes/Strike3/Dot"), kGreen);
  // Four tokens home share the home point: they spread over their home spots.
  const engine::Vec2 home1 = Game()->corners[0].HomeBaseLoactionArray[1]->rect().anchoredPosition;
  EXPECT_FLOAT_EQ(Token(1, 2)->rect().anchoredPosition.x, home1.x);
  KeepScreenshot("ludo-result-state");
}

}  // namespace

namespace {

TEST_F(LudoScreen, TheModeChooserOpensTheMatchInEachLocalMode) {
  for (SelectedGameType mode : {SelectedGameType::PlayOffline, SelectedGameType::PlayWithAI}) {
    GlobalData::SelectedGameIndex = GameName::Ludo;
    LoadScene("GameType");
    Tap(mode == SelectedGameType::PlayOffline ? "Canvas/SafeArea/PlayOfflineButton"
                                              : "Canvas/SafeArea/PlayWithAIButton");
    Frame();
    ASSERT_EQ(ActiveScene(), "Ludo");
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->selectedGameType, mode);
    Run(3.1, 0.05);
    EXPECT_EQ(TextOf("Player3Panel/Name"),
              mode == SelectedGameType::PlayOffline ? "Player 2" : "AI");
  }
}

}  // namespace
