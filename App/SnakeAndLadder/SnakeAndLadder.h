#pragma once
// Controller of the "SnakeAndLadder" screen: the four-seat match shell around the 7 x 7 board.
// Two seats (offline, against the computer, online) or four (online). Seat 1 is the player in
// front of the screen and is drawn in slot 1; the second seat of a two-player game is drawn
// in slot 3; in a four-player game seat s is slot s. Every seat walks the same 49 cells.
//
// One move is one chain: the walk (a quarter second per cell), at most one slide along the
// drawn snake or ladder, the home bonus, then either the finish or the stack layout with its
// capture cells, the capture with the captured token's walk back, the layout again and the
// hand-over. The turn flow, the computer's turn and the online exchange are the shared ones of
// Coman/BoardGame/DiceTokenMatch.h; the rules live in SnakeAndLadderRules.h.
#include <engine/Routine.h>
#include <engine/UI.h>

#include <array>
#include <string>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/BoardGame/DiceTokenMatch.h"
#include "Coman/Sound/GameSounds.h"

class SnakeAndLadder
    : public DiceTokenMatch<SALDataModel, SnakeAndLadderAudio, SALUpdatePayloadAllData> {
 public:
  SnakeAndLadder();

  // The shown state and its reference copy, under this game's names.
  SALDataModel& SALData = matchData;
  SALDataModel& SALOrgData = matchDataOrg;

  // ---- Scene fields
  std::array<TokenSlotObjects, 4> slots;  // slots 1..4 at entries 0..3
  // The tray under each slot's base spots (player<n>BaseTray), hidden with an unused slot.
  std::array<engine::Ref<engine::GameObject>, 4> baseTrays;
  std::vector<engine::Ref<engine::GameObject>> pathArray;  // point c - 1 is cell c
  std::vector<engine::Ref<engine::GameObject>> Snake17PathArray;
  std::vector<engine::Ref<engine::GameObject>> Snake37PathArray;
  std::vector<engine::Ref<engine::GameObject>> Snake47PathArray;
  std::vector<engine::Ref<engine::GameObject>> Ladder5PathArray;
  std::vector<engine::Ref<engine::GameObject>> Ladder13PathArray;
  std::vector<engine::Ref<engine::GameObject>> Ladder31PathArray;

  // ---- Rules values
  float SnakeAndLeadderNextStepTime = 0.15f;
  bool IsRunningSlide() const { return sliding_; }

  void Serialize(engine::Fields& f) override;

  // ---- Set-up and drawing
  void SALInitialDataSetup();
  void checkMultipalKatiesAtSameLocationOrNot(bool isNeedToCallKilChecker) override;
  void UpdateAllKatiesToScallAndPosition();
  // The cell of token `katiIndex` (0 or 1) of record `playerIndex` as the capture test sees it.
  int GetPlayerKatiIndex(int playerIndex, int katiIndex) const;

  // ---- The move chain
  engine::Routine MovePlayerKati();
  engine::Routine PlayerKilCheckFor2Players();
  engine::Routine PlayerKilCheckFor4Players();
  float KillNextStepTimeFunc(int currentIndex) const;
  // The slide points of the snake or ladder that starts on `cell` (empty for other cells).
  const std::vector<engine::Ref<engine::GameObject>>& SlidePoints(int cell) const;

  // ---- Turns (the button names of the scene)
  void PlayerRollDiceFor2PlayerButtonTapped() { SecondPlayerRollDiceButtonTapped(); }
  void Player3KatiButtonTapped(int index) { SecondPlayerKatiButtonTapped(index); }
  int getKatiIndexToPlay() const override;

 protected:
  void InitialDataSetup() override { SALInitialDataSetup(); }
  void StartMovePlayerKati() override;
  TokenSlotObjects& SlotObjects(int slot) override;
  bool CanMoveToken(int location, int die) const override;
  bool ChoiceFits(int location, int die) const override;
  void PlaceToken(int slot, int token, int location) override;
  void KeepResult() override;
  void HideUnusedSlot(int slot) override;

 private:
  std::vector<int> SlotList() const;
  engine::GameObject* TokenOfListSlot(int j);
  engine::Routine PlayerKilCheck();

  bool sliding_ = false;
};
