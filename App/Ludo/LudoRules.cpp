/*
 * Computes board cells, walks, captures and scores from plain numbers, without touching the
 * screen. A seat's own location becomes a global index through GlobalIndex, and those indexes let
 * tokens of different seats be compared for stacks and captures. PlanWalk describes a walk without
 * changing anything; ApplyMove carries out such a plan on a list of seats, then settles either the
 * finish or a capture.
 */
#include "Ludo/LudoRules.h"

#include <algorithm>
#include <cstddef>

#include "Coman/BoardGame/BoardTurn.h"

namespace LudoRules {

namespace {

// Corner 1's shared track from its start square (global 1 .. 52), as runs of cells.
std::array<Cell, kTrackSquares> BuildTrack() {
  // The runs below must add up to exactly 52 cells, since add writes without a bounds check. Their
  // order is the numbering: entry 0 is square 1.
  std::array<Cell, kTrackSquares> t{};
  int n = 0;
  auto add = [&](int col, int row) { t[static_cast<std::size_t>(n++)] = Cell{col, row}; };
  for (int r = 13; r >= 9; --r) add(6, r);  // up the bottom arm
  for (int c = 5; c >= 0; --c) add(c, 8);   // out along the left arm
  add(0, 7);
  for (int c = 0; c <= 5; ++c) add(c, 6);
  for (int r = 5; r >= 0; --r) add(6, r);  // up the top arm
  add(7, 0);
  for (int r = 0; r <= 5; ++r) add(8, r);
  for (int c = 9; c <= 14; ++c) add(c, 6);  // out along the right arm
  add(14, 7);
  for (int c = 14; c >= 9; --c) add(c, 8);
  for (int r = 9; r <= 14; ++r) add(8, r);  // down the bottom arm
  add(7, 14);
  // Square 52 lies just before corner 1's start. Corner 1's own path never uses it, turning into
  // the home column after square 51 at (7, 14).
  add(6, 14);
  return t;
}

const std::array<Cell, kTrackSquares>& Track() {
  static const std::array<Cell, kTrackSquares> track = BuildTrack();
  return track;
}

// A quarter turn clockwise on screen about the board's centre, `turns` times.
Cell Turn(Cell c, int turns) {
  // The double remainder keeps negative counts in 0..3, so -1 becomes three turns.
  for (int i = 0; i < ((turns % 4) + 4) % 4; ++i) {
    const int x = c.col - 7;
    const int y = c.row - 7;
    // Corner 1's start (6, 13) has x = -1, y = 6 and turns to (1, 6), which is square 14, corner
    // 2's start.
    c = Cell{7 - y, 7 + x};
  }
  return c;
}

bool ValidLocation(int location) {
  return location >= kBase && location <= kHome;
}

}  // namespace

Cell TrackCell(int global) {
  const int g = std::clamp(global, 1, kTrackSquares);
  return Track()[static_cast<std::size_t>(g - 1)];
}

Cell PathCell(int corner, int point) {
  const int p = std::clamp(point, 0, kPathPoints - 1);
  Cell c1;
  // Points 0..50 are track, 51..55 the home column from row 13 up to row 9, and 56 is home at row
  // 8. The cell is found for corner 1 and then turned.
  if (p <= kLastTrack - 1) {
    c1 = TrackCell(p + 1);
  } else if (p < kPathPoints - 1) {
    c1 = Cell{7, 13 - (p - kLastTrack)};  // the home column, up towards the centre
  } else {
    c1 = Cell{7, 8};  // home
  }
  return Turn(c1, corner - 1);
}

bool IsSafeSquare(int square) {
  // Own-path and global numbers both work because a shift by 13 maps the list onto itself: 1 to
  // 14, 9 to 22, 48 to 61 - 52 = 9.
  return std::find(kSafeSquares.begin(), kSafeSquares.end(), square) != kSafeSquares.end();
}

int CornerOfSeat(int seat, int numberOfPlayers) {
  if (seat == 2 && numberOfPlayers != 4) return 3;
  return std::clamp(seat, 1, 4);
}

int GlobalIndex(int seat, int numberOfPlayers, int location) {
  if (location <= kBase) return 0;
  // The seat in the thousands keeps home columns apart: location 53 is 1053 for seat 1 and 2053
  // for seat 2.
  if (location > kLastTrack) return 1000 * seat + location;
  const int offset = kCornerSpacing * (CornerOfSeat(seat, numberOfPlayers) - 1);
  // Seat 2 of two players has offset 26, so its location 40 gives (39 + 26) % 52 + 1 = 14.
  return (location - 1 + offset) % kTrackSquares + 1;
}

bool CanMove(int location, int die) {
  if (!ValidLocation(location) || die < 1 || die > kSix) return false;
  // Home needs an exact roll: from 54 a 3 is allowed and a 4 is not.
  return location + die <= kHome && (location != kBase || die == kSix);
}

std::vector<bool> MovableTokens(const std::vector<int>& locations, int die) {
  std::vector<bool> out(kTokens, false);
  for (std::size_t t = 0; t < out.size() && t < locations.size(); ++t) {
    out[t] = CanMove(locations[t], die);
  }
  return out;
}

WalkPlan PlanWalk(int location, int die) {
  WalkPlan plan;
  plan.from = location;
  plan.to = location;
  if (!ValidLocation(location) || die < 0 || die > kSix || location + die > kHome) return plan;
  plan.valid = true;
  if (location == kBase) {
    if (die == kSix) {
      plan.leavesBase = true;
      plan.to = kStart;
      plan.points.push_back(0);
      plan.endsOnSafe = true;
    }
    // A roll below six in the base is a valid plan with no points, so nothing moves.
    return plan;
  }
  // Point i is location i + 1, so the list starts one square past the token: from 3 with a 2 it
  // holds 3 and 4, locations 4 and 5.
  for (int i = location; i < location + die; ++i) plan.points.push_back(i);
  plan.to = location + die;
  // The die check stops a token already on 57 from earning the home bonus again on a 0.
  plan.reachesHome = plan.to == kHome && die != 0;
  plan.endsOnSafe = die != 0 && IsSafeSquare(plan.to);
  return plan;
}

std::vector<Group> SharedSquares(const std::vector<int>& globals) {
  return TokenGroups::SharedSquares(globals);
}

float GroupScale(int n) {
  if (n <= 1) return 1.0f;
  if (n == 2) return 0.8f;
  if (n <= 4) return 0.7f;
  if (n <= 6) return 0.6f;
  if (n <= 9) return 0.5f;
  return 0.4f;
}

Offset GroupOffset(int n, int member, float X, float Y) {
  return TokenGroups::GroupOffset(n, member, X, Y);
}

std::vector<int> CaptureSquares(const std::vector<int>& globals) {
  return TokenGroups::CaptureSquares(globals, kTokens, &IsSafeSquare);
}

std::optional<Capture> FindCapture(const std::vector<int>& globals, int moverSeat, int moverToken,
                                   const std::vector<int>& captureSquares) {
  return TokenGroups::FindCapture(globals, kTokens, moverSeat, moverToken, captureSquares);
}

int TokenValue(int location) {
  if (location <= kBase) return 0;
  // 56 steps plus 25 make 81. Location 1 is worth 0, as leaving the base earns nothing.
  if (location >= kHome) return kHome - 1 + kHomeBonus;
  return location - 1;
}

int FinishBonus(int alreadyFinished) {
  // The clamp keeps the bonus between 4000 for the first seat and 1000 for the fourth.
  const int count = 1 + std::clamp(alreadyFinished, 0, 3);
  return 5000 - 1000 * count;
}

std::vector<int> SlotGlobals(const std::vector<Seat>& seats) {
  const int n = static_cast<int>(seats.size());
  std::vector<int> globals;
  for (int s = 1; s <= n; ++s) {
    for (int loc : seats[static_cast<std::size_t>(s - 1)].tokens) {
      globals.push_back(GlobalIndex(s, n, loc));
    }
  }
  return globals;
}

MoveResult ApplyMove(std::vector<Seat>& seats, int seat, int token, int die) {
  MoveResult r;
  const int n = static_cast<int>(seats.size());
  if (seat < 1 || seat > n || token < 1 || token > kTokens) return r;
  Seat& mover = seats[static_cast<std::size_t>(seat - 1)];
  // A reference into seats, so the write below is already visible when SlotGlobals looks for
  // captures.
  int& location = mover.tokens[static_cast<std::size_t>(token - 1)];
  r.walk = PlanWalk(location, die);
  if (!r.walk.valid) return r;
  const int walked = r.walk.leavesBase ? 0 : static_cast<int>(r.walk.points.size());
  location = r.walk.to;
  mover.score += walked;
  mover.position += walked;
  if (r.walk.reachesHome) {
    mover.score += kHomeBonus;
    mover.position += kHomeBonus;
  }
  if (std::all_of(mover.tokens.begin(), mover.tokens.end(), [](int l) { return l == kHome; })) {
    // Counted before the mover is marked finished, or it would count itself and lose 1000.
    int before = 0;
    for (const Seat& s : seats) before += s.finished ? 1 : 0;
    mover.position += FinishBonus(before);
    mover.finished = true;
    r.finished = true;
    return r;
  }
  const std::vector<int> globals = SlotGlobals(seats);
  r.capture = FindCapture(globals, seat, token - 1, CaptureSquares(globals));
  if (r.capture) {
    Seat& victim = seats[static_cast<std::size_t>(r.capture->seat - 1)];
    int& lost = victim.tokens[static_cast<std::size_t>(r.capture->token)];
    // The captured square is saved before lost is reset. The victim then loses lost - 1 points,
    // the steps that token had walked since its start square.
    r.capture->location = lost;
    victim.score -= lost - 1;
    victim.position -= lost - 1;
    lost = kBase;
  }
  r.keepsTurn = BoardTurn::KeepsTurn(die, r.capture.has_value());
  return r;
}

}  // namespace LudoRules
