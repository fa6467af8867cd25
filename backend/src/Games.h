#pragma once
// The games the stand-in serves, one entry per game id (GameName 1 to 5). Everything about a
// game that the server side needs is read from its entry: the contest list (which ids exist),
// the join that starts a match (the waiting and initial states), the quit (the leaver flag,
// the seat family), the recorded result (the score range, and whether the stored state's
// scores are the stand-in's own) and the broker's registry (the logic behind its moves).
// Internal to the back end's library.
//
// Giving a game its rules on the server: write its MatchGame (Sessions.h) in a file of its
// own with a factory, and name that factory in the game's entry in place of the relay. A game
// whose state needs fields of its own (a board) adds them through the entry's addFields.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "Api.h"
#include "backend/Broker.h"

namespace backend {

// The two layouts of the match-state records.
enum class SeatFamily {
  // Chess, tic-tac-toe, pool: two seats; sessionId, activePlayerIndex, isContestStarted,
  // isContestCompleted, the game's fields, players [name, userId, score, userSkipCount,
  // isUserLeaveTheContest].
  TwoSeat,
  // Ludo, snakes and ladders: two or four seats; sessionId, isContestStarted,
  // isContestCompleted, activePlayerIndex, numberOfStepsToMove, playerKatiIndexToMove,
  // updateCount, isJustRemovePlayer, isJustSkipCountUpdate, isJustUpdateDiceData, players
  // [name, userId, score, playerSkipCount, isPlayerLeaveTheContest, isRichedAllKatiToHome,
  // playerKatisCurrentLocation (one location per token, all 0), position, playerUpdateCount].
  FourSeat,
};

// The flag each family's player record has for a player who left or struck out.
inline constexpr std::string_view kTwoSeatLeaverField = "isUserLeaveTheContest";
inline constexpr std::string_view kFourSeatLeaverField = "isPlayerLeaveTheContest";

// The least time between two messages of a started four-seat match: their screens drop a
// message that comes within 0.25 s of the one before as a copy.
inline constexpr std::int64_t kFourSeatBroadcastGapMs = 300;

struct GameEntry {
  std::int64_t id = 0;
  std::string_view name;  // for the log
  SeatFamily seats = SeatFamily::TwoSeat;
  std::string_view leaverField;
  int tokensPerPlayer = 0;  // four-seat games: the length of playerKatisCurrentLocation
  // A player's score in a recorded result is a whole number from 0 to this.
  int maxScore = 0;
  // The game's own fields of a new state, added after the family's flags and before
  // "players" (a board); null when it has none.
  void (*addFields)(Json& state) = nullptr;
  // The logic behind the game's moves; null for the relay, which publishes each move as the
  // new state because the game's rules are not on the server yet. Only a game with logic of
  // its own keeps a state whose scores the stand-in can vouch for.
  std::unique_ptr<SessionGame> (*makeLogic)() = nullptr;
  // What a quit after the start does to the state the others go on from: flags the leaver and
  // whatever the game's own rules need. Null: the leaver flag is set, and a turn of the leaver's
  // passes to the next player who stays.
  void (*leave)(Json& state, std::int64_t userId) = nullptr;

  bool HasOwnRules() const { return makeLogic != nullptr; }
};

// How far apart a started match's messages go out.
inline std::int64_t BroadcastGapMs(const GameEntry& game) {
  return game.seats == SeatFamily::FourSeat ? kFourSeatBroadcastGapMs : 0;
}

// The seats a match of a contest of `contestSize` has: a four-seat game plays two or four,
// and a contest of any other size as two (logged).
std::int64_t SeatsOfContest(const GameEntry& game, std::int64_t contestId,
                            std::int64_t contestSize);

// Every game, by id.
std::span<const GameEntry> Games();
// The entry of a game id, or null for an id that names no game.
const GameEntry* FindGame(std::int64_t gameId);
// The entry of a game id that the store holds (a contest's or a session's); throws for any
// other, since the store accepts only the ids above.
const GameEntry& GameOf(std::int64_t gameId);

}  // namespace backend
