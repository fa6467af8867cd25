#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/Engine.h"

namespace engine {

using physics::Cross;
using physics::D3;
using physics::Dot;
using physics::Length;
using physics::Normalized;
using physics::Pair;
using physics::Shape;
using physics::SignedDistance;
using physics::Tangential;

namespace {

// Gaps this small count as touching when the solver asks whether a ball presses on something.
constexpr double kTouch = 1e-6;
// Gaps this small keep a pair in contact for the reports (a ball resting on the bed, balls
// frozen together); larger ones mean the pair is apart. Racked balls stand further apart.
constexpr double kReportTouch = 5e-5;
// Closing speeds below this are no approach (rounding after an impulse).
constexpr double kClosing = 1e-9;
// Impacts closing slower than this do not bounce (no endless micro-bounces at rest).
constexpr double kBounceThreshold = 0.01;
// A ball pressing into its support slower than gravity's pull in a sub-step plus this rests
// on it; faster, it lands (an impact with the surface's bounce).
constexpr double kLandingSpeed = 0.05;
// A support is a contact whose normal rises at least this steeply.
constexpr double kSupportNormalY = 0.5;
// The sweep advances each ball by at most about its radius per sub-step, so friction and
// spin act along the path in small steps.
constexpr int kMaxSubSteps = 16;
constexpr double kFlightSubStep = 0.001;
// Impacts resolved in one sub-step before the rest of it runs without further sweeps.
constexpr int kMaxEventsPerSubStep = 256;
constexpr int kPropagationPasses = 8;

Pair MakePair(int a, int b) {
  return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

void SphereBounds(D3 p, double r, D3& lo, D3& hi) {
  lo = p - D3{r, r, r};
  hi = p + D3{r, r, r};
}

// Bounds of a sphere moved from `from` to `to`.
void SweptBounds(D3 from, D3 to, double r, D3& lo, D3& hi) {
  lo = D3{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)} - D3{r, r, r};
  hi = D3{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)} + D3{r, r, r};
}

PhysicsMaterial Average(const PhysicsMaterial& a, const PhysicsMaterial& b) {
  return {(a.bounciness + b.bounciness) / 2, (a.friction + b.friction) / 2,
          (a.rollingFriction + b.rollingFriction) / 2, (a.spinFriction + b.spinFriction) / 2};
}

void Listeners(GameObject& o, std::vector<std::shared_ptr<Component>>& out) {
  for (const auto& c : o.components())
    if (c->IsAlive() && dynamic_cast<ContactListener*>(c.get()) != nullptr) out.push_back(c);
}

// The enabled listeners on a collider's object and on its body's object.
std::vector<std::shared_ptr<Component>> ListenersOf(Collider& c) {
  std::vector<std::shared_ptr<Component>> out;
  Listeners(c.gameObject(), out);
  if (Rigidbody* b = c.attachedRigidbody(); b != nullptr && &b->gameObject() != &c.gameObject())
    Listeners(b->gameObject(), out);
  return out;
}

}  // namespace

struct PhysicsWorld::Mover {
  Rigidbody* body = nullptr;
  SphereCollider* sphere = nullptr;
  Rigidbody::SolverState* st = nullptr;
  double radius = 0;
  double invMass = 0;
  double invInertia = 0;
  PhysicsMaterial material;
  int id = 0;  // the sphere's collider id
  bool collides = false;
  bool falls = false;  // in the air, under gravity, this sub-step
  D3 drift;            // the average velocity over what is left of the sub-step
  D3 subStart;
  bool Awake() const { return !st->sleeping; }
  bool Moving() const { return !(drift == D3{}); }
};

struct PhysicsWorld::Static {
  Collider* collider = nullptr;
  Shape shape;
  PhysicsMaterial material;
  int id = 0;
  bool trigger = false;
  bool kinematicBody = false;
};

struct PhysicsWorld::PendingContact {
  bool trigger = false;
  Ref<Collider> a, b;
  Collision forA;
  Collision forB;
};

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld w;
  return w;
}

void PhysicsWorld::Add(Collider* c) {
  if (c->physicsId() >= 0) return;
  c->SetPhysicsId(nextId_++);
  colliders_.push_back(c);
  UpdateHook();
}

void PhysicsWorld::Remove(Collider* c) {
  if (c->physicsId() < 0) return;
  const int id = c->physicsId();
  std::erase(colliders_, c);
  const auto involves = [id](const Pair& p) { return p.first == id || p.second == id; };
  std::erase_if(touchingBefore_, involves);
  std::erase_if(insideBefore_, involves);
  c->SetPhysicsId(-1);
  UpdateHook();
}

void PhysicsWorld::Add(Rigidbody* b) {
  if (b->physicsId() >= 0) return;
  b->SetPhysicsId(nextId_++);
  bodies_.push_back(b);
  UpdateHook();
}

void PhysicsWorld::Remove(Rigidbody* b) {
  if (b->physicsId() < 0) return;
  std::erase(bodies_, b);
  b->SetPhysicsId(-1);
  UpdateHook();
}

void PhysicsWorld::UpdateHook() {
  const bool needed = !colliders_.empty() || !bodies_.empty();
  if (needed && hook_ == 0) {
    hook_ = Engine::AddFixedStepHook([](float dt) { PhysicsWorld::Get().StepAndDeliver(dt); });
  } else if (!needed && hook_ != 0) {
    Engine::RemoveFixedStepHook(hook_);
    hook_ = 0;
    touchingBefore_.clear();
    insideBefore_.clear();
    steps = 0;
  }
}

void PhysicsWorld::QueryColliders(std::vector<Collider*>& out) const {
  for (Collider* c : colliders_) {
    if (!c->isActiveAndEnabled()) continue;
    if (Rigidbody* b = c->attachedRigidbody(); b != nullptr && !b->detectCollisions()) continue;
    out.push_back(c);
  }
}

Shape PhysicsWorld::ShapeOf(const Collider& c) {
  const GameObject& o = c.gameObject();
  const D3 pos(o.WorldPosition());
  const physics::DQuat rot = physics::DQuat::From(o.WorldRotation());
  Shape s;
  if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    s.kind = Shape::Kind::Sphere;
    s.center = pos + rot.Rotate(D3(sphere->center));
    s.radius = std::abs(sphere->radius);
  } else if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    s.kind = Shape::Kind::Box;
    s.center = pos + rot.Rotate(D3(box->center));
    s.axis[0] = rot.Rotate({1, 0, 0});
    s.axis[1] = rot.Rotate({0, 1, 0});
    s.axis[2] = rot.Rotate({0, 0, 1});
    s.half = D3{std::abs(box->size.x), std::abs(box->size.y), std::abs(box->size.z)} * 0.5;
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    s.kind = Shape::Kind::Capsule;
    const D3 centre = pos + rot.Rotate(D3(capsule->center));
    D3 axis{0, 1, 0};
    if (capsule->direction == 0) axis = {1, 0, 0};
    if (capsule->direction == 2) axis = {0, 0, 1};
    axis = rot.Rotate(axis);
    s.radius = std::abs(capsule->radius);
    const double halfSegment = std::max(0.0, std::abs(capsule->height) / 2 - s.radius);
    s.a = centre - axis * halfSegment;
    s.b = centre + axis * halfSegment;
  }
  s.ComputeBounds();
  return s;
}

void PhysicsWorld::SyncFromTransform(Rigidbody& b) {
  Rigidbody::SolverState& st = b.solverState();
  const GameObject& o = b.gameObject();
  const Vec3 p = o.WorldPosition();
  const Quat r = o.WorldRotation();
  if (st.synced && p == st.writtenPosition && r == st.writtenRotation) return;
  if (st.synced) st.sleeping = false;  // placed from outside
  st.position = D3(p);
  st.rotation = physics::DQuat::From(r);
  st.writtenPosition = p;
  st.writtenRotation = r;
  st.synced = true;
}

void PhysicsWorld::WriteTransform(Rigidbody& b) {
  Rigidbody::SolverState& st = b.solverState();
  GameObject& o = b.gameObject();
  Vec3 local = st.position.ToFloat();
  Quat localRot = st.rotation.ToFloat();
  if (GameObject* parent = o.parent()) {
    const Quat inv = parent->WorldRotation().Inverse();
    Vec3 scale{1, 1, 1};
    for (const GameObject* p = parent; p != nullptr; p = p->parent()) {
      scale.x *= p->transform().localScale.x;
      scale.y *= p->transform().localScale.y;
      scale.z *= p->transform().localScale.z;
    }
    local = inv * (local - parent->WorldPosition());
    local = {scale.x != 0 ? local.x / scale.x : local.x, scale.y != 0 ? local.y / scale.y : local.y,
             scale.z != 0 ? local.z / scale.z : local.z};
    localRot = inv * localRot;
  }
  o.transform().localPosition = local;
  o.transform().localRotation = localRot;
  st.writtenPosition = o.WorldPosition();
  st.writtenRotation = o.WorldRotation();
  st.synced = true;
}

void PhysicsWorld::StepAndDeliver(double dt) {
  Step(dt);
  Deliver();
}

void PhysicsWorld::Step(double dt) {
  ++steps;
  pending_.clear();
  pendingIndex_.clear();
  touching_.clear();
  inside_.clear();
  movers_.clear();
  statics_.clear();
  if (!(dt > 0) || !std::isfinite(dt)) return;

  for (Rigidbody* b : bodies_) {
    if (!b->isActiveAndEnabled()) continue;
    SyncFromTransform(*b);
    Rigidbody::SolverState& st = b->solverState();
    st.stepStartVelocity = st.velocity;
    if (b->isKinematic()) continue;
    SphereCollider* sphere = b->sphere();
    if (sphere == nullptr || !(b->mass > 0)) continue;  // nothing to move, or nothing to push
    Mover m;
    m.body = b;
    m.sphere = sphere;
    m.st = &st;
    m.radius = std::abs(sphere->radius);
    m.invMass = b->mass > 0 ? 1.0 / b->mass : 0;
    m.invInertia = b->inertia() > 0 ? 1.0 / b->inertia() : 0;
    m.material = sphere->material;
    m.id = sphere->physicsId();
    m.collides = b->detectCollisions() && !sphere->isTrigger;
    movers_.push_back(m);
  }
  for (Collider* c : colliders_) {
    if (!c->isActiveAndEnabled()) continue;
    Rigidbody* b = c->attachedRigidbody();
    if (b != nullptr && (!b->detectCollisions() || !b->isActiveAndEnabled())) continue;
    // A dynamic body's sphere moves with it; its other colliders are not simulated.
    if (b != nullptr && !b->isKinematic()) continue;
    Static s;
    s.collider = c;
    s.shape = ShapeOf(*c);
    s.material = c->material;
    s.id = c->physicsId();
    s.trigger = c->isTrigger;
    s.kinematicBody = b != nullptr;
    statics_.push_back(s);
  }

  double fastest = 0, smallest = 1e9;
  bool flying = false;
  for (Mover& m : movers_) {
    if (!m.Awake()) continue;
    fastest = std::max(fastest, Length(m.st->velocity));
    if (m.radius > 0) smallest = std::min(smallest, m.radius);
    D3 n;
    flying = flying || (m.body->useGravity && (!m.collides || FindSupport(m, n) == nullptr));
  }
  int subSteps = 1;
  if (fastest > 0 && smallest < 1e9)
    subSteps = std::clamp(static_cast<int>(std::ceil(fastest * dt / smallest)), 1, kMaxSubSteps);
  // Sweeps follow chords: short sub-steps keep a flying ball's arc within a micrometre of them.
  if (flying) subSteps = std::max(subSteps, static_cast<int>(std::ceil(dt / kFlightSubStep)));
  const double h = dt / subSteps;
  for (int i = 0; i < subSteps; ++i) {
    SubStep(h);
    TrackTriggers(true);
  }
  TrackTriggers(false);

  // Pairs still touching at the end of the step stay in contact (and begin if new).
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    Mover& m = movers_[i];
    if (!m.collides) continue;
    for (std::size_t j = i + 1; j < movers_.size(); ++j) {
      Mover& o = movers_[j];
      if (!o.collides) continue;
      const D3 d = m.st->position - o.st->position;
      const double dist = Length(d);
      if (dist <= m.radius + o.radius + kReportTouch && dist > 0) {
        const D3 n = d / dist;
        Touch(m, &o, nullptr, n, o.st->position + n * o.radius, 0);
      }
    }
    D3 lo, hi;
    SphereBounds(m.st->position, m.radius + kReportTouch, lo, hi);
    for (const Static& s : statics_) {
      if (s.trigger || !physics::Overlaps(lo, hi, s.shape.lo, s.shape.hi)) continue;
      D3 n, c;
      if (SignedDistance(s.shape, m.st->position, n, c) - m.radius <= kReportTouch)
        Touch(m, nullptr, &s, n, c, 0);
    }
  }

  Sleepers();
  for (Mover& m : movers_) WriteTransform(*m.body);
  touchingBefore_ = touching_;
  insideBefore_ = inside_;
}

void PhysicsWorld::SubStep(double h) {
  // A ball resting on a surface takes gravity's pull at once and the surface pushes back. A
  // ball in the air follows its parabola exactly between impacts (Advance), so a bounce
  // happens at the speed the fall really gave it and no flight gains energy.
  for (Mover& m : movers_) {
    m.subStart = m.st->position;
    m.falls = false;
    if (!m.Awake()) continue;
    D3 n;
    const Static* support = m.collides ? FindSupport(m, n) : nullptr;
    m.falls = support == nullptr && m.body->useGravity;
    if (support != nullptr && m.body->useGravity) m.st->velocity += gravity * h;
    if (support != nullptr) Support(m, *support, n, h);
  }

  double remaining = h;
  // Pairs whose impact changed nothing (they were not closing after all): not met again in
  // this sub-step. Statics are numbered -1 - index.
  std::vector<std::pair<int, int>> stale;
  for (int events = 0; remaining > 0; ++events) {
    if (events >= kMaxEventsPerSubStep) {
      Advance(remaining);
      break;
    }
    // A falling ball that has come down onto a support without bouncing rests on it for the
    // rest of the sub-step.
    for (Mover& m : movers_) {
      D3 n;
      if (m.falls && m.Awake() && FindSupport(m, n) != nullptr &&
          Dot(m.st->velocity, n) >= -kClosing)
        m.falls = false;
    }
    // Sweeps follow each ball's chord over the rest of the sub-step; a falling ball's arc
    // lies above its chord, so it meets the bed no later than the sweep says.
    for (Mover& m : movers_)
      m.drift = !m.Awake() ? D3{}
                : m.falls  ? m.st->velocity + gravity * (remaining / 2)
                           : m.st->velocity;
    const auto isStale = [&stale](int a, int b) {
      return std::find(stale.begin(), stale.end(), std::make_pair(a, b)) != stale.end();
    };
    double best = remaining;
    int bestA = -1, bestB = -1, bestStatic = -1;
    for (std::size_t i = 0; i < movers_.size(); ++i) {
      const Mover& m = movers_[i];
      if (!m.collides) continue;
      const D3 p = m.st->position;
      const D3 v = m.drift;
      for (std::size_t j = i + 1; j < movers_.size(); ++j) {
        const Mover& o = movers_[j];
        if (!o.collides || (!m.Moving() && !o.Moving())) continue;
        const D3 vo = o.drift;
        const D3 offset = o.st->position - p;
        const D3 relative = vo - v;
        const double contact = m.radius + o.radius;
        const double dist = Length(offset);
        if (dist - contact > Length(relative) * best) continue;
        if (isStale(static_cast<int>(i), static_cast<int>(j))) continue;
        double t = -1;
        if (dist <= contact + kTouch) {
          // Touching: closing by the velocities they have now.
          const D3 now = (o.Awake() ? o.st->velocity : D3{}) - (m.Awake() ? m.st->velocity : D3{});
          if (dist > 0 && Dot(offset, now) / dist < -kClosing) t = 0;
        } else if (dist > 0 && Dot(offset, relative) / dist < -kClosing) {
          t = physics::SpheresMeet(offset, relative, contact, best);
        }
        if (t >= 0 && t < best) {
          best = t;
          bestA = static_cast<int>(i);
          bestB = static_cast<int>(j);
          bestStatic = -1;
        }
      }
      if (!m.Moving()) continue;
      const double speed = Length(v);
      const D3 dir = v / speed;
      D3 lo, hi;
      SweptBounds(p, p + v * best, m.radius + kTouch, lo, hi);
      for (std::size_t k = 0; k < statics_.size(); ++k) {
        const Static& s = statics_[k];
        if (s.trigger || !physics::Overlaps(lo, hi, s.shape.lo, s.shape.hi)) continue;
        if (isStale(static_cast<int>(i), -1 - static_cast<int>(k))) continue;
        D3 n, c;
        const double gap = SignedDistance(s.shape, p, n, c) - m.radius;
        double t = -1;
        if (gap <= kTouch) {
          if (Dot(m.st->velocity, n) < -kClosing) t = 0;
        } else {
          const double d = physics::SweepSphere(s.shape, p, m.radius, dir, speed * best);
          if (d >= 0) t = d / speed;
        }
        if (t >= 0 && t < best) {
          best = t;
          bestA = static_cast<int>(i);
          bestB = -1;
          bestStatic = static_cast<int>(k);
        }
      }
    }
    if (bestA < 0) {
      Advance(remaining);
      break;
    }
    Advance(best);
    remaining -= best;
    Mover& a = movers_[static_cast<std::size_t>(bestA)];
    std::vector<int> work{bestA};
    if (bestB >= 0) {
      Mover& b = movers_[static_cast<std::size_t>(bestB)];
      const D3 n = Normalized(a.st->position - b.st->position);
      if (!Resolve(a, &b, nullptr, n, b.st->position + n * b.radius, true))
        stale.emplace_back(bestA, bestB);
      work.push_back(bestB);
    } else {
      const Static& s = statics_[static_cast<std::size_t>(bestStatic)];
      D3 n, c;
      SignedDistance(s.shape, a.st->position, n, c);
      if (!Resolve(a, nullptr, &s, n, c, true)) stale.emplace_back(bestA, -1 - bestStatic);
    }
    Propagate(std::move(work));
  }

  for (Mover& m : movers_) {
    if (!m.Awake()) continue;
    m.st->rotation = m.st->rotation.Integrated(m.st->angularVelocity, h);
  }
}

void PhysicsWorld::Advance(double t) {
  if (t <= 0) return;
  for (Mover& m : movers_) {
    if (!m.Awake()) continue;
    if (m.falls) {
      m.st->position += m.st->velocity * t + gravity * (t * t / 2);
      m.st->velocity += gravity * t;
    } else {
      m.st->position += m.st->velocity * t;
    }
  }
}

const PhysicsWorld::Static* PhysicsWorld::FindSupport(const Mover& m, D3& n) const {
  const Static* support = nullptr;
  D3 lo, hi;
  SphereBounds(m.st->position, m.radius + kTouch, lo, hi);
  for (const Static& s : statics_) {
    if (s.trigger || !physics::Overlaps(lo, hi, s.shape.lo, s.shape.hi)) continue;
    D3 normal, c;
    if (SignedDistance(s.shape, m.st->position, normal, c) - m.radius > kTouch) continue;
    if (normal.y < kSupportNormalY || (support != nullptr && normal.y <= n.y)) continue;
    support = &s;
    n = normal;
  }
  return support;
}

void PhysicsWorld::Support(Mover& m, const Static& support, D3 n, double h) {
  D3& v = m.st->velocity;
  D3& w = m.st->angularVelocity;
  const double g = Length(gravity);
  const double vn = Dot(v, n);
  if (vn < -(g * h + kLandingSpeed)) return;  // landing: the sweep bounces it
  if (vn >= 0) return;                        // not pressing: no friction
  v -= n * vn;
  const double jn = -vn / m.invMass;  // what the surface pushed back with in this sub-step
  const PhysicsMaterial& mat = support.material;
  const D3 r = n * -m.radius;

  // Sliding: friction on the slip of the contact point, at most what stops the slip.
  bool rolling = true;
  const D3 slip = Tangential(v + Cross(w, r), n);
  const double slipSpeed = Length(slip);
  if (slipSpeed > 1e-12) {
    const double k = m.invMass + m.invInertia * m.radius * m.radius;
    const double stick = slipSpeed / k;
    const double j = std::min(static_cast<double>(mat.friction) * jn, stick);
    const D3 impulse = slip * (-j / slipSpeed);
    v += impulse * m.invMass;
    w += Cross(r, impulse) * m.invInertia;
    rolling = j >= stick;
  }
  if (rolling) {
    // Rolling resistance slows the ball along its path; it keeps rolling without slip.
    const double along = Dot(v, n);
    D3 vt = Tangential(v, n);
    const double speed = Length(vt);
    const double slow = mat.rollingFriction * g * n.y * h;
    vt = speed <= slow ? D3{} : vt * ((speed - slow) / speed);
    v = n * along + vt;
    const double spin = Dot(w, n);
    w = Cross(n, vt) / m.radius + n * spin;
  }
  // Spin about the contact normal decays with the surface's spin friction.
  const double spin = Dot(w, n);
  const double drop = mat.spinFriction * jn * m.radius * m.invInertia;
  const double kept = std::abs(spin) <= drop ? 0.0 : spin - std::copysign(drop, spin);
  w += n * (kept - spin);
}

bool PhysicsWorld::Resolve(Mover& a, Mover* b, const Static* s, D3 n, D3 point, bool impact) {
  const D3 ra = point - a.st->position;
  const D3 rb = b != nullptr ? point - b->st->position : D3{};
  const auto relative = [&] {
    D3 v = a.st->velocity + Cross(a.st->angularVelocity, ra);
    if (b != nullptr) v -= b->st->velocity + Cross(b->st->angularVelocity, rb);
    return v;
  };
  const double vn = Dot(relative(), n);
  if (vn >= -kClosing) return false;
  const PhysicsMaterial mat = s != nullptr ? s->material : Average(a.material, b->material);
  double e = std::clamp(static_cast<double>(mat.bounciness), 0.0, 1.0);
  // A surface pressed by a push from elsewhere (a ball driven into the bed by a cushion)
  // takes the push without bouncing.
  if ((s != nullptr && !impact) || -vn < kBounceThreshold) e = 0;
  const double bInvMass = b != nullptr ? b->invMass : 0;
  const double bInvInertia = b != nullptr ? b->invInertia : 0;
  const double kn = a.invMass + bInvMass + a.invInertia * Dot(Cross(ra, n), Cross(ra, n)) +
                    bInvInertia * Dot(Cross(rb, n), Cross(rb, n));
  const double jn = -(1 + e) * vn / kn;
  Touch(a, b, s, n, point, jn);
  const auto apply = [&](D3 impulse) {
    a.st->velocity += impulse * a.invMass;
    a.st->angularVelocity += Cross(ra, impulse) * a.invInertia;
    if (b != nullptr) {
      b->st->velocity -= impulse * b->invMass;
      b->st->angularVelocity -= Cross(rb, impulse) * b->invInertia;
    }
  };
  apply(n * jn);
  // Friction: against the slip, at most the Coulomb limit and what stops the slip.
  const D3 slip = Tangential(relative(), n);
  const double slipSpeed = Length(slip);
  if (slipSpeed > 1e-12 && mat.friction > 0) {
    const D3 t = slip / slipSpeed;
    const double kt = a.invMass + bInvMass + a.invInertia * Dot(Cross(ra, t), Cross(ra, t)) +
                      bInvInertia * Dot(Cross(rb, t), Cross(rb, t));
    const double j = std::min(static_cast<double>(mat.friction) * jn, slipSpeed / kt);
    apply(t * -j);
  }
  a.st->sleeping = false;
  if (b != nullptr) b->st->sleeping = false;
  return true;
}

void PhysicsWorld::Propagate(std::vector<int> work) {
  // Balls and surfaces already touching the ones just hit take their share of the push at
  // once (a ball in a frozen cluster, a ball pressed into the bed by a cushion).
  for (int pass = 0; pass < kPropagationPasses; ++pass) {
    bool changed = false;
    for (std::size_t w = 0; w < work.size(); ++w) {
      Mover& m = movers_[static_cast<std::size_t>(work[w])];
      if (!m.collides) continue;
      for (std::size_t j = 0; j < movers_.size(); ++j) {
        Mover& o = movers_[j];
        if (&o == &m || !o.collides) continue;
        const D3 d = m.st->position - o.st->position;
        const double dist = Length(d);
        if (dist <= 0 || dist > m.radius + o.radius + kTouch) continue;
        const D3 n = d / dist;
        if (Resolve(m, &o, nullptr, n, o.st->position + n * o.radius, true)) {
          changed = true;
          if (std::find(work.begin(), work.end(), static_cast<int>(j)) == work.end())
            work.push_back(static_cast<int>(j));
        }
      }
      D3 lo, hi;
      SphereBounds(m.st->position, m.radius + kTouch, lo, hi);
      for (const Static& s : statics_) {
        if (s.trigger || !physics::Overlaps(lo, hi, s.shape.lo, s.shape.hi)) continue;
        D3 n, c;
        if (SignedDistance(s.shape, m.st->position, n, c) - m.radius > kTouch) continue;
        if (Resolve(m, nullptr, &s, n, c, false)) changed = true;
      }
    }
    if (!changed) break;
  }
}

void PhysicsWorld::Touch(Mover& a, Mover* b, const Static* s, D3 normal, D3 point, double impulse) {
  Collider* other = b != nullptr ? static_cast<Collider*>(b->sphere) : s->collider;
  const int otherId = b != nullptr ? b->id : s->id;
  const Pair pair = MakePair(a.id, otherId);
  touching_.insert(pair);
  if (touchingBefore_.count(pair) != 0 || pendingIndex_.count(pair) != 0) return;
  pendingIndex_[pair] = pending_.size();
  PendingContact& p = pending_.emplace_back();
  p.a = a.sphere->ref<Collider>();
  p.b = other->ref<Collider>();
  Collision& ca = p.forA;
  ca.collider = p.a;
  ca.other = p.b;
  ca.otherLayer = other->layer();
  ca.point = point.ToFloat();
  ca.normal = normal.ToFloat();
  ca.velocityBefore = a.st->velocity.ToFloat();
  ca.velocityAtStepStart = a.st->stepStartVelocity.ToFloat();
  ca.positionAtContact = a.st->position.ToFloat();
  if (b != nullptr) {
    ca.otherVelocityBefore = b->st->velocity.ToFloat();
    ca.otherVelocityAtStepStart = b->st->stepStartVelocity.ToFloat();
    ca.otherPositionAtContact = b->st->position.ToFloat();
  } else {
    ca.otherPositionAtContact = other->gameObject().WorldPosition();
  }
  ca.impulse = static_cast<float>(impulse);
  Collision& cb = p.forB;
  cb.collider = p.b;
  cb.other = p.a;
  cb.otherLayer = a.sphere->layer();
  cb.point = ca.point;
  cb.normal = -ca.normal;
  cb.velocityBefore = ca.otherVelocityBefore;
  cb.otherVelocityBefore = ca.velocityBefore;
  cb.velocityAtStepStart = ca.otherVelocityAtStepStart;
  cb.otherVelocityAtStepStart = ca.velocityAtStepStart;
  cb.positionAtContact = ca.otherPositionAtContact;
  cb.otherPositionAtContact = ca.positionAtContact;
  cb.impulse = ca.impulse;
}

void PhysicsWorld::TrackTriggers(bool sweptOnly) {
  const auto enter = [this](Collider* body, const Static& trigger) {
    const Pair pair = MakePair(body->physicsId(), trigger.id);
    if (!inside_.insert(pair).second || insideBefore_.count(pair) != 0) return;
    PendingContact& p = pending_.emplace_back();
    p.trigger = true;
    p.a = body->ref<Collider>();
    p.b = trigger.collider->ref<Collider>();
  };
  if (sweptOnly) {
    // Moving balls: anywhere along this sub-step's path counts.
    for (const Mover& m : movers_) {
      if (!m.collides) continue;
      const D3 from = m.subStart;
      const D3 path = m.st->position - from;
      const double length = Length(path);
      D3 lo, hi;
      SweptBounds(from, m.st->position, m.radius, lo, hi);
      for (const Static& s : statics_) {
        if (!s.trigger || !physics::Overlaps(lo, hi, s.shape.lo, s.shape.hi)) continue;
        D3 n, c;
        bool in = SignedDistance(s.shape, m.st->position, n, c) < m.radius;
        if (!in && length > 0) {
          const double d = physics::SweepSphere(s.shape, from, m.radius, path / length, length);
          in = d >= 0;
        }
        if (in) enter(m.sphere, s);
      }
    }
    return;
  }
  // Kinematic balls do not move by themselves: they are tested where they stand.
  for (const Static& k : statics_) {
    if (!k.kinematicBody || k.trigger || k.shape.kind != Shape::Kind::Sphere) continue;
    for (const Static& s : statics_) {
      if (!s.trigger || !physics::Overlaps(k.shape.lo, k.shape.hi, s.shape.lo, s.shape.hi))
        continue;
      D3 n, c;
      if (SignedDistance(s.shape, k.shape.center, n, c) < k.shape.radius) enter(k.collider, s);
    }
  }
}

void PhysicsWorld::Sleepers() {
  for (Mover& m : movers_) {
    if (!m.Awake() || !m.collides) continue;
    Rigidbody::SolverState& st = *m.st;
    const double threshold = m.body->sleepThreshold;
    if (Length(st.velocity) >= threshold || Length(st.angularVelocity) * m.radius >= threshold)
      continue;
    D3 n;
    const bool supported = FindSupport(m, n) != nullptr;
    if (!supported && m.body->useGravity) continue;
    st.velocity = {};
    st.angularVelocity = {};
    st.sleeping = true;
  }
}

void PhysicsWorld::Deliver() {
  std::vector<PendingContact> events;
  events.swap(pending_);
  pendingIndex_.clear();
  // Each side is told in turn; a listener may switch off or destroy either collider, and a
  // side that is gone by its turn is not told.
  const auto notify = [](const Ref<Collider>& side,
                         const std::function<void(ContactListener&)>& call) {
    Collider* self = side.get();
    if (self == nullptr) return;
    for (const auto& c : ListenersOf(*self))
      if (c->IsAlive() && c->isActiveAndEnabled()) call(*dynamic_cast<ContactListener*>(c.get()));
  };
  for (PendingContact& e : events) {
    if (!e.a || !e.b) continue;
    if (e.trigger) {
      notify(e.a, [&e](ContactListener& l) {
        if (Collider* t = e.b.get()) l.OnTriggerEnter(*t);
      });
      notify(e.b, [&e](ContactListener& l) {
        if (Collider* t = e.a.get()) l.OnTriggerEnter(*t);
      });
      continue;
    }
    notify(e.a, [&e](ContactListener& l) {
      if (e.b) l.OnCollisionEnter(e.forA);
    });
    notify(e.b, [&e](ContactListener& l) {
      if (e.a) l.OnCollisionEnter(e.forB);
    });
  }
}

}  // namespace engine
