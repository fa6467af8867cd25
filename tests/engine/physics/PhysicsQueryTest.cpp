// Casts, overlap tests and closest points against the colliders where their objects stand.
#include <gtest/gtest.h>

#include "engine/Physics.h"
#include "support/EngineTest.h"
#include "support/physics/PoolRig.h"

namespace {

using engine::Physics;
using engine::RaycastHit;
using engine::Vec3;
using pool_rig::kR;

class PhysicsQueryTest : public testing_support::EngineTest {};

TEST_F(PhysicsQueryTest, SphereCastMeetsTheFirstColliderOnItsWay) {
  engine::Rigidbody* near = pool_rig::MakeBall({0.5f, kR, 0.01f}, "Near");
  pool_rig::MakeBall({1.0f, kR, 0}, "Far");
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, kR, 0}, kR, {1, 0, 0}, hit, 3));
  EXPECT_EQ(hit.object(), &near->gameObject());
  EXPECT_EQ(hit.rigidbody(), near);
  // The swept ball touches the near one where their centres are 2R apart.
  const float dz = 0.01f;
  const float expected = 0.5f - std::sqrt(4 * kR * kR - dz * dz);
  EXPECT_NEAR(hit.distance, expected, 1e-5f);
  const Vec3 centreAtHit{hit.distance, kR, 0};
  EXPECT_NEAR((hit.point - centreAtHit).Length(), kR, 1e-5f);
  EXPECT_NEAR((hit.point - near->position()).Length(), kR, 1e-5f);
  EXPECT_NEAR(hit.normal.Length(), 1, 1e-5f);
  EXPECT_LT(hit.normal.x, 0);  // facing the cast

  // Out of reach, sideways past both, and without a direction.
  EXPECT_FALSE(Physics::SphereCast({0, kR, 0}, kR, {1, 0, 0}, hit, 0.3f));
  EXPECT_FALSE(Physics::SphereCast({0, kR, 0}, kR, {0, 0, 1}, hit, 3));
  EXPECT_FALSE(Physics::SphereCast({0, kR, 0}, kR, {0, 0, 0}, hit, 3));
}

TEST_F(PhysicsQueryTest, CastsSkipWhatHoldsTheOriginAndMeetWhatTheyTouchWhenMovingIntoIt) {
  engine::Rigidbody* own = pool_rig::MakeBall({0, kR, 0}, "Own");
  engine::Rigidbody* touching = pool_rig::MakeBall({2 * kR, kR, 0}, "Touching");
  RaycastHit hit;
  // From the own ball's centre into the ball it touches: met at once, not the own ball.
  ASSERT_TRUE(Physics::SphereCast(own->position(), kR, {1, 0, 0}, hit, 5 * kR));
  EXPECT_EQ(hit.rigidbody(), touching);
  EXPECT_FLOAT_EQ(hit.distance, 0);
  // Moving away from it: nothing.
  EXPECT_FALSE(Physics::SphereCast(own->position(), kR, {-1, 0, 0}, hit, 5 * kR));
  // A ray from inside a ball does not meet that ball.
  ASSERT_TRUE(Physics::Raycast(own->position(), {1, 0, 0}, hit, 1));
  EXPECT_EQ(hit.rigidbody(), touching);
  EXPECT_NEAR(hit.distance, kR, 1e-6f);
}

TEST_F(PhysicsQueryTest, LayerMasksTriggersAndSwitchedOffBodiesAreHonoured) {
  pool_rig::MakeBed();
  auto* rail = pool_rig::MakeStatic<engine::BoxCollider>("Rail", pool_rig::kRail, {0.5f, 0, 0});
  rail->size = {0.05f, 0.2f, 1};
  auto* trigger =
      pool_rig::MakeStatic<engine::BoxCollider>("Volume", pool_rig::kOffTable, {0.3f, 0, 0});
  trigger->size = {0.05f, 0.2f, 1};
  trigger->isTrigger = true;
  engine::Rigidbody* ball = pool_rig::MakeBall({0.2f, kR, 0});
  const Vec3 from{0, kR, 0};
  const int allButBed = -65;  // every layer but 6

  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast(from, kR, {1, 0, 0}, hit, 3, allButBed));
  EXPECT_EQ(hit.rigidbody(), ball);
  // Without the ball, the trigger is met unless triggers are ignored.
  ball->SetDetectCollisions(false);
  ASSERT_TRUE(Physics::SphereCast(from, kR, {1, 0, 0}, hit, 3, allButBed));
  EXPECT_EQ(hit.collider, trigger);
  ASSERT_TRUE(
      Physics::SphereCast(from, kR, {1, 0, 0}, hit, 3, allButBed, engine::QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, rail);
  // Only the rail's layer.
  ASSERT_TRUE(Physics::Raycast(from, {1, 0, 0}, hit, 3, engine::LayerMask::Of(pool_rig::kRail)));
  EXPECT_EQ(hit.collider, rail);
  EXPECT_NEAR(hit.distance, 0.475f, 1e-5f);
  EXPECT_FALSE(Physics::Raycast(from, {1, 0, 0}, hit, 3, engine::LayerMask::Of(3)));
  // Straight down the default mask meets the bed; the mask without layer 6 does not.
  EXPECT_TRUE(Physics::Raycast({-0.5f, 1, 0}, {0, -1, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({-0.5f, 1, 0}, {0, -1, 0}, hit, Physics::kInfinity, allButBed));
  // A switched-off object is gone from queries too.
  rail->gameObject().SetActive(false);
  EXPECT_FALSE(Physics::Raycast(from, {1, 0, 0}, hit, 3, engine::LayerMask::Of(pool_rig::kRail)));
}

TEST_F(PhysicsQueryTest, OverlapSeesOverlapsButNotTouches) {
  pool_rig::MakeBed();
  engine::Rigidbody* a = pool_rig::MakeBall({0, kR, 0});
  pool_rig::MakeBall({3.5f * kR, kR, 0});
  struct Case {
    Vec3 centre;
    int mask;
    std::size_t expected;
  };
  const Case cases[] = {
      {{0, kR, 0}, -65, 1},           // on a ball
      {{1.75f * kR, kR, 0}, -65, 2},  // between both
      {{-2 * kR, kR, 0}, -65, 0},     // touching one: no overlap
      {{1.75f * kR, kR, 0}, -1, 2},   // the bed it rests on is no obstacle...
      {{-1, kR * 0.9f, 0}, -1, 1},    // ...unless sunk into it
      {{-1, kR, 0}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y << " mask " << c.mask);
    const auto found = Physics::OverlapSphere(c.centre, kR, c.mask);
    EXPECT_EQ(found.size(), c.expected);
    EXPECT_EQ(Physics::CheckSphere(c.centre, kR, c.mask), c.expected > 0);
  }
  // A ball that detects no collisions is no obstacle (a ball being carried).
  a->SetDetectCollisions(false);
  EXPECT_FALSE(Physics::CheckSphere({0, kR, 0}, kR, -65));
}

TEST_F(PhysicsQueryTest, ClosestPointOnEachShape) {
  engine::Rigidbody* ball = pool_rig::MakeBall({1, kR, 0});
  const Vec3 p = ball->sphere()->ClosestPoint({0, kR, 0});
  EXPECT_NEAR(p.x, 1 - kR, 1e-6f);
  EXPECT_NEAR(p.y, kR, 1e-6f);
  // Inside: the point itself.
  EXPECT_EQ(ball->sphere()->ClosestPoint({1, kR, 0.01f}), (Vec3{1, kR, 0.01f}));

  // A box turned by 90 degrees about y: its long side now runs along z.
  auto* box = pool_rig::MakeStatic<engine::BoxCollider>("Box", 0, {0, 0, 0});
  box->size = {2, 0.2f, 0.2f};
  box->gameObject().transform().localRotation = engine::Quat::Euler(0, 90, 0);
  const Vec3 q = box->ClosestPoint({0.5f, 0, 0.9f});
  EXPECT_NEAR(q.x, 0.1f, 1e-5f);
  EXPECT_NEAR(q.z, 0.9f, 1e-5f);

  auto* capsule = pool_rig::MakeStatic<engine::CapsuleCollider>("Capsule", 0, {0, 0, 0});
  capsule->radius = 0.1f;
  capsule->height = 1;
  capsule->direction = 0;
  const Vec3 c = capsule->ClosestPoint({2, 0, 0});  // beyond the cap
  EXPECT_NEAR(c.x, 0.5f, 1e-5f);
  const Vec3 d = capsule->ClosestPoint({0.2f, 1, 0});  // above the side
  EXPECT_NEAR(d.x, 0.2f, 1e-5f);
  EXPECT_NEAR(d.y, 0.1f, 1e-5f);
}

}  // namespace
