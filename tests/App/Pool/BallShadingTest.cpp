// The ball pictures: what is painted where on a ball, and that the picture turns with the ball.
#include <gtest/gtest.h>

#include <cmath>

#include "Pool/BallShading.h"

using engine::Color;
using engine::Picture;
using engine::Quat;
using engine::Vec3;

namespace {

bool Dark(Color c) {
  return c.r < 0.2f && c.g < 0.2f && c.b < 0.2f;
}

TEST(PoolBallPaint, GroupColourStripeBandAndNumberSpots) {
  const Color red = PoolLook::BallColor(3);
  EXPECT_EQ(PoolLook::BallColor(11), red);  // the stripe of the same colour
  EXPECT_EQ(PoolLook::PaintAt(3, {1, 0, 0}), red);
  EXPECT_EQ(PoolLook::PaintAt(3, Vec3{0.7f, 0.7f, 0}.Normalized()), red);  // a solid up to its spot
  EXPECT_EQ(PoolLook::PaintAt(11, {1, 0, 0}), red);
  EXPECT_NE(PoolLook::PaintAt(11, Vec3{0.7f, 0.7f, 0}.Normalized()), red);  // white beside the band
  // The middle cell of the 3 is inked, on both spots; the spot around the digits is white.
  EXPECT_TRUE(Dark(PoolLook::PaintAt(3, {0, 1, 0})));
  EXPECT_TRUE(Dark(PoolLook::PaintAt(3, {0, -1, 0})));
  const Vec3 spotRim = Vec3{0.55f, 1, 0}.Normalized();
  EXPECT_FALSE(Dark(PoolLook::PaintAt(3, spotRim)));
  EXPECT_NE(PoolLook::PaintAt(3, spotRim), red);
  // The cue ball is white all over; the 8 is black off its spots.
  EXPECT_EQ(PoolLook::PaintAt(0, {0, 1, 0}), PoolLook::PaintAt(0, {1, 0, 0}));
  EXPECT_TRUE(Dark(PoolLook::PaintAt(8, {0, 0, 1})));
}

TEST(PoolBallPaint, TwoDigitNumbersShowBothDigits) {
  // 10: the left digit's middle column is inked top to bottom, the right digit "0" is hollow.
  const float cell = 0.105f;
  auto at = [](float u, float v) {
    const float y = std::sqrt(1 - u * u - v * v);
    return PoolLook::PaintAt(10, {u, y, -v});
  };
  EXPECT_TRUE(Dark(at(-2.0f * cell, 0)));   // the 1's stem
  EXPECT_FALSE(Dark(at(2.0f * cell, 0)));   // the 0's hollow middle
  EXPECT_TRUE(Dark(at(1.0f * cell, 0)));    // the 0's left side
  EXPECT_FALSE(Dark(at(-0.0f * cell, 0)));  // the gap
}

Color CentreOf(const Picture& p) {
  const auto px = p.At(p.width / 2, p.height / 2);
  return {px.r / 255.0f, px.g / 255.0f, px.b / 255.0f, px.a / 255.0f};
}

TEST(PoolBallShade, ThePictureTurnsWithTheBall) {
  // Turned so that its paint stands as on an unturned frame: the spot faces the viewer.
  const Quat spotUp = PoolLook::PaintFrame(8).Inverse();
  Picture up, turned, rolledBack;
  PoolLook::ShadeBall(up, 32, 8, spotUp);
  PoolLook::ShadeBall(turned, 32, 8, Quat::AngleAxis(90, {1, 0, 0}) * spotUp);
  PoolLook::ShadeBall(rolledBack, 32, 8, Quat::AngleAxis(360, {1, 0, 0}) * spotUp);
  ASSERT_EQ(up.width, 32);
  ASSERT_EQ(up.rgba.size(), 32u * 32u * 4u);
  // Unturned, the white spot with the 8 faces the viewer: bright round the middle.
  const auto spotSide = up.At(16 + 5, 16);
  EXPECT_GT(spotSide.r, 150);
  // A quarter turn brings the black side up.
  const auto blackSide = turned.At(16 + 5, 16);
  EXPECT_LT(blackSide.r, 60);
  EXPECT_EQ(up.rgba, rolledBack.rgba);
  EXPECT_TRUE(CentreOf(turned).a > 0.99f);
  EXPECT_EQ(up.At(0, 0).a, 0);  // outside the disc
}

TEST(PoolBallShade, AlphaFadesTheWholeBall) {
  Picture half;
  PoolLook::ShadeBall(half, 16, 5, PoolLook::PaintFrame(5).Inverse(), 0.5f);
  EXPECT_NEAR(half.At(8, 8).a, 128, 1);
}

}  // namespace
