// The game logic behind each game id's move destination, as the table of games names it: games
// whose rules are not on the server yet relay their moves.
#include <nlohmann/json.hpp>

#include "backend/Broker.h"

#include "Games.h"
#include "LudoGame.h"
#include "SnakesAndLaddersGame.h"
#include "backend/Log.h"

namespace backend {
namespace {

// Whether a number the payload claims (its "userId" or "sessionId") is absent or equal to
// the one the broker knows. A claim of another type counts as a mismatch.
bool ClaimMatches(const nlohmann::json& payload, const char* key, std::int64_t expected) {
  auto it = payload.find(key);
  if (it == payload.end()) return true;
  return it->is_number_integer() && it->get<std::int64_t>() == expected;
}

}  // namespace

void RelayGame::OnMove(std::int64_t sessionId, std::int64_t senderUserId, std::string_view json,
                       BrokerContext& context) {
  std::string where = "session " + std::to_string(sessionId) + ": move from user " +
                      std::to_string(senderUserId) + " dropped: ";
  nlohmann::json payload = nlohmann::json::parse(json, nullptr, false);
  if (payload.is_discarded()) return LogWarning(where + "the body is not JSON");
  if (payload.is_object()) {
    if (!ClaimMatches(payload, "userId", senderUserId))
      return LogWarning(where + "its userId is not the sender's");
    if (!ClaimMatches(payload, "sessionId", sessionId))
      return LogWarning(where + "its sessionId is another session's");
  }
  context.Publish(sessionId, json);
}

void RegisterSessionGames(Broker& broker, const Settings& settings) {
  for (const GameEntry& game : Games())
    broker.RegisterGame(game.id,
                        game.HasOwnRules() ? game.makeLogic() : std::make_unique<RelayGame>());
  // Test-only dice replace a game's random die.
  const TestOptions& test = settings.test;
  auto testDie = [&broker](const GameEntry& game, const std::vector<int>& rolls,
                           const std::optional<std::uint64_t>& seed, auto make) {
    if (rolls.empty() && !seed) return;
    LogWarning("test-only: the dice of " + std::string(game.name) + " are " +
               std::string(rolls.empty() ? "seeded" : "scripted") +
               "; never run a real match like this");
    broker.RegisterGame(game.id, make(TestDie(rolls, seed)));
  };
  testDie(GameOf(LudoGame::kGameId), test.ludoDice, test.ludoDiceSeed,
          [](Die die) { return std::make_unique<LudoGame>(std::move(die)); });
  testDie(GameOf(SnakesAndLaddersGame::kGameId), test.salDice, test.salDiceSeed,
          [](Die die) { return std::make_unique<SnakesAndLaddersGame>(std::move(die)); });
}

}  // namespace backend
