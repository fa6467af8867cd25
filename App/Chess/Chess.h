#pragma once
// Controller of the "Chess" screen: the two-seat match shell around the 64-square board.
// Player 1 is White and moves first, player 2 Black; against the computer the computer plays
// Black. Online the local user is always player 1, White, on rows 0 and 1: the back end's
// second seat sees the board turned over (rows reversed, colours swapped) and sends it back
// turned over. The whole board travels after each local move; the back end answers with the
// whole state. The rules are in ChessRules; the result goes to the result screen through
// GlobalData::GameResultChess.
#include <engine/Routine.h>
#include <engine/UI.h>

#include <string>
#include <vector>

#include "Chess/ChessRules.h"
#include "Coman/API/Models.h"
#include "Coman/MatchShell/MatchShell.h"
#include "Coman/Sound/GameSounds.h"

class Chess : public MatchShell<SeatFamily::TwoSeats, ChessDataModel, ChessAudio> {
 public:
  Chess();

  // The shown state and the last received one, under this game's names.
  ChessDataModel& chessData = matchData;
  ChessDataModel& chessDataOrg = matchDataOrg;

  // Piece pictures (sprites), the target mark, and the unused "left" picture.
  std::string KingBlackImage, QueenBlackImage, RookBlackImage, BishopBlackImage, KnightBlackImage,
      PawnBlackImage;
  std::string KingWhiteImage, QueenWhiteImage, RookWhiteImage, BishopWhiteImage, KnightWhiteImage,
      PawnWhiteImage;
  std::string LeftImage;
  std::string MovableIndexIndicatorImage;
  // The 64 piece images in board-index order; each one's parent is its square.
  std::vector<engine::Ref<engine::Image>> ChessBoardImagesArray;
  engine::Ref<engine::GameObject> PawnPromotionView;
  engine::Ref<engine::GameObject> checkMessageObj;

  int enPassantTargetIndex = -1;
  int selectedPieceIndex = -1;
  bool IsIndexInMovablePositionsAvalabel = false;
  std::vector<int> PlayerMovablePositions;
  int PawnPromotionIndex = -1;

  void Serialize(engine::Fields& f) override;

  void ChessInitialDataSetup();

  // ---- Rules on the shown board
  std::vector<int> GetRawMoves(int index, bool isWhite) const;
  // The moves of the piece on `index`; a piece of the side not on move is refused with the
  // wrong-move sound and the "Wait for your turn" message.
  std::vector<int> GetValidMovesForIndex(int index);
  int FindKingIndex(bool isWhite) const;
  bool IsSquareUnderAttack(int squareIndex, bool isWhiteKing) const;
  bool IsKingInCheck(bool isWhite) const;
  bool IsCheckmate(bool isWhite);

  // A tap on a square (0 to 63); the 64 squares bind it with their square number. The
  // per-square names "Chess.Button1Tapped" .. "Button64Tapped" call it too.
  void AllButtonTappedAction(int index);
  bool IsPawnPromotionMove(int fromIndex, int toIndex);
  void ShowPawnPromotionView();
  void HandelPawnPromotion(const std::string& pieceType);
  void PawnPromotedToQueenButtonTapped() { HandelPawnPromotion("Queen"); }
  void PawnPromotedToRookButtonTapped() { HandelPawnPromotion("Rook"); }
  void PawnPromotedToBishopButtonTapped() { HandelPawnPromotion("Bishop"); }
  void PawnPromotedToKnightButtonTapped() { HandelPawnPromotion("Knight"); }
  // Redraws the board and marks the given target squares.
  void UpdatePlayerMovablePositions(const std::vector<int>& moves);

  // ---- Computer
  ChessRules::Move GetBestAIMove() const;
  engine::Routine MakeAIMove() override;

  // ---- Match
  int CheckGameResult() override;
  engine::Routine checkPopup(std::string message);
  void ShowResultScreen(int gameResultChess) override;
  void UpdateDataInSocket() override;
  void DrawBoard() override;

  // Rows reversed, colours swapped; the given board is not changed.
  static std::vector<std::string> GetMirroredBoard(const std::vector<std::string>& originalBoard);

 protected:
  void InitialDataSetup() override { ChessInitialDataSetup(); }
  std::string TurnText(int seat) override { return seat == 1 ? "Player White" : "Player Black"; }
  bool AcceptReceived(const ChessDataModel& state) override;
  void FixUpReceived(ChessDataModel& state) override;
  void TransformForSecondSeat(ChessDataModel& state) override;

 private:
  const std::string* SpriteOf(const std::string& code) const;
  void RefuseTap();
  // Moves the selected piece to `index`; the turn passes unless a promotion choice is due.
  void MoveSelectedTo(int index);
};
