// Ludo's walk and capture on the broker's side, as every phone replays them.
#include "LudoGame.h"

#include <algorithm>
#include <array>

namespace backend {
namespace {

constexpr int kTokens = 4;
constexpr int kHome = 57;       // location of a token that has finished
constexpr int kHomeBonus = 25;  // points for a token reaching home
// The start squares and the squares eight beyond them, on the 52 squares of the shared track.
constexpr std::array<int, 8> kSafeSquares = {1, 9, 14, 22, 27, 35, 40, 48};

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

// The squares where a capture may happen: where exactly two tokens of two different seats
// stand on the shared track, off the safe squares. Three or more tokens, or two of one seat,
// only share their square.
std::vector<int> CaptureSquares(const FourSeatBoard& b) {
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

// The seat's token walks the die from the state's choice, as every phone walks it: out of base
// with a six (to square 1, the rest of the six unused), a point a square, 25 more for reaching
// home. Then either the finish (the seat's fourth token home) or the capture check and the
// hand-over, which keeps the turn after a six, a capture or the opening's die of 0.
bool Walk(FourSeatBoard& b) {
  FourSeatSeat& mover = b.Mover();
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
  if (FinishIfAllHome(b, kHome)) return true;

  bool captured = false;
  const std::vector<int> capturable = CaptureSquares(b);
  const int square = GlobalSquare(b.Count(), static_cast<int>(b.active), loc);
  if (square != 0 && std::find(capturable.begin(), capturable.end(), square) != capturable.end()) {
    for (int s = 0; s < b.Count(); ++s) {
      if (s == b.active) continue;
      FourSeatSeat& other = b.seats[static_cast<std::size_t>(s)];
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
  HandOver(b, captured);
  return false;
}

// What a token on `location` has earned: a point a square from the start square, 25 more home.
int Worth(int location) {
  return location == 0 ? 0 : location == kHome ? kHome - 1 + kHomeBonus : location - 1;
}

}  // namespace

const FourSeatRules LudoGame::kRules = {kGameId, "Ludo",  "ludoUpdate", kTokens,
                                        kHome,   CanMove, Walk};

void LudoGame::PlaceTestStart(Json& state, const std::vector<int>& locations) {
  FourSeatGame::PlaceTestStart(kRules, state, locations, Worth);
}

}  // namespace backend
