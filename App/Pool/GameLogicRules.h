#pragma once
// The eight-ball referee as plain code: a state machine with the break, the open table, solids
// and stripes, the eight ball last, fouls with ball in hand, and game over. It never looks at
// the balls itself: during a shot it records what the table reports (the cue ball struck, the
// first ball the cue ball touched, balls at a rail, balls pocketed, balls off the table), and
// when the table reports that every ball is at rest it judges the shot and answers through a
// sink (the component GameLogic turns the answers into the pool screen's event channels).
//
// Every report is taken in whatever state it arrives; nothing is refused. A foul recorded during
// a shot (`pendingState`) wins over the normal judgement of that shot, and when several fouls
// happen in one shot the last one reported counts. The turn flag is flipped before the sink
// hears of the pass, so a sink that asks for the shooter's target sees the new shooter.
//
// Beyond the plain rules: a re-rack puts both group counts back to seven, and a break that
// pocketed the cue ball while the eight ball went down or off the table puts the eight ball back
// too, so the next break never starts without it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Pool/BallType.h"

enum class GameState : std::int32_t {
  Undefined = 0,
  GameStarted = 1,
  Breakshot = 2,
  BreakshotBallInHand = 3,
  OpenTable = 4,
  OpenTableTableInPosition = 5,
  OpenTableBallInHand = 6,
  MainPhase = 7,
  MainPhaseTableInPosition = 8,
  MainPhaseBallInHand = 9,
  GameOver = 10,
};

// A ball as the referee sees it: its kind and its number on the table (0 the cue ball, 1 to 15
// the object balls). Two reports of the same number are the same ball.
struct RefereeBall {
  BallType type = BallType::Cue;
  int number = 0;
};

// What the referee answers with. Every call happens inside one of the referee's operations.
class GameLogicSink {
 public:
  virtual ~GameLogicSink() = default;
  virtual void CbReadyForStrike() = 0;
  virtual void CbReadyForRepositioning() = 0;
  // Put the cue ball back at its pre-strike position; `afterBreak` only after a cue ball
  // pocketed on the break (ball in hand behind the head string, the break's speed split armed).
  virtual void RespotCueball(bool afterBreak) = 0;
  virtual void RespotEightball() = 0;
  virtual void Rerack() = 0;
  virtual void PassTurn(bool playerOneTurn) = 0;
  virtual void GroupsAssigned(BallType playerOneBallType) = 0;
  virtual void ShowToastMessage(const std::string& text) = 0;
  // A line for the log.
  virtual void LogLine(const std::string& /*line*/) {}
};

class GameLogicRules {
 public:
  // The players' messages, exactly as shown.
  static constexpr const char* kIllegalBreak = "Foul, Illegal Brack";
  static constexpr const char* kCueballPocketed = "Foul, Cueball Pocketed";
  static constexpr const char* kBallOffTheTable = "Foul, Ball off the table";
  static constexpr const char* kWrongBallHit = "Foul, Wrong ball hit";
  static constexpr const char* kNoBallHitOpenTable = "Foul, No OB hit by the cueball";
  static constexpr const char* kNoBallHit = "Foul, No OB hit";
  static constexpr const char* kNoRailAfterContact = "Foul, No rail after contact";
  static constexpr const char* kEightLost = "EightBall Pocketed, Opponent wins";
  static constexpr const char* kYouWin = "You Win";

  // A fresh referee holds no groups (Cue for both), no pending foul and no state; call
  // StartGame (the component does when it starts).
  explicit GameLogicRules(GameLogicSink& sink) : sink_(sink) {}

  // ---- State, under the names the pool screen uses.
  BallType playerOneBallType = BallType::Cue;
  BallType playerTwoBallType = BallType::Cue;
  bool playerOneTurn = true;
  GameState currentState = GameState::Undefined;
  GameState pendingState = GameState::Undefined;
  std::int32_t solidsLeft = 7;
  std::int32_t stripesLeft = 7;
  std::vector<RefereeBall> ballsPocketed;  // object balls pocketed in this shot
  bool eightballPocketed = false;          // the eight went down in a way judged at the end
  std::vector<RefereeBall> railHits;       // distinct balls at a rail after the first contact
  std::optional<BallType> firstHitBall;    // the first ball the cue ball touched
  bool waitForRail = false;                // set at the first contact; rails count after it

  // ---- Operations the table's and the cue's reports call.
  void StartGame();
  void RestartGame();
  void CueballHit();
  void HitByCueball(const RefereeBall& ball);
  void RailHit(const RefereeBall& ball);
  void BallPocketed(const RefereeBall& ball);
  void BallOffTheTable(const RefereeBall& ball);
  void TableSet();

  // ---- Queries.
  // The shooter's target: player one's type while player one shoots, else player two's.
  BallType GetCorrectBallType() const;
  bool CheckEight() const { return GetCorrectBallType() == BallType::Eight; }
  bool IsGameOver() const { return currentState == GameState::GameOver; }
  // Once the game is over: whether player one won it. Empty while the game goes on.
  std::optional<bool> PlayerOneWon() const;

  // Puts the shot to `playerOne` without telling anyone: where the same person shoots every
  // visit (against the computer, online) the screen gives the turn back to its local player.
  void SetShooter(bool playerOne) { playerOneTurn = playerOne; }

 private:
  void ClearShotInfo();
  void UpdateEight();
  void PassTurn();
  void AssignGroups();
  void Raise(const char* message) { sink_.ShowToastMessage(message); }
  // The rack comes back: both groups are whole again.
  void RaiseRerack();
  // The game is decided; `shooterWon` says for whom.
  void Decide(bool shooterWon);
  // The state a foul in the current shot leads to (ball in hand for the incoming player).
  GameState BallInHandState() const;
  void JudgeBreak();
  // A foul found by the judgement: its message, the turn to the other player, and the cue ball
  // back in hand for them.
  void JudgedFoul(const char* message, GameState ballInHand);
  // The visit ends without a foul: the other player shoots from where the balls lie.
  void EndVisit(GameState inPosition);
  void JudgeOpenTable();
  void JudgeMainPhase();

  GameLogicSink& sink_;
  // The eight ball left the table during this shot's break.
  bool eightballOffOnBreak_ = false;
  std::optional<bool> playerOneWon_;
};
