/*
 * Draws the Ludo board and animates a move as a chain of routines, taking its decisions from
 * LudoRules. MovePlayerKati writes the new location into ludoData and steps the token along its
 * path; checkMultipalKatiesAtSameLocationOrNot(true) then spreads shared squares, fills
 * GlodelKatiIndexsToKill and starts PlayerKilCheck. That routine walks a captured token back, lays
 * the board out again and calls MakeNewActivePlayer as its last act. A move that brings the seat's
 * last token home leaves the chain early through HandleMatchWon. Seats and slots both count from 1
 * but differ in a two-player game, where seat 2 uses slot 3.
 */
#include "Ludo/Ludo.h"

#include <engine/Device.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <engine/Scene.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "Coman/BoardGame/TokenPlacing.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Ludo/LudoRules.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(Ludo);
QV_REGISTER_UI_ACTION(Ludo, PlayerRollDiceButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, Player2RollDiceButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, Player1KatiButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, Player2KatiButtonTapped);
QV_REGISTER_UI_ACTIONS_NUMBERED(Ludo, "Player1Kati", "ButtonTapped", LudoRules::kTokens,
                                Player1KatiButtonTapped);
QV_REGISTER_UI_ACTIONS_NUMBERED(Ludo, "Player2Kati", "ButtonTapped", LudoRules::kTokens,
                                Player2KatiButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, BackButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, BackButtonAction);

namespace {

using token_placing::At;
using token_placing::Place;

bool AllHome(const LudoPlayerDataModel& p) {
  // std::all_of is true for an empty list, so without this size check a seat with no token data
  // would count as finished.
  if (p.playerKatisCurrentLocation.size() < static_cast<std::size_t>(LudoRules::kTokens)) {
    return false;
  }
  return std::all_of(p.playerKatisCurrentLocation.begin(), p.playerKatisCurrentLocation.end(),
                     [](int l) { return l == LudoRules::kHome; });
}

}  // namespace

Ludo::Ludo()
    : DiceTokenMatch(
          {LudoRules::kTokens, LudoRules::kHome, 201, "ludoUpdate", "LudoInitialDataSetup"}) {
  BonusPointsToReachHome = LudoRules::kHomeBonus;
  // The figure is LudoRules::kMaxScore written out, 4 x (56 steps + 25 bonus) = 324; a change to
  // the token count, path length or home bonus must be repeated here.
  MaxScore = "Score 324";
}

void Ludo::Serialize(engine::Fields& f) {
  DiceTokenMatch::Serialize(f);
  for (int n = 1; n <= 4; ++n) {
    LudoCornerObjects& c = corners[static_cast<std::size_t>(n - 1)];
    // The built names are the keys the fields are bound to, so their spelling matters, including
    // the small p in "player1KatiBase" beside the capital in "Player1PathArray".
    const std::string P = "Player" + std::to_string(n);
    f("player" + std::to_string(n) + "KatiBase", c.KatiBase);
    f(P + "PathArray", c.PathArray);
    f(P + "HomeBaseLoactionArray", c.HomeBaseLoactionArray);
  }
}

// ---- Set-up ---------------------------------------------------------------------------------

void Ludo::LudoInitialDataSetup() {
  SetUpMatch();
}

// Expects a slot of 1..4; unlike SlotObjects it does not clamp. A corner without a base object is
// skipped.
void Ludo::HideUnusedSlot(int slot) {
  if (GameObject* o = corners[static_cast<std::size_t>(slot - 1)].KatiBase.get()) {
    o->SetActive(false);
  }
}

TokenSlotObjects& Ludo::SlotObjects(int slot) {
  return corners[static_cast<std::size_t>(std::clamp(slot, 1, 4) - 1)];
}

// Takes a seat, not a slot: seat 2 of a two-player game gives corner 3, entry 2.
LudoCornerObjects& Ludo::CornerOfSeatObjects(int seat) {
  return corners[static_cast<std::size_t>(LudoRules::CornerOfSeat(seat, NumberOfPlayers) - 1)];
}

// Pushes exactly kTokens entries per seat, with missing tokens as 0 (base), so that slot = 4 x
// (seat - 1) + token holds for the callers. Token 1 of seat 2 is entry 5.
std::vector<int> Ludo::SlotGlobals() const {
  std::vector<int> globals;
  for (int seat = 1; seat <= NumberOfPlayers; ++seat) {
    const std::vector<int> locs = SeatLocations(seat);
    for (int t = 0; t < LudoRules::kTokens; ++t) {
      const int l =
          static_cast<std::size_t>(t) < locs.size() ? locs[static_cast<std::size_t>(t)] : 0;
      globals.push_back(LudoRules::GlobalIndex(seat, NumberOfPlayers, l));
    }
  }
  return globals;
}

namespace {
// Seats count from 1 and tokens from 0. A missing seat or token gives 0, which a caller cannot
// tell from a token in its base.
int GlobalOf(const LudoDataModel& d, int seat, int players, int token) {
  if (seat < 1 || static_cast<std::size_t>(seat) > d.players.size()) return 0;
  const std::vector<int>& locs =
      d.players[static_cast<std::size_t>(seat - 1)].playerKatisCurrentLocation;
  if (token < 0 || static_cast<std::size_t>(token) >= locs.size()) return 0;
  return LudoRules::GlobalIndex(seat, players, locs[static_cast<std::size_t>(token)]);
}
}  // namespace

int Ludo::GetPlayer1GlobelPathIndex(int playerIndex) const {
  return GlobalOf(ludoData, 1, NumberOfPlayers, playerIndex);
}
// The fixed player count picks the corner: with 2, seat 2 starts at corner 3 and its location 1 is
// global square 27; with 4 it starts at corner 2 and the same location is square 14.
int Ludo::GetPlayer2GlobelPathIndexFor2PlayerGame(int playerIndex) const {
  return GlobalOf(ludoData, 2, 2, playerIndex);
}
int Ludo::GetPlayer2GlobelPathIndex(int playerIndex) const {
  return GlobalOf(ludoData, 2, 4, playerIndex);
}
int Ludo::GetPlayer3GlobelPathIndex(int playerIndex) const {
  return GlobalOf(ludoData, 3, 4, playerIndex);
}
int Ludo::GetPlayer4GlobelPathIndex(int playerIndex) const {
  return GlobalOf(ludoData, 4, 4, playerIndex);
}

// ---- Drawing --------------------------------------------------------------------------------

void Ludo::PlaceToken(int slot, int token, int location) {
  LudoCornerObjects& c = corners[static_cast<std::size_t>(slot - 1)];
  GameObject* o = At(c.KatiArray, token);
  // Home is tested first because 57 has a spot per token here. Locations 1..56 use path entry
  // location - 1, and whatever is left, 0 included, goes to the base spot.
  if (location == LudoRules::kHome) {
    Place(o, At(c.HomeBaseLoactionArray, token), 0, 0, 1);
  } else if (location >= 1 && location < LudoRules::kHome) {
    Place(o, At(c.PathArray, location - 1), 0, 0, 1);
  } else {
    Place(o, At(c.KatiBaseLoactionArray, token), 0, 0, 1);
  }
}

// Puts the tokens of the seats in play back to full size with no offset, which undoes the spread
// of earlier stacks. It has to run before shared squares are laid out, or a token left alone would
// stay small and shifted.
void Ludo::UpdateAllKatiesToScallAndPosition() {
  for (int seat = 1; seat <= NumberOfPlayers; ++seat) {
    LudoCornerObjects& c = CornerOfSeatObjects(seat);
    const std::vector<int> locs = SeatLocations(seat);
    // A seat that left a four-player game is drawn in its base; its stored locations are not
    // changed here.
    const bool left = NumberOfPlayers == 4 &&
                      ludoData.players[static_cast<std::size_t>(seat - 1)].isPlayerLeaveTheContest;
    for (int t = 0; t < LudoRules::kTokens; ++t) {
      const int l = !left && static_cast<std::size_t>(t) < locs.size()
                        ? locs[static_cast<std::size_t>(t)]
                        : 0;
      GameObject* token = At(c.KatiArray, t);
      if (l > 0 && l <= LudoRules::kHome) {
        Place(token, At(c.PathArray, l - 1), 0, 0, 1);
      } else {
        Place(token, At(c.KatiBaseLoactionArray, t), 0, 0, 1);
      }
    }
  }
}

// With true, this lays out the board, works out the capture squares and starts the capture
// routine; with false it only lays out the board.
void Ludo::checkMultipalKatiesAtSameLocationOrNot(bool isNeedToCallKilChecker) {
  Log::Info("checkMultipalKatiesAtSameLocationOrNot func start");
  if (isNeedToCallKilChecker) GlodelKatiIndexsToKill.clear();
  UpdateAllKatiesToScallAndPosition();
  const std::vector<int> globals = SlotGlobals();
  for (const LudoRules::Group& g : LudoRules::SharedSquares(globals)) {
    const int n = static_cast<int>(g.slots.size());
    for (int m = 0; m < n; ++m) {
      const int slot = g.slots[static_cast<std::size_t>(m)];
      // Undoes the slot numbering of SlotGlobals: slot 6 is seat 2, token 2 (counted from 0). Base
      // tokens, and so padded entries, are in no group, which keeps the location lookup below in
      // range.
      const int seat = slot / LudoRules::kTokens + 1;
      const int t = slot % LudoRules::kTokens;
      LudoCornerObjects& c = CornerOfSeatObjects(seat);
      const int l = SeatLocations(seat)[static_cast<std::size_t>(t)];
      // Tokens of one seat that are home together share a global index and arrive here as a group;
      // they go to their separate home spots instead of being shrunk into a stack.
      if (l == LudoRules::kHome) {
        Place(At(c.KatiArray, t), At(c.HomeBaseLoactionArray, t), 0, 0, 1);
      } else {
        const LudoRules::Offset o = LudoRules::GroupOffset(n, m, Space1XUnit, Space1YUnit);
        Place(At(c.KatiArray, t), At(c.PathArray, l - 1), o.dx, o.dy, LudoRules::GroupScale(n));
      }
    }
  }
  if (isNeedToCallKilChecker) {
    GlodelKatiIndexsToKill = LudoRules::CaptureSquares(globals);
    for (int g : GlodelKatiIndexsToKill) Log::Info("allIndexs[tpkindex] " + std::to_string(g));
  }
  Log::Info("checkMultipalKatiesAtSameLocationOrNot func end");
  if (isNeedToCallKilChecker) {
    killCoroutine_ = StartRoutine(NumberOfPlayers == 4 ? PlayerKilCheckFor4Players()
                                                       : PlayerKilCheckFor2Players());
  }
}

// ---- The move chain -------------------------------------------------------------------------

void Ludo::StartMovePlayerKati() {
  // A move may end (and the next state start the next move) inside the step of the routine
  // that walked it, so the old handle is only replaced, never stopped from here.
  moveCoroutine_ = StartRoutine(MovePlayerKati());
}

engine::Routine Ludo::MovePlayerKati() {
  Log::Info("MovePlayerKati func start");
  moveRunning_ = true;
  // Seat, steps and token are copied before the first wait, so the whole walk keeps to the same
  // move even if ludoData changes meanwhile. The token number counts from 1.
  const int seat = ludoData.activePlayerIndex;
  const int d = ludoData.numberOfStepsToMove;
  const int k = ludoData.playerKatiIndexToMove;
  std::vector<int> locs = SeatLocations(seat);
  if (k < 1 || k > LudoRules::kTokens || locs.size() < static_cast<std::size_t>(k)) {
    Log::Warning("MovePlayerKati: seat " + std::to_string(seat) + " has no token " +
                 std::to_string(k) + "; nothing moves");
    // A refused move still goes on to the layout and capture check, because the turn is handed
    // over at the end of that chain; a bare return would leave the match waiting.
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  const LudoRules::WalkPlan plan = LudoRules::PlanWalk(locs[static_cast<std::size_t>(k - 1)], d);
  if (!plan.valid) {
    Log::Warning("MovePlayerKati: token " + std::to_string(k) + " at " + std::to_string(plan.from) +
                 " cannot walk " + std::to_string(d) + "; nothing moves");
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  LudoCornerObjects& c = CornerOfSeatObjects(seat);
  GameObject* token = At(c.KatiArray, k - 1);
  // Looks the seat up afresh on each use. A reference kept across a co_await would dangle if the
  // players list were replaced or resized during the wait.
  const auto player = [this, seat]() -> LudoPlayerDataModel& {
    return ludoData.players[static_cast<std::size_t>(seat - 1)];
  };
  // Leaving the base uses up the whole six for one step onto square 1 and adds no points.
  if (plan.leavesBase) {
    Place(token, At(c.PathArray, 0), 0, 0, 1);
    StartRoutine(PlaySoundSafeOnStar());
    co_await engine::WaitForSeconds(NextStepTime);
    ShowScore(seat);
    player().playerKatisCurrentLocation[static_cast<std::size_t>(k - 1)] = plan.to;
  } else if (!plan.points.empty()) {
    // The destination is stored before the first step is drawn, while score and position rise by
    // one after each step's wait. From location 3 with a 4 the stored location is 7 at once and
    // the score ends 4 higher.
    player().playerKatisCurrentLocation[static_cast<std::size_t>(k - 1)] = plan.to;
    for (std::size_t n = 0; n < plan.points.size(); ++n) {
      const int i = plan.points[n];
      Log::Info("final pos check MovePlayerKati " + std::to_string(i));
      Place(token, At(c.PathArray, i), 0, 0, 1);
      if (n + 1 == plan.points.size()) {
        Log::Info(
            "currentLoaction currentLoaction currentLoaction currentLoaction currentLoaction " +
            std::to_string(i));
        StartRoutine(plan.endsOnSafe ? PlaySoundSafeOnStar() : PlaySoundTap());
      } else {
        StartRoutine(PlaySoundTap());
      }
      co_await engine::WaitForSeconds(NextStepTime);
      player().score += 1;
      player().position += 1;
      ShowScore(seat);
    }
  }
  if (plan.reachesHome) {
    LudoSound::PlayAudio("Home");
    player().score += BonusPointsToReachHome;
    player().position += BonusPointsToReachHome;
    StartRoutine(ShowMessage("Extra Points +" + std::to_string(BonusPointsToReachHome)));
    ShowScore(seat);
  }
  Log::Info("MovePlayerKati func end");
  // While a token is still out the chain continues with the layout and capture check. Once all
  // four are home that is skipped and HandleMatchWon takes over.
  if (!AllHome(player())) {
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  int count = 1;
  for (const LudoPlayerDataModel& p : ludoOrgData.players) count += p.isRichedAllKatiToHome ? 1 : 0;
  Log::Info("pos pos pos pos pos " + std::to_string(count));
  // The finishing bonus goes to position alone, so score stays within its maximum. With no
  // finished seat in ludoOrgData count is 1 and the bonus 4000; with one it is 3000.
  player().position += LudoRules::FinishBonus(count - 1);
  player().isRichedAllKatiToHome = true;
  HandleMatchWon();
}

float Ludo::KillNextStepTimeFunc(int currentIndex) const {
  // Whole tens: from square 10 on the wait is negative and each step takes one frame.
  const int tens = currentIndex / 10;
  return KillNextStepTime - static_cast<float>(tens);
}

engine::Routine Ludo::PlayerKilCheckFor2Players() {
  return PlayerKilCheck();
}
engine::Routine Ludo::PlayerKilCheckFor4Players() {
  return PlayerKilCheck();
}

engine::Routine Ludo::PlayerKilCheck() {
  Log::Info(NumberOfPlayers == 4 ? "PlayerKilCheckFor4Players Start "
                                 : "PlayerKilCheckFor2Players func start");
  const int mover = ludoData.activePlayerIndex;
  const int k = ludoData.playerKatiIndexToMove;
  // Worked out anew from the stored locations, which already hold the mover's new square; the
  // token number is turned from 1-based to 0-based for the search.
  const std::vector<int> globals = SlotGlobals();
  const std::optional<LudoRules::Capture> capture =
      LudoRules::FindCapture(globals, mover, k - 1, GlodelKatiIndexsToKill);
  if (capture) {
    const int slot = (mover - 1) * LudoRules::kTokens + k - 1;
    const int g = globals[static_cast<std::size_t>(slot)];
    Log::Info("currentIndex " + std::to_string(g));
    IsKillAnyPlayer = true;
    LudoSound::PlayAudio("PlayerDie");
    const float wait = KillNextStepTimeFunc(g);
    const int victim = capture->seat;
    LudoCornerObjects& c = CornerOfSeatObjects(victim);
    GameObject* token = At(c.KatiArray, capture->token);
    const int from = SeatLocations(victim)[static_cast<std::size_t>(capture->token)];
    // Steps back along the victim's own path to its start square. From location 10 it draws
    // entries 9 down to 0 and takes nine points, one fewer than the steps drawn, because entering
    // square 1 had earned none.
    for (int i = from - 1; i >= 0; --i) {
      Place(token, At(c.PathArray, i), 0, 0, 1);
      co_await engine::WaitForSeconds(wait);
      LudoPlayerDataModel& p = ludoData.players[static_cast<std::size_t>(victim - 1)];
      if (i > 0) {
        p.score -= 1;
        p.position -= 1;
      }
      ShowScore(victim);
    }
    // The stored location stays at the captured square during the walk back and becomes 0 only
    // here, before the final layout reads it.
    ludoData.players[static_cast<std::size_t>(victim - 1)]
        .playerKatisCurrentLocation[static_cast<std::size_t>(capture->token)] = 0;
    Place(token, At(c.KatiBaseLoactionArray, capture->token), 0, 0, 1);
  }
  if (NumberOfPlayers != 4) Log::Info("PlayerKilCheckFor2Players func end");
  // Must pass false: true would start this routine again from its own end, and the chain would not
  // finish.
  checkMultipalKatiesAtSameLocationOrNot(false);
  MakeNewActivePlayer();
}

int Ludo::getKatiIndexToPlay() const {
  return BoardTurn::FirstMovable(LudoRules::MovableTokens(SeatLocations(ludoData.activePlayerIndex),
                                                          ludoData.numberOfStepsToMove));
}

bool Ludo::CanMoveToken(int location, int die) const {
  return LudoRules::CanMove(location, die);
}

// A die of 0 is the opening without a roll, which CanMove refuses, so PlanWalk judges it. For real
// rolls CanMove is the stricter test: PlanWalk accepts a 3 in the base as a walk that moves
// nothing.
bool Ludo::ChoiceFits(int location, int die) const {
  return die == 0 ? LudoRules::PlanWalk(location, die).valid : LudoRules::CanMove(location, die);
}

void Ludo::KeepResult() {
  GlobalData::LudoGameResultData = ludoData.DeepCopy();
}
