/*
 * Scores one shot at a time from the reports that come in between calls of TableSet. CueballHit
 * turns a waiting state into a playing one; contact, rail and pocket reports then fill the shot's
 * record and may set pendingState; TableSet reads that record, sends the answers and chooses the
 * next state. ClearShotInfo empties the record, so whatever a judgement needs has to be read
 * before it, while group counts and ball types outlive the shot. After a foul the ready events do
 * not come with the verdict but with the next TableSet.
 */
#include "Pool/GameLogicRules.h"

#include <algorithm>

namespace {

constexpr const char* kLogPrefix = "- + - = - - - - - - - - - - - - - - ";

const char* GroupName(BallType type) {
  switch (type) {
    case BallType::Solid:
      return "Solid";
    case BallType::Stripe:
      return "Stripe";
    case BallType::Eight:
      return "Eight";
    case BallType::Cue:
      break;
  }
  return "Cue";
}

}  // namespace

void GameLogicRules::StartGame() {
  currentState = GameState::GameStarted;
  playerOneTurn = true;
  solidsLeft = 7;
  stripesLeft = 7;
  playerOneWon_.reset();
}

void GameLogicRules::RestartGame() {
  ClearShotInfo();
  sink_.Rerack();
  StartGame();
}

void GameLogicRules::ClearShotInfo() {
  // A target changes to Eight only here, after the shot is judged. A player who sinks the last
  // stripe and then the eight in the same main-phase shot still has Stripe as target when the
  // eight drops, and loses.
  UpdateEight();
  ballsPocketed.clear();
  railHits.clear();
  firstHitBall.reset();
  eightballPocketed = false;
  waitForRail = false;
  pendingState = GameState::Undefined;
  eightballOffOnBreak_ = false;
}

void GameLogicRules::UpdateEight() {
  for (BallType* type : {&playerOneBallType, &playerTwoBallType}) {
    if ((*type == BallType::Stripe && stripesLeft == 0) ||
        (*type == BallType::Solid && solidsLeft == 0)) {
      *type = BallType::Eight;
    }
  }
}

void GameLogicRules::PassTurn() {
  playerOneTurn = !playerOneTurn;
  sink_.PassTurn(playerOneTurn);
}

BallType GameLogicRules::GetCorrectBallType() const {
  return playerOneTurn ? playerOneBallType : playerTwoBallType;
}

std::optional<bool> GameLogicRules::PlayerOneWon() const {
  if (!IsGameOver()) return std::nullopt;
  return playerOneWon_;
}

void GameLogicRules::RaiseRerack() {
  solidsLeft = 7;
  stripesLeft = 7;
  sink_.Rerack();
}

void GameLogicRules::Decide(bool shooterWon) {
  currentState = GameState::GameOver;
  // Reports still arrive after the decision; the first decision stands.
  if (!playerOneWon_) playerOneWon_ = shooterWon == playerOneTurn;
}

GameState GameLogicRules::BallInHandState() const {
  return currentState == GameState::OpenTable ? GameState::OpenTableBallInHand
                                              : GameState::MainPhaseBallInHand;
}

void GameLogicRules::CueballHit() {
  switch (currentState) {
    case GameState::BreakshotBallInHand:
      currentState = GameState::Breakshot;
      break;
    case GameState::OpenTableTableInPosition:
    case GameState::OpenTableBallInHand:
      currentState = GameState::OpenTable;
      break;
    case GameState::MainPhaseTableInPosition:
    case GameState::MainPhaseBallInHand:
      currentState = GameState::MainPhase;
      break;
    default:
      break;
  }
}

void GameLogicRules::HitByCueball(const RefereeBall& ball) {
  // Set ahead of the early return, because the break needs its rail contacts counted too, even
  // though it records no first ball.
  waitForRail = true;
  if (currentState == GameState::Breakshot || firstHitBall) return;
  firstHitBall = ball.type;
  if (currentState == GameState::OpenTable) {
    if (ball.type == BallType::Eight) {
      Raise(kWrongBallHit);
      sink_.LogLine("Foul. Wrong ball hit");
      pendingState = GameState::OpenTableBallInHand;
    }
    return;
  }
  // The target may be Eight by now, so a player whose group is gone must touch the eight first.
  if (ball.type == GetCorrectBallType()) return;
  sink_.LogLine("Foul. Wrong ball hit");
  Raise(kWrongBallHit);
  pendingState = GameState::MainPhaseBallInHand;
}

void GameLogicRules::RailHit(const RefereeBall& ball) {
  if (currentState == GameState::Breakshot && ball.type == BallType::Cue) return;
  if (!waitForRail) return;
  // JudgeBreak counts balls, not touches: ball 5 at two rails is one entry.
  const bool known = std::any_of(railHits.begin(), railHits.end(),
                                 [&](const RefereeBall& b) { return b.number == ball.number; });
  if (!known) railHits.push_back(ball);
}

void GameLogicRules::BallPocketed(const RefereeBall& ball) {
  switch (ball.type) {
    case BallType::Cue:
      Raise(kCueballPocketed);
      if (currentState == GameState::MainPhase) {
        pendingState = GameState::MainPhaseBallInHand;
      } else if (currentState == GameState::OpenTable) {
        pendingState = GameState::OpenTableBallInHand;
      } else if (currentState == GameState::Breakshot) {
        pendingState = GameState::BreakshotBallInHand;
      }
      return;
    case BallType::Eight:
      if (currentState == GameState::MainPhase) {
        if (GetCorrectBallType() == BallType::Eight) {
          eightballPocketed = true;
        } else {
          Raise(kEightLost);
          Decide(false);
        }
      } else if (currentState == GameState::OpenTable) {
        Raise(kEightLost);
        Decide(false);
      } else if (currentState == GameState::Breakshot) {
        eightballPocketed = true;
      } else {
        ballsPocketed.push_back(ball);
      }
      return;
    case BallType::Solid:
      // Counted down whoever shoots, and on the break as well, so AssignGroups later sees the
      // balls the break put down.
      solidsLeft -= 1;
      ballsPocketed.push_back(ball);
      return;
    case BallType::Stripe:
      stripesLeft -= 1;
      ballsPocketed.push_back(ball);
      return;
  }
}

void GameLogicRules::BallOffTheTable(const RefereeBall& ball) {
  Raise(kBallOffTheTable);
  if (currentState == GameState::Breakshot) {
    // An object ball off the table on the break only shows the message; the cue ball or the
    // eight ball lost re-racks.
    if (ball.type == BallType::Cue || ball.type == BallType::Eight) {
      pendingState = GameState::GameStarted;
    }
    // Kept apart from pendingState, since a cue ball pocketed later in the same break replaces
    // that value; TableSet then still knows to bring the eight back.
    if (ball.type == BallType::Eight) eightballOffOnBreak_ = true;
    return;
  }
  switch (ball.type) {
    case BallType::Eight:
      // Losing the eight ball loses the game for the shooter.
      Decide(false);
      return;
    case BallType::Solid:
      solidsLeft -= 1;
      break;
    case BallType::Stripe:
      stripesLeft -= 1;
      break;
    case BallType::Cue:
      break;
  }
  pendingState = BallInHandState();
}

// With 6 solids and 7 stripes left the shooter gets Solid; with 6 and 6 the shooter gets Stripe.
void GameLogicRules::AssignGroups() {
  sink_.LogLine(std::string(kLogPrefix) + "game logic AssignGroups start");
  // The shooter takes the group with fewer balls left on the table; stripes on a tie.
  const BallType shooter = solidsLeft >= stripesLeft ? BallType::Stripe : BallType::Solid;
  const BallType other = shooter == BallType::Stripe ? BallType::Solid : BallType::Stripe;
  if (playerOneTurn) {
    playerOneBallType = shooter;
    playerTwoBallType = other;
  } else {
    playerOneBallType = other;
    playerTwoBallType = shooter;
  }
  sink_.LogLine(std::string(kLogPrefix) + "assignedGroup " + GroupName(shooter));
  sink_.LogLine(std::string(kLogPrefix) + "game logic AssignGroups end");
  sink_.GroupsAssigned(playerOneBallType);
}

// Works in three steps: the states listed first are answered at once, then a recorded foul is
// carried out, and only a shot without one goes to its judge. Returning early in the first step
// keeps a repeated rest report from judging a finished shot again.
void GameLogicRules::TableSet() {
  switch (currentState) {
    case GameState::GameStarted:
      currentState = GameState::BreakshotBallInHand;
      sink_.CbReadyForRepositioning();
      sink_.CbReadyForStrike();
      ClearShotInfo();
      return;
    case GameState::BreakshotBallInHand:
    case GameState::OpenTableBallInHand:
    case GameState::MainPhaseBallInHand:
      sink_.CbReadyForRepositioning();
      sink_.CbReadyForStrike();
      return;
    case GameState::OpenTableTableInPosition:
      sink_.CbReadyForStrike();
      return;
    case GameState::GameOver:
      return;
    default:
      break;
  }

  switch (pendingState) {
    case GameState::GameStarted:
      // The counts return to seven before ClearShotInfo looks at them, so the re-rack itself
      // cannot turn a group into Eight.
      RaiseRerack();
      PassTurn();
      currentState = GameState::GameStarted;
      ClearShotInfo();
      return;
    case GameState::BreakshotBallInHand:
      sink_.RespotCueball(true);
      // The eight ball that went down or off on this break comes back with the cue ball.
      if (eightballPocketed || eightballOffOnBreak_) sink_.RespotEightball();
      PassTurn();
      currentState = GameState::BreakshotBallInHand;
      ClearShotInfo();
      return;
    case GameState::OpenTableBallInHand:
    case GameState::MainPhaseBallInHand:
      sink_.RespotCueball(false);
      PassTurn();
      // Copied before ClearShotInfo, which sets pendingState back to Undefined.
      currentState = pendingState;
      ClearShotInfo();
      return;
    default:
      break;
  }

  switch (currentState) {
    case GameState::Breakshot:
      JudgeBreak();
      return;
    case GameState::OpenTable:
      JudgeOpenTable();
      return;
    case GameState::MainPhase:
      JudgeMainPhase();
      return;
    default:
      // Undefined and MainPhaseTableInPosition: nothing to judge.
      return;
  }
}

// A break stands if a solid or stripe went down or at least four different object balls reached a
// rail. Three at a rail and none down means a foul and a new rack; four at a rail and none down is
// legal, but the turn passes.
void GameLogicRules::JudgeBreak() {
  // The eight ball does not count as pocketed here.
  if (ballsPocketed.empty() && railHits.size() <= 3) {
    Raise(kIllegalBreak);
    RaiseRerack();
    PassTurn();
    currentState = GameState::GameStarted;
    ClearShotInfo();
    return;
  }
  if (ballsPocketed.empty()) PassTurn();
  if (eightballPocketed) {
    // Back to its spot; the ready event follows from the next rest on the open table.
    sink_.RespotEightball();
  } else {
    sink_.CbReadyForStrike();
  }
  currentState = GameState::OpenTableTableInPosition;
  ClearShotInfo();
}

void GameLogicRules::JudgedFoul(const char* message, GameState ballInHand) {
  Raise(message);
  // The turn goes first, so a receiver of the respot already finds the incoming player as shooter.
  PassTurn();
  sink_.RespotCueball(false);
  currentState = ballInHand;
}

void GameLogicRules::EndVisit(GameState inPosition) {
  PassTurn();
  // currentState changes after this call, and CueballHit acts only on waiting states, so a
  // receiver must not report the strike from inside the ready event.
  sink_.CbReadyForStrike();
  currentState = inPosition;
}

// A wrong first ball is not seen here, because TableSet has already dealt with its pendingState.
// Pocketed balls are tested before the rails, so a ball down makes up for a missing rail contact.
void GameLogicRules::JudgeOpenTable() {
  if (!firstHitBall) {
    JudgedFoul(kNoBallHitOpenTable, GameState::OpenTableBallInHand);
  } else if (!ballsPocketed.empty()) {
    // The shooter stays, whatever was pocketed.
    AssignGroups();
    sink_.CbReadyForStrike();
    currentState = GameState::MainPhaseTableInPosition;
  } else if (railHits.empty()) {
    JudgedFoul(kNoRailAfterContact, GameState::OpenTableBallInHand);
  } else {
    EndVisit(GameState::OpenTableTableInPosition);
  }
  // Has to follow AssignGroups: a group handed out with no balls left becomes Eight at once.
  ClearShotInfo();
}

void GameLogicRules::JudgeMainPhase() {
  if (eightballPocketed) {
    // The record of the deciding shot stays as it is.
    Raise(kYouWin);
    Decide(true);
    return;
  }
  if (!firstHitBall) {
    JudgedFoul(kNoBallHit, GameState::MainPhaseBallInHand);
  } else if (!ballsPocketed.empty()) {
    // Pocketing only the opponent's balls passes the turn without a foul.
    const BallType target = GetCorrectBallType();
    const bool own = std::any_of(ballsPocketed.begin(), ballsPocketed.end(),
                                 [&](const RefereeBall& b) { return b.type == target; });
    // With Eight as the target `own` stays false, as the eight itself was dealt with above;
    // sinking any other ball then passes the turn.
    if (!own) PassTurn();
    sink_.CbReadyForStrike();
    currentState = GameState::MainPhaseTableInPosition;
  } else if (railHits.empty()) {
    JudgedFoul(kNoRailAfterContact, GameState::MainPhaseBallInHand);
  } else {
    EndVisit(GameState::MainPhaseTableInPosition);
  }
  ClearShotInfo();
}
