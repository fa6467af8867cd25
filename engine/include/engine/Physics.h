#pragma once
// 3D physics for the pool table: rigid bodies with sphere colliders rolling and colliding on
// static boxes and capsules (the bed, cushions, pocket and off-table volumes), with casts,
// overlap tests and contact reports.
//
// Everything lives on the object tree. A `Rigidbody` on an object makes the object's 3D
// transform the body's pose; its `SphereCollider` (on the same object) gives its shape.
// Colliders on objects without a body are static. An object's layer (GameObject::layer, 0..31)
// is what casts and overlaps filter by and what reports tell.
//
// Units: metres, seconds, kilograms; y is up; gravity is (0, -9.81, 0).
//
// Stepping: while any physics component is enabled, the world steps once per fixed step of the
// frame loop, after the FixedUpdate of every component. Contact-enter and trigger-enter reports
// are collected while the world steps and delivered after the step has finished, in the order
// the contacts began, to every enabled component that implements `ContactListener` on the
// objects involved (the collider's object, and the body's object when that differs). So a
// listener may freely change velocities, switch bodies off, move or destroy objects: the
// solver is not running. Physics::Simulate steps by hand (tests, benchmarks).
//
// The solver is written for pool balls:
//   - A dynamic body is a solid sphere (its first SphereCollider; moment of inertia 2/5 m r^2).
//     Boxes and capsules are static or belong to kinematic bodies.
//   - Motion between contacts is swept exactly: every sub-step finds the earliest contact of
//     each moving ball with another ball or a surface and resolves it there, so no ball passes
//     through another or through a cushion at any speed.
//   - On a supporting surface (a contact whose normal points mostly up) a ball slides with
//     the surface's friction until its contact point stops slipping, then rolls with rolling
//     resistance; spin about the vertical decays with the surface's spin friction.
//   - Impacts apply a normal impulse with restitution and a friction impulse capped by the
//     Coulomb limit and by what stops the slip: no collision ever adds energy.
//   - A body whose linear speed and spin surface speed fall below its sleep threshold while
//     it rests on a support has both velocities set to exactly zero and falls asleep. It
//     wakes when hit, pushed (impulse, velocity write) or placed.
//   - The same inputs give the same results: bodies step in the order they were enabled.
//
// Materials: a contact between a body and a static (or kinematic) collider uses the static
// collider's material (the table's cloth, cushions and pockets decide how a ball behaves on
// them); a contact between two bodies uses the average of their two materials.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Fields;

// Layer masks: bit n set = layer n is included.
namespace LayerMask {
constexpr int kAll = -1;
constexpr int Of(int layer) {
  return (layer >= 0 && layer < 32) ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}
constexpr bool Contains(int mask, int layer) {
  return (static_cast<unsigned>(mask) & static_cast<unsigned>(Of(layer))) != 0;
}
}  // namespace LayerMask

// Whether a cast or overlap test sees trigger colliders (by default it does).
enum class QueryTriggers { Collide, Ignore };

// How a surface or ball behaves in contact.
struct PhysicsMaterial {
  float bounciness = 0.5f;        // restitution of impacts, 0..1
  float friction = 0.2f;          // Coulomb friction of sliding and of impacts
  float rollingFriction = 0.01f;  // rolling resistance: deceleration = this * g
  float spinFriction = 0.02f;     // decay of spin about the contact normal (balls on the bed)

  // Values for a pool table: the ball's own (ball-ball contacts), the cloth-covered slate bed,
  // the rubber cushions, and a pocket that swallows what touches it.
  static constexpr PhysicsMaterial PoolBall() { return {0.94f, 0.05f, 0.0f, 0.0f}; }
  static constexpr PhysicsMaterial Cloth() { return {0.5f, 0.2f, 0.01f, 0.02f}; }
  static constexpr PhysicsMaterial Cushion() { return {0.78f, 0.2f, 0.0f, 0.0f}; }
  static constexpr PhysicsMaterial Pocket() { return {0.0f, 0.5f, 0.0f, 0.0f}; }
};

// What one side of a contact is told when the contact begins. Velocities are in m/s, world
// space. "Before" values are taken just before the first impulse of this contact in the step
// (for a contact that began as a touch without impact, the velocities at that moment).
struct Collision {
  Ref<Collider> collider;         // this side's collider
  Ref<Collider> other;            // the collider touched
  int otherLayer = 0;             // layer of the other collider's object
  Vec3 point;                     // where the two touched
  Vec3 normal;                    // unit, pointing from the other collider towards this one
  Vec3 velocityBefore;            // this body's velocity before the impact (zero if static)
  Vec3 otherVelocityBefore;       // the other body's (zero if static)
  Vec3 velocityAtStepStart;       // this body's velocity when the step began
  Vec3 otherVelocityAtStepStart;  // the other body's
  Vec3 positionAtContact;         // this body's centre when the contact began
  Vec3 otherPositionAtContact;    // the other body's centre (its position if static)
  float impulse = 0;              // normal impulse exchanged at the impact, N*s (0: a touch)

  GameObject* otherObject() const;
  Rigidbody* otherRigidbody() const;
};

// Implemented by components that want contact reports (see the file comment for when and to
// whom they are delivered). A pair of colliders is reported once when it begins to touch; it
// is reported again only after the two have been apart for a whole step.
class ContactListener {
 public:
  virtual ~ContactListener() = default;
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  // `other` began to overlap a trigger this listener's object owns, or is the trigger this
  // listener's collider entered.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
};

// Axis-aligned box, world space.
struct Bounds {
  Vec3 min, max;
};

class Collider : public Component {
 public:
  bool isTrigger = false;  // a trigger reports overlaps and never pushes anything
  PhysicsMaterial material;

  // The body this collider moves with (on its object or a parent), or null for a static one.
  Rigidbody* attachedRigidbody() const;
  int layer() const { return gameObject().layer(); }
  // The point of this collider closest to `point` (world space); `point` itself when inside.
  virtual Vec3 ClosestPoint(Vec3 point) const = 0;
  virtual Bounds bounds() const = 0;

  void Serialize(Fields& fields) override;
  void OnEnable() override;
  void OnDisable() override;

  // Internal: the solver's registration number (enable order), -1 when not in the world.
  int physicsId() const { return physicsId_; }
  void SetPhysicsId(int id) { physicsId_ = id; }

 private:
  int physicsId_ = -1;
};

// A sphere of `radius` around the object's position plus `center` (rotated with the object).
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Vec3 center;
  Vec3 WorldCenter() const;
  Vec3 ClosestPoint(Vec3 point) const override;
  Bounds bounds() const override;
  void Serialize(Fields& fields) override;
};

// A box of `size` (full extents) centred on `center`, turned with the object's rotation.
class BoxCollider : public Collider {
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};
  Vec3 ClosestPoint(Vec3 point) const override;
  Bounds bounds() const override;
  void Serialize(Fields& fields) override;
};

// A capsule: the points within `radius` of a segment along the local axis `direction`
// (0 x, 1 y, 2 z) through `center`; `height` is the whole length, caps included. A capsule
// lying along a rail models a cushion's rounded nose; a standing one a pocket's throat.
class CapsuleCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  // The segment's two end points in world space.
  void Segment(Vec3& a, Vec3& b) const;
  Vec3 ClosestPoint(Vec3 point) const override;
  Bounds bounds() const override;
  void Serialize(Fields& fields) override;
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass = 0.17f;  // kg (a pool ball); a body without mass is not simulated
  bool useGravity = true;
  float sleepThreshold = 0.005f;  // m/s, for the speed and for the spin's surface speed

  // Kinematic: the solver does not move the body; it is moved only by placement, and other
  // bodies meet it as an immovable obstacle (while it detects collisions). Switching it on or
  // off stops the body.
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool on);
  // Without collision detection the body's colliders take part in no contact, trigger, cast
  // or overlap test (a ball being carried, or one that left the game).
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool on);

  bool IsSleeping() const;
  void Sleep();  // both velocities become zero
  void WakeUp();

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);         // wakes the body
  Vec3 angularVelocity() const;     // rad/s about the world axes
  void SetAngularVelocity(Vec3 w);  // wakes the body
  // The velocity the body had when the last step began.
  Vec3 velocityAtStepStart() const;

  // A momentary change of momentum at a world point (N*s): changes the velocity by
  // impulse / mass and the spin by the torque impulse about the centre. Wakes the body.
  void AddImpulseAtPosition(Vec3 impulse, Vec3 worldPoint);
  void AddImpulse(Vec3 impulse);

  // Direct placement: moves the object there at once; velocities stay. Wakes the body. (A
  // change of the object's transform made any other way is taken up at the next step, and
  // wakes the body too.)
  Vec3 position() const;
  void SetPosition(Vec3 worldPosition);
  Quat rotation() const;
  void SetRotation(Quat worldRotation);

  // The sphere that makes the body (its first enabled SphereCollider; keep its center at
  // zero), null when it has none.
  SphereCollider* sphere() const;
  float radius() const;   // the sphere's radius, 0 without one
  float inertia() const;  // moment of inertia about any axis through the centre, kg*m^2
  // Kinetic energy, translation plus rotation, in joules.
  double KineticEnergy() const;

  void Serialize(Fields& fields) override;
  void OnEnable() override;
  void OnDisable() override;

  // Internal: the solver's registration number and per-body state.
  int physicsId() const { return physicsId_; }
  void SetPhysicsId(int id) { physicsId_ = id; }
  struct SolverState;
  SolverState& solverState() const { return *state_; }

 private:
  bool kinematic_ = false;
  bool detectCollisions_ = true;
  int physicsId_ = -1;
  std::unique_ptr<SolverState> state_;
};

// A hit of a cast.
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;          // where the cast touched the collider
  Vec3 normal;         // the collider's surface normal there (towards the cast)
  float distance = 0;  // how far the cast's origin travelled to the touch
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  GameObject* object() const { return collider ? &collider->gameObject() : nullptr; }
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The first collider a ray meets within `maxDistance` (direction need not be unit). A
  // collider the ray starts inside is not met.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = LayerMask::kAll,
                      QueryTriggers triggers = QueryTriggers::Collide);
  // The first collider a sphere of `radius` moved from `origin` along `direction` touches
  // within `maxDistance`. A collider that holds the origin (the caster's own ball) is not
  // met; one the sphere already touches or overlaps at the start is met at distance 0 when
  // the sweep moves into it, and not met when it moves away from it.
  static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = LayerMask::kAll,
                         QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders that a sphere overlaps (a mere touch, closer than 10 micrometres, does not
  // count), in enable order.
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                              int layerMask = LayerMask::kAll,
                                              QueryTriggers triggers = QueryTriggers::Collide);
  static bool CheckSphere(Vec3 center, float radius, int layerMask = LayerMask::kAll,
                          QueryTriggers triggers = QueryTriggers::Collide);

  static Vec3 gravity();
  static void SetGravity(Vec3 g);

  // Steps the world by `seconds` at once, then delivers the reports of that step (what the
  // frame loop does every fixed step).
  static void Simulate(float seconds);
  // Steps taken since the world was last emptied.
  static std::int64_t stepCount();
};

}  // namespace engine
