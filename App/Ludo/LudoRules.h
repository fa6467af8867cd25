#pragma once
// The rules of Ludo as plain code: board geometry, the walk, sharing squares, captures, scores
// and the finish. No screen types; the controller animates what these functions plan.
//
// A token's location is counted on its own seat's path: 0 base, 1 the seat's start square,
// 2..51 the shared track in the seat's direction, 52..56 its home column, 57 home. Seats are
// drawn at corners: seat 1 at corner 1, seat 2 of a two-player game at corner 3 (the far
// side), otherwise seat s at corner s. The shared track has 52 squares numbered 1..52 from
// corner 1's start square; corner c starts 13 x (c - 1) squares further on.
#include <array>
#include <optional>
#include <vector>

#include "Coman/BoardGame/TokenGroups.h"

namespace LudoRules {

inline constexpr int kTokens = 4;
inline constexpr int kBase = 0;
inline constexpr int kStart = 1;
inline constexpr int kLastTrack = 51;  // the last shared square of a seat's path
inline constexpr int kHome = 57;
inline constexpr int kTrackSquares = 52;
inline constexpr int kCornerSpacing = 13;
inline constexpr int kPathPoints = 57;  // point j is location j + 1
inline constexpr int kSix = 6;
inline constexpr int kHomeBonus = 25;
inline constexpr int kMaxScore = kTokens * (kHome - 1 + kHomeBonus);  // 324
// The four start squares and the squares eight beyond each: global and own-path form alike.
inline constexpr std::array<int, 8> kSafeSquares{1, 9, 14, 22, 27, 35, 40, 48};

// Board geometry on the 15 x 15 grid (column, row from the top-left, 0-based) of corner 1's
// path; the other corners are this path turned by a quarter per corner.
struct Cell {
  int col = 0;
  int row = 0;
};
// Cell of path point `point` (0..56) of corner `corner` (1..4).
Cell PathCell(int corner, int point);
// Cell of the shared track square `global` (1..52).
Cell TrackCell(int global);

bool IsSafeSquare(int square);

// Corner (1..4) at which seat `seat` (1..4) is drawn in a game of `numberOfPlayers` seats.
int CornerOfSeat(int seat, int numberOfPlayers);

// The global index of a location of a seat: 0 in base, the shared square 1..52 on the
// track, 1000 x seat + location in the home column or home (never shared between seats).
int GlobalIndex(int seat, int numberOfPlayers, int location);

// Whether a token at `location` may move by `die`: it stays within home and leaves the base
// only on a six.
bool CanMove(int location, int die);
// Per-token flags of CanMove for a seat's four locations (missing entries cannot move).
std::vector<bool> MovableTokens(const std::vector<int>& locations, int die);

// What one walk does.
struct WalkPlan {
  bool valid = false;       // false: the move would leave the track; nothing moves
  bool leavesBase = false;  // base to square 1, on a six; the rest of the six is not walked
  int from = 0;
  int to = 0;
  std::vector<int> points;   // path points stood on in turn (point i = location i + 1)
  bool reachesHome = false;  // ends on 57 after a real step: the home bonus
  bool endsOnSafe = false;   // the last square is a safe one
};
// The walk of a token at `location` by `die` (0 is the no-roll opening: nothing moves).
WalkPlan PlanWalk(int location, int die);

// Tokens drawn on one square, their spread and captures: the pieces both dice-and-token games
// share (slot = 4 x (seat - 1) + token).
using Group = TokenGroups::Group;
using Offset = TokenGroups::Offset;
using Capture = TokenGroups::Capture;
// The groups of two or more tokens outside the base, from the slot list of global indexes.
std::vector<Group> SharedSquares(const std::vector<int>& globals);
// The drawing scale of a group of n tokens (1 for a single token).
float GroupScale(int n);
Offset GroupOffset(int n, int member, float X, float Y);
// Groups of exactly two tokens of two seats on a square that is not safe, once per member.
std::vector<int> CaptureSquares(const std::vector<int>& globals);
std::optional<Capture> FindCapture(const std::vector<int>& globals, int moverSeat, int moverToken,
                                   const std::vector<int>& captureSquares);

// Points a token is worth: L - 1 on 1..56, 81 home, 0 in base.
int TokenValue(int location);
// The finishing bonus of a seat when `alreadyFinished` seats finished before it.
int FinishBonus(int alreadyFinished);

// One seat as the rules see it, and a whole move applied at once (the screen walks the same
// steps one by one). Used to check the scoring on whole games.
using Seat = TokenGroups::Seat<kTokens>;
using MoveResult = TokenGroups::MoveResult<WalkPlan>;
// Moves token `token` (1-based) of `seat` (1-based) by `die`; seats.size() is the seat count.
MoveResult ApplyMove(std::vector<Seat>& seats, int seat, int token, int die);

// The slot list of global indexes of every token, seat by seat.
std::vector<int> SlotGlobals(const std::vector<Seat>& seats);

}  // namespace LudoRules
