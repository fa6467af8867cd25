/*
 * Runs the board side of a dice and token match on top of DiceTokenMatch. A move is a chain:
 * MovePlayerKati walks the token and follows a snake or ladder,
 * checkMultipalKatiesAtSameLocationOrNot redraws the board and starts the capture check, and
 * PlayerKilCheck sends a captured token back and passes the turn. A seat with all tokens home goes
 * to HandleMatchWon instead. SALData holds the state these steps share. Seats, slots and squares
 * count from 1, arrays from 0, and location 0 means the base.
 */
#include "SnakeAndLadder/SnakeAndLadder.h"

#include <engine/Log.h>

#include <algorithm>
#include <cstddef>

#include "Coman/BoardGame/TokenPlacing.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "SnakeAndLadder/SnakeAndLadderRules.h"

using engine::GameObject;
using engine::Log;
using token_placing::At;
using token_placing::Place;

namespace Rules = SnakeAndLadderRules;

QV_REGISTER_COMPONENT(SnakeAndLadder);
QV_REGISTER_UI_ACTION(SnakeAndLadder, PlayerRollDiceButtonTapped);
QV_REGISTER_UI_ACTION(SnakeAndLadder, PlayerRollDiceFor2PlayerButtonTapped);
QV_REGISTER_UI_ACTIONS_NUMBERED(SnakeAndLadder, "Player1Kati", "ButtonTapped", Rules::kTokens,
                                Player1KatiButtonTapped);
QV_REGISTER_UI_ACTIONS_NUMBERED(SnakeAndLadder, "Player3Kati", "ButtonTapped", Rules::kTokens,
                                Player3KatiButtonTapped);
QV_REGISTER_UI_ACTION(SnakeAndLadder, BackButtonTapped);
QV_REGISTER_UI_ACTION(SnakeAndLadder, BackButtonAction);

SnakeAndLadder::SnakeAndLadder()
    : DiceTokenMatch({Rules::kTokens, Rules::kHome, 101, "salUpdate", "SALInitialDataSetup"}) {
  BonusPointsToReachHome = Rules::kHomeBonus;
  MaxScore = "Score " + std::to_string(Rules::kMaxScore);
}

void SnakeAndLadder::Serialize(engine::Fields& f) {
  DiceTokenMatch::Serialize(f);
  for (int n = 1; n <= 4; ++n) {
    f("player" + std::to_string(n) + "BaseTray", baseTrays[static_cast<std::size_t>(n - 1)]);
  }
  f("pathArray", pathArray);
  f("Snake17PathArray", Snake17PathArray);
  f("Snake37PathArray", Snake37PathArray);
  f("Snake47PathArray", Snake47PathArray);
  f("Ladder5PathArray", Ladder5PathArray);
  f("Ladder13PathArray", Ladder13PathArray);
  f("Ladder31PathArray", Ladder31PathArray);
}

// ---- Set-up and drawing ---------------------------------------------------------------------

void SnakeAndLadder::SALInitialDataSetup() {
  SetUpMatch();
}

TokenSlotObjects& SnakeAndLadder::SlotObjects(int slot) {
  // A slot outside 1 to 4 is pulled to the nearest end, so 0 gives the first entry and 9 the
  // fourth.
  return slots[static_cast<std::size_t>(std::clamp(slot, 1, 4) - 1)];
}

void SnakeAndLadder::HideUnusedSlot(int slot) {
  if (GameObject* o = baseTrays[static_cast<std::size_t>(std::clamp(slot, 1, 4) - 1)].get()) {
    o->SetActive(false);
  }
}

void SnakeAndLadder::PlaceToken(int slot, int token, int location) {
  TokenSlotObjects& c = SlotObjects(slot);
  GameObject* o = At(c.KatiArray, token);
  // Square 1 lies at pathArray[0]. A location outside 1 to kHome, such as 0, puts the token on its
  // base spot.
  if (location >= 1 && location <= Rules::kHome) {
    Place(o, At(pathArray, location - 1), 0, 0, 1);
  } else {
    Place(o, At(c.KatiBaseLoactionArray, token), 0, 0, 1);
  }
}

// Here playerIndex counts from 0, unlike a seat number. An unknown player gives 0, and an unknown
// token is treated as standing at 0. The stored square passes through SeenLocation together with
// the player's two flags, so callers get the seen location and not the raw one.
int SnakeAndLadder::GetPlayerKatiIndex(int playerIndex, int katiIndex) const {
  if (playerIndex < 0 || static_cast<std::size_t>(playerIndex) >= SALData.players.size()) {
    return 0;
  }
  const SALPlayerDataModel& p = SALData.players[static_cast<std::size_t>(playerIndex)];
  const int l =
      katiIndex >= 0 && static_cast<std::size_t>(katiIndex) < p.playerKatisCurrentLocation.size()
          ? p.playerKatisCurrentLocation[static_cast<std::size_t>(katiIndex)]
          : 0;
  return Rules::SeenLocation(l, p.isPlayerLeaveTheContest, p.isRichedAllKatiToHome);
}

// Lists the locations seat by seat, so a token lies at (seat - 1) * kTokens + token. With two
// tokens a seat, the second token of seat 2 is entry 3. TokenOfListSlot and PlayerKilCheck rely on
// this order.
std::vector<int> SnakeAndLadder::SlotList() const {
  std::vector<int> list;
  for (int r = 0; r < NumberOfPlayers; ++r) {
    for (int t = 0; t < Rules::kTokens; ++t) list.push_back(GetPlayerKatiIndex(r, t));
  }
  return list;
}

GameObject* SnakeAndLadder::TokenOfListSlot(int j) {
  // Undoes the layout of SlotList: with two tokens a seat, j = 3 gives seat 3 / 2 + 1 = 2 and
  // token 3 % 2 = 1.
  const int seat = j / Rules::kTokens + 1;
  if (seat > NumberOfPlayers) return nullptr;
  return At(SlotObjects(SlotOfSeat(seat)).KatiArray, j % Rules::kTokens);
}

void SnakeAndLadder::UpdateAllKatiesToScallAndPosition() {
  const std::vector<int> list = SlotList();
  for (std::size_t j = 0; j < list.size(); ++j) {
    const int seat = static_cast<int>(j) / Rules::kTokens + 1;
    PlaceToken(SlotOfSeat(seat), static_cast<int>(j) % Rules::kTokens, list[j]);
  }
}

void SnakeAndLadder::checkMultipalKatiesAtSameLocationOrNot(bool isNeedToCallKilChecker) {
  if (isNeedToCallKilChecker) GlodelKatiIndexsToKill.clear();
  // Tokens are first placed without an offset, so one that no longer shares a square loses its old
  // shift; the loop then spreads only the shared ones.
  UpdateAllKatiesToScallAndPosition();
  const std::vector<int> list = SlotList();
  for (const Rules::Group& g : TokenGroups::SharedSquares(list)) {
    const int n = static_cast<int>(g.slots.size());
    for (int m = 0; m < n; ++m) {
      const Rules::Offset o = TokenGroups::GroupOffset(n, m, Space1XUnit, Space1YUnit);
      Place(TokenOfListSlot(g.slots[static_cast<std::size_t>(m)]), At(pathArray, g.square - 1),
            o.dx, o.dy, 1);
    }
  }
  // With false the work ends at the redraw. PlayerKilCheck relies on that, as passing true from
  // there would start the check again without end.
  if (!isNeedToCallKilChecker) return;
  GlodelKatiIndexsToKill = Rules::CaptureCells(list);
  for (int c : GlodelKatiIndexsToKill) Log::Info("capture cell " + std::to_string(c));
  killCoroutine_ = StartRoutine(NumberOfPlayers == 4 ? PlayerKilCheckFor4Players()
                                                     : PlayerKilCheckFor2Players());
}

// ---- The move chain -------------------------------------------------------------------------

void SnakeAndLadder::StartMovePlayerKati() {
  // A move may end (and the next state start the next move) inside the step of the routine
  // that walked it, so the old handle is only replaced, never stopped from here.
  moveCoroutine_ = StartRoutine(MovePlayerKati());
}

// The cases are the entry squares of the slides. An unlisted square gets the static empty list,
// which outlives the call, and the token then goes straight to the exit.
const std::vector<engine::Ref<GameObject>>& SnakeAndLadder::SlidePoints(int cell) const {
  static const std::vector<engine::Ref<GameObject>> none;
  switch (cell) {
    case 5:
      return Ladder5PathArray;
    case 13:
      return Ladder13PathArray;
    case 17:
      return Snake17PathArray;
    case 31:
      return Ladder31PathArray;
    case 37:
      return Snake37PathArray;
    case 47:
      return Snake47PathArray;
    default:
      return none;
  }
}

engine::Routine SnakeAndLadder::MovePlayerKati() {
  Log::Info("MovePlayerKati func start");
  moveRunning_ = true;
  const int seat = SALData.activePlayerIndex;
  const int d = SALData.numberOfStepsToMove;
  const int k = SALData.playerKatiIndexToMove;
  const std::vector<int> locs = SeatLocations(seat);
  if (k < 1 || k > Rules::kTokens || locs.size() < static_cast<std::size_t>(k)) {
    Log::Warning("MovePlayerKati: seat " + std::to_string(seat) + " has no token " +
                 std::to_string(k) + "; nothing moves");
    // A refused move still takes this path, because the capture check ends in MakeNewActivePlayer;
    // without it the turn would not pass on.
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  // The route is planned before the first step: points holds the pathArray indexes to walk, and
  // jump the slide that follows, if there is one.
  const Rules::WalkPlan plan = Rules::PlanWalk(locs[static_cast<std::size_t>(k - 1)], d);
  if (!plan.valid) {
    Log::Warning("MovePlayerKati: token " + std::to_string(k) + " at " + std::to_string(plan.from) +
                 " cannot walk " + std::to_string(d) + "; nothing moves");
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  GameObject* token = At(SlotObjects(SlotOfSeat(seat)).KatiArray, k - 1);
  // Looks the player up at each call, so no reference into SALData is held across the waits.
  const auto location = [this, seat, k]() -> int& {
    return PlayerOfSeat(seat).playerKatisCurrentLocation[static_cast<std::size_t>(k - 1)];
  };
  const auto addScore = [this, seat](int points) {
    PlayerOfSeat(seat).score += points;
    PlayerOfSeat(seat).position += points;
    ShowScore(seat);
  };
  // Score and position rise by 1 for each point walked, while the stored location changes only
  // after the whole walk.
  for (int i : plan.points) {
    Place(token, At(pathArray, i), 0, 0, 1);
    StartRoutine(PlaySoundTap());
    co_await engine::WaitForSeconds(NextStepTime);
    addScore(1);
  }
  location() = plan.walkedTo;
  if (plan.jump) {
    SnakeAndLadderAudio::PlayAudio(plan.jump->ladder ? "Ladder" : "Snake");
    sliding_ = true;
    // The points of the slide are only drawn. The score changes once afterwards, by Change(), and
    // the last placement uses exit - 1 because squares count from 1.
    for (const engine::Ref<GameObject>& point : SlidePoints(plan.jump->entry)) {
      Place(token, point.get(), 0, 0, 1);
      co_await engine::WaitForSeconds(SnakeAndLeadderNextStepTime);
    }
    sliding_ = false;
    addScore(plan.jump->Change());
    Place(token, At(pathArray, plan.jump->exit - 1), 0, 0, 1);
    location() = plan.jump->exit;
  }
  if (plan.reachesHome) {
    SnakeAndLadderAudio::PlayAudio("Home");
    addScore(BonusPointsToReachHome);
    StartRoutine(ShowMessage("Extra Points +" + std::to_string(BonusPointsToReachHome)));
  }
  Log::Info("MovePlayerKati func end");
  const std::vector<int> now = SeatLocations(seat);
  if (!std::all_of(now.begin(), now.end(), [](int l) { return l == Rules::kHome; })) {
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  // Starts at 1 for this seat and adds the players already home in SALOrgData: two of them make
  // count 3.
  int count = 1;
  for (const SALPlayerDataModel& p : SALOrgData.players) count += p.isRichedAllKatiToHome ? 1 : 0;
  if (count > 4) {
    Log::Error(
        "error error error error error error error error error error error error error error "
        "error error error error error error error error UpdateDataOnFirbaseMatchWon");
  }
  // The finishing bonus goes to position alone; score keeps the points gathered so far.
  PlayerOfSeat(seat).position += Rules::FinishBonus(count);
  PlayerOfSeat(seat).isRichedAllKatiToHome = true;
  HandleMatchWon();
}

float SnakeAndLadder::KillNextStepTimeFunc(int currentIndex) const {
  return Rules::WalkBackStepTime(currentIndex);
}

engine::Routine SnakeAndLadder::PlayerKilCheckFor2Players() {
  return PlayerKilCheck();
}
engine::Routine SnakeAndLadder::PlayerKilCheckFor4Players() {
  return PlayerKilCheck();
}

// Looks for a token captured by the one just moved and walks it back to its base. The turn passes
// on at the end with or without a capture.
engine::Routine SnakeAndLadder::PlayerKilCheck() {
  const int mover = SALData.activePlayerIndex;
  const int k = SALData.playerKatiIndexToMove;
  const std::vector<int> list = SlotList();
  const std::optional<Rules::Capture> capture =
      Rules::FindCapture(list, mover, k - 1, GlodelKatiIndexsToKill);
  if (capture) {
    // Both mover and k count from 1: with two tokens a seat, seat 2 and token 1 read entry (2 - 1)
    // * 2 + 1 - 1 = 2.
    const int cell = list[static_cast<std::size_t>((mover - 1) * Rules::kTokens + k - 1)];
    IsKillAnyPlayer = true;
    SnakeAndLadderAudio::PlayAudio("PlayerDie");
    const float wait = KillNextStepTimeFunc(cell);
    const int victim = capture->seat;
    TokenSlotObjects& c = SlotObjects(SlotOfSeat(victim));
    GameObject* token = At(c.KatiArray, capture->token);
    const int from = SeatLocations(victim)[static_cast<std::size_t>(capture->token)];
    Log::Info("capture on cell " + std::to_string(cell) + ": seat " + std::to_string(victim) +
              " token " + std::to_string(capture->token + 1) + " walks back");
    // Starts on the token's own square and goes down the path without slides: from square 6 it
    // visits indexes 5 to 0 and takes 6 points from both score and position.
    for (int i = from - 1; i >= 0; --i) {
      Place(token, At(pathArray, i), 0, 0, 1);
      co_await engine::WaitForSeconds(wait);
      PlayerOfSeat(victim).score -= 1;
      PlayerOfSeat(victim).position -= 1;
      ShowScore(victim);
    }
    PlayerOfSeat(victim).playerKatisCurrentLocation[static_cast<std::size_t>(capture->token)] = 0;
    Place(token, At(c.KatiBaseLoactionArray, capture->token), 0, 0, 1);
  }
  checkMultipalKatiesAtSameLocationOrNot(false);
  MakeNewActivePlayer();
}

// ---- Turns and result -----------------------------------------------------------------------

int SnakeAndLadder::getKatiIndexToPlay() const {
  const std::vector<int> locs = SeatLocations(SALData.activePlayerIndex);
  // With fewer stored locations than tokens the reads below could pass the end of the list, so the
  // answer is 1 without a comparison.
  if (locs.size() < static_cast<std::size_t>(Rules::kTokens)) return 1;
  return Rules::ComputerToken(locs[0], locs[1], SALData.numberOfStepsToMove, random);
}

bool SnakeAndLadder::CanMoveToken(int location, int die) const {
  return Rules::CanMove(location, die);
}

bool SnakeAndLadder::ChoiceFits(int location, int die) const {
  return die == 0 ? Rules::PlanWalk(location, die).valid : Rules::CanMove(location, die);
}

void SnakeAndLadder::KeepResult() {
  // Stored as a deep copy, so later changes to SALData do not reach the kept result.
  GlobalData::SALGameResultData = SALData.DeepCopy();
}
