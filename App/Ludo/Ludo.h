#pragma once
// Controller of the "Ludo" screen: the four-seat match shell around the Ludo board. Two seats
// (offline, against the computer, online) or four (online). Seat 1 is the player in front of
// the screen and is drawn in slot 1 (the bottom-left corner); the second seat of a two-player
// game sits opposite, in slot 3; in a four-player game seat s is slot s.
//
// One move is one chain: the walk (a quarter second per square), the stack layout with its
// capture squares, the capture with the captured token's walk back, the layout again and the
// hand-over. While a chain runs no strike falls, and online states that arrive wait until it
// has ended. Online, whole states travel: the phone whose user acts sends its state after a
// roll, a token choice, a strike it owes or the finish; every phone applies every accepted
// state and replays the change. Received states are checked before use and dropped with a
// log when they do not fit the match; the wire form is built in a copy.
//
// The rules live in LudoRules.h, the turn pieces shared with snakes and ladders in
// Coman/BoardGame.
#include <engine/Routine.h>
#include <engine/UI.h>

#include <array>
#include <string>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/BoardGame/BoardTurn.h"
#include "Coman/BoardGame/StateInbox.h"
#include "Coman/MatchShell/MatchShell.h"
#include "Coman/Sound/GameSounds.h"

// The objects of one corner of the board (slot 1..4 at entries 0..3).
struct LudoCornerObjects {
  engine::Ref<engine::GameObject> player;    // the slot's panel
  engine::Ref<engine::GameObject> KatiBase;  // the corner's base
  engine::Ref<engine::Text> ScoreText;
  engine::Ref<engine::Image> DiceImage;
  std::vector<engine::Ref<engine::GameObject>> KatiArray;              // 4 tokens
  std::vector<engine::Ref<engine::GameObject>> PathArray;              // 57 points
  std::vector<engine::Ref<engine::GameObject>> KatiBaseLoactionArray;  // 4 base spots
  std::vector<engine::Ref<engine::GameObject>> HomeBaseLoactionArray;  // 4 home spots
  std::vector<engine::Ref<engine::Image>> KatiBottomImageArray;        // rings (slots 1, 3)
};

class Ludo : public MatchShell<SeatFamily::FourSeats, LudoDataModel, LudoSound> {
 public:
  Ludo();

  // The shown state and its reference copy, under this game's names.
  LudoDataModel& ludoData = matchData;
  LudoDataModel& ludoOrgData = matchDataOrg;

  // ---- Scene fields
  std::array<LudoCornerObjects, 4> corners;
  std::vector<std::string> diceRollImages;    // roll frames, at least 15
  std::vector<std::string> diceNumberImages;  // faces 1..6
  std::vector<std::string> katiBottomImages;  // ring at rest, ring of a movable token
  std::string LeftImage;                      // the die of a seat that has left

  // ---- Rules values
  float NextStepTime = 0.25f;
  float KillNextStepTime = 0.1f;
  int BonusPointsToReachHome = 25;
  std::string ScorePreText = "Score ";
  std::string MaxScore = "Score 324";
  float Space1XUnit = 1;
  float Space1YUnit = 1;
  std::vector<int> GlodelKatiIndexsToKill;

  // ---- Turn flags and routines
  bool IsDiceRolled = true;
  bool IsDiceRolledForPlayer2 = true;
  engine::RoutineHandle AITurnCoroutine;
  engine::RoutineHandle diceRollCoroutine;
  engine::RoutineHandle startActivePlayerKatiAnimactionCoroutine;
  engine::RoutineHandle StartDiceScaleAnimactionCoroutine;

  // The die's chance; engine::Random by default, a test's own source otherwise.
  BoardTurn::RandomRange random;

  void Serialize(engine::Fields& f) override;

  // ---- Set-up and drawing
  void LudoInitialDataSetup();
  void UpdatePlayerUIAndKati(int index);
  void checkMultipalKatiesAtSameLocationOrNot(bool isNeedToCallKilChecker);
  void UpdateAllKatiesToScallAndPosition();

  // ---- Global squares of token `playerIndex` (0..3) of a seat
  int GetPlayer1GlobelPathIndex(int playerIndex) const;
  int GetPlayer2GlobelPathIndexFor2PlayerGame(int playerIndex) const;
  int GetPlayer2GlobelPathIndex(int playerIndex) const;
  int GetPlayer3GlobelPathIndex(int playerIndex) const;
  int GetPlayer4GlobelPathIndex(int playerIndex) const;

  // ---- The move chain
  engine::Routine MovePlayerKati();
  engine::Routine PlayerKilCheckFor2Players();
  engine::Routine PlayerKilCheckFor4Players();
  float KillNextStepTimeFunc(int currentIndex) const;
  void MakeNewActivePlayer();
  int GetNextActivePlayerIndex() const;
  void HandleMatchWon();
  bool IsMoveRunning() const { return moveRunning_; }

  // ---- Turns
  void PlayerRollDiceButtonTapped();
  void Player2RollDiceButtonTapped();
  // Token taps of slot 1 and slot 3, 0-based (the buttons' "onClickArg").
  void Player1KatiButtonTapped(int index);
  void Player2KatiButtonTapped(int index);
  void playerAndkatiIndex(int katiIndex);
  void playerAndkatiIndexForPlayer2(int katiIndex);
  void UpdateDiceData();
  void UpdatPlayData(int katiIndex);
  void StartActivePlayerKatiAnimactionManager();
  void StopAllKatiAnimaction();
  void ResetAllKatiAnimaction();
  void HandlePlayerNotAbleToPlay();
  void HandleSkipCount() override;
  int getKatiIndexToPlay() const;
  engine::Routine AITurn() override;

  // ---- Dice
  engine::Routine startDiceRollingAnimaction(int diceNumber, int ativePlayerIndex);
  engine::Routine StartDiceScaleAnimaction();
  void StopAllDiceAnimaction();
  void ResetAllDiceVisual();
  engine::Routine startActivePlayerKatiAnimaction();

  // ---- Result and online exchange
  void ShowResultScreen(int result) override;
  void UpdateDataInSocket() override;
  void HandleGameUpdate(const std::string& json) override;
  void UpdateSockitDataAsLocalRequirment();
  // Why a received state (wire form) cannot be used, or "" when it fits the match.
  std::string ValidateReceived(const LudoDataModel& state) const;
  std::size_t WaitingStates() const { return inbox_.Waiting(); }
  // What went out last, in wire form, and how many sends there were.
  const LudoDataModel& LastSent() const { return lastSent_; }
  int SendCount() const { return sendCount_; }

 protected:
  void InitialDataSetup() override { LudoInitialDataSetup(); }
  void DrawBoard() override;
  void StartMovePlayerKati() override;
  void StartDiceRollingAnimation(int diceNumber, int seat) override;
  // The roll prompt of a local turn start (slot 1, or slot 3 offline).
  void StartDiceScaleAnimactionManager() override;
  bool TurnStarting(int slot) override;

 private:
  LudoCornerObjects& CornerOfSeatObjects(int seat);
  std::vector<int> SeatLocations(int seat) const;
  std::vector<int> SlotGlobals() const;
  void ShowScore(int seat);
  void PulseDie();
  engine::Routine PlayerKilCheck();
  engine::Routine AITurnSteps();
  void ApplyReceived(LudoDataModel state);
  void ApplyWaitingStates();
  // A token tap of `slot` with that slot's flags; true when the choice was taken.
  bool ChooseToken(int slot, int katiIndex, bool rolled, bool active);
  bool SeatKnown() const;

  BoardTurn::RollGate gate_;
  StateInbox<LudoDataModel> inbox_;
  engine::RoutineHandle moveCoroutine_;
  engine::RoutineHandle killCoroutine_;
  bool moveRunning_ = false;
  bool strikeRestart_ = false;  // this turn start follows a strike
  LudoDataModel lastSent_;
  int sendCount_ = 0;
};
