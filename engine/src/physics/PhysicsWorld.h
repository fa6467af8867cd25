#pragma once
// The one physics world: the enabled colliders and bodies in enable order, the stepping, and
// the reports collected while stepping and delivered afterwards.
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/Physics.h"
#include "physics/Geometry.h"

namespace engine {

namespace physics {
using Pair = std::pair<int, int>;  // collider ids, smaller first
}  // namespace physics

struct Rigidbody::SolverState {
  physics::D3 position;
  physics::DQuat rotation;
  physics::D3 velocity;
  physics::D3 angularVelocity;
  physics::D3 stepStartVelocity;
  bool sleeping = false;
  // What the solver last wrote to the object's transform: any other value there was placed
  // from outside and is taken up at the next step.
  bool synced = false;
  Vec3 writtenPosition;
  Quat writtenRotation;
};

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);

  // One step of `dt` seconds, then the reports of that step.
  void StepAndDeliver(double dt);

  // Colliders that queries and contacts may see: enabled, on active objects, with a body (if
  // any) that detects collisions, in enable order.
  void QueryColliders(std::vector<Collider*>& out) const;
  // A collider's shape where its transform puts it now.
  static physics::Shape ShapeOf(const Collider& c);
  // Takes up a placement of a body's transform made from outside (or the first one).
  static void SyncFromTransform(Rigidbody& b);
  static void WriteTransform(Rigidbody& b);

  physics::D3 gravity{0, -9.81, 0};
  std::int64_t steps = 0;

 private:
  struct Mover;   // a dynamic body in a step
  struct Static;  // a static, kinematic or trigger collider in a step
  struct PendingContact;
  using Pair = physics::Pair;

  void UpdateHook();
  void Step(double dt);
  void Deliver();
  void SubStep(double h);
  const Static* FindSupport(const Mover& m, physics::D3& normal) const;
  void Support(Mover& m, const Static& support, physics::D3 normal, double h);
  void Advance(double t);
  bool Resolve(Mover& a, Mover* b, const Static* s, physics::D3 normal, physics::D3 point,
               bool impact);
  void Propagate(std::vector<int> work);
  void Touch(Mover& a, Mover* b, const Static* s, physics::D3 normal, physics::D3 point,
             double impulse);
  void TrackTriggers(bool sweptOnly);
  void Sleepers();

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  int nextId_ = 0;
  int hook_ = 0;

  // Per step.
  std::vector<Mover> movers_;
  std::vector<Static> statics_;
  std::vector<PendingContact> pending_;
  std::set<Pair> touching_, touchingBefore_;
  std::set<Pair> inside_, insideBefore_;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> triggerEvents_;
  std::map<Pair, std::size_t> pendingIndex_;
};

}  // namespace engine
