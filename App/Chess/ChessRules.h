#pragma once
// The rules of chess as this game plays them, and its computer opponent, as plain functions
// of a board.
//
// A board is 64 texts, square index = row x 8 + column; row 0 is White's back row. A square
// holds "" or a piece code: the kind ("Pawn", "Rook", "Knight", "Bishop", "Queen", "King")
// followed by the colour letter ("W" or "B"). A square beyond the end of a shorter board counts
// as empty. Moves are generated square by square without asking whether they leave the
// mover's own king attacked: a side that does so has lost (see CheckGameResult). There is no
// castling, no stalemate and no draw.
//
// En passant: `enPassant` is the square of the pawn that has just made a two-row move, or -1.
// A pawn beside it may move diagonally behind it, but only while that square still holds an
// enemy pawn and the landing square is empty; only the very next move may do so.
//
// Chance comes in as a function, so the computer's choice is testable.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ChessRules {

using Board = std::vector<std::string>;
using MoveList = std::vector<int>;
using Move = std::pair<int, int>;  // (from, to); (-1, -1) is no move
using MoveListPairs = std::vector<Move>;
// An integer in [minInclusive, maxExclusive).
using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

inline constexpr int kSquares = 64;
inline constexpr Move kNoMove{-1, -1};

// Result values, those of GameResultChess.
inline constexpr int kNone = 0;
inline constexpr int kWhiteWin = 1;
inline constexpr int kBlackWin = 2;

constexpr int Row(int index) {
  return index / 8;
}
constexpr int Col(int index) {
  return index % 8;
}
constexpr int ToIndex(int row, int col) {
  return row * 8 + col;
}
constexpr bool IsInside(int row, int col) {
  return row >= 0 && row < 8 && col >= 0 && col < 8;
}

// The text of a square; "" outside the board or beyond its end.
std::string_view SquareAt(const Board& board, int index);
bool IsEmptySquare(const Board& board, int index);
bool IsWhiteCode(std::string_view code);  // ends with "W"
bool IsBlackCode(std::string_view code);  // ends with "B"
bool IsKind(std::string_view code, std::string_view kind);
// The square holds a piece of the other colour than `isWhite`.
bool IsEnemy(const Board& board, int index, bool isWhite);

// The starting position.
Board StartBoard();

MoveList GetPawnMoves(const Board& board, int index, bool isWhite, int enPassant);
MoveList GetRookMoves(const Board& board, int index, bool isWhite);
MoveList GetKnightMoves(const Board& board, int index, bool isWhite);
MoveList GetBishopMoves(const Board& board, int index, bool isWhite);
MoveList GetQueenMoves(const Board& board, int index, bool isWhite);  // rook list, bishop list
MoveList GetKingMoves(const Board& board, int index, bool isWhite);
// By the kind on the square; empty for "" and for any text that is not a piece.
MoveList GetRawMoves(const Board& board, int index, bool isWhite, int enPassant);

// The first king of that colour from square 0, or -1.
int FindKingIndex(const Board& board, bool isWhite);
// Some piece of the other colour than `isWhiteKing` reaches the square.
bool IsSquareUnderAttack(const Board& board, int squareIndex, bool isWhiteKing, int enPassant);
// That side's king is attacked; false with no king on the board.
bool IsKingInCheck(const Board& board, bool isWhite, int enPassant);

// The side `isWhite` is in check and none of its pieces may move. The move query refuses the
// side not on move (`activeSeat` 1 is White, 2 Black), so for the side that has just moved
// this is whether it left its own king attacked; `onRefused` hears each of its pieces, in
// square order, as the query refuses it.
bool IsCheckmate(const Board& board, bool isWhite, int activeSeat, int enPassant,
                 const std::function<void(int square)>& onRefused = {});

// A move of the piece on `from` to `to` that puts a pawn on its last row.
bool IsPawnPromotionMove(const Board& board, int from, int to);

// Makes the move (a piece on `to` is captured; a pawn's diagonal step behind the pawn on
// `enPassant` removes that pawn) and returns the next move's en passant square. The board is
// extended to 64 squares first.
int ApplyMove(Board& board, int from, int to, int enPassant);

// Every (from, to) of the pieces of one colour, in square order and each piece's list order.
MoveListPairs GetAllMoves(const Board& board, bool isWhite, int enPassant);

// "Pawn" 1, "Knight" 3, "Bishop" 3, "Rook" 5, "Queen" 9, "King" 100, else 0.
int GetPieceValue(std::string_view piece);

// The computer's move for Black, one ply deep: each move scores 12 x the value captured, 40
// when it attacks the white king, minus 6 x its own value when it lands on a square White
// reaches, a random 0..5 and 8 in the centre block; the pick is drawn among the move that set
// the best score and the later moves within 10 points of it. The random calls are one per
// move in list order, then the pick. kNoMove when Black has no move.
Move GetBestAIMove(const Board& board, int enPassant, const RandomRange& random);

// The result test after a move: White mated, then Black mated (kBlackWin, kWhiteWin), else
// kNone. `onRefused` as in IsCheckmate.
int CheckGameResult(const Board& board, int activeSeat, int enPassant,
                    const std::function<void(int square)>& onRefused = {});

}  // namespace ChessRules
