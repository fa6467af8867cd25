// The contests a player can join, per game.
#include "Api.h"
#include "Games.h"
#include "Text.h"

namespace backend {

// The outer statement walks the game's contests, and an inner one reads the prizes of each. An
// unknown game is refused before the contests are queried, while a known game without contests
// gets an empty list.
Response ListContests(Services& s, Call& call) {
  std::int64_t gameId = call.pathIds.at(0);
  if (!FindGame(gameId)) return Refuse("Invalid game");
  Json list = Json::array();
  Statement q(s.db,
              "SELECT id, game_id, name, entry_paise, size, time_seconds FROM contests "
              "WHERE game_id = ?1 ORDER BY sort_order, id");
  q.Bind(1, gameId);
  while (q.Step()) {
    Json c;
    c["contestId"] = q.Int(0);
    c["gameId"] = q.Int(1);
    c["contestName"] = q.Text(2);
    c["entryPrice"] = PaiseToRupees(q.Int(3));
    c["contestSize"] = q.Int(4);
    c["contestTime"] = q.Int(5);
    // Prizes keep rank order, the lowest rank first; a contest without prize rows gets an empty
    // array, not null.
    Json prizes = Json::array();
    Statement p(s.db, "SELECT prize_paise FROM contest_prizes WHERE contest_id = ?1 ORDER BY rank");
    p.Bind(1, q.Int(0));
    while (p.Step()) prizes.push_back(PaiseToRupees(p.Int(0)));
    c["winningPriceDetail"] = std::move(prizes);
    list.push_back(std::move(c));
  }
  Json data;
  data["contestsList"] = std::move(list);
  return Ok(std::move(data));
}

}  // namespace backend
