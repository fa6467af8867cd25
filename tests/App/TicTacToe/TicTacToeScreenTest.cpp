// The "TicTacToe" screen on the fake clock: the match shell as tic-tac-toe carries it
// (countdown, timer and strikes, arrow, message, leave dialog) and the three modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "App/Coman/MatchShell/MatchScreenFixture.h"
#include "Coman/Sound/GameSounds.h"
#include "TicTacToe/TicTacToe.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/UI.h"

using engine::Color;
using match_screen_test::KeepScreenshot;
using match_screen_test::MatchScreenFixture;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kOrange{1, 0.5137255f, 0, 1};

class TicTacToeScreen : public MatchScreenFixture {
 protected:
  TicTacToe* Game() { return engine::FindObjectOfType<TicTacToe>(true); }
  static std::string Cell(int i) { return "Board/Cell" + std::to_string(i + 1); }
  static std::string Mark(int i) { return Cell(i) + "/Mark"; }
  std::string Message() {
    return Find("MessagePrefab/0/0/0") != nullptr ? TextOf("MessagePrefab/0/0/0") : "";
  }
  engine::Image* MarkImage(int i) { return Get(Mark(i))->GetComponent<engine::Image>(); }
  Color StrikeColor(int seat, int k) {
    return ColorOf("Player" + std::to_string(seat) + "Panel/Strikes/Strike" +
                   std::to_string(k + 1) + "/Dot");
  }
  std::string Seconds(int seat) {
    return TextOf("Player" + std::to_string(seat) + "Panel/Seconds");
  }
  bool TimerShown(int seat) { return IsActive("Player" + std::to_string(seat) + "Panel/Seconds"); }
  int AlertCount() {
    int n = 0;
    for (const auto& c : Get("Canvas")->children())
      if (c->IsAlive() && c->name() == "AlertPrefab") ++n;
    return n;
  }
};

// ---- Countdown -----------------------------------------------------------------------------

TEST_F(TicTacToeScreen, CountdownFollowsTheWallClockThroughLateFrames) {
  GlobalData::SelectedGameType = SelectedGameType::PlayOffline;
  LoadScene("TicTacToe");
  ASSERT_TRUE(IsActive("GameStartAnimationPrefab"));
  EXPECT_EQ(TextOf("GameStartAnimationPrefab/1/1/0/1"), "3");
  EXPECT_EQ(Get("GameStartAnimationPrefab/1/2/0/0")->GetComponent<engine::Image>()->sprite,
            "Sprites/TicTacToe/Game");
  Frame();  // the holder has started by now; the routine waiting for it plays "Three"
  EXPECT_EQ(LinesStartingWith("Sound: "), std::vector<std::string>{"Sound: Three"});

  // One late frame 2.5 s on: "2" and "1" both go out in that poll, in order.
  const double gameBefore = engine::Time::timeAsDouble();
  clock().AdvanceWall(2500);
  Frame();
  EXPECT_EQ(LinesStartingWith("Sound: "),
            (std::vector<std::string>{"Sound: Three", "Sound: Two", "Sound: One"}));
  EXPECT_EQ(TextOf("GameStartAnimationPrefab/1/1/0/1"), "1");
  // Under half of the last second is left: the ring shows it in tenths.
  EXPECT_FLOAT_EQ(FillOf("GameStartAnimationPrefab/1/1/0/0"), 0.4f);
  EXPECT_FALSE(log().Contains("StartPlayerTimeIndicator START"));

  clock().AdvanceWall(500);
  Frame();
  EXPECT_FALSE(IsActive("GameStartAnimationPrefab"));
  EXPECT_EQ(LinesStartingWith("Sound: ").at(3), "Sound: Start");
  EXPECT_TRUE(log().Contains("- - - - - - - - - - - - - - - ShowGameStartAnimation func ended"));
  EXPECT_TRUE(Game()->isGameAnimactionEnd);
  EXPECT_TRUE(log().Contains("StartPlayerTimeIndicator START"));
  // Three seconds of wall clock took a few frames of game time.
  EXPECT_LT(engine::Time::timeAsDouble() - gameBefore, 0.1);
}

TEST_F(TicTacToeScreen, TapsDuringTheCountdownPlayButTheTimerWaitsForItsEnd) {
  GlobalData::SelectedGameType = SelectedGameType::PlayOffline;
  LoadScene("TicTacToe");
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Player O");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "Player X");
  Tap(Cell(0));
  EXPECT_EQ(Game()->TTTData.ticTacToeBoard[0], "O");
  EXPECT_EQ(Game()->TTTData.activePlayerIndex, 2);
  EXPECT_FALSE(TimerShown(1));
  EXPECT_FALSE(TimerShown(2));
  Run(3.1, 0.05);
  EXPECT_TRUE(TimerShown(2));
  EXPECT_EQ(Message(), "Player X");
}

// ---- Offline turns, timer, strikes -----------------------------------------------------------

TEST_F(TicTacToeScreen, OfflineTurnsAlternateAndEachTurnStartsItsSeatsTimer) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  EXPECT_EQ(Message(), "Player O");
  EXPECT_EQ(Seconds(1), "60");
  EXPECT_EQ(ColorOf("Player1Panel/TimerRing"), kOrange);
  EXPECT_FALSE(IsActive("Player1Panel/SecondsBg"));
  EXPECT_TRUE(IsActive("Player1Panel/Arrow"));
  EXPECT_FALSE(IsActive("Player2Panel/Arrow"));

  Tap(Cell(4));
  EXPECT_EQ(MarkImage(4)->sprite, "Sprites/TicTacToe/O");
  EXPECT_EQ(MarkImage(4)->color, kGreen);
  EXPECT_EQ(Message(), "Player X");
  EXPECT_TRUE(TimerShown(2));
  EXPECT_FALSE(TimerShown(1));
  EXPECT_FLOAT_EQ(FillOf("Player1Panel/TimerRing"), 0.0f);
  EXPECT_TRUE(IsActive("Player2Panel/Arrow"));
  EXPECT_FALSE(IsActive("Player1Panel/Arrow"));

  Tap(Cell(0));
  EXPECT_EQ(MarkImage(0)->sprite, "Sprites/TicTacToe/X");
  EXPECT_EQ(MarkImage(0)->color, kRed);
  EXPECT_EQ(MarkImage(8)->color, (Color{0, 0, 0, 0}));
  EXPECT_EQ(Game()->TTTData.activePlayerIndex, 1);

  // A filled cell only shows the message; the turn and its timer stay.
  Run(1.5);
  const std::string before = Seconds(1);
  Tap(Cell(4));
  EXPECT_EQ(Message(), "You can't place here. Try another cell");
  EXPECT_EQ(Game()->TTTData.activePlayerIndex, 1);
  EXPECT_EQ(Game()->TTTData.ticTacToeBoard[4], "O");
  EXPECT_EQ(Seconds(1), before);
}

TEST_F(TicTacToeScreen, ALineEndsTheMatchWithItsWinner) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  for (int cell : {0, 3, 1, 4}) Tap(Cell(cell));
  EXPECT_EQ(ActiveScene(), "TicTacToe");
  Tap(Cell(2));  // O completes the top row
  EXPECT_TRUE(log().Contains("- - - - - GameWinner O"));
  EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::OWin);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
}

TEST_F(TicTacToeScreen, ExpiriesStrikeTheSeatOnMoveAndTheThirdLosesTheMatch) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  Run(58.5, 0.25);
  EXPECT_EQ(Game()->TTTData.players[0].userSkipCount, 0);
  EXPECT_EQ(ColorOf("Player1Panel/TimerRing"), kRed);  // the last 10 seconds
  Run(1.0, 0.25);
  // First strike: one red mark, the seat keeps the turn and its timer starts again.
  EXPECT_EQ(Game()->TTTData.players[0].userSkipCount, 1);
  EXPECT_EQ(StrikeColor(1, 0), kRed);
  EXPECT_EQ(StrikeColor(1, 1), kGreen);
  EXPECT_EQ(Game()->TTTData.activePlayerIndex, 1);
  EXPECT_EQ(Seconds(1), "60");
  EXPECT_EQ(ColorOf("Player1Panel/TimerRing"), kOrange);

  Run(59.0, 0.25);
  EXPECT_EQ(Game()->TTTData.players[0].userSkipCount, 2);
  EXPECT_EQ(StrikeColor(1, 1), kRed);
  EXPECT_EQ(StrikeColor(1, 2), kGreen);
  EXPECT_EQ(StrikeColor(2, 0), kGreen);
  EXPECT_EQ(ActiveScene(), "TicTacToe");

  Run(59.0, 0.25);
  // The third strike counts seat 1 as gone: seat 2 ("X") wins.
  EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::XWin);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
}

TEST_F(TicTacToeScreen, SeatTwoStrikingOutGivesTheWinToO) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  Tap(Cell(4));
  Run(3 * 59.0 + 0.5, 0.25);
  EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::OWin);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
}

TEST_F(TicTacToeScreen, BackFromTheBackgroundAfterTheTurnsEndFinishesTheTimerWithoutAStrike) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  const int timersBefore = CountLines("StartPlayerTimeIndicator START");
  clock().AdvanceReal(75);  // real time ran on while the game stood still
  clock().AdvanceWall(75'000);
  Frame();
  EXPECT_TRUE(log().Contains("Timer Finished"));
  Run(5.0, 0.25);
  EXPECT_EQ(Game()->TTTData.players[0].userSkipCount, 0);
  EXPECT_EQ(StrikeColor(1, 0), kGreen);
  EXPECT_EQ(CountLines("StartPlayerTimeIndicator START"), timersBefore);
  // The seat keeps the turn: a move still passes it.
  Tap(Cell(0));
  EXPECT_EQ(Game()->TTTData.activePlayerIndex, 2);
}

TEST_F(TicTacToeScreen, TheTickLoopsOnlyInTheLastTenSecondsOfSeatOnesTurn) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  engine::AudioSource* source = TicTacToeAudio::audioScr.get();
  ASSERT_NE(source, nullptr);
  Run(49.0, 0.25);
  EXPECT_FALSE(source->clip() == TicTacToeAudio::tickTickSound && source->isPlaying());
  Run(1.5, 0.25);
  EXPECT_TRUE(source->clip() == TicTacToeAudio::tickTickSound);
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->isPlaying());

  // Seat 2's last seconds stay quiet.
  Tap(Cell(0));
  Run(55.0, 0.25);
  EXPECT_FALSE(source->isPlaying());
}

// ---- Arrow and message -------------------------------------------------------------------------

TEST_F(TicTacToeScreen, TheArrowOfTheSeatOnMovePulsesBetweenPointEightAndOne) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  engine::GameObject* arrow = Get("Player1Panel/Arrow");
  float low = 2, high = 0;
  for (int i = 0; i < 24; ++i) {
    Frame(1.0 / 60.0);
    const float s = arrow->transform().localScale.x;
    const float r = std::fmod(2.0f * engine::Time::time(), 0.4f);
    EXPECT_NEAR(s, 0.8f + (0.2f - std::fabs(r - 0.2f)), 1e-5f);
    EXPECT_EQ(arrow->transform().localScale.y, s);
    low = std::min(low, s);
    high = std::max(high, s);
  }
  EXPECT_GE(low, 0.8f);
  EXPECT_LE(high, 1.0f);
  EXPECT_GT(high - low, 0.1f);  // it moves
}

TEST_F(TicTacToeScreen, AMessageShownWithinTwoSecondsKeepsItsOwnTwoSeconds) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  Tap(Cell(0));  // seat 2's turn: "Player X" shows now
  ASSERT_EQ(Message(), "Player X");
  Run(1.0);
  Tap(Cell(0));
  EXPECT_EQ(Message(), "You can't place here. Try another cell");
  Run(1.2);  // the first message's 2 seconds are over; the newer one stays
  EXPECT_EQ(Message(), "You can't place here. Try another cell");
  Run(1.0);
  EXPECT_EQ(Find("MessagePrefab"), nullptr);
}

// ---- Against the computer ----------------------------------------------------------------------

TEST_F(TicTacToeScreen, TheComputerAnswersTwoSecondsAfterTheUsersMark) {
  // Random index 0 picks the first candidate: the centre when it is free.
  engine::Random::SetSource(std::make_shared<engine::SequenceRandom>(std::vector<double>{0.0}));
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayWithAI);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "You");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "AI");
  Tap(Cell(0));
  EXPECT_EQ(Game()->TTTData.activePlayerIndex, 2);
  Tap(Cell(8));
  EXPECT_EQ(Message(), "Please wait for your turn.");
  EXPECT_EQ(Game()->TTTData.ticTacToeBoard[8], "");
  Run(1.8);
  EXPECT_EQ(Game()->TTTData.ticTacToeBoard[4], "");
  Run(0.3);
  EXPECT_EQ(Game()->TTTData.ticTacToeBoard[4], "X");
  EXPECT_EQ(MarkImage(4)->color, kRed);
  EXPECT_EQ(Game()->TTTData.activePlayerIndex, 1);
  EXPECT_TRUE(TimerShown(1));
  EXPECT_FALSE(TimerShown(2));
}

TEST_F(TicTacToeScreen, TheComputerCompletesItsLineAndWins) {
  engine::Random::SetSource(std::make_shared<engine::SequenceRandom>(std::vector<double>{0.0}));
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayWithAI);
  Tap(Cell(0));
  Run(2.1);  // X in the centre
  Tap(Cell(8));
  Run(2.1);  // no line to take or block: first free candidate, the corner 2
  ASSERT_EQ(Game()->TTTData.ticTacToeBoard[2], "X");
  Tap(Cell(1));
  Run(2.1);  // X takes 6 and completes 2-4-6
  EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::XWin);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
}

// ---- Leave dialog
// --------------------------------------------------------------------------------

TEST_F(TicTacToeScreen, TheBackKeyOpensOneLeaveDialogThatNoAndCloseDismiss) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  HoldKey(engine::KeyCode::Escape);
  ASSERT_EQ(AlertCount(), 1);
  EXPECT_EQ(TextOf("AlertPrefab/1/0/0"), "Do you want to leave this Match?");
  EXPECT_EQ(FontSizeOf("AlertPrefab/1/0/0"), 1080 / 18);
  EXPECT_EQ(FontSizeOf("AlertPrefab/1/1/1/0/0"), 1080 / 18);
  engine::Input::FeedKey(engine::KeyCode::Escape, true);
  Frames(5);
  engine::Input::FeedKey(engine::KeyCode::Escape, false);
  Frame();
  EXPECT_EQ(AlertCount(), 1);
  // The match goes on behind it.
  EXPECT_TRUE(TimerShown(1));

  Tap("AlertPrefab/1/1/0/0");  // No
  EXPECT_EQ(AlertCount(), 0);
  Tap("TopBar/BackButton");
  Tap("AlertPrefab/2/0");  // close
  EXPECT_EQ(AlertCount(), 0);
  Tap("TopBar/BackButton");
  TapAt({20, 20});  // the backdrop, outside the card
  EXPECT_EQ(AlertCount(), 0);
  EXPECT_EQ(ActiveScene(), "TicTacToe");
}

TEST_F(TicTacToeScreen, YesOfflineAndAgainstTheComputerGoesHomeWithoutARequest) {
  for (SelectedGameType mode : {SelectedGameType::PlayOffline, SelectedGameType::PlayWithAI}) {
    SCOPED_TRACE(static_cast<int>(mode));
    OpenPastCountdown("TicTacToe", mode);
    Tap("TopBar/BackButton");
    Tap("AlertPrefab/1/1/1/0");
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_FALSE(log().Contains("POST Request URL"));
    EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::None);
  }
}

}  // namespace

namespace {

engine::Picture::Pixel PixelAtCentre(const engine::Picture& picture, engine::GameObject* o) {
  const engine::Rect r = engine::ScreenRectOf(*o);
  return picture.AtScreen(static_cast<int>(r.x + r.width / 2),
                          static_cast<int>(r.y + r.height / 2));
}

TEST_F(TicTacToeScreen, TheDrawnBoardShowsXInRedAndOInGreen) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOffline);
  Tap(Cell(4));  // O in the centre
  Tap(Cell(0));  // X in the corner
  Run(2.1);      // the turn message has gone
  KeepScreenshot("tictactoe-offline");
  std::shared_ptr<engine::Picture> picture = engine::RenderToPicture();
  ASSERT_NE(picture, nullptr);
  // The marks are rings and crosses: the centre of a cross is drawn, the centre of a ring is
  // not, so the O is sampled on its ring, a little above its centre.
  const engine::Picture::Pixel x = PixelAtCentre(*picture, Get(Mark(0)));
  EXPECT_GT(x.r, 200);
  EXPECT_LT(x.g, 60);
  const engine::Rect o = engine::ScreenRectOf(*Get(Mark(4)));
  const engine::Picture::Pixel ring = picture->AtScreen(static_cast<int>(o.x + o.width / 2),
                                                        static_cast<int>(o.y + o.height * 0.845f));
  EXPECT_GT(ring.g, 200);
  EXPECT_LT(ring.r, 60);
  // An empty cell shows no mark: its centre is the board's dark tone.
  const engine::Picture::Pixel empty = PixelAtCentre(*picture, Get(Mark(8)));
  EXPECT_LT(empty.r, 120);
  EXPECT_LT(empty.g, 120);
}

}  // namespace
