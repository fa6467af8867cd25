// Ludo's rules on the broker's side: the walk, captures, hand-overs and passes the phones replay,
// the check of each received state against them, the server's dice and the turn deadline.
#include "LudoGame.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>

#include "Games.h"
#include "backend/Log.h"

namespace backend {
namespace {

constexpr int kTokens = 4;
constexpr int kHome = 57;       // location of a token that has finished
constexpr int kHomeBonus = 25;  // points for a token reaching home
constexpr int kStrikesOut = 3;
// The start squares and the squares eight beyond them, on the 52 squares of the shared track.
constexpr std::array<int, 8> kSafeSquares = {1, 9, 14, 22, 27, 35, 40, 48};

struct Seat {
  std::int64_t userId = 0;
  std::int64_t score = 0;
  std::int64_t position = 0;
  std::int64_t skips = 0;
  bool left = false;
  bool allHome = false;
  std::array<int, kTokens> at{};  // location of token t at t - 1: 0 base, 1-51 track, 52-57

  bool operator==(const Seat&) const = default;
};

// The part of a state the rules work on.
struct Board {
  std::int64_t active = 0;  // seat on move, from 0
  std::int64_t die = 0;     // 0 before the first roll
  std::int64_t token = 1;   // token chosen, 1 to 4
  std::int64_t updateCount = -1;
  bool started = false;
  bool completed = false;
  bool justSkip = false;
  bool justDice = false;
  std::vector<Seat> seats;

  int Count() const { return static_cast<int>(seats.size()); }
  Seat& Mover() { return seats[static_cast<std::size_t>(active)]; }
};

// What the seat on move has to do next.
enum class Phase { Roll, Choose, Finished };

std::optional<std::int64_t> IntAt(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

std::optional<bool> BoolAt(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// A state in the Ludo layout with two or four seats and every value in range, or nothing
// (with the reason in `why`).
std::optional<Board> ReadBoard(const Json& state, std::string& why) {
  auto fail = [&why](const char* reason) {
    why = reason;
    return std::optional<Board>();
  };
  if (!state.is_object()) return fail("the state is not an object");
  Board b;
  auto active = IntAt(state, "activePlayerIndex");
  auto die = IntAt(state, "numberOfStepsToMove");
  auto token = IntAt(state, "playerKatiIndexToMove");
  auto count = IntAt(state, "updateCount");
  auto started = BoolAt(state, "isContestStarted");
  auto completed = BoolAt(state, "isContestCompleted");
  auto skip = BoolAt(state, "isJustSkipCountUpdate");
  auto dice = BoolAt(state, "isJustUpdateDiceData");
  if (!active || !die || !token || !count || !started || !completed || !skip || !dice)
    return fail("a field of the match is missing or of the wrong type");
  auto players = state.find("players");
  if (players == state.end() || !players->is_array() ||
      (players->size() != 2 && players->size() != 4))
    return fail("the state does not hold two or four players");
  if (*active < 0 || *active >= static_cast<std::int64_t>(players->size()))
    return fail("the seat on move is not a seat");
  if (*die < 0 || *die > 6) return fail("the die is not 0 to 6");
  if (*token < 1 || *token > kTokens) return fail("the token is not 1 to 4");
  if (*count < -1) return fail("the roll count is below -1");
  b.active = *active;
  b.die = *die;
  b.token = *token;
  b.updateCount = *count;
  b.started = *started;
  b.completed = *completed;
  b.justSkip = *skip;
  b.justDice = *dice;
  for (const Json& p : *players) {
    if (!p.is_object()) return fail("a player is not an object");
    Seat s;
    auto id = IntAt(p, "userId");
    auto score = IntAt(p, "score");
    auto position = IntAt(p, "position");
    auto skips = IntAt(p, "playerSkipCount");
    auto left = BoolAt(p, "isPlayerLeaveTheContest");
    auto home = BoolAt(p, "isRichedAllKatiToHome");
    auto at = p.find("playerKatisCurrentLocation");
    if (!id || !score || !position || !skips || !left || !home || at == p.end() ||
        !at->is_array() || at->size() != kTokens)
      return fail("a player's field is missing or of the wrong type");
    if (*skips < 0 || *skips > kStrikesOut) return fail("a skip count is not 0 to 3");
    for (std::size_t t = 0; t < kTokens; ++t) {
      const Json& loc = (*at)[t];
      if (!loc.is_number_integer() || loc.get<std::int64_t>() < 0 ||
          loc.get<std::int64_t>() > kHome)
        return fail("a token's location is not 0 to 57");
      s.at[t] = loc.get<int>();
    }
    s.userId = *id;
    s.score = *score;
    s.position = *position;
    s.skips = *skips;
    s.left = *left;
    s.allHome = *home;
    b.seats.push_back(s);
  }
  return b;
}

// Writes the board into `state`, which keeps its other fields (names, the session number).
void WriteBoard(const Board& b, Json& state) {
  state["isContestStarted"] = b.started;
  state["isContestCompleted"] = b.completed;
  state["activePlayerIndex"] = b.active;
  state["numberOfStepsToMove"] = b.die;
  state["playerKatiIndexToMove"] = b.token;
  state["updateCount"] = b.updateCount;
  // Only a quit sets it; every later state the stand-in sends clears it again.
  state["isJustRemovePlayer"] = false;
  state["isJustSkipCountUpdate"] = b.justSkip;
  state["isJustUpdateDiceData"] = b.justDice;
  for (std::size_t i = 0; i < b.seats.size(); ++i) {
    const Seat& s = b.seats[i];
    Json& p = state["players"][i];
    p["score"] = s.score;
    p["playerSkipCount"] = s.skips;
    p[kFourSeatLeaverField] = s.left;
    p["isRichedAllKatiToHome"] = s.allHome;
    p["playerKatisCurrentLocation"] = s.at;
    p["position"] = s.position;
  }
}

std::string StateText(const Json& state) {
  return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The square of the shared track (1-52) a seat's token stands on, 0 in base, and a number of
// 1000 or more in the seat's own home column, where no other seat's token can be. Seats start
// 13 squares apart; the second seat of a two-seat game starts across the board.
int GlobalSquare(int seatCount, int seat, int location) {
  if (location == 0) return 0;
  if (location >= 52) return location + 1000 * (seat + 1);
  const int offset = seatCount == 2 ? 26 * seat : 13 * seat;
  return (location - 1 + offset) % 52 + 1;
}

bool IsSafe(int square) {
  return std::find(kSafeSquares.begin(), kSafeSquares.end(), square) != kSafeSquares.end();
}

bool CanMove(int location, std::int64_t die) {
  return location + die <= kHome && (location != 0 || die == 6);
}

bool AnyCanMove(const Board& b) {
  const Seat& s = b.seats[static_cast<std::size_t>(b.active)];
  return std::any_of(s.at.begin(), s.at.end(), [&](int loc) { return CanMove(loc, b.die); });
}

// The seat after the one on move: the other one of two seats; of four, the next one round the
// board that has neither left nor finished (the first seat when none is left).
std::int64_t NextSeat(const Board& b) {
  if (b.Count() == 2) return 1 - b.active;
  for (int step = 1; step <= 4; ++step) {
    const std::int64_t seat = (b.active + step) % 4;
    const Seat& s = b.seats[static_cast<std::size_t>(seat)];
    if (!s.left && !s.allHome) return seat;
  }
  return 0;
}

// The squares where a capture may happen: where exactly two tokens of two different seats
// stand on the shared track, off the safe squares. Three or more tokens, or two of one seat,
// only share their square.
std::vector<int> CaptureSquares(const Board& b) {
  std::vector<int> squares;  // one global square per token, seat by seat
  for (int s = 0; s < b.Count(); ++s)
    for (int loc : b.seats[static_cast<std::size_t>(s)].at)
      squares.push_back(GlobalSquare(b.Count(), s, loc));
  std::vector<int> out;
  for (std::size_t i = 0; i < squares.size(); ++i) {
    if (squares[i] == 0 || squares[i] >= 1000 || IsSafe(squares[i])) continue;
    std::vector<std::size_t> group;
    for (std::size_t j = 0; j < squares.size(); ++j)
      if (squares[j] == squares[i]) group.push_back(j);
    if (group.size() == 2 && group[0] == i && group[0] / kTokens != group[1] / kTokens)
      out.push_back(squares[i]);
  }
  return out;
}

// The seat's token `token` walks `die` squares from the state's choice, as every phone walks
// it: out of base with a six (to square 1, the rest of the six unused), a point a square, 25
// more for reaching home. Then either the finish (the seat's fourth token home) or the capture
// check and the hand-over, which keeps the turn after a six, a capture or the opening's die of
// 0. Returns whether the move finished the match.
bool Walk(Board& b) {
  Seat& mover = b.Mover();
  int& loc = mover.at[static_cast<std::size_t>(b.token - 1)];
  bool moved = false;
  if (loc == 0 && b.die == 6) {
    loc = 1;
    moved = true;
  } else if (loc > 0 && b.die > 0 && loc + b.die <= kHome) {
    loc += static_cast<int>(b.die);
    mover.score += b.die;
    mover.position += b.die;
    moved = true;
  }
  if (moved && loc == kHome) {
    mover.score += kHomeBonus;
    mover.position += kHomeBonus;
  }
  if (std::all_of(mover.at.begin(), mover.at.end(), [](int l) { return l == kHome; })) {
    // The first seat home takes 4000, a later one a thousand less for each seat before it.
    const auto before =
        std::count_if(b.seats.begin(), b.seats.end(), [](const Seat& s) { return s.allHome; });
    mover.position += 5000 - 1000 * (1 + before);
    mover.allHome = true;
    b.completed = true;
    return true;
  }

  bool captured = false;
  const std::vector<int> capturable = CaptureSquares(b);
  const int square = GlobalSquare(b.Count(), static_cast<int>(b.active), loc);
  if (square != 0 && std::find(capturable.begin(), capturable.end(), square) != capturable.end()) {
    for (int s = 0; s < b.Count(); ++s) {
      if (s == b.active) continue;
      Seat& other = b.seats[static_cast<std::size_t>(s)];
      for (int& theirs : other.at) {
        if (GlobalSquare(b.Count(), s, theirs) != square) continue;
        // Sent back to base, losing every point the token earned since it left.
        other.score -= theirs - 1;
        other.position -= theirs - 1;
        theirs = 0;
        captured = true;
      }
    }
  }
  if (!(b.die == 0 || b.die == 6 || captured)) b.active = NextSeat(b);
  return false;
}

// Where the match stands after the stored state, as the phones see it once they have replayed
// it: the board and what the seat on move has to do.
std::pair<Board, Phase> Settle(Board b) {
  if (b.justSkip) return {b, b.justDice ? Phase::Choose : Phase::Roll};
  if (b.justDice) {
    if (AnyCanMove(b)) return {b, Phase::Choose};
    // No token can make the roll: the turn passes (a die of 1 keeps no turn).
    b.die = 1;
    b.active = NextSeat(b);
    return {b, Phase::Roll};
  }
  if (Walk(b)) return {b, Phase::Finished};
  return {b, Phase::Roll};
}

// A strike of the seat on move: a fresh turn for it, as it stood (a rolled die can still be
// played), and at the third the seat is gone and the match over.
Board Strike(Board b, Phase phase) {
  Seat& s = b.Mover();
  s.skips += 1;
  b.justSkip = true;
  b.justDice = phase == Phase::Choose;
  if (s.skips >= kStrikesOut) {
    s.left = true;
    b.completed = true;
  }
  return b;
}

// The ranked result of a finished board: the players still in the match by standing (the
// finisher's bonus puts it first), tied standings sharing a rank; then those who left or struck
// out, the later the better. `leftMs` holds when each seat left (-1 for those who stay); a seat
// struck out by this state counts as the last to go.
std::vector<Placing> RankSeats(const Board& b, const std::vector<SessionPlayer>& players,
                               std::int64_t now) {
  std::vector<Placing> out;
  std::vector<std::int64_t> leftAt(b.seats.size(), -1);
  for (std::size_t i = 0; i < b.seats.size(); ++i) {
    if (i < players.size() && players[i].left) leftAt[i] = players[i].leftMs;
    if (b.seats[i].left && leftAt[i] < 0) leftAt[i] = now;
  }
  for (std::size_t i = 0; i < b.seats.size(); ++i) {
    int rank = 1;
    for (std::size_t j = 0; j < b.seats.size(); ++j) {
      if (j == i) continue;
      const bool iStays = leftAt[i] < 0, jStays = leftAt[j] < 0;
      if (iStays && jStays) {
        if (b.seats[j].position > b.seats[i].position) ++rank;
      } else if (!iStays && (jStays || leftAt[j] > leftAt[i])) {
        ++rank;
      }
    }
    const auto score = static_cast<int>(
        std::clamp<std::int64_t>(b.seats[i].score, 0, GameOf(LudoGame::kGameId).maxScore));
    out.push_back({b.seats[i].userId, rank, score, leftAt[i] >= 0});
  }
  return out;
}

bool SameSeats(const Board& a, const Board& b) {
  return a.seats == b.seats;
}

}  // namespace

LudoGame::Die LudoGame::RandomDie() {
  return SeededDie((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                   std::random_device{}());
}

LudoGame::Die LudoGame::SeededDie(std::uint64_t seed) {
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine] { return std::uniform_int_distribution<int>(1, 6)(*engine); };
}

LudoGame::Die LudoGame::ScriptedDie(std::vector<int> rolls) {
  if (rolls.empty()) throw std::invalid_argument("a scripted die needs at least one roll");
  auto next = std::make_shared<std::size_t>(0);
  return [rolls = std::move(rolls), next] { return rolls[(*next)++ % rolls.size()]; };
}

LudoGame::Die LudoGame::DieFor(const TestOptions& test) {
  if (!test.ludoDice.empty()) return ScriptedDie(test.ludoDice);
  if (test.ludoDiceSeed) return SeededDie(*test.ludoDiceSeed);
  return RandomDie();
}

LudoGame::LudoGame(Die die) : die_(std::move(die)) {}

void LudoGame::PlaceTestStart(Json& state, const std::vector<int>& locations) {
  if (locations.size() != kTokens) return;
  for (Json& p : state["players"]) {
    int worth = 0;
    for (int loc : locations)
      worth += loc == 0 ? 0 : loc == kHome ? kHome - 1 + kHomeBonus : loc - 1;
    p["playerKatisCurrentLocation"] = locations;
    p["score"] = worth;
    p["position"] = worth;
  }
}

void LudoGame::Leave(Json& state, std::int64_t userId) {
  std::string why;
  std::optional<Board> stored = ReadBoard(state, why);
  auto seatOf = [&](const Board& b) {
    for (std::size_t i = 0; i < b.seats.size(); ++i)
      if (b.seats[i].userId == userId) return static_cast<std::int64_t>(i);
    return std::int64_t{-1};
  };
  if (!stored || seatOf(*stored) < 0) {
    LogWarning("Ludo: the state a quit starts from cannot be read (" + why +
               "); only the leaver is flagged");
    MarkLeaver(kGameId, state, userId);
    return;
  }
  const auto leaver = static_cast<std::size_t>(seatOf(*stored));
  auto [b, phase] = Settle(*stored);
  if (phase == Phase::Finished) {
    // The finish is still to come from a phone (or the deadline): the walk stays to replay.
    stored->seats[leaver].left = true;
    WriteBoard(*stored, state);
    state["isJustRemovePlayer"] = true;
    return;
  }
  b.seats[leaver].left = true;
  if (b.active == static_cast<std::int64_t>(leaver)) {
    b.active = NextSeat(b);
    phase = Phase::Roll;
  }
  // A fresh turn for the seat on move: no phone replays the last walk, and each prompts a roll.
  b.justSkip = true;
  b.justDice = phase == Phase::Choose;
  WriteBoard(b, state);
  state["isJustRemovePlayer"] = true;
}

void LudoGame::BeginTurn(std::int64_t sessionId, std::int64_t now, const Json& state) {
  turns_[sessionId] = {now, StateText(state)};
}

MatchGame::Verdict LudoGame::ApplyMove(const Move& move, Json& state) {
  auto refuse = [](const std::string& why) { return Verdict::Resent(why); };
  std::string why;
  std::optional<Board> stored = ReadBoard(state, why);
  if (!stored) return Verdict::Dropped("the stored state is not a Ludo match: " + why);
  if (!stored->started || stored->completed)
    return refuse("the stored match is not started or already complete");
  if (!NamesTheSeats(state, move.players))
    return Verdict::Dropped("the stored state does not list the seats");

  auto action = move.payload.find("action");
  auto data = move.payload.find("data");
  if (action == move.payload.end() || *action != "ludoUpdate" || data == move.payload.end() ||
      !data->is_object())
    return refuse("the body is not a Ludo update");
  if (IntAt(*data, "sessionId") != std::optional<std::int64_t>(move.sessionId))
    return refuse("the state is another session's");
  std::optional<Board> got = ReadBoard(*data, why);
  if (!got) return refuse("the state is not readable: " + why);
  if (!NamesTheSeats(*data, move.players))
    return refuse("the state does not list the seated players in seat order");

  auto [live, phase] = Settle(*stored);
  const std::int64_t seat = move.senderSeat;
  auto known = turns_.find(move.sessionId);
  const std::int64_t turnAge = known == turns_.end() || known->second.stateText != StateText(state)
                                   ? 0
                                   : move.now - known->second.beganMs;

  // What the state claims to be is read from what it changes, so a flag a phone left set from
  // an earlier state (a strike's, say) does not turn its roll into something else.
  bool strike = false;
  for (std::size_t i = 0; i < live.seats.size(); ++i)
    strike = strike || got->seats[i].skips != live.seats[i].skips;
  Board next = live;
  bool newTurn = true;
  if (strike) {
    if (seat != 0) return refuse("only the first seat's phone sends strikes");
    if (phase == Phase::Finished) return refuse("a strike after the last token came home");
    if (turnAge < kEarliestStrikeMs) return refuse("the turn has not run out yet");
    next = Strike(live, phase);
    if (!SameSeats(*got, next) || got->active != next.active || got->completed != next.completed)
      return refuse("the strike is not one more skip of the seat on move");
  } else if (got->completed) {
    if (phase != Phase::Finished) return refuse("no seat has brought its last token home");
    if (!SameSeats(*got, live) || got->active != live.active)
      return refuse("the finish is not the walk's outcome");
  } else if (got->justDice) {
    if (phase != Phase::Roll) return refuse("a roll while no roll is due");
    if (seat != live.active) return refuse("a roll from a seat not on move");
    if (!SameSeats(*got, live) || got->active != live.active ||
        got->updateCount != live.updateCount + 1)
      return refuse("the roll changes more than the die");
    // The stand-in rolls: no phone picks its own dice.
    next.die = die_();
    next.updateCount = live.updateCount + 1;
    next.justDice = true;
    next.justSkip = false;
    newTurn = !AnyCanMove(next);  // a roll nothing can play passes the turn
  } else {
    if (phase != Phase::Choose) return refuse("a token choice while none is due");
    if (seat != live.active) return refuse("a token choice from a seat not on move");
    if (!SameSeats(*got, live) || got->active != live.active || got->die != live.die ||
        got->updateCount != live.updateCount)
      return refuse("the token choice changes more than the token");
    if (!CanMove(live.Mover().at[static_cast<std::size_t>(got->token - 1)], live.die))
      return refuse("token " + std::to_string(got->token) + " cannot move " +
                    std::to_string(live.die));
    next.token = got->token;
    next.justDice = false;
    next.justSkip = false;
  }

  WriteBoard(next, state);
  if (next.completed) {
    turns_.erase(move.sessionId);
    LogInfo("session " + std::to_string(move.sessionId) + ": Ludo match complete");
    return Verdict::Ranked(RankSeats(next, move.players, move.now));
  }
  if (newTurn || known == turns_.end())
    BeginTurn(move.sessionId, move.now, state);
  else
    known->second.stateText = StateText(state);
  return Verdict::Published();
}

void LudoGame::ExpireTurns(BrokerContext& context) {
  const std::vector<PlayedSession> rows = LoadPlayedSessions(context.db(), kGameId);
  const std::int64_t now = context.Now();
  std::map<std::int64_t, Turn> seen;
  for (const PlayedSession& row : rows) {
    Json state = Json::parse(row.state, nullptr, false);
    std::string why;
    std::optional<Board> stored = ReadBoard(state, why);
    if (!stored || !stored->started || stored->completed) continue;  // nothing to judge

    // A turn begins with every state this game did not accept itself (the start, a quit),
    // the opening's at the match's start.
    auto known = turns_.find(row.id);
    Turn turn = known != turns_.end() ? known->second : Turn{};
    if (known == turns_.end() || turn.stateText != row.state) {
      const bool opening = stored->updateCount == -1 && stored->die == 0 && !stored->justSkip;
      turn = {known == turns_.end() && opening ? row.startedMs : now, row.state};
    }
    seen[row.id] = turn;
    if (now - turn.beganMs < kTurnDeadlineMs) continue;

    auto [live, phase] = Settle(*stored);
    std::vector<SessionPlayer> players = LoadSessionPlayers(context.db(), row.id);
    Board next = live;
    if (phase == Phase::Finished) {
      LogInfo("session " + std::to_string(row.id) +
              ": no phone sent the finish in time; the match is completed here");
    } else {
      next = Strike(live, phase);
      LogInfo("session " + std::to_string(row.id) + ": seat " + std::to_string(live.active) +
              " let its turn run out (strike " + std::to_string(next.Mover().skips) + ")");
    }
    WriteBoard(next, state);
    if (next.completed) {
      seen.erase(row.id);
      try {
        CompleteSession(context, row.id, RankSeats(next, players, now), std::move(state));
      } catch (const std::exception& e) {
        LogWarning("session " + std::to_string(row.id) + ": could not end the match: " + e.what());
      }
      continue;
    }
    const std::string text = StateText(state);
    context.Publish(row.id, text);
    seen[row.id] = {now, text};
  }
  // Matches that are no longer played are forgotten.
  turns_ = std::move(seen);
}

}  // namespace backend
