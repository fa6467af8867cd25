#pragma once
// Controller of the "TicTacToe" screen: the two-seat match shell around the nine-cell board.
// Seat 1 plays "O" and moves first, seat 2 plays "X"; against the computer the computer is
// seat 2. Online the local user is always seat 1 and sees his own marks as "O": a state
// received by the back end's second player has its seats and marks swapped, and his moves go
// out with the symbol "X". Only single placements travel; the back end answers each with the
// whole state. The result goes to the result screen through GlobalData::GameResultTTT.
#include <engine/Routine.h>
#include <engine/UI.h>

#include <string>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/MatchShell/MatchShell.h"
#include "Coman/Sound/GameSounds.h"

class TicTacToe : public MatchShell<SeatFamily::TwoSeats, TicTacToeDataModel, TicTacToeAudio> {
 public:
  TicTacToe();

  // The shown state and the last received one, under this game's names.
  TicTacToeDataModel& TTTData = matchData;
  TicTacToeDataModel& TTTDataOrg = matchDataOrg;

  std::vector<engine::Ref<engine::Image>> TTTBoardImagesArray;  // the nine cells
  std::string ImageX;                                           // mark pictures (sprites)
  std::string ImageO;

  void Serialize(engine::Fields& f) override;

  void TTTInitialDataSetup();

  // A tap on a cell (0 to 8); the nine cell buttons bind it with their cell number. The
  // per-cell names "TicTacToe.Button1Tapped" .. "Button9Tapped" call it too.
  void AllButtonTappedAction(int index);

  int CheckGameResult() override;
  int FindWinningMove(const std::string& mark) const;
  int GetAIMove(const std::string& aiMark, const std::string& playerMark) const;
  engine::Routine MakeAIMove() override;
  void ShowResultScreen(int gameResultTTT) override;
  void UpdateDataInSocket() override;

  // The board part of UpdatePlayersInformation.
  void DrawBoard() override;

 protected:
  void InitialDataSetup() override { TTTInitialDataSetup(); }
  std::string TurnText(int seat) override { return seat == 1 ? "Player O" : "Player X"; }
  void FixUpReceived(TicTacToeDataModel& state) override;
  void NoteReceivedText(const std::string& json) override;
  void TransformForSecondSeat(TicTacToeDataModel& state) override;

 private:
  void PlaceMark(int cell, const char* mark);

  // Cells of the last received board that came as null: their pictures are left as they were.
  std::vector<std::size_t> keptPictures_;
};
