#pragma once
// Ludo on the broker's side: the stand-in's own copy of Ludo's walk and capture on the turn the
// four-seat games share (FourSeatGame.h: the check of each received state, the dice drawn here,
// the per-turn deadline). Internal to the back end's library.
//
// A phone sends {"action": "ludoUpdate", "data": <the whole state>}. Each seat has four tokens
// on its own 57 locations: 0 the base, 1-51 the shared track from the seat's start square,
// 52-56 its home column, 57 home. A token leaves the base with a six only.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "FourSeatGame.h"

namespace backend {

class LudoGame : public FourSeatGame {
 public:
  static constexpr std::int64_t kGameId = 3;
  static const FourSeatRules kRules;

  explicit LudoGame(Die die = RandomDie()) : FourSeatGame(kRules, std::move(die)) {}

  // The game's entry in the table of games.
  static std::unique_ptr<SessionGame> Make() { return std::make_unique<LudoGame>(); }
  static void Leave(Json& state, std::int64_t userId) {
    FourSeatGame::Leave(kRules, state, userId);
  }
  // The starting position of a test run: every seat's tokens on `locations`, with the scores
  // they are worth. Nothing changes when the list is empty.
  static void PlaceTestStart(Json& state, const std::vector<int>& locations);
};

}  // namespace backend
