/*
 * Checks how Random turns draws between 0 and 1 into integers and floats. Most tests replay chosen
 * draws through a SequenceRandom, which makes each result exact. The last one seeds the default
 * source and looks at repeatability and bounds. The source is global, so the fixture restores the
 * default after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/Random.h"

namespace {

using engine::Random;
using engine::SequenceRandom;

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { Random::SetSource(nullptr); }
  // Replaces the source, so a new call starts again from the first of its values.
  void Replay(std::vector<double> values) {
    Random::SetSource(std::make_shared<SequenceRandom>(std::move(values)));
  }
};

TEST_F(RandomTest, IntegerRangeExcludesTheUpperBound) {
  struct Case {
    int lo, hi;
    double draw;
    int expected;
  };
  // The result is lo plus the whole part of draw times (hi - lo): for 3..7 a draw of 0.5 gives 3 +
  // 2 = 5, and for -2..0 a draw of 0.75 gives -2 + 1 = -1. Draws outside 0..1 and NaN are brought
  // back into the range.
  const Case cases[] = {
      {3, 7, 0.0, 3},
      {3, 7, 0.5, 5},
      {3, 7, 0.9999999999, 6},
      {3, 7, 1.0, 6},   // a source that strays to 1 still stays below the bound
      {3, 7, -0.5, 3},  // and one that strays below 0 stays at the bottom
      {3, 7, std::nan(""), 3},
      {-2, 0, 0.75, -1},
      {0, 1, 0.9, 0},
      {INT_MIN, INT_MAX, 0.9999999999, INT_MAX - 1},  // span wider than int
      {INT_MIN, INT_MAX, 0.0, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " @" << c.draw);
    Replay({c.draw});
    EXPECT_EQ(Random::Range(c.lo, c.hi), c.expected);
  }
}

TEST_F(RandomTest, EmptyOrReversedIntegerRangeGivesItsMinimum) {
  // A high draw, so that getting the minimum cannot be put down to a draw near 0.
  Replay({0.9});
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST_F(RandomTest, FloatRangeIncludesBothBounds) {
  Replay({0.0, 1.0, 0.5, 0.25});
  EXPECT_EQ(Random::Range(2.0f, 4.0f), 2.0f);
  EXPECT_EQ(Random::Range(2.0f, 4.0f), 4.0f);
  EXPECT_EQ(Random::Range(-1.0f, 1.0f), 0.0f);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
  // A reversed range still lands between its ends.
  float v = Random::Range(1.0f, -1.0f);
  // The draw is 0.25, the last in the list: 1 + 0.25 * (-1 - 1) = 0.5.
  EXPECT_EQ(v, 0.5f);
}

TEST_F(RandomTest, SequenceRepeatsItsLastValue) {
  SequenceRandom seq({0.1, 0.2});
  EXPECT_EQ(seq.Next01(), 0.1);
  EXPECT_EQ(seq.Next01(), 0.2);
  EXPECT_EQ(seq.Next01(), 0.2);
  // With no values at all there is no last one to repeat, and the sequence gives 0.
  SequenceRandom empty({});
  EXPECT_EQ(empty.Next01(), 0.0);
}

TEST_F(RandomTest, DefaultSourceIsReproducibleWhenSeededAndInRange) {
  // The fixed seed also keeps the face counts below the same from run to run.
  Random::Seed(1234);
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) first.push_back(Random::Range(0, 6));
  Random::Seed(1234);
  std::vector<int> second;
  for (int i = 0; i < 200; ++i) second.push_back(Random::Range(0, 6));
  EXPECT_EQ(first, second);

  std::vector<int> seen(6, 0);
  for (int v : first) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    ++seen[static_cast<std::size_t>(v)];
  }
  for (int count : seen) EXPECT_GT(count, 0);  // all six faces of a die show up in 200 rolls
  for (int i = 0; i < 1000; ++i) {
    double x = Random::Value();
    ASSERT_GE(x, 0.0);
    // Value leaves out 1, unlike the float Range, which can return its upper bound.
    ASSERT_LT(x, 1.0);
  }
}

}  // namespace
