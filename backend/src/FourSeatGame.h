#pragma once
// What the four-seat games whose rules run on the broker share (Ludo, snakes and ladders): the
// whole match states the phones send, each checked against the session's stored state, the
// dice drawn here, the per-turn deadline with its strikes, the quit and the ranked result. Each
// game brings its own walk; everything else about a turn is the same in both. Internal to the
// back end's library.
//
// A phone sends {"action": <the game's update>, "data": <the whole state>} after each roll,
// token choice, strike and finish. The phones replay walks, captures, passes and hand-overs on
// their own from the state they apply, so a stored state stands for more than it says: after a
// token choice the token has walked (and perhaps captured) and the turn has been kept or handed
// on; after a roll that leaves no token able to move the turn has passed. The code here works
// that out from the stored state with the game's walk and takes a received state only when it
// is exactly one legal step from there:
//   - a roll (isJustUpdateDiceData) from the seat on move while it has to roll, one more
//     updateCount, nothing else changed; its die is replaced by the stand-in's own roll;
//   - a token choice from the seat on move while it has to choose, a token that can make the
//     rolled move, nothing else changed;
//   - a strike (one more playerSkipCount) of the seat on move, sent by the first seat's phone once
//     the turn has run for a while: one more skip, and at the third the seat is gone and the
//     match complete;
//   - the finish (isContestCompleted) after the walk that brought a seat's last token home,
//     from any seated player; the first one completes the match, later ones find it over.
// What goes out is the stand-in's own state, never the received text. A state it refuses is
// answered with the stored state, unchanged, to the sender alone.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Sessions.h"

namespace backend {

// One seat of a four-seat match as the rules see it.
struct FourSeatSeat {
  std::int64_t userId = 0;
  std::int64_t score = 0;
  std::int64_t position = 0;
  std::int64_t skips = 0;
  bool left = false;
  bool allHome = false;
  std::vector<int> at;  // location of token t at t - 1: 0 in base, the game's home at the end

  bool operator==(const FourSeatSeat&) const = default;
};

// The part of a four-seat state the rules work on.
struct FourSeatBoard {
  std::int64_t active = 0;  // seat on move, from 0
  std::int64_t die = 0;     // 0 before the first roll
  std::int64_t token = 1;   // token chosen, from 1
  std::int64_t updateCount = -1;
  bool started = false;
  bool completed = false;
  bool justSkip = false;
  bool justDice = false;
  std::vector<FourSeatSeat> seats;

  int Count() const { return static_cast<int>(seats.size()); }
  FourSeatSeat& Mover() { return seats[static_cast<std::size_t>(active)]; }
  const FourSeatSeat& Mover() const { return seats[static_cast<std::size_t>(active)]; }
};

// The seat after the one on move: the other one of two seats; of four, the next one round the
// board that has neither left nor finished (the first seat when none is left).
std::int64_t NextFourSeat(const FourSeatBoard& b);
// The end of a walk when every token of the seat on move stands on `home`: the seat is home
// with 4000 more in standing (a thousand less for each seat home before it) and the match is
// complete. Returns whether that happened.
bool FinishIfAllHome(FourSeatBoard& b, int home);
// The end of a walk that did not finish: the turn passes, unless the die was a six or the
// opening's 0, or the walk captured.
void HandOver(FourSeatBoard& b, bool captured);

// What one four-seat game brings to the shared turn.
struct FourSeatRules {
  std::int64_t gameId = 0;
  const char* name = "";    // for the log
  const char* action = "";  // the "action" of the phones' updates
  int tokens = 0;           // per player
  int home = 0;             // the location of a token that finished
  // Whether a token on `location` can make a move of `die`.
  bool (*canMove)(int location, std::int64_t die) = nullptr;
  // Token `token` of the seat on move walks `die`, as every phone walks it, with whatever the
  // game does on the way and at the end (slides, bonuses, the finish, a capture), and the turn
  // is kept or handed on. Returns whether the move finished the match (completed set).
  bool (*walk)(FourSeatBoard& b) = nullptr;
};

// One roll of the die, 1 to 6.
using Die = std::function<int()>;
// A uniform die seeded from the system's random source, or from `seed` for a repeatable run.
Die RandomDie();
Die SeededDie(std::uint64_t seed);
// The rolls in order, then again from the first (test runs only).
Die ScriptedDie(std::vector<int> rolls);
// The die test options ask for: the rolls when there are any, else the seed, else random.
Die TestDie(const std::vector<int>& rolls, const std::optional<std::uint64_t>& seed);

class FourSeatGame : public MatchGame {
 public:
  // A turn on the phones lasts 60 s after the 3-second start countdown or the walk that ended
  // the last turn; the server allows a little more before it strikes by itself.
  static constexpr std::int64_t kTurnDeadlineMs = 65'000;
  // A strike sent by a phone is taken only once the turn has run this long here, so no phone
  // can strike another player out early.
  static constexpr std::int64_t kEarliestStrikeMs = 50'000;

  FourSeatGame(const FourSeatRules& rules, Die die);

  Verdict ApplyMove(const Move& move, Json& state) override;

  // Strikes the seat on move of every match of the game whose turn has run past the deadline;
  // the third strike completes the match. A match whose finish no phone sent is completed here.
  void ExpireTurns(BrokerContext& context);
  void OnTick(BrokerContext& context) override { ExpireTurns(context); }

  // A player who quits a started match: the state the others go on from (their walks and
  // hand-overs worked out, the leaver flagged, a turn of the leaver's handed on, and flagged as
  // a fresh turn so no phone replays the last walk).
  static void Leave(const FourSeatRules& rules, Json& state, std::int64_t userId);
  // The starting position of a test run: every seat's tokens on `locations`, each scored with
  // what `worth` says a token there has earned. Nothing changes unless the list has one
  // location per token.
  static void PlaceTestStart(const FourSeatRules& rules, Json& state,
                             const std::vector<int>& locations, int (*worth)(int location));

 private:
  struct Turn {
    std::int64_t beganMs = 0;
    std::string stateText;  // the stored state when it began, as this process saw it
  };

  const FourSeatRules& rules_;
  Die die_;
  std::map<std::int64_t, Turn> turns_;
};

}  // namespace backend
