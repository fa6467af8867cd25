// The aiming geometry on its own: turning, ball in hand, spin pad, elevation, guide lines and
// the strike impulse.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Pool/Aiming.h"
#include "Pool/ShotGate.h"

using engine::Vec2;
using engine::Vec3;
namespace aim = PoolAim;

namespace {

constexpr float R = 0.028575f;

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

float AngleBetween(Vec3 a, Vec3 b) {
  return std::acos(std::clamp(Vec3::Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f)) * 180.0f /
         3.14159265f;
}

TEST(PoolAimTurn, GrowsWithTheSquareOfThePointerSpeed) {
  const float frame = 1.0f / 60.0f;
  const float once = aim::TurnDegrees({10, 0}, true, true, frame);
  const float twice =
      aim::TurnDegrees({5, 0}, true, true, frame) + aim::TurnDegrees({5, 0}, true, true, frame);
  EXPECT_NEAR(once, 0.1667f, 0.0005f);
  EXPECT_NEAR(twice, 0.0833f, 0.0005f);
  EXPECT_EQ(aim::TurnDegrees({1e-6f, 0}, true, true, frame), 0.0f);
}

TEST(PoolAimTurn, SignFollowsTheDominantAxisAndWhereThePressWas) {
  struct Case {
    Vec2 delta;
    bool right, above;
    float sign;
  };
  const Case cases[] = {
      {{6, 2}, true, true, +1},     // horizontal, right of the ball: v = dx
      {{6, 2}, false, true, -1},    // horizontal, left of it: v = -dx
      {{-6, 2}, false, false, +1},  // leftwards from the left: positive
      {{2, 6}, true, true, -1},     // vertical, above: v = -dy
      {{2, 6}, true, false, +1},    // vertical, below: v = dy
      {{2, -6}, false, true, +1},   // downwards from above: positive
      {{6, 6}, false, true, -1},    // a tie counts as horizontal
  };
  for (const Case& c : cases) {
    const float t = aim::TurnDegrees(c.delta, c.right, c.above, 0.02f);
    EXPECT_NEAR(t, c.sign * 0.002f * 36.0f, 1e-5f)
        << c.delta.x << "," << c.delta.y << " right " << c.right << " above " << c.above;
  }
}

TEST(PoolAimTurn, ClockwiseOnTheScreenAndBack) {
  // Screen right is +x, screen up is -z: a quarter turn clockwise points at the screen's bottom.
  ExpectNear(aim::TurnClockwise({1, 0, 0}, 90), {0, 0, 1});
  ExpectNear(aim::TurnClockwise({0, 0, -1}, 90), {1, 0, 0});
  EXPECT_NEAR(aim::ClockwiseDegrees({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(aim::ClockwiseDegrees({1, 0, 0}, {0, 0, -1}), -90.0f, 1e-4f);
  const Vec3 from = aim::TurnClockwise({1, 0, 0}, 37);
  const Vec3 to{-0.3f, 0, 0.8f};
  ExpectNear(aim::TurnClockwise(from, aim::ClockwiseDegrees(from, to)), to.Normalized());
}

TEST(PoolAimBallInHand, KitchenBeforeTheBreakThenTheWholeBed) {
  const aim::BedMarkers m{{-1.24f, 0, -0.61f}, {1.24f, 0, 0.61f}, {-0.635f, 0, 0.61f}};
  ExpectNear(aim::ClampBallInHand({0.5f, R, 0}, m, true), {-0.635f, R, 0});
  ExpectNear(aim::ClampBallInHand({0.5f, R, 0}, m, false), {0.5f, R, 0});
  ExpectNear(aim::ClampBallInHand({2.0f, R, 0.9f}, m, false), {1.24f, R, 0.61f});
  ExpectNear(aim::ClampBallInHand({-2.0f, R, -0.9f}, m, true), {-1.24f, R, -0.61f});
  // The markers may lie either way round along z.
  const aim::BedMarkers flipped{{-1.24f, 0, 0.61f}, {1.24f, 0, -0.61f}, {-0.635f, 0, -0.61f}};
  ExpectNear(aim::ClampBallInHand({0, R, 0.3f}, flipped, false), {0, R, 0.3f});
  // A kitchen line left of the bed's edge: the left edge wins.
  const aim::BedMarkers crossed{{-1.24f, 0, -0.61f}, {1.24f, 0, 0.61f}, {-1.5f, 0, 0.61f}};
  EXPECT_FLOAT_EQ(aim::ClampBallInHand({0, R, 0}, crossed, true).x, -1.24f);
}

TEST(PoolAimSpinPad, SnapsNearTheAxesAndStaysOnThePad) {
  const float pad = 100, knob = 80, snap = 8;
  auto r = aim::ReadSpinPad({5, 50, 0}, pad, knob, snap);
  ExpectNear(r.strikePoint, {0, 50, 0});
  ExpectNear(r.knob, {0, 40, 0});
  EXPECT_FLOAT_EQ(r.spin.x, 0);
  EXPECT_FLOAT_EQ(r.spin.y, 0.5f);

  r = aim::ReadSpinPad({300, -400, 0}, pad, knob, snap);
  ExpectNear(r.strikePoint, {60, -80, 0}, 1e-3f);
  ExpectNear(r.knob, {48, -64, 0}, 1e-3f);
  EXPECT_NEAR(r.spin.Length(), 1.0f, 1e-5f);

  r = aim::ReadSpinPad({-7, 7.9f, 0}, pad, knob, snap);
  EXPECT_EQ(r.spin, Vec2(0, 0));

  const Vec2 off = aim::SpinOffset({1, -1}, R);
  EXPECT_FLOAT_EQ(off.x, R * 0.5f);
  EXPECT_FLOAT_EQ(off.y, -R * 0.5f);
}

TEST(PoolAimElevation, TenthOfADegreeAPixelWithinTheBar) {
  EXPECT_FLOAT_EQ(aim::NextElevation(0, {30, 40}), 5.0f);
  EXPECT_FLOAT_EQ(aim::NextElevation(10, {30, -40}), 5.0f);  // downwards lowers
  EXPECT_FLOAT_EQ(aim::NextElevation(2, {0, -100}), 0.0f);
  EXPECT_FLOAT_EQ(aim::NextElevation(40, {0, 100}), 45.0f);
  EXPECT_FLOAT_EQ(aim::NextElevation(20, {-50, 0}), 25.0f);  // sideways counts its length
}

TEST(PoolAimElevation, LabelShowsTheNearestWholeDegree) {
  const std::pair<float, const char*> cases[] = {{12.6f, "13"}, {12.4f, "12"}, {12.5f, "13"},
                                                 {0.0f, "0"},   {0.3f, "0"},   {45.0f, "45"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(aim::ElevationText(value), text) << value;
}

// The trajectory cast of a table whose only cushion is the plane x = 1.
std::optional<Vec3> WallAtXOne(Vec3 origin, Vec3 dir, float max) {
  if (dir.x <= 0) return std::nullopt;
  const float t = (1.0f - origin.x) / dir.x;
  if (t > max) return std::nullopt;
  return origin + dir * t;
}

TEST(PoolAimGuideLines, AgainstABall) {
  // An object ball at (0.5, R, 0.02): the cue ball from the origin along +x meets it off centre.
  const Vec3 pivot{0, R, 0};
  const Vec3 object{0.5f, R, 0.02f};
  const float along = std::sqrt(4 * R * R - 0.02f * 0.02f);
  const Vec3 ghost{0.5f - along, R, 0};
  const Vec3 normal = (ghost - object).Normalized();
  const Vec3 contact = object + normal * R;
  const auto a = aim::PictureAim(pivot, {contact, normal, 0}, R, 0.5f, WallAtXOne);
  ExpectNear(a.ghost, ghost);
  ExpectNear(a.aimStart, pivot);
  ExpectNear(a.aimEnd, ghost - Vec3{R, 0, 0});  // the near side of the ghost ball
  ExpectNear(a.trajectoryStart, contact);
  // The object ball leaves along the line of centres, for the full length (no cushion reached).
  ExpectNear(a.trajectoryEnd, contact + (object - ghost).Normalized() * 0.5f);
}

TEST(PoolAimGuideLines, AgainstARailTheAimIsReflected) {
  // Cushion face at z = 0.6 (normal -z); the aim comes in at 45 degrees.
  const Vec3 pivot{0, R, 0};
  const Vec3 contact{0.6f - R, R, 0.6f};
  const auto a = aim::PictureAim(pivot, {contact, {0, 0, -1}, aim::kRailLayer}, R, 0.3f,
                                 [](Vec3, Vec3, float) { return std::optional<Vec3>{}; });
  ExpectNear(a.ghost, {0.6f - R, R, 0.6f - R});
  const Vec3 out = (a.trajectoryEnd - a.trajectoryStart).Normalized();
  const Vec3 in = (contact - pivot).Normalized();
  EXPECT_NEAR(out.x, in.x, 1e-5f);
  EXPECT_NEAR(out.z, -in.z, 1e-5f);
  EXPECT_NEAR(out.y, -in.y, 1e-5f);
  ExpectNear(a.trajectoryStart, a.ghost + out * R);
  EXPECT_NEAR((a.trajectoryEnd - a.trajectoryStart).Length(), 0.3f, 1e-5f);
}

TEST(PoolAimGuideLines, TheTrajectoryStopsAtACushionAndVanishesInAPocket) {
  const Vec3 pivot{0, R, 0};
  const Vec3 object{0.8f, R, 0};
  const Vec3 contact = object - Vec3{R, 0, 0};
  const auto toWall = aim::PictureAim(pivot, {contact, {-1, 0, 0}, 0}, R, 0.5f, WallAtXOne);
  ExpectNear(toWall.trajectoryEnd, {1.0f, R, 0});

  const auto pocket =
      aim::PictureAim(pivot, {{1.2f, R, 0}, {-1, 0, 0}, aim::kPocketLayer}, R, 0.5f, WallAtXOne);
  ExpectNear(pocket.ghost, {1.2f - R, R, 0});
  ExpectNear(pocket.aimEnd, {1.2f - 2 * R, R, 0});
  ExpectNear(pocket.trajectoryStart, {});
  ExpectNear(pocket.trajectoryEnd, {});
}

aim::StrikeSetup CueBallSetup() {
  aim::StrikeSetup s;
  s.pivot = s.ballCentre = {0.2f, R, -0.1f};
  s.aim = aim::TurnClockwise({1, 0, 0}, 30);
  s.ballRadius = R;
  s.maxPower = 4.0f;
  s.maxForceForSwerve = 0.05f;
  s.minElevationForSwerve = 20.0f;
  return s;
}

TEST(PoolAimStrike, CentreBallHitsStraightWithThePowersStrength) {
  const aim::StrikeSetup s = CueBallSetup();
  const auto hit = aim::ComputeStrike(s, 0.5f);
  ExpectNear(hit.impulse, s.aim * 2.0f);
  ExpectNear(hit.point, s.ballCentre - s.aim * R);
  EXPECT_NEAR(aim::ComputeStrike(s, 0.0f).impulse.Length(), 0.0f, 1e-6f);
}

TEST(PoolAimStrike, SpinMovesTheContactToTheShootersSide) {
  aim::StrikeSetup s = CueBallSetup();
  const Vec3 right = Vec3::Cross(s.aim, aim::kUp);
  s.spin = aim::SpinOffset({1, 0}, R);
  auto hit = aim::ComputeStrike(s, 1.0f);
  EXPECT_GT(Vec3::Dot(hit.point - s.ballCentre, right), 0.4f * R);
  EXPECT_NEAR((hit.point - s.ballCentre).Length(), R, 1e-6f);  // on the ball's surface
  s.spin = aim::SpinOffset({0, -1}, R);                        // draw: below the centre
  hit = aim::ComputeStrike(s, 1.0f);
  EXPECT_LT(hit.point.y, s.ballCentre.y - 0.4f * R);
  EXPECT_NEAR(Vec3::Dot(hit.point - s.ballCentre, right), 0.0f, 1e-6f);
}

TEST(PoolAimStrike, SideSpinSwervesOnlyFromTheElevationThreshold) {
  aim::StrikeSetup s = CueBallSetup();
  s.spin = aim::SpinOffset({1, 0}, R);
  s.elevation = 19.0f;
  const auto low = aim::ComputeStrike(s, 1.0f);
  s.elevation = 20.0f;
  const auto high = aim::ComputeStrike(s, 1.0f);
  EXPECT_NEAR(low.impulse.Length(), 4.0f, 1e-4f);
  EXPECT_NEAR(high.impulse.Length(), 4.0f, 1e-4f);  // the strength stays
  const Vec3 lowFlat{low.impulse.x, 0, low.impulse.z};
  const Vec3 highFlat{high.impulse.x, 0, high.impulse.z};
  // Below the threshold the direction hardly leaves the aim; from it on the small swerve weight
  // lets the off-centre contact bend it by several degrees, away from the spin's side.
  EXPECT_LT(AngleBetween(lowFlat, s.aim), 0.5f);
  EXPECT_GT(AngleBetween(highFlat, s.aim), 5.0f);
  EXPECT_LT(Vec3::Dot(highFlat, Vec3::Cross(s.aim, aim::kUp)), 0.0f);
}

TEST(PoolAimStrike, ElevationTiltsTheImpulseDownIntoTheBed) {
  aim::StrikeSetup s = CueBallSetup();
  s.elevation = 30.0f;
  const auto hit = aim::ComputeStrike(s, 1.0f);
  EXPECT_NEAR(hit.impulse.y, -4.0f * 0.5f, 1e-4f);
  const Vec3 flat{hit.impulse.x, 0, hit.impulse.z};
  EXPECT_NEAR(flat.Length(), 4.0f * std::cos(30.0f * 3.14159265f / 180.0f), 1e-4f);
  EXPECT_LT(AngleBetween(flat, s.aim), 1e-2f);
}

TEST(PoolShotGate, OpensOnReadyClosesOnStrikeAndForGood) {
  ShotGate g;
  EXPECT_FALSE(g.CanStrike());
  EXPECT_FALSE(g.CanCarry());
  g.ReadyForStrike();
  EXPECT_TRUE(g.CanStrike());
  EXPECT_FALSE(g.CanCarry());  // no ball in hand without its own ready event
  g.ReadyForRepositioning();
  EXPECT_TRUE(g.CanCarry());
  g.SetLocalOnMove(false);
  EXPECT_FALSE(g.CanStrike());
  EXPECT_FALSE(g.CanCarry());
  g.SetLocalOnMove(true);
  g.Struck();
  EXPECT_FALSE(g.CanStrike());
  EXPECT_FALSE(g.CanCarry());
  g.ReadyForStrike();
  g.ReadyForRepositioning();
  g.GameDecided();
  g.ReadyForStrike();
  g.ReadyForRepositioning();
  EXPECT_FALSE(g.CanStrike());
  EXPECT_FALSE(g.CanCarry());
}

}  // namespace
