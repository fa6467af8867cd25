// The snakes-and-ladders walk on the broker's side, as every phone replays it.
#include "SnakesAndLaddersGame.h"

#include <algorithm>
#include <array>

namespace backend {
namespace {

constexpr int kTokens = 2;
constexpr int kHome = SnakesAndLaddersGame::kHome;
constexpr int kHomeBonus = 20;  // points for a token reaching cell 49

// A ladder's foot or a snake's head and where it leads. No exit is another entry, so a move
// makes at most one jump.
struct Jump {
  int from;
  int to;
};
constexpr std::array<Jump, 6> kJumps = {{{5, 19}, {13, 27}, {17, 3}, {31, 44}, {37, 22}, {47, 25}}};

bool CanMove(int location, std::int64_t die) {
  return die >= 1 && location + die <= kHome;
}

// The cell a token counts on for a capture: none for a seat that left, the last cell for a
// seat with both tokens home.
int CaptureCell(const FourSeatSeat& s, int location) {
  if (s.left) return 0;
  if (s.allHome) return kHome;
  return location;
}

// The chosen token walks the die (a point a cell, leaving the base included), takes the jump
// it lands on, and the home bonus on 49. Then either the finish or the capture check on the
// cell where the move ended, and the hand-over.
bool Walk(FourSeatBoard& b) {
  FourSeatSeat& mover = b.Mover();
  int& loc = mover.at[static_cast<std::size_t>(b.token - 1)];
  if (CanMove(loc, b.die)) {
    loc += static_cast<int>(b.die);
    mover.score += b.die;
    mover.position += b.die;
    auto jump =
        std::find_if(kJumps.begin(), kJumps.end(), [&](const Jump& j) { return j.from == loc; });
    if (jump != kJumps.end()) {
      mover.score += jump->to - jump->from;
      mover.position += jump->to - jump->from;
      loc = jump->to;
    }
    if (loc == kHome) {
      mover.score += kHomeBonus;
      mover.position += kHomeBonus;
    }
  }
  if (FinishIfAllHome(b, kHome)) return true;

  // A capture needs exactly two tokens on the cell, of two different seats; the last cell and
  // the bases share.
  const int cell = CaptureCell(mover, loc);
  bool captured = false;
  if (cell >= 1 && cell < kHome) {
    std::vector<std::pair<std::size_t, std::size_t>> here;  // (seat, token)
    for (std::size_t s = 0; s < b.seats.size(); ++s)
      for (std::size_t t = 0; t < b.seats[s].at.size(); ++t)
        if (CaptureCell(b.seats[s], b.seats[s].at[t]) == cell) here.emplace_back(s, t);
    if (here.size() == 2 && here[0].first != here[1].first) {
      const auto active = static_cast<std::size_t>(b.active);
      const auto [seat, token] = here[0].first == active ? here[1] : here[0];
      FourSeatSeat& other = b.seats[seat];
      // Back to base cell by cell, a point lost for each.
      other.score -= other.at[token];
      other.position -= other.at[token];
      other.at[token] = 0;
      captured = true;
    }
  }
  HandOver(b, captured);
  return false;
}

// What a token on `location` has earned: its cell, and the home bonus on the last.
int Worth(int location) {
  return location == kHome ? kHome + kHomeBonus : location;
}

}  // namespace

const FourSeatRules SnakesAndLaddersGame::kRules = {
    kGameId, "snakes and ladders", "salUpdate", kTokens, kHome, CanMove, Walk};

bool SnakesAndLaddersGame::CanRestOn(int location) {
  return location >= 0 && location <= kHome &&
         std::none_of(kJumps.begin(), kJumps.end(),
                      [location](const Jump& j) { return j.from == location; });
}

void SnakesAndLaddersGame::PlaceTestStart(Json& state, const std::vector<int>& locations) {
  FourSeatGame::PlaceTestStart(kRules, state, locations, Worth);
}

}  // namespace backend
