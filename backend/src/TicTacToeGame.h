#pragma once
// Tic-tac-toe on the broker's side: the single placements the players send, checked against
// the session's state, and the per-turn deadline that strikes a seat that lets its turn run
// out (the clients strike no one online). Internal to the back end's library.
//
// A move is {"sessionId", "userId", "position", "symbol"} from the player on move: the first
// seat places "O", the second "X", on an empty cell 0 to 8. An accepted move is published as
// the whole state with the mark placed and the turn passed; a line ends the session with the
// sender as the winner and a full board ends it tied: that last state goes out like any other
// (the mark placed, the turn passed, not marked completed), since the clients end the match by
// their own rule check on the board; the ranked result and prizes are recorded before it goes
// out. A quit or a third strike ends the match with a state marked completed instead. A move the
// rules refuse is answered with the unchanged state to the sender alone, so its screen, which waits
// for the back end's answer, gets the turn back while the other player's screen is left alone.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Sessions.h"

namespace backend {

class TicTacToeGame : public MatchGame {
 public:
  static constexpr std::int64_t kGameId = 1;
  // A turn on the clients lasts 60 s; the server allows a little more for the start countdown
  // and the network before it strikes.
  static constexpr std::int64_t kTurnDeadlineMs = 65'000;

  // The game's entry in the table of games: its logic, and the empty board of a new state.
  static std::unique_ptr<SessionGame> Make() { return std::make_unique<TicTacToeGame>(); }
  static void AddBoard(Json& state);

  Verdict ApplyMove(const Move& move, Json& state) override;

  // Strikes the seat on move of every tic-tac-toe match whose turn has run past the deadline,
  // as the offline rule does: the seat keeps the turn with a fresh deadline, and its third
  // strike counts it as gone and gives the match to the other seat. Meant to run on every
  // tick of the broker's thread.
  void ExpireTurns(BrokerContext& context);
  void OnTick(BrokerContext& context) override { ExpireTurns(context); }

 private:
  // When the current turn of each match began, as far as this process saw it, and the state
  // text it saw then: a new state is a new turn.
  std::map<std::int64_t, std::int64_t> turnStartedMs_;
  std::map<std::int64_t, std::string> lastState_;
};

}  // namespace backend
