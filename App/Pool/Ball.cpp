/*
 * Balls report what happens to them to one shared table. A contact is first checked as a real ball
 * hit, then handled by layer: a pocket takes the ball out and reports it, a rail is only reported,
 * and the off-table trigger ends like a pocket. Taking a ball out sets its out flag, switches its
 * physics off and starts a fade; the flag blocks further reports until EnablePhysics(true) or
 * ReturnToPlay clears it. The table pointer and the radius are shared by all balls.
 */
#include "Pool/Ball.h"

#include <string>

#include "Pool/CueBall.h"
#include "Pool/Table.h"
#include "Pool/TableGeometry.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

using engine::Log;
using engine::Vec3;

QV_REGISTER_COMPONENT(Ball);

namespace {
// Built on first use, so it does not depend on the initialisation order of the source files.
engine::Ref<Table>& SharedTable() {
  static engine::Ref<Table> table;
  return table;
}
float& SharedRadius() {
  static float radius = table_geometry::kBallRadius;
  return radius;
}
}  // namespace

Table* Ball::table() {
  return SharedTable().get();
}

void Ball::SetTable(Table* t) {
  SharedTable() = t != nullptr ? t->ref<Table>() : engine::Ref<Table>();
}

float Ball::Radius() {
  return SharedRadius();
}

void Ball::SetRadius(float r) {
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(r > 0)) {
    Log::Error("Ball radius " + std::to_string(r) + " refused; it stays " +
               std::to_string(SharedRadius()));
    return;
  }
  SharedRadius() = r;
}

void Ball::Serialize(engine::Fields& f) {
  f("ballType", type);  // "type" names the component itself
  f("number", number);
  f("animationDuration", animationDuration);
  // Checked after the fields are read, so a bad value from the scene data is replaced before other
  // code uses it.
  if (static_cast<int>(type) < 0 || static_cast<int>(type) > 3) {
    Log::Error("Ball '" + gameObject().name() + "': type " +
               std::to_string(static_cast<int>(type)) + " is no ball kind; read as Solid");
    type = BallType::Solid;
  }
  if (number < 0 || number > 15) {
    Log::Error("Ball '" + gameObject().name() + "': number " + std::to_string(number) +
               " is outside 0..15; read as 0");
    number = 0;
  }
}

void Ball::Awake() {
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>())
    rb_ = body->ref<engine::Rigidbody>();
  else
    Log::Error("Ball '" + gameObject().name() + "' has no Rigidbody");
  // A fade of no length ends in its first frame.
  alphaPerSecond_ = animationDuration > 0 ? 1.0f / animationDuration : 1e9f;
}

void Ball::OnDestroy() {
  if (Table* t = table()) t->ForgetBall(*this);
}

Vec3 Ball::position() const {
  if (engine::Rigidbody* body = rb_.get()) return body->position();
  return gameObject().WorldPosition();
}

void Ball::SetPosition(Vec3 p) {
  if (engine::Rigidbody* body = rb_.get())
    body->SetPosition(p);
  else
    gameObject().transform().localPosition = p;
}

void Ball::SetRotation(engine::Quat q) {
  if (engine::Rigidbody* body = rb_.get())
    body->SetRotation(q);
  else
    gameObject().transform().localRotation = q;
}

void Ball::EnablePhysics(bool enable) {
  engine::Rigidbody* body = rb_.get();
  if (body == nullptr) return;
  if (enable) {
    // Placed first, while the ball itself is still out of the overlap tests.
    Respot(position());
    body->SetKinematic(false);
    body->SetDetectCollisions(true);
    out_ = false;
  } else {
    // The out flag is not touched here: switching physics off alone does not mark the ball as
    // pocketed, TakeOut does that itself.
    body->SetKinematic(true);
    body->SetDetectCollisions(false);
  }
}

// Unlike EnablePhysics(true), this does no respot, so the caller must already have put the ball on
// a free place.
void Ball::ReturnToPlay() {
  out_ = false;
  engine::Rigidbody* body = rb_.get();
  if (body == nullptr) return;
  if (body->isKinematic()) {
    body->SetKinematic(false);  // which stops it
  } else if (body->velocity() != Vec3{} || body->angularVelocity() != Vec3{}) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  body->SetDetectCollisions(true);
}

void Ball::Respot(Vec3 pos) {
  const float r = Radius();
  // The mask -65 has every bit set but bit 6, the bed's layer; otherwise the cloth under a ball
  // could make every spot look taken.
  auto isFree = [r](Vec3 p) { return !engine::Physics::CheckSphere(p, r, kTableQueryMask); };
  Table* t = table();
  const table_geometry::BedArea bed = t != nullptr ? t->BedArea() : table_geometry::BedArea{};
  const Vec3 fallback = t != nullptr ? t->DefaultSpotOf(*this) : bed.center;
  const int rings = t != nullptr ? t->respotRingLimit : 48;
  // Both tests are needed: a point beyond the bed may be free of colliders and still be no place
  // for a ball.
  if (bed.Contains(pos) && isFree(pos)) return;
  if (auto spot = table_geometry::FindRespot(pos, fallback, bed, rings, isFree)) {
    SetPosition(*spot);
    return;
  }
  Log::Error("Ball '" + gameObject().name() + "' found no free spot on the table; it stays");
}

void Ball::Show() {
  StopAllRoutines();
  alpha_ = 1.0f;
  visible_ = true;
}

// Lowers the opacity once a frame and hides the ball when the next step would reach zero. It
// starts from the current alpha_, so a ball already faded stays hidden until Show.
engine::Routine Ball::FadeOut() {
  for (;;) {
    const float next = alpha_ - engine::Time::deltaTime() * alphaPerSecond_;
    if (next <= 0) break;
    alpha_ = next;
    co_await engine::NextFrame();
  }
  alpha_ = 0.0f;
  visible_ = false;
}

bool Ball::CheckCollision(const Ball& other, const engine::Collision& contact) const {
  // The reports come after the step, when the two balls have already parted: the sweep is
  // made from where they stood as the contact began, along the velocity this ball had when
  // that step began (a cut shot's deflection must not hide the hit), or along the one it had
  // just before the impact (a ball that came off a cushion within the same step).
  const float r = Radius();
  const auto along = [&](Vec3 velocity) {
    return table_geometry::SweepMeets(contact.positionAtContact, velocity,
                                      contact.otherPositionAtContact, r, 5 * r);
  };
  // Either velocity is enough to count the contact as a hit.
  const bool meets = along(contact.velocityAtStepStart) || along(contact.velocityBefore);
  Log::Info("Collision. " + gameObject().name() +
            (meets ? " collided with " : " did not collide with ") + other.gameObject().name());
  return meets;
}

void Ball::TakeOut() {
  out_ = true;
  EnablePhysics(false);
  // Only the fade is stopped, not every routine: a break share waiting on the cue ball still runs
  // and finds out for itself that the ball is down.
  if (fade_) StopRoutine(fade_);
  if (gameObject().activeInHierarchy()) fade_ = StartRoutine(FadeOut());
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
  if (out_) return;
  Table* t = table();
  engine::GameObject* other = collision.otherObject();
  Ball* otherBall = other != nullptr ? other->GetComponent<Ball>() : nullptr;
  // A ball already out no longer counts as hit, even if its contact is still delivered.
  if (otherBall != nullptr && t != nullptr && !otherBall->isOut() &&
      CheckCollision(*otherBall, collision)) {
    CueBall* cue = nullptr;
    Ball* objectBall = nullptr;
    // The pair may report from either side, so the cue ball is looked for in both. Two object
    // balls touching leave objectBall null and report nothing.
    if (type == BallType::Cue) {
      cue = dynamic_cast<CueBall*>(this);
      objectBall = otherBall;
    } else if (otherBall->type == BallType::Cue) {
      cue = dynamic_cast<CueBall*>(otherBall);
      objectBall = this;
    }
    if (objectBall != nullptr) {
      t->ReportHitByCueball(*objectBall);
      // The flag is cleared before the share starts, so a second contact cannot start another one.
      // A ball typed Cue that is no CueBall gives a null cue: its hit is still reported, without a
      // share.
      if (cue != nullptr && cue->IsBreaked()) {
        cue->SetBreaked(false);
        cue->StartBreakSplit(*objectBall);
      }
    }
  }
  if (t == nullptr) return;
  if (collision.otherLayer == kPocketLayer) {
    // Taken out first, so isOut() already holds when the table hears of it and the rail test below
    // is skipped.
    TakeOut();
    t->ReportPocketed(*this);
  }
  if (collision.otherLayer == kRailLayer && !out_) t->ReportRailHit(*this);
}

void Ball::OnTriggerEnter(engine::Collider& other) {
  if (out_ || other.layer() != kOffTableLayer) return;
  TakeOut();
  if (Table* t = table()) t->ReportOffTheTable(*this);
}
