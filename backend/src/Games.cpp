// The table of games. Each entry names what is particular to one game; the code that serves
// all games (Sessions*, the broker's registry, the contest list) reads it from here.
#include "Games.h"

#include <array>
#include <stdexcept>
#include <string>

#include "ChessGame.h"
#include "LudoGame.h"
#include "SnakesAndLaddersGame.h"
#include "TicTacToeGame.h"
#include "backend/Log.h"

namespace backend {
namespace {

// GameName values, in the client's order.
const std::array<GameEntry, 5> kGames = {{
    {TicTacToeGame::kGameId, "tic-tac-toe", SeatFamily::TwoSeat, kTwoSeatLeaverField, 0, 1,
     TicTacToeGame::AddBoard, TicTacToeGame::Make},
    // A token home is worth its cell and a bonus: 2 x (49 + 20).
    {SnakesAndLaddersGame::kGameId, "snakes and ladders", SeatFamily::FourSeat,
     kFourSeatLeaverField, 2, 138, nullptr, SnakesAndLaddersGame::Make,
     SnakesAndLaddersGame::Leave},
    // 4 x (56 + 25).
    {LudoGame::kGameId, "Ludo", SeatFamily::FourSeat, kFourSeatLeaverField, 4, 324, nullptr,
     LudoGame::Make, LudoGame::Leave},
    {ChessGame::kGameId, "chess", SeatFamily::TwoSeat, kTwoSeatLeaverField, 0, 1,
     AddChessStartingBoard, ChessGame::Make, nullptr},
    {5, "pool", SeatFamily::TwoSeat, kTwoSeatLeaverField, 0, 1, nullptr, nullptr},
}};

}  // namespace

std::span<const GameEntry> Games() {
  return kGames;
}

std::int64_t SeatsOfContest(const GameEntry& game, std::int64_t contestId,
                            std::int64_t contestSize) {
  if (game.seats != SeatFamily::FourSeat || contestSize == 2 || contestSize == 4)
    return contestSize;
  LogWarning("contest " + std::to_string(contestId) + " of " + std::string(game.name) + " is for " +
             std::to_string(contestSize) + " players; its matches are played by two");
  return 2;
}

const GameEntry* FindGame(std::int64_t gameId) {
  for (const GameEntry& game : kGames)
    if (game.id == gameId) return &game;
  return nullptr;
}

const GameEntry& GameOf(std::int64_t gameId) {
  const GameEntry* game = FindGame(gameId);
  if (!game) throw std::runtime_error("game " + std::to_string(gameId) + " is not served");
  return *game;
}

}  // namespace backend
