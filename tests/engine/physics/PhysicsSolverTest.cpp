// The ball solver on a pool table: impacts, spin, cushions, speed limits, rest, energy and
// repeatability.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/Physics.h"
#include "support/EngineTest.h"
#include "support/physics/PoolRig.h"

namespace {

using engine::Physics;
using engine::Rigidbody;
using engine::Vec3;
using pool_rig::kR;

constexpr float kStep = 0.02f;
constexpr float kG = 9.81f;
constexpr float kCloth = engine::PhysicsMaterial::Cloth().friction;

float Degrees(Vec3 v) {
  return std::atan2(v.z, v.x) * 180 / std::numbers::pi_v<float>;
}

// A ball on the bed rolling without slip at `velocity`.
void Roll(Rigidbody* b, Vec3 velocity) {
  b->SetVelocity(velocity);
  b->SetAngularVelocity(Vec3::Cross({0, 1, 0}, velocity) / kR);
}

class PhysicsSolverTest : public testing_support::EngineTest {
 protected:
  // Steps until `done` holds (at most `limit` seconds); false when it never did.
  static bool StepUntil(const std::function<bool()>& done, float limit = 20) {
    for (int i = 0; static_cast<float>(i) * kStep < limit; ++i) {
      if (done()) return true;
      Physics::Simulate(kStep);
    }
    return done();
  }
};

TEST_F(PhysicsSolverTest, CutShotSendsTheObjectBallAlongTheLineOfCentres) {
  pool_rig::MakeBed();
  struct Case {
    float offset;  // of the cue ball's path from the object ball's centre, in radii
  };
  for (const Case c : {Case{0.5f}, Case{1.0f}, Case{1.6f}}) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " R");
    engine::Engine::Shutdown();
    pool_rig::MakeBed();
    Rigidbody* object = pool_rig::MakeBall({0, kR, 0});
    Rigidbody* cue = pool_rig::MakeBall({-0.1f, kR, c.offset * kR});
    Roll(cue, {2, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return object->velocity().Length() > 0; }, 1));
    // The line of centres at contact: the cut angle is asin(offset / 2R).
    const float cut = std::asin(c.offset / 2) * 180 / std::numbers::pi_v<float>;
    EXPECT_NEAR(Degrees(object->velocity()), -cut, 2.5f);  // a little throw from friction
    // Equal balls part at nearly a right angle (a little less, as the bounce is not perfect).
    const float apart = Degrees(cue->velocity()) - Degrees(object->velocity());
    EXPECT_GT(apart, 80);
    EXPECT_LT(apart, 90.5f);
    // The object ball takes the cosine share of the speed.
    EXPECT_NEAR(object->velocity().Length(),
                2 * std::cos(cut * std::numbers::pi_v<float> / 180) * (1 + 0.94f) / 2, 0.06f);
  }
}

TEST_F(PhysicsSolverTest, AtTheHighestCueSpeedNoBallPassesThroughABallOrACushion) {
  pool_rig::Table table = pool_rig::MakeTable();
  const float edge = pool_rig::kLength / 2 - kR;  // the ball centre's limit at the foot cushion
  struct Case {
    const char* what;
    float offset;  // the target ball's distance off the path, in radii (none: no target)
    float angle;   // of the shot, degrees from straight at the foot cushion
  };
  const Case cases[] = {
      {"head-on at a ball", 0, 0},
      {"thin cut", 1.95f, 0},
      {"straight into the cushion", -1, 0},
      {"into the cushion at an angle", -1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::Shutdown();
    table = pool_rig::MakeTable();
    Rigidbody* cue = pool_rig::MakeBall({-0.2f, kR, 0});
    Rigidbody* target = c.offset >= 0 ? pool_rig::MakeBall({0.5f, kR, c.offset * kR}) : nullptr;
    const float a = c.angle * std::numbers::pi_v<float> / 180;
    cue->SetVelocity(Vec3{std::cos(a), 0, std::sin(a)} * 12);
    bool hit = false;
    for (int i = 0; i < 50; ++i) {
      Physics::Simulate(kStep);
      ASSERT_LE(cue->position().x, edge + 1e-4f) << "step " << i;
      ASSERT_LE(std::abs(cue->position().z), pool_rig::kWidth / 2 - kR + 1e-4f);
      if (target != nullptr) {
        ASSERT_GE((cue->position() - target->position()).Length(), 2 * kR - 1e-5f) << i;
        if (!hit && target->velocity().Length() > 0) {
          hit = true;
          // Sent off along the line of centres of a real contact on the near side.
          const float cut = std::asin(c.offset / 2) * 180 / std::numbers::pi_v<float>;
          EXPECT_NEAR(Degrees(target->velocity()), cut, 3) << i;
          EXPECT_GT(target->velocity().x, 0);
        }
      } else if (cue->velocity().x < 0) {
        hit = true;
      }
    }
    EXPECT_TRUE(hit);
  }
}

TEST_F(PhysicsSolverTest, ASlidingBallTurnsToRollingAtFiveSeventhsOfItsSpeed) {
  pool_rig::MakeBed();
  Rigidbody* ball = pool_rig::MakeBall({-1, kR, 0});
  const float v0 = 3;
  ball->AddImpulseAtPosition({ball->mass * v0, 0, 0}, ball->position());  // a centre hit
  EXPECT_EQ(ball->angularVelocity(), Vec3{});
  const auto slip = [&] {
    const Vec3 contact = ball->velocity() + Vec3::Cross(ball->angularVelocity(), {0, -kR, 0});
    return contact.Length();
  };
  Physics::Simulate(kStep);
  EXPECT_GT(slip(), 0.5f);
  float t = kStep;
  while (slip() > 1e-4f && t < 2) {
    Physics::Simulate(kStep);
    t += kStep;
  }
  // Friction brings the contact point to rest after 2 v0 / (7 mu g).
  EXPECT_NEAR(t, 2 * v0 / (7 * kCloth * kG), 1.5f * kStep);
  EXPECT_NEAR(ball->velocity().x, 5.0f / 7.0f * v0, 0.02f);
  EXPECT_NEAR(ball->angularVelocity().z, -ball->velocity().x / kR, 0.05f);
  EXPECT_FLOAT_EQ(ball->velocity().y, 0);
  // Rolling on, it only slows by rolling resistance.
  const float rolling = ball->velocity().x;
  Physics::Simulate(10 * kStep);
  Physics::Simulate(kStep);
  EXPECT_LT(ball->velocity().x, rolling);
  EXPECT_GT(ball->velocity().x, rolling - 0.05f);
  EXPECT_LT(slip(), 1e-4f);
}

TEST_F(PhysicsSolverTest, DrawFollowAndStunAfterAStraightHit) {
  struct Case {
    const char* what;
    float height;   // where the cue meets the ball, in radii above its centre
    int direction;  // where the cue ball rolls after the hit: -1 back, 0 nowhere, 1 on
  };
  const Case cases[] = {{"draw", -0.5f, -1}, {"stun", 0, 0}, {"follow", 0.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::Shutdown();
    pool_rig::MakeBed();
    // A centre hit reaches the object ball without spin only from close by.
    const float start = c.direction == 0 ? -2 * kR - 0.02f : -0.3f;
    Rigidbody* cue = pool_rig::MakeBall({start, kR, 0});
    Rigidbody* object = pool_rig::MakeBall({0, kR, 0});
    const float v0 = 2;
    cue->AddImpulseAtPosition({cue->mass * v0, 0, 0},
                              cue->position() + Vec3{-kR * 0.8f, c.height * kR, 0});
    ASSERT_TRUE(StepUntil([&] { return object->velocity().Length() > 0; }, 1));
    // Right after the hit the cue ball has passed its speed on...
    EXPECT_LT(std::abs(cue->velocity().x), 0.15f * v0);
    // ...and its spin then drives it back, on, or nowhere once it rolls again.
    const auto slip = [&] {
      return (cue->velocity() + Vec3::Cross(cue->angularVelocity(), {0, -kR, 0})).Length();
    };
    ASSERT_TRUE(StepUntil([&] { return slip() < 1e-4f; }, 2));
    const float v = cue->velocity().x;
    if (c.direction < 0) {
      EXPECT_LT(v, -0.2f);
    } else if (c.direction > 0) {
      EXPECT_GT(v, 0.2f);
    } else {
      EXPECT_LT(std::abs(v), 0.08f);
    }
    EXPECT_NEAR(cue->velocity().z, 0, 1e-6f);  // a straight hit stays straight
    EXPECT_GT(object->velocity().x, 0.5f * v0);
  }
}

TEST_F(PhysicsSolverTest, CushionsBounceWithLessSpeedAndTakeOffSideSpin) {
  for (const float speed : {2.0f, 5.0f}) {
    SCOPED_TRACE(testing::Message() << speed << " m/s");
    engine::Engine::Shutdown();
    pool_rig::Table table = pool_rig::MakeTable();
    Rigidbody* ball = pool_rig::MakeBall({0.8f, kR, 0});
    Roll(ball, {speed, 0, 0});
    const float sideSpin = 40;
    ball->SetAngularVelocity(ball->angularVelocity() + Vec3{0, sideSpin, 0});
    float highest = 0;
    const auto track = [&] {
      highest = std::max(highest, ball->position().y - kR);
      return ball->velocity().x < 0;
    };
    ASSERT_TRUE(StepUntil(track, 1));
    Physics::Simulate(kStep);
    const float back = -ball->velocity().x;
    EXPECT_GT(back, 0.45f * speed);
    EXPECT_LT(back, 0.85f * speed);
    EXPECT_LT(std::abs(ball->angularVelocity().y), 0.8f * sideSpin);
    // Side spin throws the rebound sideways.
    EXPECT_GT(std::abs(ball->velocity().z), 0.02f);
    // The nose above the ball's centre presses it into the bed: it does not climb or hop.
    for (int i = 0; i < 10; ++i) {
      track();
      Physics::Simulate(kStep);
    }
    EXPECT_LT(highest, 1e-4f);
  }
}

TEST_F(PhysicsSolverTest, AJumpedBallLeavesTheBedLandsAndCanFlyOffTheTable) {
  struct Case {
    const char* what;
    float x;       // where the ball starts
    Vec3 impulse;  // per kilogram: a cue raised behind the ball hits down into the bed
    bool fallsOff;
  };
  const Case cases[] = {
      {"a hop in the middle", -0.5f, {1, -2, 0}, false},
      {"over the foot cushion", 0.9f, {5, -6, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::Shutdown();
    pool_rig::Table table = pool_rig::MakeTable();
    Rigidbody* ball = pool_rig::MakeBall({c.x, kR, 0});
    auto* out = ball->gameObject().AddComponent<pool_rig::OutOfPlay>();
    ball->AddImpulse(c.impulse * ball->mass);
    float highest = 0;
    double energy = pool_rig::Energy({ball});
    bool gained = false;
    ASSERT_TRUE(StepUntil(
        [&] {
          highest = std::max(highest, ball->position().y - kR);
          const double now = pool_rig::Energy({ball});
          gained = gained || now > energy + 1e-7;  // the float position's rounding
          energy = now;
          return ball->IsSleeping() || out->fellOff;
        },
        15));
    EXPECT_FALSE(gained);       // neither the flight nor a bounce adds energy
    EXPECT_GT(highest, 0.01f);  // it left the bed
    EXPECT_EQ(out->fellOff, c.fallsOff);
    if (!c.fallsOff) {
      EXPECT_NEAR(ball->position().y, kR, 1e-5f);  // back on the bed, at rest
    }
  }
}

TEST_F(PhysicsSolverTest, BallsComeToExactRestAndStayPut) {
  pool_rig::Table table = pool_rig::MakeTable();
  Rigidbody* rolling = pool_rig::MakeBall({-1, kR, 0});
  Rigidbody* spinning = pool_rig::MakeBall({0, kR, 0.3f});
  Rigidbody* resting = pool_rig::MakeBall({0.5f, kR, -0.3f});
  Roll(rolling, {0.5f, 0, 0.1f});
  spinning->SetAngularVelocity({0, 30, 0});
  ASSERT_TRUE(StepUntil([&] { return rolling->IsSleeping() && spinning->IsSleeping(); }, 30));
  for (Rigidbody* b : {rolling, spinning, resting}) {
    EXPECT_EQ(b->velocity(), Vec3{});
    EXPECT_EQ(b->angularVelocity(), Vec3{});
  }
  const Vec3 where = rolling->position(), still = resting->position();
  EXPECT_EQ(spinning->position(), (Vec3{0, kR, 0.3f}));  // spun in place
  Physics::Simulate(50 * kStep);
  for (int i = 0; i < 50; ++i) Physics::Simulate(kStep);
  EXPECT_EQ(rolling->position(), where);
  EXPECT_EQ(resting->position(), still);
  EXPECT_TRUE(resting->IsSleeping());
  // A sleeping ball hit by another wakes up and moves.
  Roll(rolling, {0, 0, 0});
  Rigidbody* striker = pool_rig::MakeBall({0.5f, kR, -0.6f});
  Roll(striker, {0, 0, 1});
  ASSERT_TRUE(StepUntil([&] { return resting->position().z > -0.3f + 0.01f; }, 2));
  EXPECT_FALSE(resting->IsSleeping());
}

TEST_F(PhysicsSolverTest, KinematicBodiesBlockWhileTheyDetectCollisionsAndPlacementWakes) {
  struct Case {
    bool detects;
    bool blocks;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.detects ? "detecting" : "not detecting");
    engine::Engine::Shutdown();
    pool_rig::MakeBed();
    Rigidbody* wall = pool_rig::MakeBall({0.3f, kR, 0}, "Held");
    wall->SetVelocity({1, 0, 0});
    wall->SetKinematic(true);  // stops it
    wall->SetDetectCollisions(c.detects);
    Rigidbody* ball = pool_rig::MakeBall({0, kR, 0});
    Roll(ball, {1, 0, 0});
    StepUntil([] { return false; }, 0.6f);
    EXPECT_EQ(wall->position(), (Vec3{0.3f, kR, 0}));  // never moved, neither by itself nor hit
    EXPECT_EQ(wall->velocity(), Vec3{});
    EXPECT_EQ(ball->velocity().x < 0, c.blocks);
    EXPECT_EQ(ball->position().x < 0.3f, c.blocks);
  }
  // A sleeping ball moved into the air by its transform wakes and falls back.
  Rigidbody* ball = pool_rig::MakeBall({-0.5f, kR, 0});
  ASSERT_TRUE(StepUntil([&] { return ball->IsSleeping(); }, 1));
  ball->gameObject().transform().localPosition = {-0.5f, 0.2f, 0};
  Physics::Simulate(kStep);
  EXPECT_FALSE(ball->IsSleeping());
  EXPECT_LT(ball->position().y, 0.2f);
  ASSERT_TRUE(StepUntil([&] { return ball->IsSleeping(); }, 3));
  EXPECT_NEAR(ball->position().y, kR, 1e-5f);
}

// A break: the cue ball from the head spot into the racked balls at `speed`.
struct Break {
  pool_rig::Table table;
  pool_rig::Rack rack;
  explicit Break(float speed) : table(pool_rig::MakeTable()), rack(pool_rig::MakeRack()) {
    Rigidbody* cue = rack.cue;
    cue->AddImpulseAtPosition({cue->mass * speed, 0, 0.0005f * cue->mass},
                              cue->position() + Vec3{-kR * 0.8f, kR * 0.2f, 0});
  }
};

TEST_F(PhysicsSolverTest, TotalEnergyNeverRisesOverAWholeBreak) {
  Break b(11);
  const std::vector<Rigidbody*> balls = b.rack.all();
  double before = pool_rig::Energy(balls);
  int steps = 0;
  while (!pool_rig::AllAsleep(balls) && steps < 3000) {
    Physics::Simulate(kStep);
    ++steps;
    const double now = pool_rig::Energy(balls);
    ASSERT_LE(now, before + 1e-6) << "step " << steps;
    before = now;
  }
  EXPECT_TRUE(pool_rig::AllAsleep(balls));
  EXPECT_LT(pool_rig::Energy(balls), 1e-6);
  // The rack did break up.
  int moved = 0;
  for (Rigidbody* ball : b.rack.balls)
    moved +=
        ball->position().x > pool_rig::kLength / 4 + 0.2f || std::abs(ball->position().z) > 0.2f;
  EXPECT_GT(moved, 5);
}

TEST_F(PhysicsSolverTest, TheSameBreakTwiceEndsTheSame) {
  std::vector<Vec3> first;
  for (int run = 0; run < 2; ++run) {
    engine::Engine::Shutdown();
    Break b(11);
    const std::vector<Rigidbody*> balls = b.rack.all();
    for (int i = 0; i < 3000 && !pool_rig::AllAsleep(balls); ++i) Physics::Simulate(kStep);
    ASSERT_TRUE(pool_rig::AllAsleep(balls));
    std::vector<Vec3> where;
    for (Rigidbody* ball : balls) where.push_back(ball->position());
    if (run == 0) {
      first = where;
    } else {
      EXPECT_EQ(where, first);
    }
  }
}

}  // namespace
