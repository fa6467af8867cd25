// The turn pieces shared by the dice-and-token games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Coman/BoardGame/BoardTurn.h"

using namespace BoardTurn;

TEST(BoardTurn, DieIsDrawnFromOneToSixAndClampedIfTheSourceMisbehaves) {
  int low = 0, high = 0;
  EXPECT_EQ(RollDie([&](int lo, int hi) {
              low = lo;
              high = hi;
              return 4;
            }),
            4);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 7);
  EXPECT_EQ(RollDie([](int, int) { return 9; }), 6);
  EXPECT_EQ(RollDie([](int, int) { return -3; }), 1);
}

TEST(BoardTurn, KeepingAndHandingOverTheTurn) {
  EXPECT_TRUE(KeepsTurn(0, false));
  EXPECT_TRUE(KeepsTurn(6, false));
  EXPECT_TRUE(KeepsTurn(3, true));
  EXPECT_FALSE(KeepsTurn(5, false));

  EXPECT_EQ(NextSeat(1, 2, {}), 2);
  EXPECT_EQ(NextSeat(2, 2, {}), 1);
  std::vector<SeatOut> none(4);
  EXPECT_EQ(NextSeat(1, 4, none), 2);
  EXPECT_EQ(NextSeat(4, 4, none), 1);
  std::vector<SeatOut> someOut(4);
  someOut[1].left = true;      // seat 2
  someOut[2].finished = true;  // seat 3
  EXPECT_EQ(NextSeat(1, 4, someOut), 4);
  std::vector<SeatOut> allOut(4, SeatOut{true, false});
  EXPECT_EQ(NextSeat(3, 4, allOut), 1);
  // Only the seat itself is left in: it gets the turn back.
  std::vector<SeatOut> alone(4, SeatOut{true, false});
  alone[2].left = false;
  EXPECT_EQ(NextSeat(3, 4, alone), 3);
}

TEST(BoardTurn, ComputerTakesTheFirstMovableToken) {
  EXPECT_EQ(FirstMovable({false, false, false, true}), 4);
  EXPECT_EQ(FirstMovable({false, true, true, false}), 2);
  EXPECT_EQ(FirstMovable({false, false, false, false}), 1);
  EXPECT_FALSE(AnyMovable({false, false}));
  EXPECT_TRUE(AnyMovable({false, true}));
}

TEST(BoardTurn, TokenChoiceCountsOnceAfterTheRollIsTested) {
  RollGate gate;
  EXPECT_FALSE(gate.TakeChoice());  // nothing rolled yet
  gate.Rolled();
  EXPECT_FALSE(gate.TakeChoice());  // the animation and test have not run
  gate.Tested();
  EXPECT_TRUE(gate.Open());
  EXPECT_TRUE(gate.TakeChoice());
  EXPECT_FALSE(gate.TakeChoice());  // a second tap for the same roll
  gate.Rolled();
  gate.Tested();
  gate.Close();  // e.g. the turn passed
  EXPECT_FALSE(gate.TakeChoice());
}

TEST(BoardTurn, SeatRotationPutsTheLocalUserFirstForEverySeat) {
  const std::vector<std::string> wire{"a", "b", "c", "d"};
  const std::vector<std::vector<std::string>> expected{
      {"a", "b", "c", "d"}, {"b", "c", "d", "a"}, {"c", "d", "a", "b"}, {"d", "a", "b", "c"}};
  for (int me = 1; me <= 4; ++me) {
    const std::vector<std::string> live = ToLiveOrder(wire, me);
    EXPECT_EQ(live, expected[static_cast<std::size_t>(me - 1)]) << "seat " << me;
    EXPECT_EQ(ToWireOrder(live, me), wire);
    for (int w = 1; w <= 4; ++w) {
      const int l = LiveSeatOf(w, me, 4);
      EXPECT_EQ(live[static_cast<std::size_t>(l - 1)], wire[static_cast<std::size_t>(w - 1)]);
      EXPECT_EQ(WireSeatOf(l, me, 4), w);
    }
  }
  // Two seats: the swap; an unknown seat moves nothing.
  EXPECT_EQ(ToLiveOrder(std::vector<int>{1, 2}, 2), (std::vector<int>{2, 1}));
  EXPECT_EQ(ToLiveOrder(std::vector<int>{1, 2}, 0), (std::vector<int>{1, 2}));
  EXPECT_EQ(LiveSeatOf(1, 2, 2), 2);
  EXPECT_EQ(LiveSeatOf(7, 2, 2), 7);
}
