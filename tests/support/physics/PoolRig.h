#pragma once
// A nine-foot pool table built from the engine's physics components, for the physics tests
// and the physics benchmark: the bed (layer 6), cushions with rounded noses above the balls'
// centres (layer 10), six pockets (layer 9), an off-table volume below the table (layer 11),
// and sixteen balls racked for a break. Balls that touch a pocket or fall off the table are
// taken out of play as the table's own code does (kinematic, no collisions).
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Physics.h"

namespace pool_rig {

constexpr float kR = 0.028575f;  // ball radius
constexpr float kLength = 2.54f, kWidth = 1.27f;
constexpr int kBed = 6, kPocket = 9, kRail = 10, kOffTable = 11;

// Takes a ball out of play when it touches a pocket or enters the off-table volume, and
// remembers how it went.
class OutOfPlay : public engine::Component, public engine::ContactListener {
 public:
  bool pocketed = false, fellOff = false;
  void OnCollisionEnter(const engine::Collision& c) override {
    if (c.otherLayer == kPocket) Remove(pocketed);
  }
  void OnTriggerEnter(engine::Collider& other) override {
    if (other.layer() == kOffTable) Remove(fellOff);
  }

 private:
  void Remove(bool& flag) {
    flag = true;
    auto* b = gameObject().GetComponent<engine::Rigidbody>();
    b->SetKinematic(true);
    b->SetDetectCollisions(false);
  }
};

inline engine::Rigidbody* MakeBall(engine::Vec3 at, const char* name = "Ball") {
  engine::GameObject* o = engine::GameObject::Create(name);
  o->transform().localPosition = at;
  auto* s = o->AddComponent<engine::SphereCollider>();
  s->radius = kR;
  s->material = engine::PhysicsMaterial::PoolBall();
  return o->AddComponent<engine::Rigidbody>();
}

template <class C>
C* MakeStatic(const char* name, int layer, engine::Vec3 at) {
  engine::GameObject* o = engine::GameObject::Create(name);
  o->SetLayer(layer);
  o->transform().localPosition = at;
  return o->AddComponent<C>();
}

inline engine::BoxCollider* MakeBed() {
  auto* bed = MakeStatic<engine::BoxCollider>("Bed", kBed, {0, -0.05f, 0});
  bed->size = {kLength + 0.1f, 0.1f, kWidth + 0.1f};  // just under the cushions
  bed->material = engine::PhysicsMaterial::Cloth();
  return bed;
}

// A cushion along one rail between `from` and `to` (points on the playing edge, bed height):
// a capsule of radius R/2 whose axis sits 1.405 R above the bed, so a ball meets it 0.27 R
// above its centre, with its centre R from the edge.
inline engine::CapsuleCollider* MakeCushion(engine::Vec3 from, engine::Vec3 to,
                                            engine::Vec3 outwards) {
  const float rc = kR / 2;
  const float back = 1.444f * kR - kR;  // axis behind the edge
  engine::Vec3 mid = (from + to) * 0.5f + outwards * back;
  mid.y = 1.405f * kR;
  auto* c = MakeStatic<engine::CapsuleCollider>("Cushion", kRail, mid);
  c->radius = rc;
  c->height = (to - from).Length() + 2 * rc;
  c->direction = std::abs(to.x - from.x) > std::abs(to.z - from.z) ? 0 : 2;
  c->material = engine::PhysicsMaterial::Cushion();
  return c;
}

struct Table {
  engine::BoxCollider* bed = nullptr;
  std::vector<engine::CapsuleCollider*> cushions;
  std::vector<engine::CapsuleCollider*> pockets;
  engine::BoxCollider* offTable = nullptr;
};

inline Table MakeTable() {
  Table t;
  t.bed = MakeBed();
  const float hx = kLength / 2, hz = kWidth / 2;
  const float corner = 0.09f, side = 0.06f;  // cushion-free lengths at the pockets
  for (float sz : {-1.0f, 1.0f}) {
    const engine::Vec3 out{0, 0, sz};
    t.cushions.push_back(MakeCushion({-hx + corner, 0, sz * hz}, {-side, 0, sz * hz}, out));
    t.cushions.push_back(MakeCushion({side, 0, sz * hz}, {hx - corner, 0, sz * hz}, out));
  }
  for (float sx : {-1.0f, 1.0f})
    t.cushions.push_back(
        MakeCushion({sx * hx, 0, -hz + corner}, {sx * hx, 0, hz - corner}, {sx, 0, 0}));
  const auto pocket = [&t](float x, float z, float radius) {
    auto* p = MakeStatic<engine::CapsuleCollider>("Pocket", kPocket, {x, -0.02f, z});
    p->radius = radius;
    p->height = 0.2f;
    p->direction = 1;
    p->material = engine::PhysicsMaterial::Pocket();
    t.pockets.push_back(p);
  };
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) pocket(sx * (hx + 0.02f), sz * (hz + 0.02f), 0.07f);
  for (float sz : {-1.0f, 1.0f}) pocket(0, sz * (hz + 0.045f), 0.05f);
  t.offTable = MakeStatic<engine::BoxCollider>("OffTable", kOffTable, {0, -0.6f, 0});
  t.offTable->size = {20, 0.4f, 20};
  t.offTable->isTrigger = true;
  return t;
}

// The cue ball on the head spot and fifteen balls in a triangle whose apex is on the foot
// spot, rows a hair apart.
struct Rack {
  engine::Rigidbody* cue = nullptr;
  std::vector<engine::Rigidbody*> balls;  // the fifteen object balls
  std::vector<engine::Rigidbody*> all() const {
    std::vector<engine::Rigidbody*> v{cue};
    v.insert(v.end(), balls.begin(), balls.end());
    return v;
  }
};

inline Rack MakeRack() {
  Rack r;
  r.cue = MakeBall({-kLength / 4, kR, 0}, "Cue");
  r.cue->gameObject().AddComponent<OutOfPlay>();
  const float dx = 2 * kR * 0.8660254f + 0.0001f, dz = kR + 0.0001f;
  for (int column = 0; column < 5; ++column)
    for (int k = 0; k <= column; ++k) {
      engine::Rigidbody* b = MakeBall({kLength / 4 + static_cast<float>(column) * dx, kR,
                                       static_cast<float>(2 * k - column) * dz},
                                      "Object");
      b->gameObject().AddComponent<OutOfPlay>();
      r.balls.push_back(b);
    }
  return r;
}

// Total energy of the balls: motion, spin and height above the bed (a ball out of play keeps
// its height and has stopped).
inline double Energy(const std::vector<engine::Rigidbody*>& balls) {
  double e = 0;
  for (const engine::Rigidbody* b : balls)
    e += b->KineticEnergy() + b->mass * 9.81 * (b->position().y - kR);
  return e;
}

inline bool AllAsleep(const std::vector<engine::Rigidbody*>& balls) {
  for (const engine::Rigidbody* b : balls)
    if (!b->isKinematic() && !b->IsSleeping()) return false;
  return true;
}

}  // namespace pool_rig
