#pragma once
// Pool on the broker's side. The phones play the table themselves and send nothing of it: the
// match state is only the players and the turn, and a move is the turn hand-over the player on
// move sends when their visit ends, {"sessionId", "userId", "position": 0, "symbol"} with the
// first seat's symbol "O" and the second's "X". Taken only from the player on move in this
// session, it passes the turn and goes out once as the new state; anything else is answered
// with the stored state, unchanged, to the sender alone. The clients strike no one online, so
// the server strikes the seat on move that lets its turn run out; the seat keeps the turn, and
// its third strike gives the match to the other seat. Internal to the back end's library.
#include <cstdint>
#include <memory>

#include "Sessions.h"
#include "TwoSeatRules.h"

namespace backend {

class PoolGame : public MatchGame {
 public:
  static constexpr std::int64_t kGameId = 5;
  // A turn on the phones lasts 99 s; the server allows a little more for the start countdown
  // and the network before it strikes.
  static constexpr std::int64_t kTurnDeadlineMs = 104'000;

  static std::unique_ptr<SessionGame> Make() { return std::make_unique<PoolGame>(); }

  Verdict ApplyMove(const Move& move, Json& state) override;

  // Strikes the seat on move of every pool match whose turn has run past the deadline. Meant to
  // run on every tick of the broker's thread.
  void ExpireTurns(BrokerContext& context);
  void OnTick(BrokerContext& context) override { ExpireTurns(context); }

 private:
  TurnDeadline deadline_{kGameId, kTurnDeadlineMs};
};

}  // namespace backend
