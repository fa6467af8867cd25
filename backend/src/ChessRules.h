#pragma once
// The stand-in's own chess move generator, used to check every board a player sends. It follows
// the game's rules as the clients play them: moves are generated square by square without
// testing whether they leave the mover's own king attacked (such a move loses), a pawn's
// double step needs both squares ahead empty, a pawn reaching the last row becomes a queen,
// rook, bishop or knight, en passant is allowed only right after the enemy pawn's double step,
// and there is no castling. Pure code: no JSON, no store. Internal to the back end's library.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace backend::chess {

enum Kind : std::int8_t { kEmpty = 0, kPawn, kRook, kKnight, kBishop, kQueen, kKing };

// A square holds 0 (empty), the kind for a white piece, or minus the kind for a black one.
// Square = row * 8 + column; row 0 is White's back row.
using Board = std::array<std::int8_t, 64>;

constexpr int kNoSquare = -1;

struct Move {
  int from = 0;
  int to = 0;
  Kind promotion = kEmpty;   // the new kind of a pawn reaching the last row
  int captured = kNoSquare;  // en passant: the square of the pawn taken
};

Board StartingBoard();

// A piece code as the clients write it ("PawnW", "KingB", ...; "" for an empty square) and
// back; nothing for a text that is no code.
std::optional<std::int8_t> ParseSquare(std::string_view code);
std::string_view SquareCode(std::int8_t square);

// Every move of one side, in square order. `enPassantPawn` is the square of the enemy pawn
// that has just made its double step, or kNoSquare.
std::vector<Move> MovesOf(const Board& board, bool white, int enPassantPawn);
Board Apply(const Board& board, const Move& move);
// The square of the pawn a move has just double-stepped, for the reply's en passant; or
// kNoSquare.
int DoubleStepPawn(const Board& before, const Move& move);

// Whether a piece of the given colour reaches `square` (a capture onto it).
bool IsAttackedBy(const Board& board, int square, bool byWhite);
// The first square holding that side's king, or kNoSquare.
int FindKing(const Board& board, bool white);
// Whether that side's king stands attacked; false without a king.
bool IsKingAttacked(const Board& board, bool white);
// The side is in check and not one of its pieces has a move (moves are not tested against
// check, so this holds only when every piece is blocked).
bool IsMated(const Board& board, bool white, int enPassantPawn);

}  // namespace backend::chess
