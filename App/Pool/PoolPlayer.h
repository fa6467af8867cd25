#pragma once
// Controller of the "Pool" screen: the two-seat match shell around the pool table. It does not
// judge shots: the referee (GameLogic) runs beside it, and the controller hears three of the
// referee's channels - the turn passes, the groups are assigned, a message for the players.
// It keeps the two players, their names, strikes and the 99-second turn timer, hands the turn
// over and ends the match.
//
// Modes:
//   offline    two people at one phone; each pass of the referee flips the seat on move.
//   computer   the computer never shoots: a pass to seat 2 comes back to seat 1 one frame later,
//              and the referee's shooter is put back to the local player with it, so the local
//              player's group stays theirs on every visit.
//   online     each phone plays on its own table; a pass sends one MovePayload while the local
//              user is on move, and the broker's next state moves the seat. When the turn comes
//              back to the local user, the referee's shooter is put back to them too.
// A decided game (the eight ball pocketed or lost) ends the match with its winner two seconds
// after the deciding message offline and against the computer. Online the winner is not ours to
// settle: the table stays locked and the match ends by a quit or the back end's deadline.
//
// The screen is held in landscape while it is shown and turned upright before "Home" or
// "MatchComplite" opens.
#include <engine/Routine.h>
#include <engine/UI.h>

#include <string>

#include "Coman/API/Models.h"
#include "Coman/MatchShell/MatchShell.h"
#include "Coman/Sound/GameSounds.h"
#include "Pool/GameEvent.h"
#include "Pool/GameLogic.h"

class PoolPlayer : public MatchShell<SeatFamily::TwoSeats, PoolDataModel, PoolAudio> {
 public:
  PoolPlayer();

  // The shown state and the last received one, under this game's names.
  PoolDataModel& PoolData = matchData;
  PoolDataModel& PoolDataOrg = matchDataOrg;

  // Each player's group picture: the 1 ball stands for solids, the 9 ball for stripes.
  engine::Ref<engine::Image> player1BallTypeImage;
  engine::Ref<engine::Image> player2BallTypeImage;
  std::string ImageBall8;
  std::string ImageBall1;
  std::string ImageBall9;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void InitialDataSetup() override;

  // The referee beside the table; found in the scene when the scene names none.
  engine::Ref<GameLogic> gameLogic;

  // ---- Listeners on the referee's channels.
  // passTurn (bool, the referee's new playerOneTurn): only logged; the seat on move decides.
  void PassTurn(const EventData& playerOneTurn);
  // groupsAssigned (BallType): player one's group.
  void DisplayBall(const EventData& playerOneBallType);
  // showToastMessage (text); a raise without data shows "-".
  void ShowToastMessage(const EventData& message);

  // ---- What the table's controls ask before they let a shot be made or the cue ball moved.
  // The local user may play now: the countdown is over and, against the computer, seat 1 is on
  // move; online, the broker named the local user on move. Offline both players are local.
  bool IsLocalUserOnMove() const;
  // The referee has decided the game; nothing more is played on this table.
  bool IsGameDecided() const;
  // Both of the above: a shot or a carry of the cue ball is allowed as far as the match goes.
  bool CanLocalUserPlay() const { return IsLocalUserOnMove() && !IsGameDecided(); }

  engine::Routine MakeAIMove() override;
  void ShowResultScreen(int gameResultTTT) override;
  void ShowHomeScreen() override;
  void UpdateDataInSocket() override;
  void DrawBoard() override;

 protected:
  bool AcceptReceived(const PoolDataModel& state) override;

 private:
  GameLogicRules* Referee() const;
  // The display upright again, and the screen's landscape hold let go.
  void TurnUpright();
  engine::Routine GoHome();
  // After the deciding message: the result with the referee's winner.
  engine::Routine EndDecidedGame(int result);

  bool decisionSeen_ = false;
};
