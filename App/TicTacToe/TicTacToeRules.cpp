/*
 * Judges a board and picks the computer's cell without keeping state. Cells are read through
 * CellAt, which makes short boards harmless, and both the result test and the search for a winning
 * cell walk kWinLines, so the table's order decides which line is found first.
 */
#include "TicTacToe/TicTacToeRules.h"

#include <cstddef>

namespace TicTacToeRules {

std::string_view CellAt(const Board& board, int cell) {
  if (cell < 0 || static_cast<std::size_t>(cell) >= board.size()) return {};
  return board[static_cast<std::size_t>(cell)];
}

bool IsEmptyCell(const Board& board, int cell) {
  return CellAt(board, cell).empty();
}

int CheckGameResult(const Board& board) {
  for (const auto& line : kWinLines) {
    const std::string_view a = CellAt(board, line[0]);
    // Without the empty test, three blank cells would match each other and count as a line for
    // "O".
    if (!a.empty() && a == CellAt(board, line[1]) && a == CellAt(board, line[2])) {
      return a == "X" ? kXWin : kOWin;
    }
  }
  for (int cell = 0; cell < kCells; ++cell) {
    if (IsEmptyCell(board, cell)) return kNone;
  }
  return kDraw;
}

int FindWinningMove(const Board& board, std::string_view mark) {
  for (const auto& line : kWinLines) {
    const std::string_view a = CellAt(board, line[0]);
    const std::string_view b = CellAt(board, line[1]);
    const std::string_view c = CellAt(board, line[2]);
    if (a == mark && b == mark && c.empty()) return line[2];
    if (a == mark && c == mark && b.empty()) return line[1];
    if (b == mark && c == mark && a.empty()) return line[0];
  }
  return -1;
}

int GetAIMove(const Board& board, std::string_view aiMark, std::string_view playerMark,
              const RandomRange& random) {
  if (const int win = FindWinningMove(board, aiMark); win != -1) return win;
  if (const int block = FindWinningMove(board, playerMark); block != -1) return block;
  // With cells 4 and 0 taken and no line to finish or block, the list is 2, 6, 8, 1, 3, 5, 7, and
  // random(0, 7) picks an index into it, not a cell.
  std::vector<int> candidates;
  for (int cell : kFallbackOrder) {
    if (IsEmptyCell(board, cell)) candidates.push_back(cell);
  }
  if (candidates.empty()) return -1;
  const int count = static_cast<int>(candidates.size());
  int pick = random ? random(0, count) : 0;
  // A source that strays outside its range still yields an empty cell.
  if (pick < 0 || pick >= count) pick = 0;
  return candidates[static_cast<std::size_t>(pick)];
}

}  // namespace TicTacToeRules
