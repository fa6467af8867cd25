// Pool's turn hand-overs on the broker's side, and the per-turn deadline.
#include "PoolGame.h"

#include <array>
#include <optional>
#include <string>

namespace backend {
namespace {

// The symbol each seat's phone sends: the first seat "O", the second "X".
constexpr std::array<const char*, 2> kSymbols = {"O", "X"};

}  // namespace

MatchGame::Verdict PoolGame::ApplyMove(const Move& move, Json& state) {
  if (std::optional<Verdict> refused = CheckSenderOnMove(move, state)) return *refused;
  auto refuse = [](const std::string& why) { return Verdict::Resent(why); };
  const int seat = move.senderSeat;
  if (IntAt(move.payload, "sessionId") != std::optional<std::int64_t>(move.sessionId))
    return refuse("the hand-over is not for this session");
  if (IntAt(move.payload, "userId") != std::optional<std::int64_t>(move.senderUserId))
    return refuse("the hand-over does not name the sender");
  if (!IntAt(move.payload, "position")) return refuse("the hand-over has no position");
  auto symbol = move.payload.find("symbol");
  const std::string mine = kSymbols[static_cast<std::size_t>(seat)];
  if (symbol == move.payload.end() || !symbol->is_string() || symbol->get<std::string>() != mine)
    return refuse("the symbol is not the sender's " + mine);
  state["activePlayerIndex"] = 1 - seat;
  return Verdict::Published();
}

void PoolGame::ExpireTurns(BrokerContext& context) {
  // Nothing in a pool state tells the match's first turn from a later one of the first seat:
  // every turn counts from when this process first saw its state.
  deadline_.Expire(context, [](const Json& state) -> std::optional<TurnDeadline::Turn> {
    std::optional<int> active = SeatOnMove(state);
    if (!active) return std::nullopt;
    return TurnDeadline::Turn{*active, false};
  });
}

}  // namespace backend
