#pragma once
// The turn machinery that the two dice-and-token games (Ludo, snakes and ladders) share, as
// plain code: the roll, the hand-over between up to four seats, the computer's token choice,
// the once-per-roll guard of token taps, and the seat rotation of the online exchange.
//
// Seats are 1-based on screen. The games differ only in which token may move for a roll; that
// test is passed in as a list of flags, one per token.
#include <cstddef>
#include <functional>
#include <vector>

namespace BoardTurn {

// An integer in [minInclusive, maxExclusive).
using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

inline constexpr int kDieFaces = 6;
// Seconds the computer waits before its roll and again before its choice.
inline constexpr double kComputerWait = 2.0;

// One throw of the die, 1 to 6, uniform when `random` is.
int RollDie(const RandomRange& random);

// A seat keeps the turn after a move with no roll yet (0), a six, or a capture.
bool KeepsTurn(int die, bool captured);

// Whether seat `seat` (1-based) may no longer be handed the turn.
struct SeatOut {
  bool left = false;
  bool finished = false;
};

// The seat after `active` in a match of `numberOfPlayers` seats. Two seats: 1 <-> 2 (any
// other value stays). Four seats: the next of active+1, active+2, ... (1 after 4) that has
// neither left nor finished; 1 when all four are out.
int NextSeat(int active, int numberOfPlayers, const std::vector<SeatOut>& seats);

// The computer's choice: the first token (1-based) that may move; 1 when none may.
int FirstMovable(const std::vector<bool>& movable);
bool AnyMovable(const std::vector<bool>& movable);

// Guards the token taps of one roll: a tap counts only after the roll's animation and the
// movable-token test have run, and only once per roll.
class RollGate {
 public:
  // A new roll: taps wait for its test.
  void Rolled() {
    tested_ = false;
    taken_ = false;
  }
  // The roll's animation and movable test have run.
  void Tested() { tested_ = true; }
  // A tap for this roll: true the first time after the test, false otherwise.
  bool TakeChoice() {
    if (!tested_ || taken_) return false;
    taken_ = true;
    return true;
  }
  bool Open() const { return tested_ && !taken_; }
  // Nothing may be chosen until the next roll's test.
  void Close() { taken_ = true; }

 private:
  bool tested_ = false;
  bool taken_ = true;
};

// Online seat rotation for up to four seats: the local user (wire seat `mySeat`, 1-based) is
// shown in slot 1 and the others follow in the back end's order. With mySeat 0 (not known
// yet) or 1 nothing moves. Two seats are the case n = 2 (a swap).
// Live seat of wire seat `wire` (both 1-based) in a match of n seats.
int LiveSeatOf(int wire, int mySeat, int n);
// Wire seat of live seat `live`.
int WireSeatOf(int live, int mySeat, int n);

// Moves entry i of `from` (seat i + 1) to the seat that `map` gives it.
template <class T>
std::vector<T> Reordered(const std::vector<T>& from, int mySeat, int (*map)(int, int, int)) {
  const int n = static_cast<int>(from.size());
  std::vector<T> to(from.size());
  for (int s = 1; s <= n; ++s) {
    to[static_cast<std::size_t>(map(s, mySeat, n) - 1)] = from[static_cast<std::size_t>(s - 1)];
  }
  return to;
}
// Reorders `wire` (the back end's order) so that the local user comes first; and back.
template <class T>
std::vector<T> ToLiveOrder(const std::vector<T>& wire, int mySeat) {
  return Reordered(wire, mySeat, &LiveSeatOf);
}
template <class T>
std::vector<T> ToWireOrder(const std::vector<T>& live, int mySeat) {
  return Reordered(live, mySeat, &WireSeatOf);
}

}  // namespace BoardTurn
