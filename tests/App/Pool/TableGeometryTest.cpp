// The table's arithmetic: rack spots, respot rings and search, the contact sweep and the
// break's speed share.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Pool/TableGeometry.h"

using engine::Vec3;
namespace tg = table_geometry;

namespace {

constexpr float R = tg::kBallRadius;

float Distance(Vec3 a, Vec3 b) {
  return (a - b).Length();
}

TEST(TableGeometryTest, RackSpotsFormATriangleOfTouchingBallsAroundTheEight) {
  const Vec3 eight{0.635f, 0.028575f, 0.1f};
  std::vector<Vec3> spots;
  for (int i = 0; i < 14; ++i) spots.push_back(tg::RackSpot(eight, R, i));
  spots.push_back(eight);
  int touching = 0;
  for (std::size_t i = 0; i < spots.size(); ++i) {
    EXPECT_FLOAT_EQ(spots[i].y, eight.y);
    for (std::size_t j = i + 1; j < spots.size(); ++j) {
      const float d = Distance(spots[i], spots[j]);
      EXPECT_GT(d, 2 * R) << i << " and " << j << " overlap";
      if (d < 2 * R + 0.0003f) ++touching;
    }
  }
  // A fifteen-ball triangle has 30 touching neighbour pairs.
  EXPECT_EQ(touching, 30);
  // The apex faces the head string (-x), where the break comes from; the base of five lies
  // beyond the eight.
  EXPECT_LT(spots[0].x, eight.x);
  EXPECT_FLOAT_EQ(spots[0].z, eight.z);
  for (int i : {4, 7, 10, 12, 13}) EXPECT_GT(spots[static_cast<std::size_t>(i)].x, eight.x);
}

TEST(TableGeometryTest, RingCandidatesUseWholeDegreeSteps) {
  struct Case {
    int ring;
    int count;
    int stepDegrees;
  };
  for (const Case& c :
       {Case{1, 4, 90}, Case{2, 8, 45}, Case{3, 12, 30}, Case{4, 16, 22}, Case{7, 28, 12}}) {
    SCOPED_TRACE(c.ring);
    const Vec3 pos{1, 2, 3};
    const auto points = tg::RingCandidates(pos, 1.0f, c.ring);
    ASSERT_EQ(static_cast<int>(points.size()), c.count);
    for (int i = 0; i < c.count; ++i) {
      const Vec3 off = points[static_cast<std::size_t>(i)] - pos;
      EXPECT_FLOAT_EQ(off.y, 0);
      EXPECT_NEAR(off.Length(), static_cast<float>(c.ring) / 3.0f, 1e-5f);
      // Angle from +z towards +x.
      double deg = std::atan2(off.x, off.z) * 180.0 / 3.14159265358979;
      if (deg < -1e-3) deg += 360;
      EXPECT_NEAR(deg, i * c.stepDegrees, 1e-3);
    }
  }
  // Ring 1 straight ahead first; ring 4's last point sits at 330 degrees.
  const auto ring1 = tg::RingCandidates({}, 1.0f, 1);
  EXPECT_NEAR(ring1[0].z, 1.0f / 3, 1e-6f);
  EXPECT_NEAR(ring1[1].x, 1.0f / 3, 1e-6f);
  const auto last = tg::RingCandidates({}, 1.0f, 4).back();
  EXPECT_NEAR(last.x, -4.0f / 3 * 0.5f, 1e-5f);
  EXPECT_TRUE(tg::RingCandidates({}, 1.0f, 0).empty());
}

// Balls standing on the bed; a point is free when a ball fits there without overlapping any.
struct Balls {
  std::vector<Vec3> at;
  int tests = 0;
  bool Free(Vec3 p) {
    ++tests;
    for (const Vec3& b : at)
      if (Distance(b, p) < 2 * R) return false;
    return true;
  }
  std::function<bool(Vec3)> Checker() {
    return [this](Vec3 p) { return Free(p); };
  }
};

const tg::BedArea kBed{};  // centred at the origin

TEST(TableGeometryTest, AFreeSpotOnTheBedIsKeptAndATakenOneMovesToTheFirstFreeRingPoint) {
  Balls balls{{{0, R, 0}}};
  const Vec3 elsewhere{0.5f, R, 0.2f};
  EXPECT_EQ(tg::FindRespot(elsewhere, {}, kBed, 40, balls.Checker()), elsewhere);

  const Vec3 taken{0.01f, R, 0};
  auto spot = tg::FindRespot(taken, {}, kBed, 40, balls.Checker());
  ASSERT_TRUE(spot.has_value());
  EXPECT_TRUE(balls.Free(*spot));
  // The nearest ring whose point clears the ball: ring k with k R/3 pushing past 2R - 0.01.
  EXPECT_LE(Distance(*spot, taken), 2 * R + R / 3);
  EXPECT_NEAR(spot->y, R, 1e-7f);
}

TEST(TableGeometryTest, RespotNearARailStaysOnTheBed) {
  // A ball against the right-hand long rail, and a ball to respot just inside it: the
  // search's first points straight ahead (+z) leave the bed and are passed over.
  const float edge = kBed.width / 2 - R;
  Balls balls{{{0.3f, R, edge}}};
  const Vec3 pos{0.3f, R, edge - 0.005f};
  auto spot = tg::FindRespot(pos, {}, kBed, 60, balls.Checker());
  ASSERT_TRUE(spot.has_value());
  EXPECT_TRUE(kBed.Contains(*spot));
  EXPECT_TRUE(balls.Free(*spot));

  // A requested spot off the bed is never kept, even when nothing stands there.
  const Vec3 off{0, R, kBed.width};
  spot = tg::FindRespot(off, {-0.635f, R, 0}, kBed, 60, Balls{}.Checker());
  ASSERT_TRUE(spot.has_value());
  EXPECT_TRUE(kBed.Contains(*spot));
}

TEST(TableGeometryTest, RespotInACrowdFindsTheNearestGap) {
  // A tight block of balls around the point: the spot found is free and no nearer ring had
  // a free point.
  Balls balls;
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j)
      balls.at.push_back({static_cast<float>(i) * (2 * R + 0.0002f), R,
                          static_cast<float>(j) * (2 * R + 0.0002f)});
  const Vec3 pos{0.001f, R, 0.001f};
  auto spot = tg::FindRespot(pos, {}, kBed, 80, balls.Checker());
  ASSERT_TRUE(spot.has_value());
  EXPECT_TRUE(balls.Free(*spot));
  const float found = Distance(*spot, pos);
  for (int k = 1; static_cast<float>(k) * R / 3 < found - 1e-6f; ++k)
    for (const Vec3& c : tg::RingCandidates(pos, R, k)) EXPECT_FALSE(balls.Free(c)) << k;
}

TEST(TableGeometryTest, RespotFallsBackToTheDefaultSpotThenAroundIt) {
  // Rings limited to 3 around a point inside a crowd find nothing.
  Balls crowd;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j)
      crowd.at.push_back({0.6f + static_cast<float>(i) * 2 * R, R, static_cast<float>(j) * 2 * R});
  const Vec3 pos{0.6f, R, 0};
  const Vec3 headSpot{-0.635f, R, 0};
  EXPECT_EQ(tg::FindRespot(pos, headSpot, kBed, 3, crowd.Checker()), headSpot);

  // With the default spot taken too, the nearest free point around it, however far out.
  crowd.at.push_back(headSpot);
  auto spot = tg::FindRespot(pos, headSpot, kBed, 3, crowd.Checker());
  ASSERT_TRUE(spot.has_value());
  EXPECT_GE(Distance(*spot, headSpot), 2 * R);
  EXPECT_LE(Distance(*spot, headSpot), 2 * R + R / 3 + 1e-6f);
  EXPECT_TRUE(crowd.Free(*spot));

  // The ring limit bounds the search around the point asked for: room on ring 5 only is not
  // found with a limit of 4.
  const Vec3 ring5 = tg::RingCandidates(pos, R, 5)[0];
  auto onlyRing5 = [&](Vec3 p) { return p == ring5 || p == headSpot; };
  EXPECT_EQ(tg::FindRespot(pos, headSpot, kBed, 4, onlyRing5), headSpot);
  EXPECT_EQ(tg::FindRespot(pos, headSpot, kBed, 5, onlyRing5), ring5);

  // With no room anywhere the search gives up.
  auto full = [](Vec3) { return false; };
  EXPECT_FALSE(tg::FindRespot(pos, headSpot, kBed, 5, full).has_value());
}

TEST(TableGeometryTest, TheSweepCountsABallMovingIntoTheOther) {
  const Vec3 a{0, R, 0};
  const Vec3 touching{2 * R, R, 0};
  struct Case {
    const char* what;
    Vec3 velocity;
    Vec3 other;
    bool meets;
  };
  const Case cases[] = {
      {"head on", {1, 0, 0}, touching, true},
      {"moving away", {-1, 0, 0}, touching, false},
      {"at rest", {0, 0, 0}, touching, false},
      {"a thin cut", {std::cos(1.4f), 0, std::sin(1.4f)}, touching, true},
      {"sideways past it", {0, 0, 1}, touching, false},
      {"within five radii", {1, 0, 0}, {7 * R, R, 0}, true},
      {"beyond five radii", {1, 0, 0}, {7.2f * R, R, 0}, false},
      {"a miss", {1, 0, 0}, {4 * R, R, 2.1f * R}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tg::SweepMeets(a, c.velocity, c.other, R, 5 * R), c.meets) << c.what;
}

TEST(TableGeometryTest, TheBreakSplitKeepsDirectionsAndSharesTheBoostedSpeed) {
  const Vec3 cue{1, 0, 0};
  const Vec3 object{0, 0, -3};
  const auto split = tg::SplitBreak(cue, object, 0.1f);
  const float s = 1.1f * 4;
  EXPECT_NEAR(split.cue.x, 0.15f * s, 1e-5f);
  EXPECT_NEAR(split.object.z, -0.85f * s, 1e-5f);
  EXPECT_FLOAT_EQ(split.cue.z, 0);
  EXPECT_FLOAT_EQ(split.object.x, 0);
  // A ball at rest keeps resting: its direction is the zero vector.
  const auto still = tg::SplitBreak({}, {0, 0, 2}, 0);
  EXPECT_EQ(still.cue, Vec3{});
  EXPECT_NEAR(still.object.z, 0.85f * 2, 1e-6f);
  EXPECT_EQ(tg::DirectionOf({1e-6f, 0, 0}), Vec3{});
}

}  // namespace
