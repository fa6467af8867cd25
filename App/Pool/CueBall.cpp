/*
 * Adds to the ball what only the cue ball does: taking the stick's impulse, being placed by hand
 * and sharing out the break's speed. On waking it sets the radius used by all balls from its own
 * collider.
 */
#include "Pool/CueBall.h"

#include "Pool/TableGeometry.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"

using engine::Vec3;

QV_REGISTER_COMPONENT(CueBall);

void CueBall::Awake() {
  // Runs first because it fetches the body that Strike and the break share use.
  Ball::Awake();
  if (auto* sphere = gameObject().GetComponent<engine::SphereCollider>()) {
    col_ = sphere->ref<engine::SphereCollider>();
    SetRadius(sphere->radius);
  } else {
    engine::Log::Error("CueBall '" + gameObject().name() + "' has no SphereCollider");
  }
}

void CueBall::Strike(Vec3 force, Vec3 position) {
  if (engine::Rigidbody* body = rb_.get()) body->AddImpulseAtPosition(force, position);
}

void CueBall::Move(Vec3 newPos) {
  SetPosition(newPos);
}

Vec3 CueBall::GetSurfacePoint(Vec3 pos) const {
  if (engine::SphereCollider* sphere = col_.get()) return sphere->ClosestPoint(pos);
  return position();
}

void CueBall::StartBreakSplit(Ball& objectBall) {
  StartRoutine(HandleBreakeShot(objectBall.ref<Ball>()));
}

// Takes a Ref rather than a reference, since the object ball is looked up again only after the
// frame's wait.
engine::Routine CueBall::HandleBreakeShot(engine::Ref<Ball> objectBall) {
  co_await engine::NextFrame();
  Ball* object = objectBall.get();
  engine::Rigidbody* cueBody = rb_.get();
  engine::Rigidbody* objectBody = object != nullptr ? object->body() : nullptr;
  if (cueBody == nullptr || objectBody == nullptr) co_return;
  if (isOut() || object->isOut()) {
    engine::Log::Info("Break: a ball went down at once; its speed is not shared out");
    co_return;
  }
  // A random boost between 0 and 0.1 keeps equal breaks from giving equal speeds.
  const float boost = engine::Random::Range(0.0f, 0.1f);
  const auto split = table_geometry::SplitBreak(cueBody->velocity(), objectBody->velocity(), boost);
  cueBody->SetVelocity(split.cue);
  objectBody->SetVelocity(split.object);
}
