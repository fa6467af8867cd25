#pragma once
// What the two-seat games whose rules run on the broker share: the checks of a move's sender
// and turn, and the per-turn deadline (the clients strike no one online, so the server strikes
// the seat on move that lets its turn run out). Internal to the back end's library.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Api.h"
#include "Sessions.h"
#include "backend/Broker.h"

namespace backend {

// The integer at `key` of a JSON object, or nothing.
std::optional<std::int64_t> IntAt(const Json& object, const char* key);
// The seat on move of a two-seat state (activePlayerIndex 0 or 1), or nothing when the state
// does not say.
std::optional<int> SeatOnMove(const Json& state);
// The checks every two-seat game makes before it reads a move: the state holds two players and
// a seat on move, and the sender sits at its seat in it (else the move is dropped), and is on
// move (else refused, the state sent back). Nothing when the game may read the move.
std::optional<MatchGame::Verdict> CheckSenderOnMove(const MatchGame::Move& move, const Json& state);

class TurnDeadline {
 public:
  // What the game reads from a stored state: the seat on move, and whether the state is the
  // match's first (its turn then began when the match started, not when this process saw it).
  struct Turn {
    int seatOnMove = 0;
    bool isFirstState = false;
  };
  // Null when the state is not one the game can judge; such a session is left alone.
  using Reader = std::function<std::optional<Turn>(const Json& state)>;

  TurnDeadline(std::int64_t gameId, std::int64_t deadlineMs)
      : gameId_(gameId), deadlineMs_(deadlineMs) {}

  // Strikes the seat on move of every playing match of the game whose turn has run past the
  // deadline: the seat keeps the turn with a fresh deadline, and its third strike counts it as
  // gone and gives the match to the other seat (a completed state). Meant to run about once a
  // second on the broker's thread. Returns the sessions still being played.
  std::set<std::int64_t> Expire(BrokerContext& context, const Reader& read);

 private:
  std::int64_t gameId_;
  std::int64_t deadlineMs_;
  // When the current turn of each match began, as far as this process saw it, and the state
  // text it saw then: a new state is a new turn.
  std::map<std::int64_t, std::int64_t> turnStartedMs_;
  std::map<std::int64_t, std::string> lastState_;
};

}  // namespace backend
