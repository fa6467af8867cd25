#pragma once
// The rules of tic-tac-toe and its computer opponent, as plain functions of a board.
//
// A board is nine texts, cell index = 3 x row + column; a cell holds "", "X" or "O". A cell
// beyond the end of a shorter board counts as empty, like "". Chance comes in as a function,
// so the computer's choice is testable.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TicTacToeRules {

using Board = std::vector<std::string>;
// An integer in [minInclusive, maxExclusive).
using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

inline constexpr int kCells = 9;
// The eight win lines in the order they are tested: rows, columns, diagonals.
inline constexpr std::array<std::array<int, 3>, 8> kWinLines{{
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {0, 3, 6},
    {1, 4, 7},
    {2, 5, 8},
    {0, 4, 8},
    {2, 4, 6},
}};
// Where the computer looks when no line is to be completed or blocked.
inline constexpr std::array<int, 9> kFallbackOrder{4, 0, 2, 6, 8, 1, 3, 5, 7};

// Result values, those of GameResultTTT.
inline constexpr int kNone = 0;
inline constexpr int kXWin = 1;
inline constexpr int kOWin = 2;
inline constexpr int kDraw = 3;

// The text of a cell; "" beyond the end of the board.
std::string_view CellAt(const Board& board, int cell);
bool IsEmptyCell(const Board& board, int cell);

// 1 for a line of "X", 2 for a line of "O", 3 for a full board without a line, else 0.
// A full board that holds a line is a win.
int CheckGameResult(const Board& board);

// A cell that completes a line of `mark`, or -1. Lines are tried in order; within a line the
// third cell is preferred, then the second, then the first.
int FindWinningMove(const Board& board, std::string_view mark);

// The computer's cell: its own line first, then the player's line to block, else a cell drawn
// uniformly among the empty ones (listed centre, corners, edges). -1 on a full board.
int GetAIMove(const Board& board, std::string_view aiMark, std::string_view playerMark,
              const RandomRange& random);

}  // namespace TicTacToeRules
