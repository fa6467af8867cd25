#pragma once
// Ludo on the broker's side: the whole match states the phones send, each checked against the
// session's stored state with the stand-in's own copy of the rules, the dice drawn here, and the
// per-turn deadline. Internal to the back end's library.
//
// A phone sends {"action": "ludoUpdate", "data": <the whole state>} after each roll, token
// choice, strike and finish. The phones replay walks, captures, passes and hand-overs on their
// own from the state they apply, so a stored state stands for more than it says: after a token
// choice the token has walked (and perhaps captured) and the turn has been kept or handed on;
// after a roll that leaves no token able to move the turn has passed. The rules here work that
// out from the stored state and take a received state only when it is exactly one legal step
// from there:
//   - a roll (isJustUpdateDiceData) from the seat on move while it has to roll, one more
//     updateCount, nothing else changed; its die is replaced by the stand-in's own roll;
//   - a token choice from the seat on move while it has to choose, a token that can make the
//     rolled move, nothing else changed;
//   - a strike (one more playerSkipCount) of the seat on move, sent by the first seat's phone once
//     the turn has run for a while: one more skip, and at the third the seat is gone and the
//     match complete;
//   - the finish (isContestCompleted) after the walk that brought a seat's fourth token home,
//     from any seated player; the first one completes the match, later ones find it over.
// What goes out is the stand-in's own state, never the received text. A state it refuses is
// answered with the stored state, unchanged, to the sender alone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Sessions.h"
#include "backend/Settings.h"

namespace backend {

class LudoGame : public MatchGame {
 public:
  static constexpr std::int64_t kGameId = 3;
  // A turn on the phones lasts 60 s after the 3-second start countdown or the walk that ended
  // the last turn; the server allows a little more before it strikes by itself.
  static constexpr std::int64_t kTurnDeadlineMs = 65'000;
  // A strike sent by a phone is taken only once the turn has run this long here, so no phone
  // can strike another player out early.
  static constexpr std::int64_t kEarliestStrikeMs = 50'000;

  // One roll of the die, 1 to 6.
  using Die = std::function<int()>;
  // A uniform die seeded from the system's random source, or from `seed` for a repeatable run.
  static Die RandomDie();
  static Die SeededDie(std::uint64_t seed);
  // The rolls in order, then again from the first (test runs only).
  static Die ScriptedDie(std::vector<int> rolls);
  // The die the settings ask for: scripted, seeded, or random.
  static Die DieFor(const TestOptions& test);

  explicit LudoGame(Die die = RandomDie());

  // The game's entry in the table of games.
  static std::unique_ptr<SessionGame> Make() { return std::make_unique<LudoGame>(); }
  // A player who quits a started match: the state the others go on from (their walks and
  // hand-overs worked out, the leaver flagged, a turn of the leaver's handed on, and flagged as
  // a fresh turn so no phone replays the last walk).
  static void Leave(Json& state, std::int64_t userId);
  // The starting position of a test run: every seat's tokens on `locations`, with the scores
  // they are worth. Nothing changes when the list is empty.
  static void PlaceTestStart(Json& state, const std::vector<int>& locations);

  Verdict ApplyMove(const Move& move, Json& state) override;

  // Strikes the seat on move of every Ludo match whose turn has run past the deadline; the
  // third strike completes the match. A match whose finish no phone sent is completed here.
  void ExpireTurns(BrokerContext& context);
  void OnTick(BrokerContext& context) override { ExpireTurns(context); }

 private:
  struct Turn {
    std::int64_t beganMs = 0;
    std::string stateText;  // the stored state when it began, as this process saw it
  };
  void BeginTurn(std::int64_t sessionId, std::int64_t now, const Json& state);

  Die die_;
  std::map<std::int64_t, Turn> turns_;
};

}  // namespace backend
