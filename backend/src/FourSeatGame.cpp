// The turn of the four-seat games on the broker's side: reading and writing their states, the
// check of each received state against where the stored one leaves the match, the server's
// dice, strikes, the turn deadline, the quit and the ranked result.
#include "FourSeatGame.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>

#include "Games.h"
#include "TwoSeatRules.h"
#include "backend/Log.h"

namespace backend {
namespace {

constexpr int kStrikesOut = 3;

// What the seat on move has to do next.
enum class Phase { Roll, Choose, Finished };

std::optional<bool> BoolAt(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// A state in the four-seat layout with two or four seats, the game's number of tokens and
// every value in range, or nothing (with the reason in `why`).
std::optional<FourSeatBoard> ReadBoard(const FourSeatRules& rules, const Json& state,
                                       std::string& why) {
  auto fail = [&why](std::string reason) {
    why = std::move(reason);
    return std::optional<FourSeatBoard>();
  };
  if (!state.is_object()) return fail("the state is not an object");
  FourSeatBoard b;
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
  if (*token < 1 || *token > rules.tokens)
    return fail("the token is not 1 to " + std::to_string(rules.tokens));
  if (*count < -1) return fail("the roll count is below -1");
  b.active = *active;
  b.die = *die;
  b.token = *token;
  b.updateCount = *count;
  b.started = *started;
  b.completed = *completed;
  b.justSkip = *skip;
  b.justDice = *dice;
  const auto tokens = static_cast<std::size_t>(rules.tokens);
  for (const Json& p : *players) {
    if (!p.is_object()) return fail("a player is not an object");
    FourSeatSeat s;
    auto id = IntAt(p, "userId");
    auto score = IntAt(p, "score");
    auto position = IntAt(p, "position");
    auto skips = IntAt(p, "playerSkipCount");
    auto left = BoolAt(p, "isPlayerLeaveTheContest");
    auto home = BoolAt(p, "isRichedAllKatiToHome");
    auto at = p.find("playerKatisCurrentLocation");
    if (!id || !score || !position || !skips || !left || !home || at == p.end() ||
        !at->is_array() || at->size() != tokens)
      return fail("a player's field is missing or of the wrong type");
    if (*skips < 0 || *skips > kStrikesOut) return fail("a skip count is not 0 to 3");
    for (const Json& loc : *at) {
      if (!loc.is_number_integer() || loc.get<std::int64_t>() < 0 ||
          loc.get<std::int64_t>() > rules.home)
        return fail("a token's location is not 0 to " + std::to_string(rules.home));
      s.at.push_back(loc.get<int>());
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
void WriteBoard(const FourSeatBoard& b, Json& state) {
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
    const FourSeatSeat& s = b.seats[i];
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

bool AnyCanMove(const FourSeatRules& rules, const FourSeatBoard& b) {
  const FourSeatSeat& s = b.Mover();
  return std::any_of(s.at.begin(), s.at.end(), [&](int loc) { return rules.canMove(loc, b.die); });
}

// Where the match stands after the stored state, as the phones see it once they have replayed
// it: the board and what the seat on move has to do.
std::pair<FourSeatBoard, Phase> Settle(const FourSeatRules& rules, FourSeatBoard b) {
  if (b.justSkip) return {b, b.justDice ? Phase::Choose : Phase::Roll};
  if (b.justDice) {
    if (AnyCanMove(rules, b)) return {b, Phase::Choose};
    // No token can make the roll: the turn passes (a die of 1 keeps no turn).
    b.die = 1;
    b.active = NextFourSeat(b);
    return {b, Phase::Roll};
  }
  if (rules.walk(b)) return {b, Phase::Finished};
  return {b, Phase::Roll};
}

// A strike of the seat on move: a fresh turn for it, as it stood (a rolled die can still be
// played), and at the third the seat is gone and the match over.
FourSeatBoard Strike(FourSeatBoard b, Phase phase) {
  FourSeatSeat& s = b.Mover();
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
// out, the later the better. A seat struck out by this state counts as the last to go.
std::vector<Placing> RankSeats(const FourSeatRules& rules, const FourSeatBoard& b,
                               const std::vector<SessionPlayer>& players, std::int64_t now) {
  std::vector<Placing> out;
  std::vector<std::int64_t> leftAt(b.seats.size(), -1);  // -1 for those who stay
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
        std::clamp<std::int64_t>(b.seats[i].score, 0, GameOf(rules.gameId).maxScore));
    out.push_back({b.seats[i].userId, rank, score, leftAt[i] >= 0});
  }
  return out;
}

}  // namespace

std::int64_t NextFourSeat(const FourSeatBoard& b) {
  if (b.Count() == 2) return 1 - b.active;
  for (int step = 1; step <= 4; ++step) {
    const std::int64_t seat = (b.active + step) % 4;
    const FourSeatSeat& s = b.seats[static_cast<std::size_t>(seat)];
    if (!s.left && !s.allHome) return seat;
  }
  return 0;
}

bool FinishIfAllHome(FourSeatBoard& b, int home) {
  FourSeatSeat& mover = b.Mover();
  if (!std::all_of(mover.at.begin(), mover.at.end(), [home](int l) { return l == home; }))
    return false;
  const auto before = std::count_if(b.seats.begin(), b.seats.end(),
                                    [](const FourSeatSeat& s) { return s.allHome; });
  mover.position += 5000 - 1000 * (1 + before);
  mover.allHome = true;
  b.completed = true;
  return true;
}

void HandOver(FourSeatBoard& b, bool captured) {
  if (!(b.die == 0 || b.die == 6 || captured)) b.active = NextFourSeat(b);
}

void FourSeatGame::PlaceTestStart(const FourSeatRules& rules, Json& state,
                                  const std::vector<int>& locations, int (*worth)(int location)) {
  if (locations.size() != static_cast<std::size_t>(rules.tokens)) return;
  int total = 0;
  for (int loc : locations) total += worth(loc);
  for (Json& p : state["players"]) {
    p["playerKatisCurrentLocation"] = locations;
    p["score"] = total;
    p["position"] = total;
  }
}

Die RandomDie() {
  return SeededDie((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                   std::random_device{}());
}

Die SeededDie(std::uint64_t seed) {
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine] { return std::uniform_int_distribution<int>(1, 6)(*engine); };
}

Die ScriptedDie(std::vector<int> rolls) {
  if (rolls.empty()) throw std::invalid_argument("a scripted die needs at least one roll");
  auto next = std::make_shared<std::size_t>(0);
  return [rolls = std::move(rolls), next] { return rolls[(*next)++ % rolls.size()]; };
}

Die TestDie(const std::vector<int>& rolls, const std::optional<std::uint64_t>& seed) {
  if (!rolls.empty()) return ScriptedDie(rolls);
  if (seed) return SeededDie(*seed);
  return RandomDie();
}

FourSeatGame::FourSeatGame(const FourSeatRules& rules, Die die)
    : rules_(rules), die_(std::move(die)) {}

void FourSeatGame::Leave(const FourSeatRules& rules, Json& state, std::int64_t userId) {
  std::string why;
  std::optional<FourSeatBoard> stored = ReadBoard(rules, state, why);
  auto seatOf = [&](const FourSeatBoard& b) {
    for (std::size_t i = 0; i < b.seats.size(); ++i)
      if (b.seats[i].userId == userId) return static_cast<std::int64_t>(i);
    return std::int64_t{-1};
  };
  if (!stored || seatOf(*stored) < 0) {
    LogWarning(std::string(rules.name) + ": the state a quit starts from cannot be read (" + why +
               "); only the leaver is flagged");
    MarkLeaver(rules.gameId, state, userId);
    return;
  }
  const auto leaver = static_cast<std::size_t>(seatOf(*stored));
  auto [b, phase] = Settle(rules, *stored);
  if (phase == Phase::Finished) {
    // The finish is still to come from a phone (or the deadline): the walk stays to replay.
    stored->seats[leaver].left = true;
    WriteBoard(*stored, state);
    state["isJustRemovePlayer"] = true;
    return;
  }
  b.seats[leaver].left = true;
  if (b.active == static_cast<std::int64_t>(leaver)) {
    b.active = NextFourSeat(b);
    phase = Phase::Roll;
  }
  // A fresh turn for the seat on move: no phone replays the last walk, and each prompts a roll.
  b.justSkip = true;
  b.justDice = phase == Phase::Choose;
  WriteBoard(b, state);
  state["isJustRemovePlayer"] = true;
}

MatchGame::Verdict FourSeatGame::ApplyMove(const Move& move, Json& state) {
  auto refuse = [](const std::string& why) { return Verdict::Resent(why); };
  const std::string name = rules_.name;
  std::string why;
  std::optional<FourSeatBoard> stored = ReadBoard(rules_, state, why);
  if (!stored) return Verdict::Dropped("the stored state is not a " + name + " match: " + why);
  if (!stored->started || stored->completed)
    return refuse("the stored match is not started or already complete");
  if (!NamesTheSeats(state, move.players))
    return Verdict::Dropped("the stored state does not list the seats");

  auto action = move.payload.find("action");
  auto data = move.payload.find("data");
  if (action == move.payload.end() || *action != rules_.action || data == move.payload.end() ||
      !data->is_object())
    return refuse("the body is not a " + name + " update");
  if (IntAt(*data, "sessionId") != std::optional<std::int64_t>(move.sessionId))
    return refuse("the state is another session's");
  std::optional<FourSeatBoard> got = ReadBoard(rules_, *data, why);
  if (!got) return refuse("the state is not readable: " + why);
  if (!NamesTheSeats(*data, move.players))
    return refuse("the state does not list the seated players in seat order");

  auto [live, phase] = Settle(rules_, *stored);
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
  FourSeatBoard next = live;
  bool newTurn = true;
  if (strike) {
    if (seat != 0) return refuse("only the first seat's phone sends strikes");
    if (phase == Phase::Finished) return refuse("a strike after the last token came home");
    if (turnAge < kEarliestStrikeMs) return refuse("the turn has not run out yet");
    next = Strike(live, phase);
    if (got->seats != next.seats || got->active != next.active || got->completed != next.completed)
      return refuse("the strike is not one more skip of the seat on move");
  } else if (got->completed) {
    if (phase != Phase::Finished) return refuse("no seat has brought its last token home");
    if (got->seats != live.seats || got->active != live.active)
      return refuse("the finish is not the walk's outcome");
  } else if (got->justDice) {
    if (phase != Phase::Roll) return refuse("a roll while no roll is due");
    if (seat != live.active) return refuse("a roll from a seat not on move");
    if (got->seats != live.seats || got->active != live.active ||
        got->updateCount != live.updateCount + 1)
      return refuse("the roll changes more than the die");
    // The stand-in rolls: no phone picks its own dice.
    next.die = die_();
    next.updateCount = live.updateCount + 1;
    next.justDice = true;
    next.justSkip = false;
    newTurn = !AnyCanMove(rules_, next);  // a roll nothing can play passes the turn
  } else {
    if (phase != Phase::Choose) return refuse("a token choice while none is due");
    if (seat != live.active) return refuse("a token choice from a seat not on move");
    if (got->seats != live.seats || got->active != live.active || got->die != live.die ||
        got->updateCount != live.updateCount)
      return refuse("the token choice changes more than the token");
    if (!rules_.canMove(live.Mover().at[static_cast<std::size_t>(got->token - 1)], live.die))
      return refuse("token " + std::to_string(got->token) + " cannot move " +
                    std::to_string(live.die));
    next.token = got->token;
    next.justDice = false;
    next.justSkip = false;
  }

  WriteBoard(next, state);
  if (next.completed) {
    turns_.erase(move.sessionId);
    LogInfo("session " + std::to_string(move.sessionId) + ": " + name + " match complete");
    return Verdict::Ranked(RankSeats(rules_, next, move.players, move.now));
  }
  if (newTurn || known == turns_.end())
    turns_[move.sessionId] = {move.now, StateText(state)};
  else
    known->second.stateText = StateText(state);
  return Verdict::Published();
}

void FourSeatGame::ExpireTurns(BrokerContext& context) {
  const std::vector<PlayedSession> rows = LoadPlayedSessions(context.db(), rules_.gameId);
  const std::int64_t now = context.Now();
  std::map<std::int64_t, Turn> seen;
  for (const PlayedSession& row : rows) {
    Json state = Json::parse(row.state, nullptr, false);
    std::string why;
    std::optional<FourSeatBoard> stored = ReadBoard(rules_, state, why);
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

    auto [live, phase] = Settle(rules_, *stored);
    std::vector<SessionPlayer> players = LoadSessionPlayers(context.db(), row.id);
    FourSeatBoard next = live;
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
        CompleteSession(context, row.id, RankSeats(rules_, next, players, now), std::move(state));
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
