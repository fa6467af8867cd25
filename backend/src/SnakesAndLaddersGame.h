#pragma once
// Snakes and ladders on the broker's side: the stand-in's own copy of the walk, the three
// ladders and three snakes, the bonuses and the capture, on the turn the four-seat games share
// (FourSeatGame.h: the check of each received state, the dice drawn here, the per-turn
// deadline). Internal to the back end's library.
//
// A phone sends {"action": "salUpdate", "data": <the whole state>}. Each seat has two tokens on
// the one board every seat walks: 0 the base, 1-48 the cells, 49 the last cell (home). A token
// leaves the base with any roll and must land on 49 exactly; a point a cell walked, the jump's
// difference on a ladder's foot or a snake's head, 20 more home, so a token is worth its cell
// (69 home) and a seat with both home has 138. The first seat with both tokens home wins with
// 4000 more in standing. A walk that ends on a cell held by exactly one token of another seat
// (and no other token) sends that token back to base with its points, and keeps the turn.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "FourSeatGame.h"

namespace backend {

class SnakesAndLaddersGame : public FourSeatGame {
 public:
  static constexpr std::int64_t kGameId = 2;
  static constexpr int kHome = 49;
  static const FourSeatRules kRules;

  explicit SnakesAndLaddersGame(Die die = RandomDie()) : FourSeatGame(kRules, std::move(die)) {}

  // The game's entry in the table of games.
  static std::unique_ptr<SessionGame> Make() { return std::make_unique<SnakesAndLaddersGame>(); }
  static void Leave(Json& state, std::int64_t userId) {
    FourSeatGame::Leave(kRules, state, userId);
  }

  // Whether a token can stand on `location` between moves: 0 to 49 except a ladder's foot or a
  // snake's head, which every walk leaves at once.
  static bool CanRestOn(int location);
  // The starting position of a test run: every seat's two tokens on `locations`, with the
  // scores they are worth. Nothing changes unless the list holds two locations.
  static void PlaceTestStart(Json& state, const std::vector<int>& locations);
};

}  // namespace backend
