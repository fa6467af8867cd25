#pragma once
// Tokens that share a spot, as both dice-and-token games (Ludo, snakes and ladders) see them:
// a slot list holds one entry per token, seat by seat (slot = tokensPerSeat x (seat - 1) +
// token), each the spot the token stands on in the game's own numbering, 0 in base.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace TokenGroups {

// Tokens drawn on one spot: slots in slot order.
struct Group {
  int square = 0;
  std::vector<int> slots;
};
// The groups of two or more tokens outside the base, in the order of their first member.
std::vector<Group> SharedSquares(const std::vector<int>& slotList);

// The offset of member m (0-based) of a group of n, with the spacing units X and Y.
struct Offset {
  float dx = 0;
  float dy = 0;
};
Offset GroupOffset(int n, int member, float X, float Y);

// The spots where a capture may happen after a walk: each group of exactly two tokens of two
// different seats on a spot that `safe` does not spare, listed once per member.
std::vector<int> CaptureSquares(const std::vector<int>& slotList, int tokensPerSeat,
                                bool (*safe)(int square));

// A captured token.
struct Capture {
  int seat = 0;      // 1-based
  int token = 0;     // 0-based
  int location = 0;  // where it stood
};
// The token the mover (seat, token 0-based) captures, if any: the first token of another seat
// (by token index, then seat order) on the mover's spot when that spot is a capture spot.
std::optional<Capture> FindCapture(const std::vector<int>& slotList, int tokensPerSeat,
                                   int moverSeat, int moverToken,
                                   const std::vector<int>& captureSquares);

// One seat as a game's rules see it when they apply a whole move at once (the screen walks the
// same steps one by one), and what the move did. Used to check the scoring on whole games.
template <std::size_t Tokens>
struct Seat {
  std::array<int, Tokens> tokens{};
  int score = 0;
  int position = 0;
  bool finished = false;
  bool left = false;
};
template <class WalkPlan>
struct MoveResult {
  WalkPlan walk;
  std::optional<Capture> capture;
  bool finished = false;   // the mover's last token reached home
  bool keepsTurn = false;  // a six, a capture or the opening
};

}  // namespace TokenGroups
