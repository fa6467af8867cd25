// The match states of a session in its game's seat family, built from its seats.
#include "Games.h"
#include "Sessions.h"

namespace backend {
namespace {

Json TwoSeatPlayer(const SessionPlayer& p) {
  Json j;
  j["name"] = p.name;
  j["userId"] = p.userId;
  j["score"] = 0;
  j["userSkipCount"] = 0;
  // Taken from the seat rather than set to false, so a state built anew in the middle of a match
  // still shows who has left.
  j[kTwoSeatLeaverField] = p.left;
  return j;
}

// `tokens` must not be negative, as it becomes the length of the location list: 4 gives [0,0,0,0].
Json FourSeatPlayer(const SessionPlayer& p, int tokens) {
  Json j;
  j["name"] = p.name;
  j["userId"] = p.userId;
  j["score"] = 0;
  j["playerSkipCount"] = 0;
  j[kFourSeatLeaverField] = p.left;
  j["isRichedAllKatiToHome"] = false;
  j["playerKatisCurrentLocation"] = Json(std::vector<int>(static_cast<std::size_t>(tokens), 0));
  j["position"] = 0;
  j["playerUpdateCount"] = 0;
  return j;
}

}  // namespace

std::vector<SessionPlayer> LoadSessionPlayers(Database& db, std::int64_t sessionId) {
  std::vector<SessionPlayer> players;
  // A NULL left_ms means that the player has not left; it is read as false with time 0. Callers
  // take the position in this list as the seat index, so the ORDER BY must stay.
  Statement q(db,
              "SELECT s.user_id, u.name, s.left_ms IS NOT NULL, COALESCE(s.left_ms, 0) FROM "
              "session_seats s JOIN users u ON u.id = s.user_id WHERE s.session_id = ?1 "
              "ORDER BY s.seat");
  q.Bind(1, sessionId);
  while (q.Step()) players.push_back({q.Int(0), q.Text(1), q.Int(2) != 0, q.Int(3)});
  return players;
}

std::vector<PlayedSession> LoadPlayedSessions(Database& db, std::int64_t gameId) {
  std::vector<PlayedSession> rows;
  // A session without a recorded start time falls back to the time it was created, so startedMs is
  // filled either way.
  Statement q(db,
              "SELECT id, state_json, COALESCE(started_ms, created_ms) FROM game_sessions "
              "WHERE game_id = ?1 AND status = 'playing'");
  q.Bind(1, gameId);
  while (q.Step()) rows.push_back({q.Int(0), q.Text(1), q.Int(2)});
  return rows;
}

Json NewSessionState(std::int64_t gameId, std::int64_t sessionId,
                     const std::vector<SessionPlayer>& players, bool started) {
  const GameEntry& game = GameOf(gameId);
  Json state;
  state["sessionId"] = sessionId;
  Json list = Json::array();
  if (game.seats == SeatFamily::FourSeat) {
    state["isContestStarted"] = started;
    state["isContestCompleted"] = false;
    state["activePlayerIndex"] = 0;
    state["numberOfStepsToMove"] = 0;
    state["playerKatiIndexToMove"] = 1;
    state["updateCount"] = -1;
    state["isJustRemovePlayer"] = false;
    state["isJustSkipCountUpdate"] = false;
    state["isJustUpdateDiceData"] = false;
    for (const SessionPlayer& p : players) list.push_back(FourSeatPlayer(p, game.tokensPerPlayer));
  } else {
    state["activePlayerIndex"] = 0;
    state["isContestStarted"] = started;
    state["isContestCompleted"] = false;
    for (const SessionPlayer& p : players) list.push_back(TwoSeatPlayer(p));
  }
  // The game's hook runs before "players" is attached, so it cannot read the seats from the state,
  // and a "players" field it set would be overwritten.
  if (game.addFields) game.addFields(state);
  state["players"] = std::move(list);
  return state;
}

// Guards the unchecked reads of "players" and "userId" in this library. An empty array passes; a
// null or discarded value fails at the first test.
bool IsSessionState(const Json& state) {
  if (!state.is_object()) return false;
  auto players = state.find("players");
  if (players == state.end() || !players->is_array()) return false;
  for (const Json& p : *players) {
    if (!p.is_object()) return false;
    auto id = p.find("userId");
    if (id == p.end() || !id->is_number_integer()) return false;
  }
  return true;
}

// Order counts: players 7, 9 do not match seats 9, 7. The layout test has to come first, because
// the reads after it assume that the fields exist.
bool NamesTheSeats(const Json& state, const std::vector<SessionPlayer>& players) {
  if (!IsSessionState(state) || state["players"].size() != players.size()) return false;
  for (std::size_t seat = 0; seat < players.size(); ++seat)
    if (state["players"][seat]["userId"].get<std::int64_t>() != players[seat].userId) return false;
  return true;
}

bool MarkLeaver(std::int64_t gameId, Json& state, std::int64_t userId) {
  if (!IsSessionState(state)) return false;
  // The flag's name depends on the game's seat family, so it is looked up instead of written out
  // here.
  const std::string flag(GameOf(gameId).leaverField);
  for (Json& p : state["players"])
    if (p["userId"].get<std::int64_t>() == userId) {
      // Setting the flag again changes nothing, so marking the same player twice does no harm.
      p[flag] = true;
      return true;
    }
  return false;
}

}  // namespace backend
