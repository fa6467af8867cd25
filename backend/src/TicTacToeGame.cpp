// Tic-tac-toe's rules on the broker's side: placements and the per-turn deadline.
#include "TicTacToeGame.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace backend {
namespace {

constexpr int kCells = 9;
// The mark of each seat: the first seat places "O", the second "X".
constexpr std::array<const char*, 2> kMarks = {"O", "X"};
constexpr std::array<std::array<int, 3>, 8> kLines{{
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {0, 3, 6},
    {1, 4, 7},
    {2, 5, 8},
    {0, 4, 8},
    {2, 4, 6},
}};

using Board = std::array<std::string, kCells>;

// The state's board, when it is nine texts.
std::optional<Board> ReadBoard(const Json& state) {
  auto it = state.find("ticTacToeBoard");
  if (it == state.end() || !it->is_array() || it->size() != kCells) return std::nullopt;
  Board board;
  for (int i = 0; i < kCells; ++i) {
    const Json& cell = (*it)[static_cast<std::size_t>(i)];
    if (!cell.is_string()) return std::nullopt;
    board[static_cast<std::size_t>(i)] = cell.get<std::string>();
  }
  return board;
}

bool HasLine(const Board& b, const std::string& mark) {
  for (const auto& line : kLines) {
    if (b[static_cast<std::size_t>(line[0])] == mark &&
        b[static_cast<std::size_t>(line[1])] == mark &&
        b[static_cast<std::size_t>(line[2])] == mark)
      return true;
  }
  return false;
}

bool IsFull(const Board& b) {
  for (const std::string& cell : b)
    if (cell.empty()) return false;
  return true;
}

bool IsEmpty(const Board& b) {
  for (const std::string& cell : b)
    if (!cell.empty()) return false;
  return true;
}

}  // namespace

void TicTacToeGame::AddBoard(Json& state) {
  state["ticTacToeBoard"] = Json(std::vector<std::string>(static_cast<std::size_t>(kCells), ""));
}

MatchGame::Verdict TicTacToeGame::ApplyMove(const Move& move, Json& state) {
  std::optional<Board> board = ReadBoard(state);
  if (!board) return Verdict::Dropped("the state's board is not nine cells");
  if (std::optional<Verdict> refused = CheckSenderOnMove(move, state)) return *refused;
  // A refused move goes back as the unchanged state to the sender alone.
  auto refuse = [](const std::string& why) { return Verdict::Resent(why); };
  Json& players = state["players"];
  const int seat = move.senderSeat;

  std::optional<std::int64_t> position = IntAt(move.payload, "position");
  if (!position || *position < 0 || *position >= kCells)
    return refuse("the position is not a cell from 0 to 8");
  const auto cell = static_cast<std::size_t>(*position);
  auto symbol = move.payload.find("symbol");
  const std::string mark = kMarks[static_cast<std::size_t>(seat)];
  if (symbol == move.payload.end() || !symbol->is_string() || symbol->get<std::string>() != mark)
    return refuse("the symbol is not the sender's mark " + mark);
  if (!(*board)[cell].empty()) return refuse("the cell is taken");

  // Every placement goes out the same way, the last one too: the mark placed and the turn
  // passed. The clients end the match by their own rule check on that board (a state marked
  // completed would tell them only who left, and name no winner).
  (*board)[cell] = mark;
  state["ticTacToeBoard"][cell] = mark;
  state["activePlayerIndex"] = 1 - seat;
  if (HasLine(*board, mark)) {
    players[static_cast<std::size_t>(seat)]["score"] = 1;
    return Verdict::Won(move.senderUserId, Ending::OnTheBoard);
  }
  if (IsFull(*board)) {
    std::vector<Placing> tie;
    for (const Json& p : players) tie.push_back({p["userId"].get<std::int64_t>(), 1, 0, false});
    return Verdict::Ranked(std::move(tie), Ending::OnTheBoard);
  }
  return Verdict::Published();
}

void TicTacToeGame::ExpireTurns(BrokerContext& context) {
  deadline_.Expire(context, [](const Json& state) -> std::optional<TurnDeadline::Turn> {
    std::optional<Board> board = ReadBoard(state);
    std::optional<int> active = board ? SeatOnMove(state) : std::nullopt;
    if (!active) return std::nullopt;
    return TurnDeadline::Turn{*active, IsEmpty(*board)};
  });
}

}  // namespace backend
