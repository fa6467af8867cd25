/*
 * Groups tokens that stand on the same spot, spreads them for drawing and works out captures.
 * CaptureSquares filters the groups that SharedSquares builds, and FindCapture looks the mover's
 * spot up in such a list to pick the captured token. Nothing is kept between calls, so the caller
 * carries the capture spots from one step to the next.
 */
#include "Coman/BoardGame/TokenGroups.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace TokenGroups {

std::vector<Group> SharedSquares(const std::vector<int>& slotList) {
  std::vector<Group> groups;
  std::vector<bool> taken(slotList.size(), false);
  for (std::size_t i = 0; i < slotList.size(); ++i) {
    // A slot collected by an earlier member is skipped, so {5, 0, 5, 5} gives one group for 5 with
    // slots 0, 2 and 3, not a second one starting at slot 2.
    if (slotList[i] == 0 || taken[i]) continue;
    Group g{slotList[i], {static_cast<int>(i)}};
    for (std::size_t j = i + 1; j < slotList.size(); ++j) {
      if (slotList[j] == slotList[i]) {
        g.slots.push_back(static_cast<int>(j));
        taken[j] = true;
      }
    }
    if (g.slots.size() >= 2) groups.push_back(std::move(g));
  }
  return groups;
}

Offset GroupOffset(int n, int member, float X, float Y) {
  // The plain 1 is one screen unit, not a spacing unit.
  switch (n) {
    case 2: {
      const Offset o[2] = {{X, 1}, {-X, 1}};
      return o[std::clamp(member, 0, 1)];
    }
    case 3: {
      const Offset o[3] = {{X, -Y}, {-X, -Y}, {1, Y}};
      return o[std::clamp(member, 0, 2)];
    }
    case 4: {
      const Offset o[4] = {{X, -Y}, {-X, -Y}, {X, Y}, {-X, Y}};
      return o[std::clamp(member, 0, 3)];
    }
    case 5: {
      const Offset o[5] = {{X, -Y}, {1, -Y}, {-X, -Y}, {X / 2, Y}, {-X / 2, Y}};
      return o[std::clamp(member, 0, 4)];
    }
    case 6: {
      const Offset o[6] = {{X, -Y}, {1, -Y}, {-X, -Y}, {X, Y}, {1, Y}, {-X, Y}};
      return o[std::clamp(member, 0, 5)];
    }
    default:
      // From seven tokens on, all share one offset and overlap; a lone token is not shifted.
      return n >= 7 ? Offset{1, 1} : Offset{0, 0};
  }
}

std::vector<int> CaptureSquares(const std::vector<int>& slotList, int tokensPerSeat,
                                bool (*safe)(int square)) {
  std::vector<int> squares;
  if (tokensPerSeat < 1) return squares;
  for (const Group& g : SharedSquares(slotList)) {
    if (g.slots.size() != 2) continue;
    // The division gives the 0-based seat: with 4 tokens per seat, slots 3 and 4 belong to seats 0
    // and 1, while 4 and 7 both belong to seat 1.
    if (g.slots[0] / tokensPerSeat == g.slots[1] / tokensPerSeat) continue;
    if (safe != nullptr && safe(g.square)) continue;
    squares.push_back(g.square);
    squares.push_back(g.square);
  }
  return squares;
}

std::optional<Capture> FindCapture(const std::vector<int>& slotList, int tokensPerSeat,
                                   int moverSeat, int moverToken,
                                   const std::vector<int>& captureSquares) {
  if (tokensPerSeat < 1) return std::nullopt;
  const int seats = static_cast<int>(slotList.size()) / tokensPerSeat;
  const auto at = [&](int seat, int token) {
    const int slot = (seat - 1) * tokensPerSeat + token;
    return slotList[static_cast<std::size_t>(slot)];
  };
  // The lookup above does not check its arguments, so this test has to come before its first use.
  if (moverSeat < 1 || moverSeat > seats || moverToken < 0 || moverToken >= tokensPerSeat) {
    return std::nullopt;
  }
  const int g = at(moverSeat, moverToken);
  if (g == 0) return std::nullopt;
  if (std::find(captureSquares.begin(), captureSquares.end(), g) == captureSquares.end()) {
    return std::nullopt;
  }
  // Tokens are the outer loop: if seat 3's token 0 and seat 2's token 1 both stand here, seat 3's
  // is taken.
  for (int p = 0; p < tokensPerSeat; ++p) {
    for (int v = 1; v <= seats; ++v) {
      if (v == moverSeat || at(v, p) != g) continue;
      return Capture{v, p, 0};
    }
  }
  return std::nullopt;
}

}  // namespace TokenGroups
