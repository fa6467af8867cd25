// The pool match controller on the fake clock, with the real referee beside it (both from their
// templates): shots are fed to the referee as the table would report them, and its channels
// reach the controller through the listeners of the display template. Online, broker states arrive
// on GameEvents::OnGameUpdate.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "App/Coman/MatchShell/MatchScreenFixture.h"
#include "Coman/Landscape.h"
#include "Pool/GameLogic.h"
#include "Pool/PoolPlayer.h"
#include "engine/Device.h"
#include "engine/Json.h"
#include "engine/Scene.h"

using engine::Color;
using engine::ScreenOrientation;
using match_screen_test::KeepScreenshot;
using match_screen_test::kUserId;
using match_screen_test::MatchScreenFixture;

namespace {

constexpr int kSession = 91;
constexpr int kOpponent = 6;
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

class PoolScreen : public MatchScreenFixture {
 protected:
  PoolScreen() { testScenes = {"PoolHudTest"}; }

  PoolPlayer* Game() { return engine::FindObjectOfType<PoolPlayer>(true); }
  GameLogicRules& Rules() { return engine::FindObjectOfType<GameLogic>(true)->rules(); }

  void Open(SelectedGameType mode) { OpenPastCountdown("PoolHudTest", mode, kSession); }

  // A shot as the table reports it: "strike", "hit:S1", "rail:T9", "pot:C", "off:8", "rest".
  void Shot(const std::string& script) {
    GameLogicRules& rules = Rules();
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
      const auto colon = word.find(':');
      const std::string verb = word.substr(0, colon);
      RefereeBall ball;
      if (colon != std::string::npos) {
        const std::string name = word.substr(colon + 1);
        if (name == "C") {
          ball = {BallType::Cue, 0};
        } else if (name == "8") {
          ball = {BallType::Eight, 8};
        } else {
          ball = {name[0] == 'S' ? BallType::Solid : BallType::Stripe, std::stoi(name.substr(1))};
        }
      }
      // The strike and the rest come through the channels the referee template listens on.
      if (verb == "strike") GameEvent::Named("cueBallStrikeFinished").Raise();
      if (verb == "rest") GameEvent::Named("allBallsSleeping").Raise();
      if (verb == "hit") rules.HitByCueball(ball);
      if (verb == "rail") rules.RailHit(ball);
      if (verb == "pot") rules.BallPocketed(ball);
      if (verb == "off") rules.BallOffTheTable(ball);
    }
  }
  // The rack at rest, then a legal break that keeps the breaker at the table.
  void Break() { Shot("rest strike hit:S1 pot:S2 rest"); }
  // From the open table: a miss with a rail, which passes the turn.
  void Miss() { Shot("strike hit:S3 rail:S3 rest"); }

  std::string Message() {
    return Find("MessagePrefab/0/0/0") != nullptr ? TextOf("MessagePrefab/0/0/0") : "";
  }
  std::string Seconds(int seat) {
    return TextOf("Player" + std::to_string(seat) + "Panel/Clock/Seconds");
  }
  bool TimerShown(int seat) {
    return IsActive("Player" + std::to_string(seat) + "Panel/Clock/Seconds");
  }
  Color Strike(int seat, int k) {
    return ColorOf("Player" + std::to_string(seat) + "Panel/Strikes/Strike" +
                   std::to_string(k + 1) + "/Dot");
  }
  engine::Image* Group(int seat) {
    return Get("Player" + std::to_string(seat) + "Panel/Group/Ball")->GetComponent<engine::Image>();
  }
  std::string SentLine() {
    std::vector<std::string> lines = LinesStartingWith("sessionId ");
    return lines.empty() ? "" : lines.back();
  }
  void Receive(int wireOnMove, bool completed = false, int players = 2) {
    PoolDataModel s;
    s.sessionId = kSession;
    s.activePlayerIndex = wireOnMove;
    s.isContestStarted = true;
    s.isContestCompleted = completed;
    const int ids[2] = {kUserId, kOpponent};
    const char* names[2] = {"Asha", "Ravi"};
    for (int i = 0; i < players; ++i) {
      PoolPlayerDataModel p;
      p.name = names[i];
      p.userId = ids[i];
      s.players.push_back(p);
    }
    GameEvents::OnGameUpdate.Invoke(engine::ToJson(s));
  }
  // Lets `seat`'s turns run out three times (each strike falls when the display shows "1").
  void StrikeOut() {
    for (int k = 0; k < 3; ++k) Run(99.0, 0.25);
  }
};

// ---- Turns -----------------------------------------------------------------------------------

TEST_F(PoolScreen, OfflineAPassMovesTheTurnAndAShotThatKeepsItChangesNothing) {
  Open(SelectedGameType::PlayOffline);
  EXPECT_EQ(engine::Device::Orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Player 1");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "Player 2");
  EXPECT_EQ(Message(), "Player 1");
  EXPECT_EQ(Seconds(1), "99");

  Run(5.0, 0.25);
  const int turns = CountLines("Sound: MyTurn");
  Break();  // a ball down: the breaker stays
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 1);
  EXPECT_EQ(Seconds(1), "94");
  EXPECT_EQ(CountLines("Sound: MyTurn"), turns);

  Miss();
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 2);
  EXPECT_EQ(Message(), "Player 2");
  EXPECT_EQ(CountLines("Sound: MyTurn"), turns + 1);
  EXPECT_TRUE(TimerShown(2));
  EXPECT_FALSE(TimerShown(1));
  EXPECT_EQ(Seconds(2), "99");
  EXPECT_EQ(TextOf("PoolHud/TurnArrow"), "\u25b6");  // the one arrow points at seat 2 now
  KeepScreenshot("pool-hud-seat2");
  EXPECT_TRUE(log().Contains("- + - = - - - - - - - - - - - - - - - - PassTurn false"));
  EXPECT_TRUE(log().Contains("- + - = - - - - - - - - - - - - PassTurn false"));
  // The referee's own shooter moved with it: player two's miss comes back to seat 1.
  Miss();
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 1);
  EXPECT_TRUE(Rules().playerOneTurn);
}

TEST_F(PoolScreen, AgainstTheComputerEveryPassComesBackAndTheShooterStaysTheLocalPlayer) {
  Open(SelectedGameType::PlayWithAI);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "You");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "AI");
  Break();
  Shot("strike hit:S3 pot:T9 rest");  // stripes for the local player
  ASSERT_EQ(Rules().playerOneBallType, BallType::Stripe);
  const int turns = CountLines("Sound: MyTurn");

  Shot("strike hit:T10 rail:T10 rest");  // a miss: the turn passes
  EXPECT_EQ(Message(), "Player 2");
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 2);
  EXPECT_FALSE(Game()->IsLocalUserOnMove());
  Frame();
  EXPECT_EQ(Message(), "Player 1");
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 1);
  EXPECT_TRUE(Game()->IsLocalUserOnMove());
  EXPECT_EQ(CountLines("Sound: MyTurn"), turns + 2);
  EXPECT_TRUE(TimerShown(1));
  EXPECT_EQ(Seconds(1), "99");
  // The rules count the next visit as the local player's again: stripes stay right.
  EXPECT_TRUE(Rules().playerOneTurn);
  Shot("strike hit:T11 pot:T11 rest");
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 1);
  EXPECT_FALSE(log().Contains("Foul. Wrong ball hit"));
}

TEST_F(PoolScreen, AFoulPassesTheTurnWithItsMessageWhichTheTurnMessageFollows) {
  Open(SelectedGameType::PlayOffline);
  Break();
  Shot("strike hit:S3 pot:C");
  EXPECT_EQ(Message(), "Foul, Cueball Pocketed");
  EXPECT_TRUE(log().Contains(
      "- + - = - - - - - - - - - - - - - - - - ShowToastMessage finalMessage Foul, Cueball "
      "Pocketed"));
  Shot("rest");
  EXPECT_EQ(Message(), "Player 2");
  EXPECT_EQ(Rules().currentState, GameState::OpenTableBallInHand);
}

TEST_F(PoolScreen, ARuleMessageReplacesTheTurnMessageForItsOwnTwoSeconds) {
  Open(SelectedGameType::PlayOffline);
  // The turn message of seat 1 went up during the last frames of the countdown run.
  Run(1.0, 0.25);
  Game()->ShowToastMessage(EventData("Foul, No OB hit"));
  EXPECT_EQ(Message(), "Foul, No OB hit");
  // The turn message's end leaves the newer one its own two seconds.
  Run(1.25, 0.25);
  EXPECT_EQ(Message(), "Foul, No OB hit");
  Run(1.0, 0.25);
  EXPECT_EQ(Message(), "");
  // No text shows a dash.
  Game()->ShowToastMessage(EventData());
  EXPECT_EQ(Message(), "-");
}

// ---- Groups ----------------------------------------------------------------------------------

TEST_F(PoolScreen, TheGroupPicturesShowTheOneBallForSolidsAndTheNineForStripes) {
  Open(SelectedGameType::PlayOffline);
  EXPECT_FALSE(IsActive("Player1Panel/Group/Ball"));
  Break();
  Shot("strike hit:S3 pot:S3 pot:S4 rest");  // two solids on the open table: solids for seat 1
  EXPECT_TRUE(IsActive("Player1Panel/Group/Ball"));
  EXPECT_EQ(Group(1)->sprite, "Sprites/Pool/Hud/Ball1");
  EXPECT_EQ(Group(2)->sprite, "Sprites/Pool/Hud/Ball9");
  EXPECT_TRUE(log().Contains("- + - = - - - - - - - - - - - - - p1 Solid"));
  KeepScreenshot("pool-hud-groups");

  Game()->DisplayBall(EventData(BallType::Stripe));
  EXPECT_EQ(Group(1)->sprite, "Sprites/Pool/Hud/Ball9");
  EXPECT_EQ(Group(2)->sprite, "Sprites/Pool/Hud/Ball1");
  EXPECT_TRUE(log().Contains("- + - = - - - - - - - - - - - - - p1 strip"));
}

// ---- Strikes and the end of the match --------------------------------------------------------

TEST_F(PoolScreen, ThreeExpiriesEndTheMatchOfflineAndAgainstTheComputer) {
  struct Case {
    SelectedGameType mode;
    int seat;
    GameResultTTT result;
  } cases[] = {
      {SelectedGameType::PlayOffline, 1, GameResultTTT::XWin},
      {SelectedGameType::PlayOffline, 2, GameResultTTT::OWin},
      {SelectedGameType::PlayWithAI, 1, GameResultTTT::XWin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seat);
    Open(c.mode);
    if (c.seat == 2) Shot("rest strike hit:S3 rail:S3 rest");  // an illegal break passes
    Run(99.0, 0.25);
    EXPECT_EQ(Strike(c.seat, 0), kRed);
    EXPECT_EQ(Strike(c.seat, 1), kGreen);
    EXPECT_EQ(Game()->PoolData.activePlayerIndex, c.seat);  // the seat keeps the turn
    Run(99.0, 0.25);
    Run(99.0, 0.25);
    EXPECT_EQ(ActiveScene(), "MatchComplite");
    EXPECT_EQ(GlobalData::GameResultTTT, c.result);
    EXPECT_EQ(engine::Device::Orientation(), ScreenOrientation::Portrait);
  }
}

TEST_F(PoolScreen, ADecidedGameEndsTheMatchWithItsWinnerAfterTheMessage) {
  struct Case {
    const char* what;
    SelectedGameType mode;
    const char* shots;
    GameResultTTT result;
  } cases[] = {
      {"offline, player one pots the eight early", SelectedGameType::PlayOffline,
       "strike hit:S3 pot:8", GameResultTTT::XWin},
      {"offline, player two pots the eight on the open table", SelectedGameType::PlayOffline,
       "strike hit:S3 rail:S3 rest strike hit:S4 pot:8", GameResultTTT::OWin},
      {"computer, the eight off the table", SelectedGameType::PlayWithAI, "strike hit:S3 off:8",
       GameResultTTT::XWin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.mode);
    Break();
    Shot(c.shots);
    Frame();
    EXPECT_TRUE(Game()->IsGameDecided());
    EXPECT_FALSE(Game()->CanLocalUserPlay());
    Run(1.5, 0.25);
    EXPECT_EQ(ActiveScene(), "PoolHudTest");
    Run(0.75, 0.25);
    EXPECT_EQ(ActiveScene(), "MatchComplite");
    EXPECT_EQ(GlobalData::GameResultTTT, c.result);
    EXPECT_EQ(engine::Device::Orientation(), ScreenOrientation::Portrait);
  }
}

TEST_F(PoolScreen, TheLegalEightWinsForItsShooter) {
  Open(SelectedGameType::PlayOffline);
  Break();
  Shot("strike hit:S3 pot:S3 rest");
  GameLogicRules& rules = Rules();
  rules.playerOneBallType = BallType::Eight;
  Shot("strike hit:8 pot:8 rest");
  EXPECT_EQ(Message(), "You Win");
  Run(2.25, 0.25);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
  EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::OWin);
  EXPECT_TRUE(log().Contains("- - - - - GameWinner O"));
}

// ---- Online ----------------------------------------------------------------------------------

TEST_F(PoolScreen, OnlineAPassIsSentOnceAndOnlyWhileTheLocalUserIsOnMove) {
  Open(SelectedGameType::PlayOnline);
  EXPECT_FALSE(Game()->IsLocalUserOnMove());
  Receive(0);  // the local user, the wire's first seat, on move
  EXPECT_TRUE(Game()->IsLocalUserOnMove());
  Break();
  EXPECT_EQ(SentLine(), "");  // the breaker stays: nothing to hand over

  Miss();
  EXPECT_EQ(SentLine(), "sessionId 91  userId 12   position 0   symbol O");
  EXPECT_FALSE(Game()->IsLocalUserOnMove());
  // The seat moves with the broker's answer, not before.
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 1);
  // A second pass before that answer sends nothing.
  Game()->PassTurn(EventData(true));
  EXPECT_EQ(LinesStartingWith("sessionId ").size(), 1u);

  Receive(1);
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 2);
  EXPECT_EQ(Message(), "Player 2");
  // The turn comes back: the referee shoots for the local player again.
  ASSERT_FALSE(Rules().playerOneTurn);
  Receive(0);
  EXPECT_TRUE(Rules().playerOneTurn);
  EXPECT_TRUE(Game()->IsLocalUserOnMove());
}

TEST_F(PoolScreen, OnlineTheSecondSeatSendsXAndEveryCopyOfAStateIsTaken) {
  Open(SelectedGameType::PlayOnline);
  PoolDataModel s;
  s.sessionId = kSession;
  s.activePlayerIndex = 1;
  s.players.resize(2);
  s.players[0].userId = kOpponent;
  s.players[1].userId = kUserId;
  const std::string json = engine::ToJson(s);
  GameEvents::OnGameUpdate.Invoke(json);
  EXPECT_EQ(Game()->myIndex, 2);
  EXPECT_TRUE(Game()->IsLocalUserOnMove());
  const int timers = CountLines("StartPlayerTimeIndicator START");
  GameEvents::OnGameUpdate.Invoke(json);
  EXPECT_EQ(CountLines("StartPlayerTimeIndicator START"), timers + 1);
  Shot("rest strike hit:S1 rail:S1 rail:S2 rail:S3 rail:S4 rest");  // a break with nothing down
  EXPECT_EQ(SentLine(), "sessionId 91  userId 12   position 0   symbol X");
}

TEST_F(PoolScreen, OnlineStatesThatCannotBeUsedAreDroppedWithALog) {
  Open(SelectedGameType::PlayOnline);
  Receive(0);
  Receive(1, false, 1);
  EXPECT_TRUE(log().Contains("HandleGameUpdate: the state names 1 players; dropped"));
  EXPECT_EQ(Game()->PoolData.players[1].name, "Ravi");
  EXPECT_EQ(Game()->PoolData.activePlayerIndex, 1);
  GameEvents::OnGameUpdate.Invoke(R"({"sessionId": 91, "players": "none"})");
  EXPECT_TRUE(log().Contains("does not decode"));
  EXPECT_EQ(Game()->PoolData.players[1].name, "Ravi");
}

TEST_F(PoolScreen, OnlineADecidedGameLocksTheTableUntilTheMatchEnds) {
  Open(SelectedGameType::PlayOnline);
  Receive(0);
  Break();
  Shot("strike hit:S3 pot:8");
  EXPECT_TRUE(Game()->IsGameDecided());
  EXPECT_FALSE(Game()->CanLocalUserPlay());
  Run(10.0, 0.25);
  EXPECT_EQ(ActiveScene(), "PoolHudTest");
  // No expiry strikes online; the back end's completed state ends it, the leaver losing.
  Run(95.0, 0.5);
  EXPECT_EQ(Game()->PoolData.players[0].userSkipCount, 0);
  PoolDataModel s;
  s.sessionId = kSession;
  s.isContestCompleted = true;
  s.players.resize(2);
  s.players[0].userId = kUserId;
  s.players[1].userId = kOpponent;
  s.players[1].isUserLeaveTheContest = true;
  GameEvents::OnGameUpdate.Invoke(engine::ToJson(s));
  Frame();
  EXPECT_EQ(ActiveScene(), "MatchComplite");
  EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::OWin);
  EXPECT_EQ(engine::Device::Orientation(), ScreenOrientation::Portrait);
}

// ---- Leaving -----------------------------------------------------------------------------------

TEST_F(PoolScreen, TheLeaveDialogFollowsTheScreenHeightAndYesGoesHomeUpright) {
  Open(SelectedGameType::PlayOffline);
  Tap("PoolHud/BackButton");
  ASSERT_TRUE(IsActive("AlertPrefab"));
  EXPECT_EQ(FontSizeOf("AlertPrefab/1/0/0"), engine::Device::ScreenHeight() / 18);
  KeepScreenshot("pool-hud-leave");
  Tap("AlertPrefab/1/1/1/0");
  EXPECT_EQ(engine::Device::Orientation(), ScreenOrientation::Portrait);
  Frame();
  EXPECT_EQ(ActiveScene(), "PoolHudTest");  // the display turns first
  Run(0.15);
  EXPECT_EQ(ActiveScene(), "Home");
  EXPECT_EQ(engine::Device::Orientation(), ScreenOrientation::Portrait);
}

}  // namespace
