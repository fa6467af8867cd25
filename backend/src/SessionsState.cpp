// The match state layouts of the five games, as the client's records declare them, and the
// seats they are built from.
#include <array>

#include "Sessions.h"

namespace backend {
namespace {

// GameName values.
constexpr std::int64_t kTicTacToe = 1;
constexpr std::int64_t kSnakesAndLadders = 2;
constexpr std::int64_t kLudo = 3;
constexpr std::int64_t kChess = 4;

bool IsBoardGame(std::int64_t gameId) {
  return gameId == kSnakesAndLadders || gameId == kLudo;
}

// Row 0 is the first seat's (white) back row; square = row * 8 + column.
Json ChessStartingBoard() {
  static const std::array<const char*, 8> kBackRow = {"Rook", "Knight", "Bishop", "Queen",
                                                      "King", "Bishop", "Knight", "Rook"};
  Json board = Json::array();
  for (int square = 0; square < 64; ++square) {
    int row = square / 8;
    int col = square % 8;
    std::string code;
    if (row == 0) code = std::string(kBackRow[col]) + "W";
    if (row == 1) code = "PawnW";
    if (row == 6) code = "PawnB";
    if (row == 7) code = std::string(kBackRow[col]) + "B";
    board.push_back(code);
  }
  return board;
}

Json TwoSeatPlayer(const SessionPlayer& p) {
  Json j;
  j["name"] = p.name;
  j["userId"] = p.userId;
  j["score"] = 0;
  j["userSkipCount"] = 0;
  j["isUserLeaveTheContest"] = p.left;
  return j;
}

Json BoardGamePlayer(const SessionPlayer& p, int tokens) {
  Json j;
  j["name"] = p.name;
  j["userId"] = p.userId;
  j["score"] = 0;
  j["playerSkipCount"] = 0;
  j["isPlayerLeaveTheContest"] = p.left;
  j["isRichedAllKatiToHome"] = false;
  j["playerKatisCurrentLocation"] = Json(std::vector<int>(static_cast<std::size_t>(tokens), 0));
  j["position"] = 0;
  j["playerUpdateCount"] = 0;
  return j;
}

}  // namespace

std::vector<SessionPlayer> LoadSessionPlayers(Database& db, std::int64_t sessionId) {
  std::vector<SessionPlayer> players;
  Statement q(db,
              "SELECT s.user_id, u.name, s.left_ms IS NOT NULL, COALESCE(s.left_ms, 0) FROM "
              "session_seats s JOIN users u ON u.id = s.user_id WHERE s.session_id = ?1 "
              "ORDER BY s.seat");
  q.Bind(1, sessionId);
  while (q.Step()) players.push_back({q.Int(0), q.Text(1), q.Int(2) != 0, q.Int(3)});
  return players;
}

Json NewSessionState(std::int64_t gameId, std::int64_t sessionId,
                     const std::vector<SessionPlayer>& players, bool started) {
  Json state;
  state["sessionId"] = sessionId;
  Json list = Json::array();
  if (IsBoardGame(gameId)) {
    int tokens = gameId == kLudo ? 4 : 2;
    state["isContestStarted"] = started;
    state["isContestCompleted"] = false;
    state["activePlayerIndex"] = 0;
    state["numberOfStepsToMove"] = 0;
    state["playerKatiIndexToMove"] = 1;
    state["updateCount"] = -1;
    state["isJustRemovePlayer"] = false;
    state["isJustSkipCountUpdate"] = false;
    state["isJustUpdateDiceData"] = false;
    for (const SessionPlayer& p : players) list.push_back(BoardGamePlayer(p, tokens));
  } else {
    state["activePlayerIndex"] = 0;
    state["isContestStarted"] = started;
    state["isContestCompleted"] = false;
    if (gameId == kTicTacToe) state["ticTacToeBoard"] = Json(std::vector<std::string>(9, ""));
    if (gameId == kChess) state["chessBoard"] = ChessStartingBoard();
    for (const SessionPlayer& p : players) list.push_back(TwoSeatPlayer(p));
  }
  state["players"] = std::move(list);
  return state;
}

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

bool MarkLeaver(std::int64_t gameId, Json& state, std::int64_t userId) {
  if (!IsSessionState(state)) return false;
  const char* flag = IsBoardGame(gameId) ? "isPlayerLeaveTheContest" : "isUserLeaveTheContest";
  for (Json& p : state["players"])
    if (p["userId"].get<std::int64_t>() == userId) {
      p[flag] = true;
      return true;
    }
  return false;
}

}  // namespace backend
