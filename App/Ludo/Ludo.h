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
#include "Coman/BoardGame/DiceTokenMatch.h"
#include "Coman/Sound/GameSounds.h"

// The objects of one corner of the board (slot 1..4 at entries 0..3): the shared slot objects
// and the corner's own path, base and home spots.
struct LudoCornerObjects : TokenSlotObjects {
  engine::Ref<engine::GameObject> KatiBase;                            // the corner's base
  std::vector<engine::Ref<engine::GameObject>> PathArray;              // 57 points
  std::vector<engine::Ref<engine::GameObject>> HomeBaseLoactionArray;  // 4 home spots
};

class Ludo : public DiceTokenMatch<LudoDataModel, LudoSound, LudoUpdatePayloadAllData> {
 public:
  Ludo();

  // The shown state and its reference copy, under this game's names.
  LudoDataModel& ludoData = matchData;
  LudoDataModel& ludoOrgData = matchDataOrg;

  // ---- Scene fields
  std::array<LudoCornerObjects, 4> corners;

  // ---- Rules values
  float KillNextStepTime = 0.1f;

  void Serialize(engine::Fields& f) override;

  // ---- Set-up and drawing
  void LudoInitialDataSetup();
  void checkMultipalKatiesAtSameLocationOrNot(bool isNeedToCallKilChecker) override;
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

  // ---- Turns (the button names of the scene)
  void Player2RollDiceButtonTapped() { SecondPlayerRollDiceButtonTapped(); }
  void Player2KatiButtonTapped(int index) { SecondPlayerKatiButtonTapped(index); }
  int getKatiIndexToPlay() const override;

 protected:
  void InitialDataSetup() override { LudoInitialDataSetup(); }
  void StartMovePlayerKati() override;
  TokenSlotObjects& SlotObjects(int slot) override;
  bool CanMoveToken(int location, int die) const override;
  bool ChoiceFits(int location, int die) const override;
  void PlaceToken(int slot, int token, int location) override;
  void KeepResult() override;
  void HideUnusedSlot(int slot) override;

 private:
  LudoCornerObjects& CornerOfSeatObjects(int seat);
  std::vector<int> SlotGlobals() const;
  engine::Routine PlayerKilCheck();
};
