// Contact and trigger reports: delivered after the step, once per contact begin, to both
// sides, with the velocities from before the impact.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/Time.h"
#include "support/EngineTest.h"
#include "support/physics/PoolRig.h"

namespace {

using engine::Physics;
using engine::Vec3;
using pool_rig::kR;

// Records what it is told, with the body's place at that moment and the step count.
class Recorder : public engine::Component, public engine::ContactListener {
 public:
  struct Entry {
    std::string what;  // "contact" or "trigger"
    int layer = 0;
    engine::GameObject* other = nullptr;
    engine::Collision collision;
    Vec3 placeAtCall;
    std::int64_t step = 0;
  };
  std::vector<Entry> entries;
  std::vector<std::int64_t> fixedUpdates;

  void OnCollisionEnter(const engine::Collision& c) override {
    entries.push_back({"contact", c.otherLayer, c.otherObject(), c, Place(), Physics::stepCount()});
  }
  void OnTriggerEnter(engine::Collider& other) override {
    entries.push_back(
        {"trigger", other.layer(), &other.gameObject(), {}, Place(), Physics::stepCount()});
  }
  void FixedUpdate() override { fixedUpdates.push_back(Physics::stepCount()); }
  int Count(int layer) const {
    int n = 0;
    for (const Entry& e : entries) n += e.layer == layer ? 1 : 0;
    return n;
  }

 private:
  Vec3 Place() const { return gameObject().WorldPosition(); }
};

class PhysicsReportTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    Physics::SetGravity({0, -9.81f, 0});
    EngineTest::TearDown();
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Physics::Simulate(0.02f);
  }
};

TEST_F(PhysicsReportTest, HeadOnHitBetweenEqualBallsPassesTheSpeedOnWithinTheBounce) {
  // Free of the bed and gravity, the impact alone: the moving ball all but stops and the
  // other leaves with its speed, both within the balls' restitution.
  engine::Rigidbody* cue = pool_rig::MakeBall({0, 0, 0}, "Cue");
  engine::Rigidbody* object = pool_rig::MakeBall({2 * kR + 0.01f, 0, 0}, "Object");
  for (engine::Rigidbody* b : {cue, object}) b->useGravity = false;
  auto* seen = cue->gameObject().AddComponent<Recorder>();
  const float v = 3;
  cue->SetVelocity({v, 0, 0});
  const double before = pool_rig::Energy({cue, object});
  Steps(1);

  EXPECT_GE(object->velocity().x, v * (1 + 0.93f) / 2);
  EXPECT_LE(object->velocity().x, v * (1 + 0.95f) / 2);
  EXPECT_GE(cue->velocity().x, v * (1 - 0.95f) / 2);
  EXPECT_LE(cue->velocity().x, v * (1 - 0.93f) / 2);
  EXPECT_NEAR(cue->velocity().x + object->velocity().x, v, 1e-5f);  // momentum kept
  EXPECT_FLOAT_EQ(object->velocity().z, 0);
  EXPECT_LT(pool_rig::Energy({cue, object}), before);
  // The report knows the speeds from before the impact.
  ASSERT_EQ(seen->entries.size(), 1u);
  const engine::Collision& c = seen->entries[0].collision;
  EXPECT_EQ(c.otherRigidbody(), object);
  EXPECT_FLOAT_EQ(c.velocityBefore.x, v);
  EXPECT_FLOAT_EQ(c.velocityAtStepStart.x, v);
  EXPECT_EQ(c.otherVelocityBefore, Vec3{});
  EXPECT_NEAR(c.normal.x, -1, 1e-6f);
  EXPECT_NEAR(c.positionAtContact.x, 0.01f, 1e-6f);
  EXPECT_GT(c.impulse, 0);
}

TEST_F(PhysicsReportTest, ReportsComeAfterTheStepOncePerContactBeginToBothSides) {
  pool_rig::MakeBed();
  auto* rail = pool_rig::MakeStatic<engine::BoxCollider>("Rail", pool_rig::kRail, {0.5f, 0, 0});
  rail->size = {0.05f, 0.2f, 2};
  rail->material = engine::PhysicsMaterial::Cushion();
  auto* railSeen = rail->gameObject().AddComponent<Recorder>();
  engine::Rigidbody* ball = pool_rig::MakeBall({0, kR, 0});
  auto* seen = ball->gameObject().AddComponent<Recorder>();

  Steps(10);  // resting on the bed: one report, not one per step
  EXPECT_EQ(seen->Count(pool_rig::kBed), 1);
  ASSERT_EQ(seen->entries.size(), 1u);
  EXPECT_EQ(seen->entries[0].step, 1);

  ball->SetVelocity({2, 0, 0});
  Steps(10);  // sliding, then rolling, towards the rail: still the first contact with the bed
  EXPECT_EQ(seen->Count(pool_rig::kBed), 1);
  EXPECT_EQ(seen->Count(pool_rig::kRail), 0);
  Steps(15);  // to the rail and back
  ASSERT_EQ(seen->Count(pool_rig::kRail), 1);
  ASSERT_EQ(railSeen->entries.size(), 1u);
  EXPECT_EQ(railSeen->entries[0].other, &ball->gameObject());
  EXPECT_EQ(railSeen->entries[0].layer, 0);
  EXPECT_LT(ball->velocity().x, 0);

  // Sent back to the rail: a new contact, a new report.
  ball->SetVelocity({2, 0, 0});
  Steps(25);
  EXPECT_EQ(seen->Count(pool_rig::kRail), 2);
}

TEST_F(PhysicsReportTest, ListenersRunWhenTheStepIsOverAndMayStopTheBody) {
  // A listener that takes the ball out of play at the pocket: what it sets holds, because the
  // solver no longer runs when it is told.
  pool_rig::MakeBed();
  auto* pocket =
      pool_rig::MakeStatic<engine::CapsuleCollider>("Pocket", pool_rig::kPocket, {0.3f, 0, 0});
  pocket->radius = 0.05f;
  pocket->height = 0.3f;
  pocket->material = engine::PhysicsMaterial::Pocket();
  engine::Rigidbody* ball = pool_rig::MakeBall({0, kR, 0});
  auto* out = ball->gameObject().AddComponent<pool_rig::OutOfPlay>();
  auto* seen = ball->gameObject().AddComponent<Recorder>();
  ball->SetVelocity({3, 0, 0});
  for (int i = 0; i < 10 && !out->pocketed; ++i) Physics::Simulate(0.02f);
  ASSERT_TRUE(out->pocketed);
  const Recorder::Entry& e = seen->entries.back();
  EXPECT_EQ(e.layer, pool_rig::kPocket);
  // Told with the body where the step left it, and in the step it touched.
  EXPECT_EQ(e.placeAtCall, ball->position());
  EXPECT_EQ(e.step, Physics::stepCount());
  Steps(5);
  EXPECT_EQ(ball->position(), e.placeAtCall);
  EXPECT_EQ(ball->velocity(), Vec3{});
  EXPECT_EQ(seen->Count(pool_rig::kPocket), 1);
}

TEST_F(PhysicsReportTest, TriggerEnterOnceEvenForAFastFallThroughAThinVolume) {
  auto* volume =
      pool_rig::MakeStatic<engine::BoxCollider>("Volume", pool_rig::kOffTable, {0, -1, 0});
  volume->size = {2, 0.01f, 2};
  volume->isTrigger = true;
  auto* volumeSeen = volume->gameObject().AddComponent<Recorder>();
  engine::Rigidbody* ball = pool_rig::MakeBall({0, 0, 0});
  auto* seen = ball->gameObject().AddComponent<Recorder>();
  ball->SetVelocity({0, -30, 0});  // 0.6 m a step, the volume 1 cm thick
  Steps(10);
  EXPECT_EQ(seen->Count(pool_rig::kOffTable), 1);
  ASSERT_EQ(volumeSeen->entries.size(), 1u);
  EXPECT_EQ(volumeSeen->entries[0].what, "trigger");
  EXPECT_EQ(volumeSeen->entries[0].other, &ball->gameObject());
  EXPECT_LT(ball->position().y, -2);  // a trigger stops nothing
}

TEST_F(PhysicsReportTest, AStepOfNoOrUnreadableLengthChangesNothing) {
  engine::Rigidbody* ball = pool_rig::MakeBall({0, 1, 0});
  ball->SetVelocity({1, 0, 0});
  for (const float dt : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()}) {
    Physics::Simulate(dt);
    EXPECT_EQ(ball->position(), (Vec3{0, 1, 0})) << dt;
    EXPECT_EQ(ball->velocity(), (Vec3{1, 0, 0})) << dt;
  }
  Physics::Simulate(0.02f);
  EXPECT_GT(ball->position().x, 0);
}

TEST_F(PhysicsReportTest, TheFrameLoopStepsAfterFixedUpdateAndReportsAfterTheStep) {
  pool_rig::MakeBed();
  engine::Rigidbody* ball = pool_rig::MakeBall({0, kR + 0.002f, 0});
  auto* seen = ball->gameObject().AddComponent<Recorder>();
  const std::int64_t start = Physics::stepCount();
  Frames(30);  // half a second: 25 fixed steps
  EXPECT_NEAR(static_cast<double>(Physics::stepCount() - start), 25, 1);
  ASSERT_EQ(seen->Count(pool_rig::kBed), 1);
  const Recorder::Entry& landed = seen->entries[0];
  // FixedUpdate of a step ran before its physics (it still saw the count of the step
  // before), the report after it.
  ASSERT_GE(seen->fixedUpdates.size(), 2u);
  EXPECT_NE(std::find(seen->fixedUpdates.begin(), seen->fixedUpdates.end(), landed.step - 1),
            seen->fixedUpdates.end());
  EXPECT_TRUE(ball->IsSleeping());
  EXPECT_NEAR(ball->position().y, kR, 1e-6f);
}

}  // namespace
