#pragma once
// The cue stick: turns about the cue ball, draws the aim line, the ghost ball and the
// trajectory line from the physics casts, is pulled back by the power slider and strikes.
//
// Scene layout: this component sits on the stick object; its parent (the pivot) stands at the
// cue ball's centre and turns about the vertical, the pivot's local x being the aim direction.
// The stick slides along its own local x for the pull and tilts about its own local z for the
// elevation. The geometry itself is Pool/Aiming.h.
#include <engine/GameObject.h>
#include <engine/Math.h>
#include <engine/Ref.h>

#include "Pool/Aiming.h"
#include "Pool/GameEvent.h"
#include "Pool/PoolLine.h"

class Ball;
class CueBall;

class CueStick : public engine::Component {
 public:
  engine::Ref<CueBall> cueBall;
  engine::Ref<engine::GameObject> ghostBall;
  engine::Ref<PoolLine> aimLine;
  engine::Ref<PoolLine> trajectoryLine;
  float trajectoryLineLength = 0.5f;
  float maxPullDistance = 0.25f;
  float maxPower = 1.0f;
  float maxForceForSwerve = 0.05f;
  float minElevationForSwerve = 20.0f;  // degrees
  float animationDuration = 0.2f;       // seconds

  float alphaPerFrame = 5.0f;
  engine::GameObject* parent = nullptr;
  engine::Vec2 cueballSpin;
  float cueStickElevation = 0;

  void Serialize(engine::Fields& f) override;
  void Awake() override;

  // Turns the pivot clockwise on the screen by `angle` degrees, then redraws the aim.
  void Rotate(float angle);
  void AimAtBall(const Ball& b);
  void DrawAimLine();
  void Pull(float power);
  void Strike(float power);
  void Show();
  void Hide();
  // Channel listeners: a 2-vector (the spin pad, -1 .. 1 each) and a float (degrees). Data of
  // another kind is logged and read as zero.
  void UpdateSpin(const EventData& newSpin);
  void UpdateElevation(const EventData& newElevation);

  // The unit aim direction (the pivot's local x in the world, kept horizontal).
  engine::Vec3 AimDirection() const;
  // The stick model's fade (0 hidden .. 1 shown) and whether the model is on.
  float alpha() const { return alpha_; }
  bool modelShown() const { return modelShown_; }
  // How far the stick stands behind its rest place, in metres.
  float pullDistance() const { return restX_ - gameObject().transform().localPosition.x; }
  // The stick's tip in the world (where it would touch the ball at rest).
  engine::Vec3 TipPosition() const;

 private:
  engine::Routine Fade(bool in);
  void SetLinesEnabled(bool on);
  engine::RoutineHandle fade_;
  float alpha_ = 1;
  bool modelShown_ = true;
  float restX_ = 0;
};
