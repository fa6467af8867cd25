// The physics components and object layers as scene and template files describe them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Physics.h"
#include "engine/Scene.h"
#include "support/EngineTest.h"

namespace {

using engine::Physics;

// Parses a prefab from JSON, instantiates it and checks the result from two sides: the component
// fields read back from the objects, and downward rays cast into the physics world. One child
// carries bad values on purpose, so the same pass shows that each is refused with an error in the
// log while the object itself is still built.
class PhysicsSceneTest : public testing_support::EngineTest {};

TEST_F(PhysicsSceneTest, TemplateBuildsBodiesCollidersAndLayers) {
  const auto table = nlohmann::ordered_json::parse(R"({
    "name": "Table", "children": [
      { "name": "Bed", "layer": 6,
        "transform": { "position": [0, -0.05, 0] },
        "components": [ { "type": "BoxCollider", "size": [2.54, 0.1, 1.27], "friction": 0.3 } ] },
      { "name": "Pocket", "layer": 9,
        "transform": { "position": [1.27, 0, 0.635] },
        "components": [ { "type": "CapsuleCollider", "radius": 0.06, "height": 0.2,
                          "direction": 1, "bounciness": 0 } ] },
      { "name": "Cue", "transform": { "position": [0, 0.028575, 0] },
        "components": [ { "type": "SphereCollider", "radius": 0.028575 },
                        { "type": "Rigidbody", "mass": 0.16, "isKinematic": true } ] },
      { "name": "Wrong", "layer": 32, "transform": { "position": [10, 0, 10] },
        "components": [ { "type": "CapsuleCollider", "direction": 5 },
                        { "type": "Rigidbody", "mass": -1, "isKinematic": true } ] }
    ] })");
  // "Wrong" stands at (10, 0, 10), far from both rays cast below, so its colliders cannot take a
  // hit meant for the other children.
  engine::GameObject* root = engine::Instantiate(engine::Prefab::FromJson(table));
  ASSERT_NE(root, nullptr);
  engine::GameObject* bed = root->FindChild("Bed");
  engine::GameObject* pocket = root->FindChild("Pocket");
  engine::GameObject* cue = root->FindChild("Cue");
  EXPECT_EQ(bed->layer(), 6);
  EXPECT_EQ(pocket->layer(), 9);
  EXPECT_EQ(root->FindChild("Wrong")->layer(), 0);  // out of range: refused
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "layer 32"));
  // A capsule axis that is not x, y or z is refused too and stands upright.
  EXPECT_EQ(root->FindChild("Wrong")->GetComponent<engine::CapsuleCollider>()->direction, 1);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "direction 5"));
  // And a body without mass.
  EXPECT_FLOAT_EQ(root->FindChild("Wrong")->GetComponent<engine::Rigidbody>()->mass, 0.17f);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "mass must be above 0"));

  auto* box = bed->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->size.x, 2.54f);
  EXPECT_FLOAT_EQ(box->material.friction, 0.3f);
  auto* capsule = pocket->GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->material.bounciness, 0);
  auto* body = cue->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass, 0.16f);
  EXPECT_TRUE(body->isKinematic());
  // The Rigidbody entry gives no radius; this value comes from the SphereCollider on the same
  // object.
  EXPECT_FLOAT_EQ(body->radius(), 0.028575f);

  // The built colliders are in the world: straight down onto the pocket, the bed, the ball.
  engine::RaycastHit hit;
  // The pocket stands at the bed's corner (2.54 / 2, 1.27 / 2). Its upright capsule, 0.2 high,
  // reaches y = 0.1, above the bed's top, so the ray meets it first.
  ASSERT_TRUE(Physics::Raycast({1.27f, 1, 0.635f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object(), pocket);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object(), cue);
  // Same ray, but the mask admits layer 6 alone. The ball, which was given no layer, is passed
  // over and the bed beneath it is hit.
  ASSERT_TRUE(
      Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit, Physics::kInfinity, engine::LayerMask::Of(6)));
  EXPECT_EQ(hit.object(), bed);
  // The bed's centre is at y = -0.05 and it is 0.1 thick, so its top is at -0.05 + 0.05 = 0.
  EXPECT_NEAR(hit.point.y, 0, 1e-6f);
}

}  // namespace
