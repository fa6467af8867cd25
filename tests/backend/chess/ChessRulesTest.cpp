// The stand-in's own chess move generator: each piece's moves on small boards, the pawn's
// double step, en passant and its guards, promotion, the attack test and the blocked mate; and
// the generator, with a king-safety filter added, against the published move counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The rules are internal to the back end's library.
#include "ChessRules.h"

namespace backend_test {
namespace {

using backend::chess::Board;
using backend::chess::Move;
namespace chess = backend::chess;

// A board from square -> code.
Board BoardOf(const std::map<int, std::string>& pieces) {
  Board b{};
  for (const auto& [square, code] : pieces)
    b[static_cast<std::size_t>(square)] = *chess::ParseSquare(code);
  return b;
}

// The target squares of the piece on `from`.
std::set<int> TargetsOf(const Board& b, int from, int enPassantPawn = chess::kNoSquare) {
  const bool white = b[static_cast<std::size_t>(from)] > 0;
  std::set<int> out;
  for (const Move& m : chess::MovesOf(b, white, enPassantPawn))
    if (m.from == from) out.insert(m.to);
  return out;
}

TEST(ChessRulesTest, EachPieceReachesItsSquaresOnSmallBoards) {
  struct Case {
    const char* what;
    std::map<int, std::string> pieces;
    int from;
    std::set<int> targets;
  } cases[] = {
      {"a rook in the corner, stopped by its own pawn and taking an enemy",
       {{0, "RookW"}, {3, "PawnW"}, {24, "KnightB"}},
       0,
       {1, 2, 8, 16, 24}},
      {"a bishop in the centre, taking one enemy and blocked by its own piece",
       {{27, "BishopB"}, {45, "PawnW"}, {9, "KnightB"}},
       27,
       {18, 34, 41, 48, 36, 45, 20, 13, 6}},
      {"a knight on the edge does not wrap round the board",
       {{8, "KnightW"}, {25, "PawnW"}},
       8,
       {2, 18}},
      {"a queen is a rook and a bishop",
       {{0, "QueenW"}, {1, "PawnW"}, {8, "PawnW"}, {18, "PawnB"}},
       0,
       {9, 18}},
      {"a king steps one square, never onto its own pieces",
       {{4, "KingW"}, {3, "QueenW"}, {12, "PawnB"}},
       4,
       {5, 11, 12, 13}},
      {"a white pawn on its start row steps one or two and takes diagonally",
       {{12, "PawnW"}, {19, "PawnB"}, {21, "PawnW"}},
       12,
       {20, 28, 19}},
      {"a black pawn moves down the board", {{52, "PawnB"}, {43, "PawnW"}}, 52, {44, 36, 43}},
      {"a pawn's double step needs the nearer square empty",
       {{12, "PawnW"}, {20, "KnightB"}},
       12,
       {}},
      {"a pawn's double step needs the farther square empty",
       {{12, "PawnW"}, {28, "KnightB"}},
       12,
       {20}},
      {"a pawn off its start row steps one", {{20, "PawnW"}}, 20, {28}},
      {"a pawn on the edge takes only inwards",
       {{15, "PawnW"}, {22, "PawnB"}, {24, "PawnB"}},
       15,
       {23, 31, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TargetsOf(BoardOf(c.pieces), c.from), c.targets);
  }
}

TEST(ChessRulesTest, APawnReachingTheLastRowBecomesOneOfFourPieces) {
  const Board b = BoardOf({{52, "PawnW"}, {61, "RookB"}, {60, "KingB"}});
  std::multiset<std::pair<int, int>> promotions;
  for (const Move& m : chess::MovesOf(b, true, chess::kNoSquare)) {
    promotions.insert({m.to, m.promotion});
    const Board after = chess::Apply(b, m);
    EXPECT_EQ(after[static_cast<std::size_t>(m.to)], m.promotion);
    EXPECT_EQ(after[52], chess::kEmpty);
  }
  // Straight ahead is blocked by the king; the rook is taken, in each of the four kinds.
  std::multiset<std::pair<int, int>> expected;
  for (int kind : {chess::kQueen, chess::kRook, chess::kBishop, chess::kKnight})
    expected.insert({61, kind});
  EXPECT_EQ(promotions, expected);

  const Board black = BoardOf({{9, "PawnB"}});
  const Move m = chess::MovesOf(black, false, chess::kNoSquare).at(0);
  EXPECT_EQ(chess::Apply(black, m)[1], -chess::kQueen);
}

TEST(ChessRulesTest, EnPassantTakesOnlyTheEnemyPawnThatHasJustDoubleStepped) {
  // White pawn e5 (36), black pawn d5 (35) after d7-d5.
  const Board b = BoardOf({{36, "PawnW"}, {35, "PawnB"}});
  EXPECT_EQ(chess::DoubleStepPawn(BoardOf({{51, "PawnB"}}), {51, 35}), 35);
  EXPECT_EQ(chess::DoubleStepPawn(BoardOf({{51, "PawnB"}}), {51, 43}), chess::kNoSquare);

  EXPECT_EQ(TargetsOf(b, 36, 35), (std::set<int>{44, 43}));
  for (const Move& m : chess::MovesOf(b, true, 35)) {
    if (m.to == 43) {
      EXPECT_EQ(chess::Apply(b, m), BoardOf({{43, "PawnW"}}));
    }
  }
  EXPECT_EQ(TargetsOf(b, 36), (std::set<int>{44})) << "not without the double step";

  struct Case {
    const char* what;
    std::map<int, std::string> pieces;
  } guards[] = {
      {"the target is no pawn", {{36, "PawnW"}, {35, "KnightB"}}},
      {"the target is the mover's own pawn", {{36, "PawnW"}, {35, "PawnW"}}},
      {"the landing square is taken", {{36, "PawnW"}, {35, "PawnB"}, {43, "RookW"}}},
  };
  for (const Case& c : guards) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TargetsOf(BoardOf(c.pieces), 36, 35).count(43), 0u);
  }
  // A pawn two columns away, or on another row, gets nothing.
  EXPECT_EQ(TargetsOf(BoardOf({{37, "PawnW"}, {35, "PawnB"}}), 37, 35), (std::set<int>{45}));
  EXPECT_EQ(TargetsOf(BoardOf({{28, "PawnW"}, {35, "PawnB"}}), 28, 35), (std::set<int>{36, 35}));
}

TEST(ChessRulesTest, CheckAndTheBlockedMate) {
  // A pawn attacks only diagonally forward; a slider is stopped by any piece.
  EXPECT_TRUE(chess::IsKingAttacked(BoardOf({{4, "KingW"}, {13, "PawnB"}}), true));
  EXPECT_FALSE(chess::IsKingAttacked(BoardOf({{4, "KingW"}, {12, "PawnB"}}), true));
  EXPECT_FALSE(chess::IsKingAttacked(BoardOf({{4, "KingW"}, {12, "PawnW"}, {20, "PawnB"}}), true));
  EXPECT_TRUE(chess::IsKingAttacked(BoardOf({{4, "KingW"}, {60, "RookB"}}), true));
  EXPECT_FALSE(chess::IsKingAttacked(BoardOf({{4, "KingW"}, {60, "RookB"}, {28, "PawnB"}}), true));
  EXPECT_TRUE(chess::IsKingAttacked(BoardOf({{60, "KingB"}, {33, "BishopW"}}), false));
  EXPECT_TRUE(chess::IsKingAttacked(BoardOf({{60, "KingB"}, {45, "KnightW"}}), false));
  EXPECT_FALSE(chess::IsKingAttacked(BoardOf({{60, "RookB"}}), false)) << "no king, no check";

  // White king a8 in check from the knight on c7, every white piece blocked: mate. With one
  // piece free to move it is not, since moves are not tested against check.
  std::map<int, std::string> blocked = {{56, "KingW"},   {48, "PawnW"}, {49, "PawnW"},
                                        {57, "KnightW"}, {40, "PawnW"}, {42, "PawnW"},
                                        {51, "PawnW"},   {59, "KingB"}, {50, "KnightB"}};
  EXPECT_TRUE(chess::IsMated(BoardOf(blocked), true, chess::kNoSquare));
  blocked.erase(59);
  blocked[60] = "KingB";  // d8 is free: the d7 pawn steps (or promotes)
  EXPECT_FALSE(chess::IsMated(BoardOf(blocked), true, chess::kNoSquare));
  blocked.erase(50);
  blocked[59] = "RookB";
  EXPECT_FALSE(chess::IsMated(BoardOf(blocked), true, chess::kNoSquare)) << "not in check";
}

TEST(ChessRulesTest, PieceCodesReadAndWriteBack) {
  for (const char* code : {"PawnW", "RookB", "KnightW", "BishopB", "QueenW", "KingB", ""})
    EXPECT_EQ(chess::SquareCode(*chess::ParseSquare(code)), code);
  for (const char* bad : {"Pawn", "PawnX", "pawnW", "KingWW", "W", "Empress B", " KingW"})
    EXPECT_FALSE(chess::ParseSquare(bad)) << bad;
}

// A board from the piece-placement field of a position's standard notation (rank 8 first).
Board FromPlacement(const std::string& placement) {
  static const std::map<char, std::string> kCodes = {
      {'P', "PawnW"},   {'R', "RookW"},   {'N', "KnightW"}, {'B', "BishopW"},
      {'Q', "QueenW"},  {'K', "KingW"},   {'p', "PawnB"},   {'r', "RookB"},
      {'n', "KnightB"}, {'b', "BishopB"}, {'q', "QueenB"},  {'k', "KingB"}};
  Board b{};
  int row = 7, col = 0;
  for (char ch : placement) {
    if (ch == '/') {
      --row;
      col = 0;
    } else if (ch >= '1' && ch <= '8') {
      col += ch - '0';
    } else {
      b[static_cast<std::size_t>(row) * 8 + static_cast<std::size_t>(col)] =
          *chess::ParseSquare(kCodes.at(ch));
      ++col;
    }
  }
  return b;
}

// Leaf count with the standard king-safety filter on top of the generator.
std::int64_t Perft(const Board& b, bool white, int enPassantPawn, int depth) {
  if (depth == 0) return 1;
  std::int64_t nodes = 0;
  for (const Move& m : chess::MovesOf(b, white, enPassantPawn)) {
    const Board after = chess::Apply(b, m);
    if (chess::IsKingAttacked(after, white)) continue;
    nodes += Perft(after, !white, chess::DoubleStepPawn(b, m), depth - 1);
  }
  return nodes;
}

TEST(ChessRulesTest, WithAKingSafetyFilterTheGeneratorGivesThePublishedCounts) {
  struct Case {
    const char* placement;
    bool whiteToMove;
    std::vector<std::int64_t> counts;  // depth 1, 2, ...
  } cases[] = {
      // The starting position (castling plays no part this shallow).
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", true, {20, 400, 8902, 197281}},
      // Pins, checks and en passant, no castling rights.
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", true, {14, 191, 2812, 43238}},
      // Promotions and under-promotions on both sides, no castling rights.
      {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N", false, {24, 496, 9483}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    const Board b = FromPlacement(c.placement);
    for (std::size_t depth = 1; depth <= c.counts.size(); ++depth)
      EXPECT_EQ(Perft(b, c.whiteToMove, chess::kNoSquare, static_cast<int>(depth)),
                c.counts[depth - 1])
          << "depth " << depth;
  }
  EXPECT_EQ(FromPlacement("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"), chess::StartingBoard());
}

}  // namespace
}  // namespace backend_test
