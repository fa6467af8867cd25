#pragma once
// The rules of snakes and ladders as plain code: the 7 x 7 board, the walk with at most one
// slide, sharing cells, captures with their walk back, scores and the finish, and the
// computer's choice of token. No screen types; the controller animates what these plan.
//
// Every seat has two tokens and walks the same cells: location 0 is the seat's base, 1..48 a
// cell, 49 the last cell (home: the token never moves again). A move must land exactly on 49.
// The board has seven rows of seven cells, cell 1 bottom-left; rows alternate direction, so
// cell 7 is bottom-right, 8 above it, and 49 top-right.
#include <array>
#include <optional>
#include <vector>

#include "Coman/BoardGame/BoardTurn.h"
#include "Coman/BoardGame/TokenGroups.h"

namespace SnakeAndLadderRules {

inline constexpr int kTokens = 2;
inline constexpr int kBase = 0;
inline constexpr int kHome = 49;
inline constexpr int kSide = 7;
inline constexpr int kSix = 6;
inline constexpr int kHomeBonus = 20;
inline constexpr int kMaxScore = kTokens * (kHome + kHomeBonus);  // 138

// One snake or ladder: a token whose walk ends on `entry` slides to `exit`, and its seat's
// score changes by exit - entry.
struct Jump {
  int entry = 0;
  int exit = 0;
  bool ladder = false;
  int Change() const { return exit - entry; }
};
inline constexpr std::array<Jump, 6> kJumps{{
    {5, 19, true},
    {13, 27, true},
    {17, 3, false},
    {31, 44, true},
    {37, 22, false},
    {47, 25, false},
}};
// The snake or ladder that starts on `cell`, if any.
std::optional<Jump> JumpAt(int cell);
bool IsLadderFoot(int cell);
bool IsSnakeHead(int cell);

// Board position of cell 1..49: column from the left, row from the bottom, both 0-based.
struct Cell {
  int col = 0;
  int row = 0;
};
Cell CellOf(int cell);

// Whether a token at `location` may move by `die` (1..6): it lands on 49 at the farthest.
bool CanMove(int location, int die);
// Per-token flags of CanMove for a seat's locations (missing entries cannot move).
std::vector<bool> MovableTokens(const std::vector<int>& locations, int die);

// What one move of one token does.
struct WalkPlan {
  bool valid = false;  // false: a die, token or location out of range, or past 49; nothing moves
  int from = 0;
  int walkedTo = 0;          // where the walk ends, before any slide
  std::vector<int> points;   // cell points stood on in turn (point i = cell i + 1)
  std::optional<Jump> jump;  // the slide from walkedTo, if it is an entry cell
  int to = 0;                // where the token rests
  bool reachesHome = false;  // rests on 49 after a real step: the home bonus
  int Gain() const;          // points the walk, the slide and the bonus add up to
};
// The walk of a token at `location` by `die` (0 is the opening pass: nothing moves).
WalkPlan PlanWalk(int location, int die);

// Points a token is worth: its cell on 1..48, 69 home, 0 in base.
int TokenValue(int location);
// The finishing bonus of the count-th seat to bring both tokens home (1..4); 7000 otherwise.
int FinishBonus(int count);
// Seconds per cell of a captured token's walk back from `cell`.
float WalkBackStepTime(int cell);

// The cell the capture test and the stack layout see for a token: 0 when its player has
// left, 49 when the player has both tokens home, otherwise its location.
int SeenLocation(int location, bool left, bool finished);
using Group = TokenGroups::Group;
using Offset = TokenGroups::Offset;
using Capture = TokenGroups::Capture;
// Groups of two tokens of two seats on a cell from 1 to 48, once per member.
std::vector<int> CaptureCells(const std::vector<int>& slotList);
std::optional<Capture> FindCapture(const std::vector<int>& slotList, int moverSeat, int moverToken,
                                   const std::vector<int>& captureCells);

// The computer's token (1 or 2) for its locations and the die; `random` draws the tie-break.
int ComputerToken(int location1, int location2, int die, const BoardTurn::RandomRange& random);

// One seat as the rules see it, and a whole move applied at once (the screen walks the same
// steps one by one). Used to check the scoring on whole games.
using Seat = TokenGroups::Seat<kTokens>;
using MoveResult = TokenGroups::MoveResult<WalkPlan>;
// Moves token `token` (1-based) of `seat` (1-based) by `die`; seats.size() is the seat count.
MoveResult ApplyMove(std::vector<Seat>& seats, int seat, int token, int die);
// The slot list of every token, seat by seat, as the capture test sees it.
std::vector<int> SlotList(const std::vector<Seat>& seats);

}  // namespace SnakeAndLadderRules
