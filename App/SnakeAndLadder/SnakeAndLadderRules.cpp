/*
 * Plans and applies single moves on plain integers and keeps nothing between calls. PlanWalk turns
 * a location and a die into a walk, an optional slide and a resting cell; ApplyMove writes that
 * plan into the seats, then handles either the finish or a capture. The capture search reads the
 * flat list from SlotList, two entries per seat in seat order. ApplyMove counts seats and tokens
 * from 1, but the capture search takes and returns tokens counted from 0.
 */
#include "SnakeAndLadder/SnakeAndLadderRules.h"

#include <algorithm>
#include <cstddef>

namespace SnakeAndLadderRules {

namespace {

bool ValidLocation(int location) {
  return location >= kBase && location <= kHome;
}

// Tokens on the last cell share it but are never captured.
bool Spared(int cell) {
  return cell >= kHome;
}

}  // namespace

std::optional<Jump> JumpAt(int cell) {
  for (const Jump& j : kJumps) {
    if (j.entry == cell) return j;
  }
  return std::nullopt;
}

bool IsLadderFoot(int cell) {
  const std::optional<Jump> j = JumpAt(cell);
  return j && j->ladder;
}

bool IsSnakeHead(int cell) {
  const std::optional<Jump> j = JumpAt(cell);
  return j && !j->ladder;
}

// Out-of-range cells are clamped first. Cell 8 gives c = 7, row 1, along 0; odd rows are mirrored,
// so its column is 6, right above cell 7.
Cell CellOf(int cell) {
  const int c = std::clamp(cell, 1, kHome) - 1;
  const int row = c / kSide;
  const int along = c % kSide;
  return Cell{row % 2 == 0 ? along : kSide - 1 - along, row};
}

bool CanMove(int location, int die) {
  return ValidLocation(location) && die >= 1 && die <= kSix && location + die <= kHome;
}

std::vector<bool> MovableTokens(const std::vector<int>& locations, int die) {
  std::vector<bool> out(kTokens, false);
  for (std::size_t t = 0; t < out.size() && t < locations.size(); ++t) {
    out[t] = CanMove(locations[t], die);
  }
  return out;
}

// From 16 with a 1 the walk earns 1 and the snake 17 to 3 takes 14, so the gain is -13.
int WalkPlan::Gain() const {
  int gain = static_cast<int>(points.size());
  if (jump) gain += jump->Change();
  if (reachesHome) gain += kHomeBonus;
  return gain;
}

WalkPlan PlanWalk(int location, int die) {
  WalkPlan plan;
  plan.from = location;
  plan.walkedTo = location;
  plan.to = location;
  if (!ValidLocation(location) || die < 0 || die > kSix || location + die > kHome) return plan;
  plan.valid = true;
  if (die == 0) return plan;
  // From 3 with a 2 the points are 3 and 4 (cells 4 and 5); the ladder on 5 then leads to 19.
  for (int i = location; i < location + die; ++i) plan.points.push_back(i);
  plan.walkedTo = location + die;
  // The exit of a slide is never tested again: one move makes at most one jump.
  plan.jump = JumpAt(plan.walkedTo);
  plan.to = plan.jump ? plan.jump->exit : plan.walkedTo;
  plan.reachesHome = plan.to == kHome;
  return plan;
}

int TokenValue(int location) {
  if (location <= kBase) return 0;
  if (location >= kHome) return kHome + kHomeBonus;
  return location;
}

int FinishBonus(int count) {
  if (count < 1 || count > 4) return 7000;
  return 5000 - 1000 * count;
}

float WalkBackStepTime(int cell) {
  // Also the step time for cells off the track, so a caller gets a usable delay for any number.
  if (cell < 1 || cell > 48) return 0.05f;
  if (cell <= 6) return 0.09f;
  // Seven cells per band from 7 on: 7-13, 14-20, ... 42-48.
  const int band = (cell - 7) / kSide;
  return 0.08f - 0.01f * static_cast<float>(band);
}

int SeenLocation(int location, bool left, bool finished) {
  if (left) return 0;
  if (finished) return kHome;
  return location;
}

std::vector<int> CaptureCells(const std::vector<int>& slotList) {
  return TokenGroups::CaptureSquares(slotList, kTokens, &Spared);
}

std::optional<Capture> FindCapture(const std::vector<int>& slotList, int moverSeat, int moverToken,
                                   const std::vector<int>& captureCells) {
  return TokenGroups::FindCapture(slotList, kTokens, moverSeat, moverToken, captureCells);
}

int ComputerToken(int location1, int location2, int die, const BoardTurn::RandomRange& random) {
  const int b = location1 + die;
  const int a = location2 + die;
  // Token 1 overshoots while token 2 can still move. If both overshoot, the next test answers 1,
  // so the result alone does not prove that the token can move.
  if (b >= 50 && a <= kHome) return 2;
  if (b >= kHome) return 1;
  if (a >= 50) return 1;
  if (a == kHome) return 2;
  if (IsLadderFoot(b)) return 1;
  if (IsLadderFoot(a)) return 2;
  // Each token is steered away from a snake by naming the other; with both on heads, token 2 is
  // chosen.
  if (IsSnakeHead(b)) return 2;
  if (IsSnakeHead(a)) return 1;
  const int pick = random ? random(1, 3) : 1;
  // A drawn 3 becomes 2, so the answer is always a token number.
  return std::clamp(pick, 1, 2);
}

std::vector<int> SlotList(const std::vector<Seat>& seats) {
  std::vector<int> list;
  for (const Seat& s : seats) {
    for (int l : s.tokens) list.push_back(SeenLocation(l, s.left, s.finished));
  }
  return list;
}

MoveResult ApplyMove(std::vector<Seat>& seats, int seat, int token, int die) {
  MoveResult r;
  const int n = static_cast<int>(seats.size());
  if (seat < 1 || seat > n || token < 1 || token > kTokens) return r;
  Seat& mover = seats[static_cast<std::size_t>(seat - 1)];
  int& location = mover.tokens[static_cast<std::size_t>(token - 1)];
  r.walk = PlanWalk(location, die);
  if (!r.walk.valid) return r;
  location = r.walk.to;
  mover.score += r.walk.Gain();
  mover.position += r.walk.Gain();
  if (std::all_of(mover.tokens.begin(), mover.tokens.end(), [](int l) { return l == kHome; })) {
    // Counted before this seat is marked finished, so the first seat home gets 1 and a bonus of
    // 4000. The bonus goes to position, not to score.
    int count = 1;
    for (const Seat& s : seats) count += s.finished ? 1 : 0;
    mover.position += FinishBonus(count);
    mover.finished = true;
    r.finished = true;
    return r;
  }
  // Built after the mover's location is written, so the search sees where the token rests, not
  // where it started.
  const std::vector<int> list = SlotList(seats);
  r.capture = FindCapture(list, seat, token - 1, CaptureCells(list));
  if (r.capture) {
    Seat& victim = seats[static_cast<std::size_t>(r.capture->seat - 1)];
    int& lost = victim.tokens[static_cast<std::size_t>(r.capture->token)];
    // The old cell is saved before the token drops to base. A token caught on 19 costs its seat 19
    // points in both totals.
    r.capture->location = lost;
    victim.score -= lost;
    victim.position -= lost;
    lost = kBase;
  }
  r.keepsTurn = BoardTurn::KeepsTurn(die, r.capture.has_value());
  return r;
}

}  // namespace SnakeAndLadderRules
