/*
 * Works out rolls, hand-overs and seat rotation from its arguments alone, keeping no state. For
 * seats in range LiveSeatOf and WireSeatOf undo each other, which lets a reordered list be turned
 * back without loss.
 */
#include "Coman/BoardGame/BoardTurn.h"

#include <algorithm>
#include <cstddef>

namespace BoardTurn {

int RollDie(const RandomRange& random) {
  // The upper bound is exclusive, hence the + 1. Without a random source the roll is 1, and the
  // clamp catches a source that strays from the range.
  const int d = random ? random(1, kDieFaces + 1) : 1;
  return std::clamp(d, 1, kDieFaces);
}

bool KeepsTurn(int die, bool captured) {
  return die == 0 || die == kDieFaces || captured;
}

int NextSeat(int active, int numberOfPlayers, const std::vector<SeatOut>& seats) {
  if (numberOfPlayers != 4) {
    if (active == 1) return 2;
    if (active == 2) return 1;
    return active;
  }
  // The fourth try comes back to `active` itself when it is 1 to 4, so the last seat still playing
  // gets the turn again. Seats missing from a short list count as playing.
  int candidate = active;
  for (int tries = 0; tries < 4; ++tries) {
    candidate = candidate >= 4 || candidate < 1 ? 1 : candidate + 1;
    const auto at = static_cast<std::size_t>(candidate - 1);
    const bool out = at < seats.size() && (seats[at].left || seats[at].finished);
    if (!out) return candidate;
  }
  return 1;
}

int FirstMovable(const std::vector<bool>& movable) {
  for (std::size_t i = 0; i < movable.size(); ++i) {
    if (movable[i]) return static_cast<int>(i) + 1;
  }
  return 1;
}

bool AnyMovable(const std::vector<bool>& movable) {
  return std::find(movable.begin(), movable.end(), true) != movable.end();
}

int LiveSeatOf(int wire, int mySeat, int n) {
  if (n < 1 || mySeat < 1 || mySeat > n || wire < 1 || wire > n) return wire;
  // The added n keeps the remainder from being negative: with n = 4 and mySeat = 3, wire seat 1
  // gives -2, then 2, so live seat 3. WireSeatOf(3, 3, 4) leads back to 1.
  return ((wire - mySeat) % n + n) % n + 1;
}

int WireSeatOf(int live, int mySeat, int n) {
  if (n < 1 || mySeat < 1 || mySeat > n || live < 1 || live > n) return live;
  return (live - 1 + mySeat - 1) % n + 1;
}

}  // namespace BoardTurn
