// Tic-tac-toe's rules on the broker's side: placements and the per-turn deadline.
#include "TicTacToeGame.h"

#include <array>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Games.h"
#include "backend/Log.h"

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

std::string StateText(const Json& state) {
  return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::int64_t> IntAt(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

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

// The seat on move of a two-seat state, or nothing when the state does not say.
std::optional<int> SeatOnMove(const Json& state) {
  std::optional<std::int64_t> active = IntAt(state, "activePlayerIndex");
  if (!active || *active < 0 || *active > 1) return std::nullopt;
  return static_cast<int>(*active);
}

}  // namespace

void TicTacToeGame::AddBoard(Json& state) {
  state["ticTacToeBoard"] = Json(std::vector<std::string>(static_cast<std::size_t>(kCells), ""));
}

MatchGame::Verdict TicTacToeGame::ApplyMove(const Move& move, Json& state) {
  // A refused move goes back as the unchanged state to the sender alone: its screen cleared
  // its turn when it sent, and gets it back from this answer.
  auto refuse = [](const std::string& why) { return Verdict::Resent(why); };

  Json& players = state["players"];
  if (players.size() != 2) return Verdict::Dropped("the state does not hold two players");
  std::optional<Board> board = ReadBoard(state);
  if (!board) return Verdict::Dropped("the state's board is not nine cells");
  std::optional<int> active = SeatOnMove(state);
  if (!active) return Verdict::Dropped("the state names no seat on move");

  const int seat = move.senderSeat;
  if (seat < 0 || seat > 1 ||
      IntAt(players[static_cast<std::size_t>(seat)], "userId") !=
          std::optional<std::int64_t>(move.senderUserId))
    return Verdict::Dropped("the sender's seat is not in the state");
  if (*active != seat) return refuse("it is not the sender's turn");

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
  const std::vector<PlayedSession> rows = LoadPlayedSessions(context.db(), kGameId);
  const std::int64_t now = context.Now();
  std::map<std::int64_t, std::int64_t> turns;
  for (const PlayedSession& row : rows) {
    Json state = Json::parse(row.state, nullptr, false);
    std::optional<Board> board = IsSessionState(state) ? ReadBoard(state) : std::optional<Board>();
    std::optional<int> active = board ? SeatOnMove(state) : std::nullopt;
    if (!active || state["players"].size() != 2) continue;  // nothing this code can judge

    // A turn begins whenever the published state changes; a refused move, answered with the
    // state unchanged, gives no one more time.
    auto known = turnStartedMs_.find(row.id);
    auto seen = lastState_.find(row.id);
    std::int64_t started = 0;
    if (known == turnStartedMs_.end() || seen == lastState_.end()) {
      started = IsEmpty(*board) ? row.startedMs : now;
    } else if (seen->second != row.state) {
      started = now;
    } else {
      started = known->second;
    }
    lastState_[row.id] = row.state;
    turns[row.id] = started;
    if (now - started < kTurnDeadlineMs) continue;

    Json& player = state["players"][static_cast<std::size_t>(*active)];
    const std::int64_t strikes = IntAt(player, "userSkipCount").value_or(0) + 1;
    player["userSkipCount"] = strikes;
    LogInfo("session " + std::to_string(row.id) + ": seat " + std::to_string(*active) +
            " let its turn run out (strike " + std::to_string(strikes) + ")");
    if (strikes > 2) {
      player[kTwoSeatLeaverField] = true;
      const Json& other = state["players"][static_cast<std::size_t>(1 - *active)];
      std::vector<Placing> placings(2);
      placings[static_cast<std::size_t>(*active)] = {IntAt(player, "userId").value_or(0), 2, 0,
                                                     true};
      placings[static_cast<std::size_t>(1 - *active)] = {IntAt(other, "userId").value_or(0), 1, 0,
                                                         false};
      turns.erase(row.id);
      lastState_.erase(row.id);
      try {
        CompleteSession(context, row.id, placings, std::move(state));
      } catch (const std::exception& e) {
        LogWarning("session " + std::to_string(row.id) + ": could not end the match: " + e.what());
      }
      continue;
    }
    const std::string text = StateText(state);
    context.Publish(row.id, text);
    lastState_[row.id] = text;
    turns[row.id] = now;
  }
  // Matches that are no longer played are forgotten.
  turnStartedMs_ = std::move(turns);
  for (auto it = lastState_.begin(); it != lastState_.end();) {
    it = turnStartedMs_.count(it->first) ? std::next(it) : lastState_.erase(it);
  }
}

}  // namespace backend
