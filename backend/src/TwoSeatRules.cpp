// What the two-seat games with rules on the server share: the sender and turn checks, and the
// per-turn deadline with its strikes.
#include "TwoSeatRules.h"

#include <stdexcept>
#include <vector>

#include "Games.h"
#include "Sessions.h"
#include "backend/Log.h"

namespace backend {
namespace {

std::string StateText(const Json& state) {
  return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::optional<std::int64_t> IntAt(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

std::optional<int> SeatOnMove(const Json& state) {
  std::optional<std::int64_t> active = IntAt(state, "activePlayerIndex");
  if (!active || *active < 0 || *active > 1) return std::nullopt;
  return static_cast<int>(*active);
}

std::optional<MatchGame::Verdict> CheckSenderOnMove(const MatchGame::Move& move,
                                                    const Json& state) {
  using Verdict = MatchGame::Verdict;
  auto players = state.find("players");
  if (players == state.end() || !players->is_array() || players->size() != 2)
    return Verdict::Dropped("the state does not hold two players");
  std::optional<int> active = SeatOnMove(state);
  if (!active) return Verdict::Dropped("the state names no seat on move");
  const int seat = move.senderSeat;
  if (seat < 0 || seat > 1 ||
      IntAt((*players)[static_cast<std::size_t>(seat)], "userId") !=
          std::optional<std::int64_t>(move.senderUserId))
    return Verdict::Dropped("the sender's seat is not in the state");
  // A refused move goes back as the unchanged state to the sender alone: its screen cleared its
  // turn when it sent, and gets it back from this answer.
  if (*active != seat) return Verdict::Resent("it is not the sender's turn");
  return std::nullopt;
}

std::set<std::int64_t> TurnDeadline::Expire(BrokerContext& context, const Reader& read) {
  const std::vector<PlayedSession> rows = LoadPlayedSessions(context.db(), gameId_);
  const std::int64_t now = context.Now();
  std::set<std::int64_t> playing;
  std::map<std::int64_t, std::int64_t> turns;
  std::map<std::int64_t, std::string> seenStates;
  for (const PlayedSession& row : rows) {
    playing.insert(row.id);
    Json state = Json::parse(row.state, nullptr, false);
    std::optional<Turn> turn = IsSessionState(state) ? read(state) : std::nullopt;
    if (!turn || turn->seatOnMove < 0 || turn->seatOnMove > 1 || state["players"].size() != 2)
      continue;  // nothing this code can judge
    const auto active = static_cast<std::size_t>(turn->seatOnMove);

    // A turn begins whenever the published state changes; a refused move, answered with the
    // state unchanged, gives no one more time.
    auto known = turnStartedMs_.find(row.id);
    auto seen = lastState_.find(row.id);
    std::int64_t started = 0;
    if (known == turnStartedMs_.end() || seen == lastState_.end()) {
      started = turn->isFirstState ? row.startedMs : now;
    } else if (seen->second != row.state) {
      started = now;
    } else {
      started = known->second;
    }
    seenStates[row.id] = row.state;
    turns[row.id] = started;
    if (now - started < deadlineMs_) continue;

    Json& player = state["players"][active];
    const std::int64_t strikes = IntAt(player, "userSkipCount").value_or(0) + 1;
    player["userSkipCount"] = strikes;
    LogInfo("session " + std::to_string(row.id) + ": seat " + std::to_string(active) +
            " let its turn run out (strike " + std::to_string(strikes) + ")");
    if (strikes > 2) {
      player[kTwoSeatLeaverField] = true;
      const Json& other = state["players"][1 - active];
      std::vector<Placing> placings(2);
      placings[active] = {IntAt(player, "userId").value_or(0), 2, 0, true};
      placings[1 - active] = {IntAt(other, "userId").value_or(0), 1, 0, false};
      turns.erase(row.id);
      seenStates.erase(row.id);
      playing.erase(row.id);
      try {
        CompleteSession(context, row.id, placings, std::move(state));
      } catch (const std::exception& e) {
        LogWarning("session " + std::to_string(row.id) + ": could not end the match: " + e.what());
      }
      continue;
    }
    const std::string text = StateText(state);
    context.Publish(row.id, text);
    seenStates[row.id] = text;
    turns[row.id] = now;
  }
  // Matches that are no longer played are forgotten.
  turnStartedMs_ = std::move(turns);
  lastState_ = std::move(seenStates);
  return playing;
}

}  // namespace backend
