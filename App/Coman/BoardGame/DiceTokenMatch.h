#pragma once
// The part of a dice-and-token match screen (Ludo, snakes and ladders) that both games share,
// on the four-seat match shell: the set-up state, each seat's panel, the roll with its die
// animation and prompt, the movable-token test with the token highlight, the token choice and
// its guards, the pass, the hand-over with its extra turns, strikes, the computer's turn, the
// finish, and the online exchange with its checks of received states.
//
// A game supplies its board: which tokens may move, where a token is drawn, the move chain
// (walk, jumps, captures) that ends in MakeNewActivePlayer or HandleMatchWon, and the few
// values by which the two games differ.
//
// Safeguards both games keep: while a move chain runs no strike falls and received states wait
// until it has ended; a token tap counts only while the roll's highlight is on, once per roll;
// every turn start reads the strike flag once and clears it; a new computer turn stops the one
// still running; a die face outside 1-6 never picks a picture; nothing is sent or prompted
// while the local seat is unknown; the wire form is built in a copy of the shown state.
#include <engine/Routine.h>
#include <engine/UI.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "Coman/BoardGame/BoardTurn.h"
#include "Coman/BoardGame/StateInbox.h"
#include "Coman/MatchShell/MatchShell.h"

// The objects of one on-screen slot that the shared turn code reads.
struct TokenSlotObjects {
  engine::Ref<engine::GameObject> player;  // the slot's panel
  engine::Ref<engine::Text> ScoreText;
  engine::Ref<engine::Image> DiceImage;
  std::vector<engine::Ref<engine::GameObject>> KatiArray;              // the slot's tokens
  std::vector<engine::Ref<engine::GameObject>> KatiBaseLoactionArray;  // their base spots
  std::vector<engine::Ref<engine::Image>> KatiBottomImageArray;        // rings (slots 1, 3)
};

// What differs between the games in the shared code.
struct DiceTokenValues {
  int tokens = 2;              // tokens per seat
  int home = 0;                // the last location
  int setUpSession = 0;        // the session number of the set-up state
  const char* action = "";     // the payload's action
  const char* setUpName = "";  // the set-up's name in its log lines
};

template <class Model, class Sound, class Payload>
class DiceTokenMatch : public MatchShell<SeatFamily::FourSeats, Model, Sound> {
  using Shell = MatchShell<SeatFamily::FourSeats, Model, Sound>;

 public:
  using PlayerModel = typename Shell::PlayerModel;
  using Shell::handlePlayersRecivedData;
  using Shell::IsIAmActive;
  using Shell::IsIAmActiveForPlayer2;
  using Shell::IsKillAnyPlayer;
  using Shell::matchData;
  using Shell::matchDataOrg;
  using Shell::myIndex;
  using Shell::NumberOfPlayers;
  using Shell::selectedGameType;
  using Shell::sessionId;
  using Shell::ShowMessage;
  using Shell::Slot;
  using Shell::SlotOfSeat;
  using Shell::StartPlayerTimer;
  using Shell::StartRoutine;
  using Shell::StopRoutine;
  using Shell::userId;

  // ---- Scene fields
  std::vector<std::string> diceRollImages;    // roll frames, at least 15
  std::vector<std::string> diceNumberImages;  // faces 1..6
  std::vector<std::string> katiBottomImages;  // ring at rest, ring of a movable token
  std::string LeftImage;                      // the die of a seat that has left

  // ---- Values
  float NextStepTime = 0.25f;
  int BonusPointsToReachHome = 0;
  std::string ScorePreText = "Score ";
  std::string MaxScore;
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

  // The slots' objects under player<n>..., Player<n>KatiBaseLoactionArray, and the pictures.
  void Serialize(engine::Fields& f) override;

  // ---- Drawing
  void UpdatePlayerUIAndKati(int index);
  virtual void checkMultipalKatiesAtSameLocationOrNot(bool isNeedToCallKilChecker) = 0;

  // ---- Hand-over and finish
  void MakeNewActivePlayer();
  int GetNextActivePlayerIndex() const;
  void HandleMatchWon();
  bool IsMoveRunning() const { return moveRunning_; }

  // ---- Turns
  void PlayerRollDiceButtonTapped();
  // The second local player's roll (slot 3, offline).
  void SecondPlayerRollDiceButtonTapped();
  // Token taps of slot 1 and slot 3, 0-based (the buttons' "onClickArg").
  void Player1KatiButtonTapped(int index);
  void SecondPlayerKatiButtonTapped(int index);
  void playerAndkatiIndex(int katiIndex);
  void playerAndkatiIndexForPlayer2(int katiIndex);
  void UpdateDiceData();
  void UpdatPlayData(int katiIndex);
  void StartActivePlayerKatiAnimactionManager();
  void StopAllKatiAnimaction();
  void ResetAllKatiAnimaction();
  void HandlePlayerNotAbleToPlay();
  void HandleSkipCount() override;
  virtual int getKatiIndexToPlay() const = 0;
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
  std::string ValidateReceived(const Model& state) const;
  std::size_t WaitingStates() const { return inbox_.Waiting(); }
  // What went out last, in wire form, and how many sends there were.
  const Model& LastSent() const { return lastSent_; }
  int SendCount() const { return sendCount_; }

 protected:
  explicit DiceTokenMatch(DiceTokenValues values);

  // ---- The game's board
  virtual TokenSlotObjects& SlotObjects(int slot) = 0;
  // Whether a token at `location` may be chosen with `die` (1..6).
  virtual bool CanMoveToken(int location, int die) const = 0;
  // Whether the token named by a received choice may walk `die` (0: the opening pass).
  virtual bool ChoiceFits(int location, int die) const = 0;
  // Puts token `token` (0-based) of slot `slot` where `location` is drawn, at scale 1.
  virtual void PlaceToken(int slot, int token, int location) = 0;
  // Hands the finished state to the result screen (offline and against the computer).
  virtual void KeepResult() = 0;
  // Hides what a slot shows beyond its panel and tokens in a two-player match.
  virtual void HideUnusedSlot(int /*slot*/) {}

  // The set-up: the state of the tables, the unused slots hidden, the spacing units, then the
  // per-mode part of the shell.
  void SetUpMatch();
  void DrawBoard() override;
  void StartDiceRollingAnimation(int diceNumber, int seat) override;
  void StartDiceScaleAnimactionManager() override;
  bool TurnStarting(int slot) override;

  std::vector<int> SeatLocations(int seat) const;
  PlayerModel& PlayerOfSeat(int seat) {
    return matchData.players[static_cast<std::size_t>(seat - 1)];
  }
  void ShowScore(int seat);
  bool SeatKnown() const;

  DiceTokenValues values_;
  engine::RoutineHandle moveCoroutine_;
  engine::RoutineHandle killCoroutine_;
  bool moveRunning_ = false;

 private:
  void PulseDie();
  engine::Routine AITurnSteps();
  void ApplyReceived(Model state);
  void ApplyWaitingStates();
  // A token tap of `slot` with that slot's flags; true when the choice was taken.
  bool ChooseToken(int slot, int katiIndex, bool rolled, bool active);

  BoardTurn::RollGate gate_;
  StateInbox<Model> inbox_;
  bool strikeRestart_ = false;  // this turn start follows a strike
  Model lastSent_;
  int sendCount_ = 0;
};
