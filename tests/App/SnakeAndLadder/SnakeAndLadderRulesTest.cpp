// The snakes-and-ladders rules on plain seats: the board, walks with their one slide, scores,
// captures with the score loss, the exact landing on 49, the bonuses and the computer's choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "SnakeAndLadder/SnakeAndLadderRules.h"

using namespace SnakeAndLadderRules;

namespace {

std::vector<Seat> Seats(int n) {
  return std::vector<Seat>(static_cast<std::size_t>(n));
}

int Worth(const Seat& s) {
  int sum = 0;
  for (int l : s.tokens) sum += TokenValue(l);
  return sum;
}

}  // namespace

TEST(SnakeAndLadderRules, BoardRunsInAlternatingRowsFromBottomLeftToTopRight) {
  std::set<std::pair<int, int>> cells;
  for (int c = 1; c <= kHome; ++c) {
    const Cell a = CellOf(c);
    cells.insert({a.col, a.row});
    if (c == kHome) continue;
    const Cell b = CellOf(c + 1);
    EXPECT_EQ(std::abs(a.col - b.col) + std::abs(a.row - b.row), 1) << "cell " << c;
  }
  EXPECT_EQ(cells.size(), 49u);
  EXPECT_EQ(CellOf(1).col, 0);
  EXPECT_EQ(CellOf(1).row, 0);
  EXPECT_EQ(CellOf(7).col, 6);
  EXPECT_EQ(CellOf(8).col, 6);
  EXPECT_EQ(CellOf(8).row, 1);
  EXPECT_EQ(CellOf(14).col, 0);
  EXPECT_EQ(CellOf(49).col, 6);
  EXPECT_EQ(CellOf(49).row, 6);
}

TEST(SnakeAndLadderRules, WalksOntoEachLadderAndSnakeAndPlainCells) {
  struct Case {
    int from, die, walkedTo, to, gain;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 1},       // no six needed to leave the base
      {0, 6, 6, 6, 6},       //
      {0, 5, 5, 19, 19},     // ladder 5 -> 19: +5 walked, +14
      {10, 3, 13, 27, 17},   // ladder 13 -> 27
      {26, 5, 31, 44, 18},   // ladder 31 -> 44 (+13); 44 is not tested again
      {12, 5, 17, 3, -9},    // snake 17 -> 3: +5, -14
      {33, 4, 37, 22, -11},  // snake 37 -> 22: -15
      {45, 2, 47, 25, -20},  // snake 47 -> 25: -22
      {44, 5, 49, 49, 25},   // home: +5 and the bonus of 20
      {48, 1, 49, 49, 21},   //
      {18, 1, 19, 19, 1},    // standing on a ladder's exit is no slide
      {2, 1, 3, 3, 1},       // nor on a snake's tail
  };
  for (const Case& c : cases) {
    const WalkPlan p = PlanWalk(c.from, c.die);
    ASSERT_TRUE(p.valid) << c.from << "+" << c.die;
    EXPECT_EQ(p.walkedTo, c.walkedTo) << c.from << "+" << c.die;
    EXPECT_EQ(p.to, c.to) << c.from << "+" << c.die;
    EXPECT_EQ(p.Gain(), c.gain) << c.from << "+" << c.die;
    EXPECT_EQ(static_cast<int>(p.points.size()), c.die);
    EXPECT_EQ(p.points.front(), c.from);  // the first point is the cell after `from`
    // A token's worth is its cell: the seat's score moves by the change of worth, bonus aside.
    EXPECT_EQ(TokenValue(p.to) - TokenValue(c.from), c.gain);
  }
  // No exit is an entry: at most one slide per move.
  for (const Jump& j : kJumps) EXPECT_FALSE(JumpAt(j.exit).has_value()) << j.exit;
}

TEST(SnakeAndLadderRules, NothingMovesPastFortyNineOrOutOfRange) {
  struct Case {
    int from, die;
  };
  const Case refused[] = {{45, 5}, {49, 1}, {44, 6}, {-1, 2}, {50, 0}, {3, 7}, {3, -1}};
  for (const Case& c : refused) {
    const WalkPlan p = PlanWalk(c.from, c.die);
    EXPECT_FALSE(p.valid) << c.from << "+" << c.die;
    EXPECT_TRUE(p.points.empty());
    EXPECT_EQ(p.to, c.from);
    EXPECT_FALSE(CanMove(c.from, c.die));
  }
  EXPECT_EQ(MovableTokens({45, 10}, 5), (std::vector<bool>{false, true}));
  EXPECT_EQ(MovableTokens({46, 49}, 4), (std::vector<bool>{false, false}));
  // The opening pass: a die of 0 walks nothing, and nothing can be chosen with it.
  const WalkPlan opening = PlanWalk(0, 0);
  EXPECT_TRUE(opening.valid);
  EXPECT_TRUE(opening.points.empty());
  EXPECT_FALSE(opening.reachesHome);
  EXPECT_FALSE(CanMove(0, 0));

  std::vector<Seat> seats = Seats(2);
  seats[0].tokens = {45, 49};
  const MoveResult r = ApplyMove(seats, 1, 1, 5);
  EXPECT_FALSE(r.walk.valid);
  EXPECT_EQ(seats[0].tokens[0], 45);
  EXPECT_EQ(seats[0].score, 0);
}

TEST(SnakeAndLadderRules, CaptureNeedsExactlyTwoTokensOfTwoSeatsBelowFortyNine) {
  struct Case {
    const char* what;
    std::vector<int> list;  // seat 1's two tokens, then seat 2's (, then seats 3 and 4)
    std::vector<int> cells;
  };
  const Case cases[] = {
      {"two seats on 20", {20, 0, 20, 0}, {20, 20}},
      {"one seat's own two", {20, 20, 0, 0}, {}},
      {"three on one cell", {20, 20, 20, 0}, {}},
      {"two on the last cell", {49, 0, 49, 0}, {}},
      {"in base", {0, 0, 0, 0}, {}},
      {"four seats, seats 2 and 4", {3, 0, 9, 0, 1, 2, 0, 9}, {9, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptureCells(c.list), c.cells) << c.what;
  // A player who left is seen in base and one who finished on 49: neither is captured.
  EXPECT_EQ(SeenLocation(20, true, false), 0);
  EXPECT_EQ(SeenLocation(20, false, true), 49);
  EXPECT_EQ(SeenLocation(20, false, false), 20);
}

TEST(SnakeAndLadderRules, CaptureSendsTheTokenBackWithItsWholeWorthAndKeepsTheTurn) {
  std::vector<Seat> seats = Seats(2);
  seats[0].tokens = {18, 4};
  seats[1].tokens = {20, 0};
  seats[1].score = seats[1].position = Worth(seats[1]);
  seats[0].score = seats[0].position = Worth(seats[0]);
  MoveResult r = ApplyMove(seats, 1, 1, 2);  // 18 -> 20, odd roll
  ASSERT_TRUE(r.capture.has_value());
  EXPECT_EQ(r.capture->seat, 2);
  EXPECT_EQ(r.capture->token, 0);
  EXPECT_EQ(r.capture->location, 20);
  EXPECT_EQ(seats[1].tokens[0], 0);
  EXPECT_EQ(seats[1].score, 0);
  EXPECT_EQ(seats[1].position, 0);
  EXPECT_TRUE(r.keepsTurn);
  EXPECT_EQ(seats[0].score, Worth(seats[0]));

  // The capture is tested where the move ends: at the top of a ladder.
  seats[1].tokens = {19, 0};
  seats[1].score = 19;
  r = ApplyMove(seats, 1, 2, 1);  // 4 -> 5, up to 19
  ASSERT_TRUE(r.capture.has_value());
  EXPECT_EQ(r.capture->location, 19);
  EXPECT_EQ(seats[1].score, 0);

  // Where two tokens of one other seat stand, or another token and the mover's own second
  // one, nothing is captured and an odd roll passes the turn.
  seats[0].tokens = {30, 5};
  seats[1].tokens = {33, 33};
  r = ApplyMove(seats, 1, 1, 3);
  EXPECT_FALSE(r.capture.has_value());
  EXPECT_FALSE(r.keepsTurn);
  seats[0].tokens = {8, 10};
  seats[1].tokens = {10, 7};
  r = ApplyMove(seats, 1, 1, 2);  // onto 10 beside its own token and seat 2's: three tokens
  EXPECT_FALSE(r.capture.has_value());
}

TEST(SnakeAndLadderRules, WalkBackTimeByCaptureCell) {
  struct Case {
    int cell;
    float seconds;
  };
  const Case cases[] = {{1, 0.09f},  {4, 0.09f},  {6, 0.09f},  {7, 0.08f},  {13, 0.08f},
                        {14, 0.07f}, {20, 0.07f}, {27, 0.06f}, {30, 0.05f}, {35, 0.04f},
                        {41, 0.04f}, {42, 0.03f}, {48, 0.03f}, {0, 0.05f},  {49, 0.05f}};
  for (const Case& c : cases) EXPECT_NEAR(WalkBackStepTime(c.cell), c.seconds, 1e-6) << c.cell;
}

TEST(SnakeAndLadderRules, HomeBonusAndTheFirstFinisherEndsTheMatch) {
  std::vector<Seat> seats = Seats(2);
  seats[0].tokens = {44, 49};
  seats[0].score = seats[0].position = Worth(seats[0]);
  const MoveResult r = ApplyMove(seats, 1, 1, 5);
  EXPECT_TRUE(r.walk.reachesHome);
  EXPECT_TRUE(r.finished);
  EXPECT_TRUE(seats[0].finished);
  EXPECT_EQ(seats[0].score, kMaxScore);
  EXPECT_EQ(seats[0].position, kMaxScore + 4000);
  EXPECT_EQ(FinishBonus(2), 3000);
  EXPECT_EQ(FinishBonus(4), 1000);
  EXPECT_EQ(FinishBonus(5), 7000);
  // A first token home scores the bonus but finishes nothing.
  std::vector<Seat> one = Seats(4);
  one[2].tokens = {48, 3};
  const MoveResult first = ApplyMove(one, 3, 1, 1);
  EXPECT_TRUE(first.walk.reachesHome);
  EXPECT_FALSE(first.finished);
  EXPECT_EQ(one[2].score, 21);
}

TEST(SnakeAndLadderRules, WholeRandomGamesKeepEveryScoreEqualToItsTokensWorth) {
  std::mt19937 gen(7);
  for (int game = 0; game < 200; ++game) {
    const int n = game % 2 == 0 ? 2 : 4;
    std::vector<Seat> seats = Seats(n);
    int seat = 1;
    for (int turn = 0; turn < 2000; ++turn) {
      const int die = std::uniform_int_distribution<int>(1, 6)(gen);
      Seat& s = seats[static_cast<std::size_t>(seat - 1)];
      const std::vector<bool> movable = MovableTokens({s.tokens[0], s.tokens[1]}, die);
      bool keeps = false;
      if (BoardTurn::AnyMovable(movable)) {
        const int token = ComputerToken(s.tokens[0], s.tokens[1], die, [&](int lo, int hi) {
          return std::uniform_int_distribution<int>(lo, hi - 1)(gen);
        });
        ASSERT_TRUE(movable[static_cast<std::size_t>(token - 1)]) << "the computer's choice";
        const MoveResult r = ApplyMove(seats, seat, token, die);
        ASSERT_TRUE(r.walk.valid);
        for (const Seat& x : seats) {
          ASSERT_EQ(x.score, Worth(x));
          for (int l : x.tokens) {
            ASSERT_GE(l, 0);
            ASSERT_LE(l, kHome);
            ASSERT_FALSE(JumpAt(l).has_value()) << "a token rests on an entry cell";
          }
        }
        if (r.finished) break;
        keeps = r.keepsTurn;
      }
      if (!keeps) seat = BoardTurn::NextSeat(seat, n, {});
    }
  }
}

TEST(SnakeAndLadderRules, ComputerChoosesByItsRulesInOrder) {
  struct Case {
    const char* rule;
    int t1, t2, die, token;
  };
  const Case cases[] = {
      {"1: only token 2 can move", 46, 10, 5, 2},
      {"2: token 1 lands home", 44, 30, 5, 1},
      {"2: home before a ladder of token 2", 45, 1, 4, 1},
      {"2: neither can move", 47, 48, 6, 1},
      {"3: only token 1 can move", 10, 46, 5, 1},
      {"4: token 2 lands home", 10, 45, 4, 2},
      {"4: home before a ladder of token 1", 1, 45, 4, 2},
      {"5: token 1 to a ladder foot", 0, 10, 5, 1},
      {"5: before a snake of token 2", 8, 12, 5, 1},
      {"6: token 2 to a ladder foot", 10, 8, 5, 2},
      {"7: token 1 would land on a snake head", 12, 20, 5, 2},
      {"7: both on snake heads", 12, 32, 5, 2},
      {"8: token 2 on a snake head", 20, 12, 5, 1},
  };
  const BoardTurn::RandomRange never = [](int, int) -> int {
    ADD_FAILURE() << "the draw is for the last rule only";
    return 1;
  };
  for (const Case& c : cases) EXPECT_EQ(ComputerToken(c.t1, c.t2, c.die, never), c.token) << c.rule;
  // The last rule draws 1 or 2 from [1, 3).
  for (int drawn : {1, 2}) {
    int low = 0;
    int high = 0;
    const int got = ComputerToken(20, 21, 3, [&](int lo, int hi) {
      low = lo;
      high = hi;
      return drawn;
    });
    EXPECT_EQ(got, drawn);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 3);
  }
}
