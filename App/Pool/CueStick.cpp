/*
 * Turns the pivot's rotation into an aim direction, casts along it to place the guide lines and
 * ghost ball, and hands the same direction to the strike. Spin and elevation arrive as events and
 * are kept until the next event replaces them; a strike does not reset them. Show moves the pivot
 * to the cue ball before drawing, and Strike ends by hiding the stick.
 */
#include "Pool/CueStick.h"

#include <cmath>

#include <engine/Log.h>
#include <engine/Scene.h>
#include <engine/Time.h>

#include "Pool/Ball.h"
#include "Pool/CueBall.h"
#include "Pool/PoolCasts.h"

QV_REGISTER_COMPONENT(CueStick);

using engine::Vec2;
using engine::Vec3;

void CueStick::Serialize(engine::Fields& f) {
  f("cueBall", cueBall);
  f("ghostBall", ghostBall);
  f("aimLine", aimLine);
  f("trajectoryLine", trajectoryLine);
  f("trajectoryLineLength", trajectoryLineLength);
  f("maxPullDistance", maxPullDistance);
  f("maxPower", maxPower);
  f("maxForceForSwerve", maxForceForSwerve);
  f("minElevationForSwerve", minElevationForSwerve);
  f("animationDuration", animationDuration);
}

void CueStick::Awake() {
  // Despite its name this is a rate per second, as Fade multiplies it by the frame time: 0.2 s
  // gives 5.
  alphaPerFrame = animationDuration > 0 ? 1.0f / animationDuration : 1e6f;
  parent = gameObject().parent();
  restX_ = gameObject().transform().localPosition.x;
}

// Read from the pivot and not the stick, so the elevation tilt does not change the aim. The height
// is dropped and the rest normalised; a direction with almost no horizontal part falls back to +x.
Vec3 CueStick::AimDirection() const {
  if (parent == nullptr) return {1, 0, 0};
  const Vec3 d = parent->WorldRotation() * Vec3{1, 0, 0};
  const Vec3 flat{d.x, 0, d.z};
  return flat.SqrLength() > 1e-12f ? flat.Normalized() : Vec3{1, 0, 0};
}

Vec3 CueStick::TipPosition() const {
  return gameObject().WorldPosition();
}

void CueStick::Rotate(float angle) {
  if (parent != nullptr) {
    auto& t = parent->transform();
    // Negated because `angle` counts clockwise on the screen, while a positive turn about the up
    // axis goes the other way.
    t.localRotation = engine::Quat::AngleAxis(-angle, PoolAim::kUp) * t.localRotation;
  }
  DrawAimLine();
}

void CueStick::AimAtBall(const Ball& b) {
  if (parent == nullptr) return;
  const Vec3 to = b.gameObject().WorldPosition() - parent->WorldPosition();
  // A ball straight above or below the pivot, or at it, gives no direction, so the aim is kept.
  if (Vec3{to.x, 0, to.z}.SqrLength() < 1e-12f) return;
  Rotate(PoolAim::ClockwiseDegrees(AimDirection(), to));
}

void CueStick::DrawAimLine() {
  if (parent == nullptr) return;
  const Vec3 pivot = parent->WorldPosition();
  const float r = PoolCasts::BallRadius();
  const std::optional<PoolAim::AimHit> hit = PoolCasts::AimCast(pivot, r, AimDirection());
  if (!hit) return;  // nothing within reach: the display stays as it was
  const PoolAim::AimPicture a =
      PoolAim::PictureAim(pivot, *hit, r, trajectoryLineLength, PoolCasts::TrajectoryCast);
  if (PoolLine* l = aimLine.get()) {
    l->SetPosition(0, a.aimStart);
    l->SetPosition(1, a.aimEnd);
  }
  if (PoolLine* l = trajectoryLine.get()) {
    l->SetPosition(0, a.trajectoryStart);
    l->SetPosition(1, a.trajectoryEnd);
  }
  if (engine::GameObject* g = ghostBall.get()) g->transform().localPosition = a.ghost;
}

// Moves relative to the current place, so calls add up. With maxPullDistance 0.25, Pull(0.5) draws
// the stick back 0.125 m and Strike(0.5) returns it; the pulls must sum to the strike's power for
// the stick to end at rest.
void CueStick::Pull(float power) {
  gameObject().transform().localPosition.x -= maxPullDistance * power;
}

void CueStick::Strike(float power) {
  // Done before the checks, so the stick comes forward even when there is no ball to strike.
  gameObject().transform().localPosition.x += maxPullDistance * power;
  CueBall* ball = cueBall.get();
  if (ball == nullptr || parent == nullptr) {
    engine::Log::Error("CueStick.Strike: no cue ball");
    return;
  }
  PoolAim::StrikeSetup s;
  s.pivot = parent->WorldPosition();
  s.aim = AimDirection();
  s.ballCentre = ball->gameObject().WorldPosition();
  s.ballRadius = PoolCasts::BallRadius();
  s.spin = cueballSpin;
  s.elevation = cueStickElevation;
  s.maxPower = maxPower;
  s.maxForceForSwerve = maxForceForSwerve;
  s.minElevationForSwerve = minElevationForSwerve;
  const PoolAim::StrikeImpulse hit = PoolAim::ComputeStrike(s, power);
  ball->Strike(hit.impulse, hit.point);
  Hide();
}

void CueStick::SetLinesEnabled(bool on) {
  if (PoolLine* l = aimLine.get()) l->SetEnabled(on);
  if (PoolLine* l = trajectoryLine.get()) l->SetEnabled(on);
}

void CueStick::Hide() {
  SetLinesEnabled(false);
  if (engine::GameObject* g = ghostBall.get()) g->transform().localPosition = {};
  // A fade still running would work against the new one on the same alpha_.
  StopAllRoutines();
  if (gameObject().activeInHierarchy()) fade_ = StartRoutine(Fade(false));
}

void CueStick::Show() {
  // The pivot must stand at the ball before DrawAimLine below, which casts from the pivot's
  // position.
  if (parent != nullptr)
    if (CueBall* ball = cueBall.get())
      parent->transform().localPosition = ball->gameObject().WorldPosition();
  SetLinesEnabled(true);
  modelShown_ = true;
  StopAllRoutines();
  if (gameObject().activeInHierarchy()) fade_ = StartRoutine(Fade(true));
  DrawAimLine();
}

// Starts from the current alpha_, so a fade cut short continues without a jump: at 5 per second,
// hiding from 0.4 takes 0.08 s. The model stays on until a fade out has finished.
engine::Routine CueStick::Fade(bool in) {
  while (true) {
    const float step = engine::Time::deltaTime() * alphaPerFrame;
    if (in) {
      alpha_ += step;
      if (alpha_ >= 1) {
        alpha_ = 1;
        co_return;
      }
    } else {
      alpha_ -= step;
      if (alpha_ <= 0) {
        alpha_ = 0;
        modelShown_ = false;
        co_return;
      }
    }
    co_await engine::NextFrame();
  }
}

// Stored as an offset in metres, not the pad's value: a radius of 0.028575 allows at most about
// 0.0143 off centre. It uses the radius at the time of the event.
void CueStick::UpdateSpin(const EventData& newSpin) {
  cueballSpin = PoolAim::SpinOffset(newSpin.AsVec2("CueStick.UpdateSpin"), PoolCasts::BallRadius());
}

void CueStick::UpdateElevation(const EventData& newElevation) {
  cueStickElevation = newElevation.AsFloat("CueStick.UpdateElevation");
  // Sets the whole local rotation from the angle instead of adding to it, so repeated events do
  // not build up.
  gameObject().transform().localRotation = engine::Quat::AngleAxis(-cueStickElevation, {0, 0, 1});
}

QV_REGISTER_EVENT_RESPONSE(CueStick, UpdateSpin);
QV_REGISTER_EVENT_RESPONSE(CueStick, UpdateElevation);
QV_REGISTER_EVENT_RESPONSE(CueStick, Show);
QV_REGISTER_EVENT_RESPONSE(CueStick, Hide);
