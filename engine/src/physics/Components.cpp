// The physics components and the queries of the Physics facade.
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "physics/PhysicsWorld.h"

namespace engine {

QV_REGISTER_COMPONENT(Rigidbody);
QV_REGISTER_COMPONENT(SphereCollider);
QV_REGISTER_COMPONENT(BoxCollider);
QV_REGISTER_COMPONENT(CapsuleCollider);

using physics::D3;

// The other collider is looked up on each call; null comes back when the reference no longer
// yields one, so callers must test the result.
GameObject* Collision::otherObject() const {
  Collider* c = other.get();
  return c != nullptr ? &c->gameObject() : nullptr;
}

Rigidbody* Collision::otherRigidbody() const {
  Collider* c = other.get();
  return c != nullptr ? c->attachedRigidbody() : nullptr;
}

// --- colliders ---------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object and climbs, so the nearest body wins. Nothing is cached:
  // after a change of parent the next call gives the new answer.
  for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent())
    if (auto* b = o->GetComponent<Rigidbody>()) return b;
  return nullptr;
}

// The derived colliders call this first and then add their own fields. The material's values sit
// beside the others under plain keys, not in a nested group.
void Collider::Serialize(Fields& f) {
  f("isTrigger", isTrigger);
  f("bounciness", material.bounciness);
  f("friction", material.friction);
  f("rollingFriction", material.rollingFriction);
  f("spinFriction", material.spinFriction);
}

// Pairs with OnDisable: the world is handed a bare pointer, which has to be taken back while the
// collider still exists.
void Collider::OnEnable() {
  PhysicsWorld::Get().Add(this);
}

void Collider::OnDisable() {
  PhysicsWorld::Get().Remove(this);
}

namespace {

// A point inside the collider or on its surface comes back unchanged; only a point outside is
// moved to the surface.
Vec3 Closest(const Collider& c, Vec3 point) {
  D3 n, closest;
  const D3 p(point);
  if (physics::SignedDistance(PhysicsWorld::ShapeOf(c), p, n, closest) <= 0) return point;
  return closest.ToFloat();
}

Bounds BoundsOf(const Collider& c) {
  const physics::Shape s = PhysicsWorld::ShapeOf(c);
  return {s.lo.ToFloat(), s.hi.ToFloat()};
}

}  // namespace

Vec3 SphereCollider::WorldCenter() const {
  // The offset turns with the object, so a center of (1, 0, 0) on an object turned 90 degrees
  // about y no longer lies along world x.
  return gameObject().WorldPosition() + gameObject().WorldRotation() * center;
}
Vec3 SphereCollider::ClosestPoint(Vec3 point) const {
  return Closest(*this, point);
}
Bounds SphereCollider::bounds() const {
  return BoundsOf(*this);
}
void SphereCollider::Serialize(Fields& f) {
  Collider::Serialize(f);
  f("radius", radius);
  f("center", center);
}

Vec3 BoxCollider::ClosestPoint(Vec3 point) const {
  return Closest(*this, point);
}
Bounds BoxCollider::bounds() const {
  return BoundsOf(*this);
}
void BoxCollider::Serialize(Fields& f) {
  Collider::Serialize(f);
  f("center", center);
  f("size", size);
}

// Gives the ends of the capsule's inner segment in world space; the rounded surface lies one
// radius beyond it.
void CapsuleCollider::Segment(Vec3& a, Vec3& b) const {
  const physics::Shape s = PhysicsWorld::ShapeOf(*this);
  a = s.a.ToFloat();
  b = s.b.ToFloat();
}
Vec3 CapsuleCollider::ClosestPoint(Vec3 point) const {
  return Closest(*this, point);
}
Bounds CapsuleCollider::bounds() const {
  return BoundsOf(*this);
}
void CapsuleCollider::Serialize(Fields& f) {
  Collider::Serialize(f);
  f("center", center);
  f("radius", radius);
  f("height", height);
  f("direction", direction);
  // Checked after the fields have gone through `f`, which may have replaced the value. A direction
  // of 3 is logged and becomes 1, so later code sees only 0 to 2.
  if (direction < 0 || direction > 2) {
    Log::Error("CapsuleCollider on '" + gameObject().name() + "': direction " +
               std::to_string(direction) + " is not 0 (x), 1 (y) or 2 (z); using 1");
    direction = 1;
  }
}

// --- rigid body --------------------------------------------------------------------------

Rigidbody::Rigidbody() : state_(std::make_unique<SolverState>()) {}
// Defaulted here because unique_ptr needs the complete SolverState type to delete it.
Rigidbody::~Rigidbody() = default;

void Rigidbody::Serialize(Fields& f) {
  const float before = mass;
  f("mass", mass);
  // The negated comparison also catches NaN, for which every ordering test is false; isfinite then
  // rules out infinity. The mass divides impulses, so a bad value must not get through.
  if (!(mass > 0) || !std::isfinite(mass)) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': mass must be above 0; keeping " +
               std::to_string(before));
    mass = before;
  }
  f("useGravity", useGravity);
  f("sleepThreshold", sleepThreshold);
  bool kinematic = kinematic_, detect = detectCollisions_;
  f("isKinematic", kinematic);
  f("detectCollisions", detect);
  // Sets the flag directly and not through SetKinematic, so velocities and the sleeping flag stay
  // as they are.
  kinematic_ = kinematic;
  detectCollisions_ = detect;
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Get().Add(this);
}

void Rigidbody::OnDisable() {
  PhysicsWorld::Get().Remove(this);
}

void Rigidbody::SetKinematic(bool on) {
  // Setting the same value again must not stop a moving body. A real change clears both
  // velocities, so a body that turns dynamic starts from rest and awake.
  if (kinematic_ == on) return;
  kinematic_ = on;
  state_->velocity = {};
  state_->angularVelocity = {};
  state_->sleeping = false;
}

void Rigidbody::SetDetectCollisions(bool on) {
  detectCollisions_ = on;
}

bool Rigidbody::IsSleeping() const {
  return state_->sleeping;
}
// Clears the motion as well as setting the flag, so WakeUp, which restores nothing, leaves the
// body at rest until something pushes it.
void Rigidbody::Sleep() {
  state_->velocity = {};
  state_->angularVelocity = {};
  state_->sleeping = true;
}
void Rigidbody::WakeUp() {
  state_->sleeping = false;
}

Vec3 Rigidbody::velocity() const {
  return state_->velocity.ToFloat();
}
void Rigidbody::SetVelocity(Vec3 v) {
  state_->velocity = D3(v);
  state_->sleeping = false;
}
Vec3 Rigidbody::angularVelocity() const {
  return state_->angularVelocity.ToFloat();
}
void Rigidbody::SetAngularVelocity(Vec3 w) {
  state_->angularVelocity = D3(w);
  state_->sleeping = false;
}
// The setters and impulses here do not touch this value, so it can differ from velocity() once one
// of them has run.
Vec3 Rigidbody::velocityAtStepStart() const {
  return state_->stepStartVelocity.ToFloat();
}

// Changes the velocity by impulse / mass: an impulse of 6 on a mass of 2 adds 3. Kinematic bodies
// ignore it, and the mass test guards the division.
void Rigidbody::AddImpulse(Vec3 impulse) {
  if (kinematic_ || mass <= 0) return;
  state_->velocity += D3(impulse) / mass;
  state_->sleeping = false;
}

// Adds the push of AddImpulse plus a spin of r x impulse / inertia. With mass 1 and radius 0.5 the
// inertia is 0.1, so an impulse of (1, 0, 0) applied 0.5 above the position adds (0, 0, -5) to the
// angular velocity.
void Rigidbody::AddImpulseAtPosition(Vec3 impulse, Vec3 worldPoint) {
  if (kinematic_ || mass <= 0) return;
  AddImpulse(impulse);
  const float i = inertia();
  // Without an enabled sphere on the object the inertia is 0: the body gets the push but no spin.
  if (i <= 0) return;
  const D3 r = D3(worldPoint) - D3(position());
  state_->angularVelocity += physics::Cross(r, D3(impulse)) / i;
}

Vec3 Rigidbody::position() const {
  return gameObject().WorldPosition();
}

// Between the sync and the write-back only the position is replaced, so the rotation is carried
// through. The body is woken even if it has not moved.
void Rigidbody::SetPosition(Vec3 worldPosition) {
  SolverState& st = *state_;
  PhysicsWorld::SyncFromTransform(*this);
  st.position = D3(worldPosition);
  PhysicsWorld::WriteTransform(*this);
  st.sleeping = false;
}

Quat Rigidbody::rotation() const {
  return gameObject().WorldRotation();
}

void Rigidbody::SetRotation(Quat worldRotation) {
  SolverState& st = *state_;
  PhysicsWorld::SyncFromTransform(*this);
  st.rotation = physics::DQuat::From(worldRotation);
  PhysicsWorld::WriteTransform(*this);
  st.sleeping = false;
}

// Looks at this object alone, not its children, and skips components that are dead or disabled. If
// several spheres qualify, the first in component order is used.
SphereCollider* Rigidbody::sphere() const {
  for (const auto& c : gameObject().components())
    if (c->IsAlive() && c->enabled())
      if (auto* s = dynamic_cast<SphereCollider*>(c.get())) return s;
  return nullptr;
}

float Rigidbody::radius() const {
  const SphereCollider* s = sphere();
  return s != nullptr ? std::abs(s->radius) : 0.0f;
}

// A solid sphere's 2/5 m r^2: mass 2 and radius 0.5 give 0.2. Zero means there is no sphere to
// roll, and callers must test for it before dividing.
float Rigidbody::inertia() const {
  const float r = radius();
  return 0.4f * mass * r * r;
}

// Linear plus spinning energy: mass 2 at speed 3 gives 9, and inertia 0.2 at 10 radians per second
// adds 10. Without a sphere the second part is 0.
double Rigidbody::KineticEnergy() const {
  const SolverState& st = *state_;
  return 0.5 * mass * physics::Dot(st.velocity, st.velocity) +
         0.5 * inertia() * physics::Dot(st.angularVelocity, st.angularVelocity);
}

// --- queries -----------------------------------------------------------------------------

namespace {

bool Eligible(const Collider& c, int layerMask, QueryTriggers triggers) {
  if (!LayerMask::Contains(layerMask, c.layer())) return false;
  return !(c.isTrigger && triggers == QueryTriggers::Ignore);
}

// Shared by rays, which pass radius 0, and sphere casts. It sweeps every eligible collider and
// keeps the nearest hit; `hit` is written only when the result is true.
bool Cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
          int layerMask, QueryTriggers triggers) {
  const D3 dir = physics::Normalized(D3(direction));
  // A zero direction leads nowhere, and the negated test refuses a NaN distance along with
  // negative ones.
  if (dir == D3{} || !(maxDistance >= 0)) return false;
  const D3 from(origin);
  const double r = std::max(0.0f, radius);
  std::vector<Collider*> colliders;
  PhysicsWorld::Get().QueryColliders(colliders);
  // Negative means no hit yet, since 0 is a real distance: a sphere already touching a collider
  // and moving into it hits at 0.
  double best = -1;
  Collider* bestCollider = nullptr;
  for (Collider* c : colliders) {
    if (!Eligible(*c, layerMask, triggers)) continue;
    const physics::Shape s = PhysicsWorld::ShapeOf(*c);
    D3 n, closest;
    if (physics::SignedDistance(s, from, n, closest) <= 0) continue;  // starts inside it
    const double d = physics::SweepSphere(s, from, r, dir, maxDistance);
    if (d >= 0 && (best < 0 || d < best)) {
      best = d;
      bestCollider = c;
    }
  }
  if (bestCollider == nullptr) return false;
  D3 n, closest;
  // The sweep returns only a distance, so the contact is worked out again at the stopping place.
  // The point lies on the collider, while the distance is the travel of the sphere's center:
  // radius 0.5 against a wall 3 away gives 2.5.
  physics::SignedDistance(PhysicsWorld::ShapeOf(*bestCollider), from + dir * best, n, closest);
  hit.collider = bestCollider;
  hit.point = closest.ToFloat();
  hit.normal = n.ToFloat();
  hit.distance = static_cast<float>(best);
  return true;
}

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggers triggers) {
  return Cast(origin, 0, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggers triggers) {
  return Cast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask,
                                              QueryTriggers triggers) {
  // Mere contact does not count as overlap: with radius 0.5, a surface exactly 0.5 away fails the
  // test against 0.49999. A collider around the center has a negative distance and so passes for
  // ordinary radii.
  constexpr double kSkin = 1e-5;
  std::vector<Collider*> colliders, out;
  PhysicsWorld::Get().QueryColliders(colliders);
  const D3 p(center);
  for (Collider* c : colliders) {
    if (!Eligible(*c, layerMask, triggers)) continue;
    D3 n, closest;
    if (physics::SignedDistance(PhysicsWorld::ShapeOf(*c), p, n, closest) < radius - kSkin)
      out.push_back(c);
  }
  return out;
}

bool Physics::CheckSphere(Vec3 center, float radius, int layerMask, QueryTriggers triggers) {
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

Vec3 Physics::gravity() {
  return PhysicsWorld::Get().gravity.ToFloat();
}
// Only the stored value changes; no body's sleeping flag is touched here.
void Physics::SetGravity(Vec3 g) {
  PhysicsWorld::Get().gravity = D3(g);
}

void Physics::Simulate(float seconds) {
  PhysicsWorld::Get().StepAndDeliver(seconds);
}

std::int64_t Physics::stepCount() {
  return PhysicsWorld::Get().steps;
}

}  // namespace engine
