// The chess rules and the computer opponent on plain boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Chess/ChessRules.h"
#include "support/chess/ChessPositions.h"

using chess_test::With;
using ChessRules::Board;
using ChessRules::MoveList;

namespace {

struct GeneratorCase {
  const char* name;
  Board board;
  int square;
  MoveList expected;
};

TEST(ChessRules, EachPieceListsItsMovesInGeneratorOrder) {
  const std::vector<GeneratorCase> cases = {
      {"rook in a corner",
       With({{0, "RookW"}}),
       0,
       {8, 16, 24, 32, 40, 48, 56, 1, 2, 3, 4, 5, 6, 7}},
      {"rook stops at a friend, takes an enemy",
       With({{0, "RookW"}, {16, "PawnW"}, {3, "KnightB"}}),
       0,
       {8, 1, 2, 3}},
      {"knight in the middle", With({{27, "KnightW"}}), 27, {44, 42, 12, 10, 37, 33, 21, 17}},
      {"knight in a corner", With({{63, "KnightB"}}), 63, {46, 53}},
      {"knight on the edge does not wrap", With({{7, "KnightW"}}), 7, {22, 13}},
      {"bishop blocked and capturing", With({{0, "BishopW"}, {27, "PawnB"}}), 0, {9, 18, 27}},
      {"queen: rook list then bishop list",
       With({{0, "QueenW"}, {1, "PawnW"}, {8, "PawnW"}}),
       0,
       {9, 18, 27, 36, 45, 54, 63}},
      {"king in a corner", With({{0, "KingW"}}), 0, {1, 8, 9}},
      {"king beside friend and enemy", With({{0, "KingW"}, {1, "PawnW"}, {9, "PawnB"}}), 0, {8, 9}},
      {"white pawn on its start row", With({{12, "PawnW"}}), 12, {20, 28}},
      {"double step needs both squares empty", With({{12, "PawnW"}, {20, "KnightB"}}), 12, {}},
      {"double step blocked on the far square", With({{12, "PawnW"}, {28, "KnightB"}}), 12, {20}},
      {"black pawn captures both ways",
       With({{51, "PawnB"}, {42, "RookW"}, {44, "PawnW"}}),
       51,
       {43, 35, 42, 44}},
      {"pawn on the a-file does not wrap",
       With({{8, "PawnW"}, {15, "PawnB"}, {23, "PawnB"}}),
       8,
       {16, 24}},
      {"a pawn does not capture straight ahead", With({{20, "PawnW"}, {28, "PawnB"}}), 20, {}},
      {"an unknown code does not move", With({{20, "DragonW"}}), 20, {}},
  };
  for (const GeneratorCase& c : cases) {
    const std::string code(ChessRules::SquareAt(c.board, c.square));
    EXPECT_EQ(ChessRules::GetRawMoves(c.board, c.square, ChessRules::IsWhiteCode(code), -1),
              c.expected)
        << c.name;
  }
}

TEST(ChessRules, StartPositionGivesTwentyMovesToEachSide) {
  const Board start = ChessRules::StartBoard();
  ASSERT_EQ(start.size(), 64U);
  EXPECT_EQ(start[4], "KingW");
  EXPECT_EQ(start[59], "QueenB");
  EXPECT_EQ(ChessRules::GetAllMoves(start, true, -1).size(), 20U);
  EXPECT_EQ(ChessRules::GetAllMoves(start, false, -1).size(), 20U);
  // A short board counts its missing squares as empty.
  Board shortBoard(10);
  shortBoard[1] = "KnightW";
  EXPECT_EQ(ChessRules::GetRawMoves(shortBoard, 1, true, -1), (MoveList{18, 16, 11}));
}

TEST(ChessRules, EnPassantOnlyBehindALiveEnemyPawnAndOnlyItRemoved) {
  // White has just played 12 -> 28; black pawns on 27 and 29 may go to 20.
  Board board = With({{28, "PawnW"}, {27, "PawnB"}, {29, "PawnB"}});
  EXPECT_EQ(ChessRules::GetPawnMoves(board, 27, false, 28), (MoveList{19, 20}));
  EXPECT_EQ(ChessRules::GetPawnMoves(board, 29, false, 28), (MoveList{21, 20}));
  // Without the target, or for a pawn two columns away, nothing extra.
  EXPECT_EQ(ChessRules::GetPawnMoves(board, 27, false, -1), (MoveList{19}));
  Board far = With({{28, "PawnW"}, {26, "PawnB"}});
  EXPECT_EQ(ChessRules::GetPawnMoves(far, 26, false, 28), (MoveList{18}));

  Board taken = board;
  EXPECT_EQ(ChessRules::ApplyMove(taken, 27, 20, 28), -1);
  EXPECT_EQ(taken[28], "");
  EXPECT_EQ(taken[20], "PawnB");
  EXPECT_EQ(taken[29], "PawnB");

  // The target square no longer holds an enemy pawn: no capture offered, none made.
  Board friendOnTarget = With({{28, "PawnB"}, {27, "PawnB"}});
  EXPECT_EQ(ChessRules::GetPawnMoves(friendOnTarget, 27, false, 28), (MoveList{19}));
  Board knightOnTarget = With({{28, "KnightW"}, {27, "PawnB"}});
  EXPECT_EQ(ChessRules::GetPawnMoves(knightOnTarget, 27, false, 28), (MoveList{19}));
  // The landing square is taken: no move there.
  Board landingTaken = With({{28, "PawnW"}, {27, "PawnB"}, {20, "PawnB"}});
  EXPECT_EQ(ChessRules::GetPawnMoves(landingTaken, 27, false, 28), (MoveList{19}));
  // A plain diagonal capture next to a stale target removes nothing else.
  Board plain = With({{28, "PawnW"}, {27, "PawnB"}, {18, "KnightW"}});
  ChessRules::ApplyMove(plain, 27, 18, 28);
  EXPECT_EQ(plain[28], "PawnW");
}

TEST(ChessRules, ApplyMoveSetsTheTargetOnlyForADoubleStep) {
  Board board = ChessRules::StartBoard();
  EXPECT_EQ(ChessRules::ApplyMove(board, 12, 28, -1), 28);
  EXPECT_EQ(ChessRules::ApplyMove(board, 51, 43, 28), -1);
  EXPECT_EQ(ChessRules::ApplyMove(board, 6, 21, -1), -1);  // a knight's jump of two rows
  EXPECT_EQ(board[21], "KnightW");
  EXPECT_EQ(board[6], "");
}

TEST(ChessRules, PromotionOnlyForAPawnReachingItsLastRow) {
  const Board board = With({{52, "PawnW"}, {12, "PawnB"}, {50, "RookW"}, {44, "PawnW"}});
  EXPECT_TRUE(ChessRules::IsPawnPromotionMove(board, 52, 60));
  EXPECT_TRUE(ChessRules::IsPawnPromotionMove(board, 12, 4));
  EXPECT_FALSE(ChessRules::IsPawnPromotionMove(board, 50, 58));
  EXPECT_FALSE(ChessRules::IsPawnPromotionMove(board, 44, 52));
}

TEST(ChessRules, CheckAndTheCheckmateTestAsTheGamePlaysIt) {
  // The black rook attacks the white king along row 0.
  const Board check = With({{4, "KingW"}, {7, "RookB"}, {60, "KingB"}, {8, "PawnW"}});
  EXPECT_TRUE(ChessRules::IsKingInCheck(check, true, -1));
  EXPECT_FALSE(ChessRules::IsKingInCheck(check, false, -1));
  EXPECT_FALSE(ChessRules::IsKingInCheck(With({{7, "RookB"}}), true, -1));  // no king
  // A pawn attacks only diagonally.
  EXPECT_FALSE(ChessRules::IsKingInCheck(With({{20, "KingW"}, {28, "PawnB"}}), true, -1));
  EXPECT_TRUE(ChessRules::IsKingInCheck(With({{20, "KingW"}, {29, "PawnB"}}), true, -1));

  // White on move and in check, but it has moves: not mate; the check is for the message.
  EXPECT_FALSE(ChessRules::IsCheckmate(check, true, 1, -1));
  EXPECT_EQ(ChessRules::CheckGameResult(check, 1, -1), ChessRules::kNone);

  // Black on move: White has just left its king attacked and loses, its two pieces refused.
  std::vector<int> refused;
  EXPECT_EQ(ChessRules::CheckGameResult(check, 2, -1, [&](int sq) { refused.push_back(sq); }),
            ChessRules::kBlackWin);
  EXPECT_EQ(refused, (std::vector<int>{4, 8}));

  // The mirror case for Black.
  const Board blackLeft = With({{4, "KingW"}, {60, "KingB"}, {63, "RookW"}});
  EXPECT_EQ(ChessRules::CheckGameResult(blackLeft, 1, -1), ChessRules::kWhiteWin);

  // The side on move, in check, with no piece able to move: the king on 56 is boxed in by its
  // own pawns, which are blocked too, and a knight gives check.
  const Board boxed = With(
      {{56, "KingW"}, {57, "PawnW"}, {48, "PawnW"}, {49, "PawnW"}, {50, "KnightB"}, {7, "KingB"}});
  EXPECT_TRUE(ChessRules::IsCheckmate(boxed, true, 1, -1));
  EXPECT_EQ(ChessRules::CheckGameResult(boxed, 1, -1), ChessRules::kBlackWin);
  // The same box without the check is no mate, only a side without a move.
  Board noCheck = boxed;
  noCheck[50] = "";
  EXPECT_EQ(ChessRules::CheckGameResult(noCheck, 1, -1), ChessRules::kNone);
}

// Published move counts (perft) with a king-safety filter added around the generator.
TEST(ChessRules, PerftOfTheStartPositionMatchesThePublishedCounts) {
  Board board = ChessRules::StartBoard();
  const std::vector<std::uint64_t> expected = {20, 400, 8902, 197281};
  for (int depth = 1; depth <= 4; ++depth) {
    EXPECT_EQ(chess_test::Perft(board, true, -1, depth),
              expected[static_cast<std::size_t>(depth - 1)])
        << "depth " << depth;
  }
  EXPECT_EQ(board, ChessRules::StartBoard());
}

TEST(ChessRules, PerftOfAPositionWithEnPassantAndPromotions) {
  // The well-known "position 4" (r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -)
  // without its castling rights. Published with castling: 6, 264, 9467, of which 6 leaves at
  // depth 2 are castles; without them 6, 258, 9221 (a separate move generator gives the same).
  Board board = chess_test::FromPlacement("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1");
  EXPECT_EQ(chess_test::Perft(board, true, -1, 1), 6U);
  EXPECT_EQ(chess_test::Perft(board, true, -1, 2), 258U);
  EXPECT_EQ(chess_test::Perft(board, true, -1, 3), 9221U);
}

// A random source that answers from a script and records every range asked.
struct ScriptedRandom {
  std::vector<int> answers;
  std::vector<std::pair<int, int>> asked;
  std::size_t next = 0;
  ChessRules::RandomRange Fn() {
    return [this](int lo, int hi) {
      asked.emplace_back(lo, hi);
      return next < answers.size() ? answers[next++] : lo;
    };
  }
};

TEST(ChessComputer, PrefersTheQueenCaptureOverEveryQuietMove) {
  // The black knight on 57 may take the white queen on 42 (unattacked by White there).
  const Board board =
      With({{4, "KingW"}, {42, "QueenW"}, {57, "KnightB"}, {63, "KingB"}, {55, "PawnB"}});
  ScriptedRandom random;
  const ChessRules::Move move = ChessRules::GetBestAIMove(board, -1, random.Fn());
  EXPECT_EQ(move, (ChessRules::Move{57, 42}));
}

TEST(ChessComputer, CheckBonusAndAttackedSquarePenalty) {
  // Only the rook's move to 60 attacks the white king (down column 4): 40 points against at
  // most 8 for any other move, so it is the one candidate whatever the random terms.
  const Board check = With({{12, "KingW"}, {9, "PawnW"}, {56, "RookB"}, {63, "KingB"}});
  for (const int term : {0, 5}) {
    ScriptedRandom random;
    random.answers.assign(64, term);
    EXPECT_EQ(ChessRules::GetBestAIMove(check, -1, random.Fn()), (ChessRules::Move{56, 60}));
  }

  // The black king may step to 54, 55 or 62; the white rook on column 6 reaches 62 and 54, so
  // those cost 600 and 55 is chosen even when its random term is the lowest.
  const Board king = With({{0, "KingW"}, {6, "RookW"}, {63, "KingB"}});
  ScriptedRandom random;
  random.answers = {5, 0, 5, 0};  // 54, 55, 62 in list order, then the pick
  EXPECT_EQ(ChessRules::GetBestAIMove(king, -1, random.Fn()), (ChessRules::Move{63, 55}));
  EXPECT_EQ(random.asked.back(), (std::pair<int, int>{0, 1}));
}

TEST(ChessComputer, SeededPickFollowsTheOrderOfRandomCalls) {
  // Every black move here scores 0 before its random term: the pawns' steps and the king's
  // steps, none central, none attacked, none giving check.
  const Board board = With({{0, "KingW"}, {55, "PawnB"}, {48, "PawnB"}, {58, "KingB"}});
  const auto moves = ChessRules::GetAllMoves(board, false, -1);
  ASSERT_EQ(moves.size(), 9U);
  ScriptedRandom random;
  random.answers.assign(moves.size(), 0);
  random.answers[1] = 5;        // the second move sets the best; the first drops out
  random.answers.push_back(2);  // the pick among moves 1..8
  const ChessRules::Move move = ChessRules::GetBestAIMove(board, -1, random.Fn());
  ASSERT_EQ(random.asked.size(), moves.size() + 1);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(random.asked[i], (std::pair<int, int>{0, 6}));
  }
  EXPECT_EQ(random.asked.back(), (std::pair<int, int>{0, 8}));
  EXPECT_EQ(move, moves[3]);
  // The same seed reproduces the same choice.
  ScriptedRandom again;
  again.answers = random.answers;
  EXPECT_EQ(ChessRules::GetBestAIMove(board, -1, again.Fn()), move);
  // No black piece: no move and no random call.
  ScriptedRandom none;
  EXPECT_EQ(ChessRules::GetBestAIMove(With({{0, "KingW"}}), -1, none.Fn()), ChessRules::kNoMove);
  EXPECT_TRUE(none.asked.empty());
}

TEST(ChessComputer, PieceValues) {
  EXPECT_EQ(ChessRules::GetPieceValue("PawnB"), 1);
  EXPECT_EQ(ChessRules::GetPieceValue("KnightW"), 3);
  EXPECT_EQ(ChessRules::GetPieceValue("BishopW"), 3);
  EXPECT_EQ(ChessRules::GetPieceValue("RookB"), 5);
  EXPECT_EQ(ChessRules::GetPieceValue("QueenB"), 9);
  EXPECT_EQ(ChessRules::GetPieceValue("KingW"), 100);
  EXPECT_EQ(ChessRules::GetPieceValue(""), 0);
}

}  // namespace
