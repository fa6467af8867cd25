/*
 * Builds boards from placement text or square lists, and counts move sequences on them by
 * recursion. Both builders write piece codes such as "PawnW" into a fresh board. The counter plays
 * moves directly on the caller's board and restores it after each one, so the board comes back
 * unchanged.
 */
#include "support/chess/ChessPositions.h"

#include <array>
#include <cctype>
#include <cstddef>

namespace chess_test {

namespace {

std::string CodeOf(char letter) {
  const bool white = std::isupper(static_cast<unsigned char>(letter)) != 0;
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  std::string kind;
  switch (lower) {
    case 'p':
      kind = "Pawn";
      break;
    case 'r':
      kind = "Rook";
      break;
    case 'n':
      kind = "Knight";
      break;
    case 'b':
      kind = "Bishop";
      break;
    case 'q':
      kind = "Queen";
      break;
    case 'k':
      kind = "King";
      break;
    default:
      return "";
  }
  return kind + (white ? "W" : "B");
}

}  // namespace

ChessRules::Board FromPlacement(const std::string& placement) {
  ChessRules::Board board(ChessRules::kSquares);
  int row = 7;
  int col = 0;
  for (const char ch : placement) {
    if (ch == '/') {
      --row;
      col = 0;
    } else if (std::isdigit(static_cast<unsigned char>(ch)) != 0) {
      // A digit only moves the column: in "2p3", the pawn lands on column 2 and the 3 takes col
      // from 3 to 6.
      col += ch - '0';
    } else {
      if (ChessRules::IsInside(row, col)) {
        board[static_cast<std::size_t>(ChessRules::ToIndex(row, col))] = CodeOf(ch);
      }
      ++col;
    }
  }
  return board;
}

ChessRules::Board With(std::initializer_list<std::pair<int, const char*>> pieces) {
  ChessRules::Board board(ChessRules::kSquares);
  // Squares must be valid board indices; if one is repeated, its last code wins.
  for (const auto& [square, code] : pieces) board[static_cast<std::size_t>(square)] = code;
  return board;
}

std::uint64_t Perft(ChessRules::Board& board, bool whiteToMove, int enPassant, int depth) {
  if (depth == 0) return 1;
  static constexpr std::array<const char*, 4> kPromotions{"Queen", "Rook", "Bishop", "Knight"};
  std::uint64_t nodes = 0;
  for (const auto& [from, to] : ChessRules::GetAllMoves(board, whiteToMove, enPassant)) {
    // Asked before ApplyMove, while the pawn still stands on `from`.
    const bool promotion = ChessRules::IsPawnPromotionMove(board, from, to);
    const ChessRules::Board saved = board;
    const int next = ChessRules::ApplyMove(board, from, to, enPassant);
    // The move is applied once; each pass just overwrites the piece on `to`. This works because
    // the recursive call restores the board before returning. At depth 1, a legal promotion adds 4
    // nodes.
    for (std::size_t k = 0; k < (promotion ? kPromotions.size() : 1); ++k) {
      if (promotion) {
        board[static_cast<std::size_t>(to)] =
            std::string(kPromotions[k]) + (whiteToMove ? "W" : "B");
      }
      if (!ChessRules::IsKingInCheck(board, whiteToMove, next)) {
        nodes += Perft(board, !whiteToMove, next, depth - 1);
      }
    }
    board = saved;
  }
  return nodes;
}

}  // namespace chess_test
