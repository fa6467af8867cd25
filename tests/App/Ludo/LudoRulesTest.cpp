// The Ludo rules on plain seats: geometry, walks, sharing, captures, scores and the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "Ludo/LudoRules.h"

using namespace LudoRules;

namespace {

std::vector<Seat> Seats(int n) {
  return std::vector<Seat>(static_cast<std::size_t>(n));
}

int Expected(const Seat& s) {
  int sum = 0;
  for (int l : s.tokens) sum += TokenValue(l);
  return sum;
}

// Neighbouring cells, a diagonal step included (the track turns the inner corners so).
bool Neighbours(Cell a, Cell b) {
  return std::max(std::abs(a.col - b.col), std::abs(a.row - b.row)) == 1;
}

}  // namespace

TEST(LudoRules, TrackIsOneLoopOfNeighbouringCellsWithHomeColumnsIntoTheCentre) {
  std::set<std::pair<int, int>> cells;
  for (int g = 1; g <= kTrackSquares; ++g) {
    const Cell a = TrackCell(g);
    const Cell b = TrackCell(g % kTrackSquares + 1);
    EXPECT_TRUE(Neighbours(a, b)) << "square " << g;
    cells.insert({a.col, a.row});
  }
  EXPECT_EQ(cells.size(), 52u);
  for (int corner = 1; corner <= 4; ++corner) {
    for (int p = 0; p + 1 < kPathPoints; ++p) {
      const Cell a = PathCell(corner, p);
      const Cell b = PathCell(corner, p + 1);
      EXPECT_TRUE(Neighbours(a, b)) << "corner " << corner << " point " << p;
    }
    // The home column and home never lie on the shared track.
    for (int p = kLastTrack; p < kPathPoints; ++p) {
      const Cell c = PathCell(corner, p);
      EXPECT_EQ(cells.count({c.col, c.row}), 0u) << "corner " << corner << " point " << p;
    }
  }
}

TEST(LudoRules, EverySeatOfFourWalksFromBaseToHomeOverItsOwnFiftyOneSquares) {
  const int starts[4] = {1, 14, 27, 40};
  for (int seat = 1; seat <= 4; ++seat) {
    const int corner = CornerOfSeat(seat, 4);
    EXPECT_EQ(corner, seat);
    std::vector<Seat> seats = Seats(4);
    MoveResult out = ApplyMove(seats, seat, 1, 6);
    ASSERT_TRUE(out.walk.leavesBase);
    EXPECT_EQ(GlobalIndex(seat, 4, 1), starts[seat - 1]);
    EXPECT_EQ(seats[static_cast<std::size_t>(seat - 1)].score, 0);
    std::set<int> visited{GlobalIndex(seat, 4, 1)};
    // Ones all the way, so every location is stood on; the points follow the path cells.
    for (int loc = 1; loc < kHome; ++loc) {
      out = ApplyMove(seats, seat, 1, 1);
      ASSERT_TRUE(out.walk.valid) << "seat " << seat << " from " << loc;
      ASSERT_EQ(out.walk.points, std::vector<int>{loc});
      const int g = GlobalIndex(seat, 4, loc + 1);
      if (loc + 1 <= kLastTrack) {
        const Cell c = PathCell(corner, loc);
        const Cell t = TrackCell(g);
        EXPECT_TRUE(c.col == t.col && c.row == t.row) << "seat " << seat << " location " << loc;
        visited.insert(g);
      } else {
        EXPECT_EQ(g, 1000 * seat + loc + 1);
      }
    }
    const Seat& s = seats[static_cast<std::size_t>(seat - 1)];
    EXPECT_EQ(s.tokens[0], kHome);
    EXPECT_EQ(s.score, 56 + kHomeBonus);
    EXPECT_EQ(visited.size(), 51u);
    // The square just before the start is never stood on.
    EXPECT_EQ(visited.count((starts[seat - 1] + 50) % 52 + 1), 0u);
  }
}

TEST(LudoRules, TwoPlayerSecondSeatIsDrawnOppositeAndStartsOnTwentySeven) {
  EXPECT_EQ(CornerOfSeat(2, 2), 3);
  EXPECT_EQ(GlobalIndex(2, 2, 1), 27);
  EXPECT_EQ(GlobalIndex(2, 2, 26), 52);
  EXPECT_EQ(GlobalIndex(2, 2, 27), 1);
  EXPECT_EQ(GlobalIndex(2, 2, 52), 2052);
  EXPECT_EQ(GlobalIndex(2, 4, 1), 14);
  EXPECT_EQ(GlobalIndex(2, 4, 40), 1);
  EXPECT_EQ(GlobalIndex(4, 4, 14), 1);
  EXPECT_EQ(GlobalIndex(3, 4, 0), 0);
}

TEST(LudoRules, WhoMayMoveTable) {
  struct Case {
    int location, die;
    bool may;
  } cases[] = {
      {0, 6, true},   {0, 5, false},  {0, 1, false},  {1, 5, true},   {51, 6, true},
      {52, 6, false}, {56, 1, true},  {56, 2, false}, {57, 1, false}, {10, 0, false},
      {10, 7, false}, {-1, 6, false}, {58, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanMove(c.location, c.die), c.may) << c.location << " by " << c.die;
  }
  EXPECT_EQ(MovableTokens({0, 20, 53, 0}, 6), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(MovableTokens({0, 20, 53, 0}, 4), (std::vector<bool>{false, true, true, false}));
  // A short list: the missing tokens cannot move.
  EXPECT_EQ(MovableTokens({5}, 2), (std::vector<bool>{true, false, false, false}));
}

TEST(LudoRules, WalkPlans) {
  // Leaving the base uses the whole six and scores nothing; the start square is safe.
  WalkPlan p = PlanWalk(0, 6);
  EXPECT_TRUE(p.valid && p.leavesBase && p.endsOnSafe);
  EXPECT_EQ(p.to, 1);
  EXPECT_EQ(p.points, std::vector<int>{0});
  // No six: nothing moves (the no-roll opening comes here with 0).
  p = PlanWalk(0, 3);
  EXPECT_TRUE(p.valid);
  EXPECT_TRUE(p.points.empty());
  EXPECT_EQ(p.to, 0);
  // 51 by six walks through the home column to home.
  p = PlanWalk(51, 6);
  EXPECT_EQ(p.points, (std::vector<int>{51, 52, 53, 54, 55, 56}));
  EXPECT_TRUE(p.reachesHome);
  // Ending on square 9 of the own path is safe.
  EXPECT_TRUE(PlanWalk(5, 4).endsOnSafe);
  EXPECT_FALSE(PlanWalk(5, 3).endsOnSafe);
  // Past home, out of range, or a die outside 0..6: nothing moves.
  for (auto [loc, die] : {std::pair{55, 3}, {57, 1}, {-1, 6}, {58, 0}, {10, 7}, {10, -1}}) {
    p = PlanWalk(loc, die);
    EXPECT_FALSE(p.valid) << loc << " by " << die;
    EXPECT_TRUE(p.points.empty());
    EXPECT_EQ(p.to, loc);
  }
}

TEST(LudoRules, SharingAndCaptureSquares) {
  // Slots: seat 1 = 0..3, seat 2 = 4..7 (two players).
  struct Case {
    const char* what;
    std::vector<int> globals;
    std::vector<int> captureSquares;
    std::vector<int> groupSizes;
  } cases[] = {
      {"two seats on a plain square", {5, 0, 0, 0, 5, 0, 0, 0}, {5, 5}, {2}},
      {"two seats on a safe square", {9, 0, 0, 0, 9, 0, 0, 0}, {}, {2}},
      {"one seat twice", {5, 5, 0, 0, 0, 0, 0, 0}, {}, {2}},
      {"three tokens", {5, 0, 0, 0, 5, 5, 0, 0}, {}, {3}},
      {"home columns of two seats", {1053, 0, 0, 0, 2053, 0, 0, 0}, {}, {}},
      {"bases never share", {0, 0, 0, 0, 0, 0, 0, 0}, {}, {}},
      {"two squares", {5, 7, 0, 0, 5, 7, 7, 0}, {5, 5}, {2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptureSquares(c.globals), c.captureSquares) << c.what;
    std::vector<int> sizes;
    for (const Group& g : SharedSquares(c.globals)) sizes.push_back(int(g.slots.size()));
    EXPECT_EQ(sizes, c.groupSizes) << c.what;
  }
  EXPECT_FLOAT_EQ(GroupScale(1), 1.0f);
  EXPECT_FLOAT_EQ(GroupScale(2), 0.8f);
  EXPECT_FLOAT_EQ(GroupScale(4), 0.7f);
  EXPECT_FLOAT_EQ(GroupScale(6), 0.6f);
  EXPECT_FLOAT_EQ(GroupScale(9), 0.5f);
  EXPECT_FLOAT_EQ(GroupScale(12), 0.4f);
  EXPECT_FLOAT_EQ(GroupOffset(2, 1, 30, 27).dx, -30);
  EXPECT_FLOAT_EQ(GroupOffset(2, 1, 30, 27).dy, 1);
  EXPECT_FLOAT_EQ(GroupOffset(3, 2, 30, 27).dx, 1);
  EXPECT_FLOAT_EQ(GroupOffset(5, 3, 30, 27).dx, 15);
  EXPECT_FLOAT_EQ(GroupOffset(8, 7, 30, 27).dy, 1);
}

TEST(LudoRules, CaptureSendsTheTokenBackAndTakesItsPoints) {
  // Two players: seat 2 (corner 3) has a token on its location 12 = global 38; seat 1 lands on
  // its own location 38 with a four.
  std::vector<Seat> seats = Seats(2);
  seats[0].tokens = {34, 0, 0, 0};
  seats[0].score = seats[0].position = 33;
  seats[1].tokens = {12, 3, 0, 0};
  seats[1].score = seats[1].position = 11 + 2;
  MoveResult out = ApplyMove(seats, 1, 1, 4);
  ASSERT_TRUE(out.capture.has_value());
  EXPECT_EQ(out.capture->seat, 2);
  EXPECT_EQ(out.capture->token, 0);
  EXPECT_EQ(out.capture->location, 12);
  EXPECT_TRUE(out.keepsTurn);
  EXPECT_EQ(seats[1].tokens[0], 0);
  EXPECT_EQ(seats[1].score, 2);
  EXPECT_EQ(seats[1].position, 2);
  EXPECT_EQ(seats[0].score, 37);

  // On a safe square, or next to two tokens of one seat, nothing is captured.
  seats = Seats(2);
  seats[0].tokens = {31, 0, 0, 0};
  seats[1].tokens = {9, 0, 0, 0};  // global 35, safe
  out = ApplyMove(seats, 1, 1, 4);
  EXPECT_FALSE(out.capture.has_value());
  EXPECT_FALSE(out.keepsTurn);
  seats = Seats(2);
  seats[0].tokens = {34, 0, 0, 0};
  seats[1].tokens = {12, 12, 0, 0};
  EXPECT_FALSE(ApplyMove(seats, 1, 1, 4).capture.has_value());
  EXPECT_EQ(seats[1].tokens[0], 12);
  // Four players: a capture is found on any other seat.
  seats = Seats(4);
  seats[3].tokens = {0, 0, 10, 0};  // seat 4 location 10 = global 49
  seats[0].tokens = {45, 0, 0, 0};
  out = ApplyMove(seats, 1, 1, 4);
  ASSERT_TRUE(out.capture.has_value());
  EXPECT_EQ(out.capture->seat, 4);
  EXPECT_EQ(out.capture->token, 2);
}

TEST(LudoRules, ScoresAndPositionsKeepTheirInvariantOverWholeGames) {
  for (int players : {2, 4}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      std::mt19937 rng(seed);
      std::vector<Seat> seats = Seats(players);
      int seat = 1;
      bool finished = false;
      for (int turn = 0; turn < 5000 && !finished; ++turn) {
        const int die = int(rng() % 6) + 1;
        const Seat& s = seats[static_cast<std::size_t>(seat - 1)];
        std::vector<int> locs(s.tokens.begin(), s.tokens.end());
        const std::vector<bool> movable = MovableTokens(locs, die);
        int token = 0;
        for (int t = 0; t < kTokens; ++t) {
          if (movable[static_cast<std::size_t>(t)] && rng() % 2 == 0) token = t + 1;
        }
        for (int t = 0; t < kTokens && token == 0; ++t) {
          if (movable[static_cast<std::size_t>(t)]) token = t + 1;
        }
        bool keep = false;
        if (token != 0) {
          const MoveResult out = ApplyMove(seats, seat, token, die);
          ASSERT_TRUE(out.walk.valid);
          finished = out.finished;
          keep = out.keepsTurn;
        }
        for (const Seat& x : seats) {
          ASSERT_EQ(x.score, Expected(x)) << "seed " << seed;
          ASSERT_EQ(x.position, x.score + (x.finished ? 4000 : 0)) << "seed " << seed;
        }
        if (!keep) seat = seat % players + 1;
      }
      ASSERT_TRUE(finished) << players << " players, seed " << seed;
      int done = 0;
      for (const Seat& x : seats) {
        if (x.finished) {
          ++done;
          EXPECT_EQ(x.score, kMaxScore);
        }
      }
      EXPECT_EQ(done, 1);
    }
  }
}

TEST(LudoRules, FinishBonusByOrder) {
  EXPECT_EQ(FinishBonus(0), 4000);
  EXPECT_EQ(FinishBonus(1), 3000);
  EXPECT_EQ(FinishBonus(3), 1000);
  EXPECT_EQ(FinishBonus(9), 1000);
  // The fourth token home ends the move: no capture check follows.
  std::vector<Seat> seats = Seats(2);
  seats[0].tokens = {57, 57, 57, 56};
  seats[0].score = seats[0].position = 3 * 81 + 55;
  const MoveResult out = ApplyMove(seats, 1, 4, 1);
  EXPECT_TRUE(out.finished);
  EXPECT_TRUE(seats[0].finished);
  EXPECT_EQ(seats[0].score, kMaxScore);
  EXPECT_EQ(seats[0].position, kMaxScore + 4000);
}
