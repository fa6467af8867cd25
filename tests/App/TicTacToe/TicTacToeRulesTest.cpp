// The tic-tac-toe rules and the computer opponent on plain boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TicTacToe/TicTacToeRules.h"

using TicTacToeRules::Board;

namespace {

// A board from a nine-character picture: 'X', 'O', or '.' for an empty cell.
Board B(const std::string& picture) {
  Board board;
  for (char c : picture) board.push_back(c == '.' ? "" : std::string(1, c));
  return board;
}

// A random source that records the range it was asked for and answers a fixed index.
struct FixedPick {
  int answer = 0;
  int low = -1, high = -1, calls = 0;
  TicTacToeRules::RandomRange Fn() {
    return [this](int lo, int hi) {
      low = lo;
      high = hi;
      ++calls;
      return answer;
    };
  }
};

TEST(TicTacToeRules, EveryLineWinsForItsMark) {
  for (const auto& line : TicTacToeRules::kWinLines) {
    for (const char* mark : {"X", "O"}) {
      Board board(9);
      for (int cell : line) board[static_cast<std::size_t>(cell)] = mark;
      const int expected = std::string(mark) == "X" ? TicTacToeRules::kXWin : TicTacToeRules::kOWin;
      EXPECT_EQ(TicTacToeRules::CheckGameResult(board), expected)
          << mark << " on " << line[0] << "," << line[1] << "," << line[2];
    }
  }
}

TEST(TicTacToeRules, ResultTable) {
  struct Case {
    const char* board;
    int result;
  } cases[] = {
      {".........", TicTacToeRules::kNone},
      {"XXXOO.O..", TicTacToeRules::kXWin},  // top row of X with the rest mixed
      {"..O.O.O..", TicTacToeRules::kOWin},  // the anti-diagonal 2, 4, 6
      {"XOXXOOOXX", TicTacToeRules::kDraw},  // full, no line
      {"XOXOXOOXX", TicTacToeRules::kXWin},  // full, and the last mark completed 0-4-8
      {"OOXXXOOX.", TicTacToeRules::kNone},  // one empty cell, no line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicTacToeRules::CheckGameResult(B(c.board)), c.result) << c.board;
  }
}

TEST(TicTacToeRules, MissingCellsCountAsEmpty) {
  // A short board never reads past its end, and its missing cells keep the match going.
  EXPECT_EQ(TicTacToeRules::CheckGameResult(Board{"X", "X", "X"}), TicTacToeRules::kXWin);
  EXPECT_EQ(TicTacToeRules::CheckGameResult(Board{"X", "O", "X", "O"}), TicTacToeRules::kNone);
  EXPECT_EQ(TicTacToeRules::FindWinningMove(Board{"O", "O"}, "O"), 2);
}

TEST(TicTacToeRules, FindWinningMovePrefersEarlierLinesThenThirdSecondFirst) {
  struct Case {
    const char* board;
    const char* mark;
    int cell;
  } cases[] = {
      {"XX.......", "X", 2},   // third cell of the first row
      {"X.X......", "X", 1},   // second cell
      {".XX......", "X", 0},   // first cell
      {"...XX.XX.", "X", 5},   // rows 2 and 3 both miss one: the earlier line
      {"O..O.....", "O", 6},   // a column
      {"X...X....", "X", 8},   // the diagonal
      {"XX.......", "O", -1},  // nothing for the other mark
      {"XXOOO.XOX", "X", -1},  // the empty cell completes no X line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicTacToeRules::FindWinningMove(B(c.board), c.mark), c.cell)
        << c.board << " " << c.mark;
  }
}

TEST(TicTacToeRules, ComputerWinsBeforeItBlocks) {
  // Two X in the top row and two O in the middle row: the computer completes its own line.
  FixedPick pick;
  EXPECT_EQ(TicTacToeRules::GetAIMove(B("XX.OO...."), "X", "O", pick.Fn()), 2);
  EXPECT_EQ(pick.calls, 0);
}

TEST(TicTacToeRules, ComputerBlocksWhenItCannotWin) {
  FixedPick pick;
  EXPECT_EQ(TicTacToeRules::GetAIMove(B("OO..X...."), "X", "O", pick.Fn()), 2);
  EXPECT_EQ(pick.calls, 0);
}

TEST(TicTacToeRules, ComputerDrawsAmongAllEmptyCellsCentreCornersEdges) {
  // On an empty board all nine cells are candidates, listed centre, corners, edges; the
  // random index picks among them, so each is one of nine equal choices.
  const std::vector<int> expectedOrder{4, 0, 2, 6, 8, 1, 3, 5, 7};
  for (int i = 0; i < 9; ++i) {
    FixedPick pick;
    pick.answer = i;
    EXPECT_EQ(TicTacToeRules::GetAIMove(B("........."), "X", "O", pick.Fn()),
              expectedOrder[static_cast<std::size_t>(i)]);
    EXPECT_EQ(pick.low, 0);
    EXPECT_EQ(pick.high, 9);
  }
  // With the centre and two corners taken, the list shrinks to what is empty, in order.
  FixedPick pick;
  pick.answer = 0;
  EXPECT_EQ(TicTacToeRules::GetAIMove(B("X...O...."), "X", "O", pick.Fn()), 2);
  EXPECT_EQ(pick.high, 7);
  pick.answer = 6;
  EXPECT_EQ(TicTacToeRules::GetAIMove(B("X...O...."), "X", "O", pick.Fn()), 7);
}

TEST(TicTacToeRules, ComputerOnAFullBoardHasNoMove) {
  FixedPick pick;
  EXPECT_EQ(TicTacToeRules::GetAIMove(B("XOXXOOOXX"), "X", "O", pick.Fn()), -1);
  EXPECT_EQ(pick.calls, 0);
}

TEST(TicTacToeRules, ARandomSourceOutOfRangeStillYieldsAnEmptyCell) {
  FixedPick pick;
  pick.answer = 42;
  const int cell = TicTacToeRules::GetAIMove(B("XO......."), "X", "O", pick.Fn());
  EXPECT_TRUE(TicTacToeRules::IsEmptyCell(B("XO......."), cell)) << cell;
}

}  // namespace
