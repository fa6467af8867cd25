// The stand-in's chess move generator.
#include "ChessRules.h"

#include <cstdlib>
#include <string>

namespace backend::chess {
namespace {

// Indexed by `Kind`, so the order must follow the enum. Both `ParseSquare` and `SquareCode` start
// at `kPawn` and skip the empty name at index 0.
constexpr std::array<std::string_view, 7> kKindNames = {"",       "Pawn",  "Rook", "Knight",
                                                        "Bishop", "Queen", "King"};
constexpr std::array<std::array<int, 2>, 4> kRookSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<std::array<int, 2>, 4> kBishopSteps{{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
constexpr std::array<std::array<int, 2>, 8> kKnightSteps{
    {{2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {1, 2}, {1, -2}, {-1, 2}, {-1, -2}}};
constexpr std::array<std::array<int, 2>, 8> kKingSteps{
    {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
// A pawn reaching the last row yields one move for each of these kinds, so comparing the resulting
// boards shows which piece the player chose.
constexpr std::array<Kind, 4> kPromotions = {kQueen, kRook, kBishop, kKnight};

// Row and column are tested apart because a flat index would wrap: row 0, column 8 gives index 8,
// which is row 1, column 0.
bool Inside(int row, int col) {
  return row >= 0 && row < 8 && col >= 0 && col < 8;
}
int At(int row, int col) {
  return row * 8 + col;
}
std::int8_t Square(const Board& b, int index) {
  return b[static_cast<std::size_t>(index)];
}
// An empty square also gives false here, so callers must rule out `kEmpty` before taking false to
// mean black.
bool IsWhite(std::int8_t square) {
  return square > 0;
}
bool IsEnemy(std::int8_t square, bool white) {
  return square != kEmpty && IsWhite(square) != white;
}
Kind KindOf(std::int8_t square) {
  return static_cast<Kind>(std::abs(square));
}

// White pawns advance towards row 7 and black ones towards row 0. From 12 (row 1, column 4) a
// white pawn can reach 20 and, if both squares are empty, 28; a black pawn on 52 mirrors this with
// 44 and 36.
void AddPawnMoves(const Board& b, int from, bool white, int enPassantPawn, std::vector<Move>& out) {
  const int row = from / 8, col = from % 8, d = white ? 1 : -1, ahead = row + d;
  if (!Inside(ahead, col)) return;
  const bool promotes = ahead == (white ? 7 : 0);
  auto add = [&](int to, int captured) {
    if (!promotes) return out.push_back({from, to, kEmpty, captured});
    for (Kind k : kPromotions) out.push_back({from, to, k, captured});
  };
  if (Square(b, At(ahead, col)) == kEmpty) {
    add(At(ahead, col), kNoSquare);
    const int twoAhead = row + 2 * d;
    // The start row is tested before the square is read, which keeps the index on the board: a
    // white pawn on row 6 would otherwise look at row 8.
    if (row == (white ? 1 : 6) && Square(b, At(twoAhead, col)) == kEmpty)
      add(At(twoAhead, col), kNoSquare);
  }
  // Pawns move diagonally only onto an enemy piece. `captured` stays `kNoSquare` because the piece
  // on the landing square is simply overwritten.
  for (int c : {col - 1, col + 1})
    if (Inside(ahead, c) && IsEnemy(Square(b, At(ahead, c)), white)) add(At(ahead, c), kNoSquare);
  // En passant: beside the pawn that has just double-stepped, onto the empty square it
  // passed, taking that pawn and nothing else.
  if (enPassantPawn >= 0 && enPassantPawn < 64 && enPassantPawn / 8 == row &&
      std::abs(enPassantPawn % 8 - col) == 1) {
    // For a white pawn on 36 and a black pawn that has just stepped from 51 to 35, the landing
    // square is 43 while the pawn taken stands on 35. That difference is why the move has to carry
    // `captured`.
    const int landing = At(ahead, enPassantPawn % 8);
    const std::int8_t taken = Square(b, enPassantPawn);
    if (Square(b, landing) == kEmpty && KindOf(taken) == kPawn && IsEnemy(taken, white))
      add(landing, enPassantPawn);
  }
}

// Walks outward from `from` in each direction. A sliding piece goes on until something blocks it,
// while a knight or king stops after one step.
template <std::size_t N>
void AddSteps(const Board& b, int from, bool white, const std::array<std::array<int, 2>, N>& steps,
              bool slides, std::vector<Move>& out) {
  const int row = from / 8, col = from % 8;
  for (const auto& [dr, dc] : steps) {
    for (int r = row + dr, c = col + dc; Inside(r, c); r += dr, c += dc) {
      const std::int8_t target = Square(b, At(r, c));
      // An enemy's square is added before the walk stops there, so it can be captured; a square
      // held by the mover's own side ends the walk without being added.
      if (target == kEmpty || IsEnemy(target, white)) out.push_back({from, At(r, c)});
      if (target != kEmpty || !slides) break;
    }
  }
}

void AddPieceMoves(const Board& b, int from, int enPassantPawn, std::vector<Move>& out) {
  const std::int8_t piece = Square(b, from);
  const bool white = IsWhite(piece);
  switch (KindOf(piece)) {
    case kPawn:
      return AddPawnMoves(b, from, white, enPassantPawn, out);
    case kRook:
      return AddSteps(b, from, white, kRookSteps, true, out);
    case kKnight:
      return AddSteps(b, from, white, kKnightSteps, false, out);
    case kBishop:
      return AddSteps(b, from, white, kBishopSteps, true, out);
    case kQueen:
      AddSteps(b, from, white, kRookSteps, true, out);
      return AddSteps(b, from, white, kBishopSteps, true, out);
    case kKing:
      return AddSteps(b, from, white, kKingSteps, false, out);
    case kEmpty:
      return;
  }
}

// Whether a piece of `byWhite`'s colour of the given kind stands one step (or, sliding, a clear
// line) away from `square` in one of the directions.
template <std::size_t N>
bool ReachedFrom(const Board& b, int square, bool byWhite,
                 const std::array<std::array<int, 2>, N>& steps, bool slides, Kind k1, Kind k2) {
  // The walk starts at the target and goes outward, which finds the same pieces because each step
  // table also holds the opposite of every step. The first piece met settles a direction, since it
  // blocks whatever stands behind it.
  const int row = square / 8, col = square % 8;
  for (const auto& [dr, dc] : steps) {
    for (int r = row + dr, c = col + dc; Inside(r, c); r += dr, c += dc) {
      const std::int8_t piece = Square(b, At(r, c));
      if (piece != kEmpty) {
        if (IsWhite(piece) == byWhite && (KindOf(piece) == k1 || KindOf(piece) == k2)) return true;
        break;
      }
      if (!slides) break;
    }
  }
  return false;
}

}  // namespace

Board StartingBoard() {
  constexpr std::array<Kind, 8> kBackRow = {kRook, kKnight, kBishop, kQueen,
                                            kKing, kBishop, kKnight, kRook};
  Board b{};
  for (std::size_t col = 0; col < 8; ++col) {
    b[col] = kBackRow[col];
    b[8 + col] = kPawn;
    b[48 + col] = -kPawn;
    b[56 + col] = static_cast<std::int8_t>(-kBackRow[col]);
  }
  return b;
}

// The last letter gives the colour and the rest must match a kind exactly: "KnightB" leaves
// "Knight", index 3, and becomes -3. A lone "W" is refused because the empty name is never
// compared.
std::optional<std::int8_t> ParseSquare(std::string_view code) {
  if (code.empty()) return kEmpty;
  const char colour = code.back();
  if (colour != 'W' && colour != 'B') return std::nullopt;
  code.remove_suffix(1);
  for (std::size_t k = kPawn; k < kKindNames.size(); ++k)
    if (code == kKindNames[k]) {
      auto kind = static_cast<std::int8_t>(k);
      return colour == 'W' ? kind : static_cast<std::int8_t>(-kind);
    }
  return std::nullopt;
}

// Codes are stored at `square + 6`, so -3 finds "KnightB" at index 3 and 0 finds the empty text at
// index 6. The table is static, so the returned view stays valid after the call.
std::string_view SquareCode(std::int8_t square) {
  static const std::array<std::string, 13> kCodes = [] {
    std::array<std::string, 13> codes;
    for (std::size_t k = kPawn; k < kKindNames.size(); ++k) {
      codes[6 + k] = std::string(kKindNames[k]) + "W";
      codes[6 - k] = std::string(kKindNames[k]) + "B";
    }
    return codes;
  }();
  if (square < -6 || square > 6) return "";
  return kCodes[static_cast<std::size_t>(square + 6)];
}

std::vector<Move> MovesOf(const Board& board, bool white, int enPassantPawn) {
  std::vector<Move> moves;
  for (int from = 0; from < 64; ++from) {
    const std::int8_t piece = Square(board, from);
    if (piece != kEmpty && IsWhite(piece) == white)
      AddPieceMoves(board, from, enPassantPawn, moves);
  }
  return moves;
}

// Works on a copy and checks no rules, so the move should come from `MovesOf` for the same board.
// With 36 to 43 capturing 35, squares 35 and 36 end up empty and 43 holds the pawn.
Board Apply(const Board& board, const Move& move) {
  Board b = board;
  const auto from = static_cast<std::size_t>(move.from);
  std::int8_t piece = b[from];
  // A promotion names only a kind; the colour comes from the pawn being moved.
  if (move.promotion != kEmpty) piece = IsWhite(piece) ? move.promotion : -move.promotion;
  if (move.captured != kNoSquare) b[static_cast<std::size_t>(move.captured)] = kEmpty;
  b[static_cast<std::size_t>(move.to)] = piece;
  b[from] = kEmpty;
  return b;
}

// `before` must be the board prior to the move, as `from` is empty afterwards. A move from 12 to
// 28 spans rows 1 to 3 and returns 28; the pawn test is needed because other pieces can cross two
// rows too.
int DoubleStepPawn(const Board& before, const Move& move) {
  const bool pawn = KindOf(Square(before, move.from)) == kPawn;
  return pawn && std::abs(move.to / 8 - move.from / 8) == 2 ? move.to : kNoSquare;
}

// Pawns are handled apart because their captures go one way only. Square 28 is attacked by white
// pawns on 19 and 21, but by black ones on 35 and 37.
bool IsAttackedBy(const Board& b, int square, bool byWhite) {
  // A pawn takes diagonally forward, so it reaches the square from one row behind it.
  const int pawnRow = square / 8 + (byWhite ? -1 : 1);
  for (int c : {square % 8 - 1, square % 8 + 1}) {
    if (!Inside(pawnRow, c)) continue;
    const std::int8_t p = Square(b, At(pawnRow, c));
    if (KindOf(p) == kPawn && IsWhite(p) == byWhite) return true;
  }
  return ReachedFrom(b, square, byWhite, kKnightSteps, false, kKnight, kKnight) ||
         ReachedFrom(b, square, byWhite, kKingSteps, false, kKing, kKing) ||
         ReachedFrom(b, square, byWhite, kRookSteps, true, kRook, kQueen) ||
         ReachedFrom(b, square, byWhite, kBishopSteps, true, kBishop, kQueen);
}

// With several kings of one colour only the lowest square counts; `ChessGame` refuses a sent board
// that lacks exactly one of each.
int FindKing(const Board& board, bool white) {
  const auto king = static_cast<std::int8_t>(white ? kKing : -kKing);
  for (int i = 0; i < 64; ++i)
    if (Square(board, i) == king) return i;
  return kNoSquare;
}

bool IsKingAttacked(const Board& board, bool white) {
  const int king = FindKing(board, white);
  return king != kNoSquare && IsAttackedBy(board, king, !white);
}

// `enPassantPawn` matters here because an en passant capture may be the side's only move, and then
// it is not mated.
bool IsMated(const Board& board, bool white, int enPassantPawn) {
  return IsKingAttacked(board, white) && MovesOf(board, white, enPassantPawn).empty();
}

}  // namespace backend::chess
