#pragma once
// The cue ball: struck by the cue, carried by the player's hand, and the one that shares out
// the break's speed on its first hit.
#include "Pool/Ball.h"

class CueBall : public Ball {
 public:
  // While set, the next counted contact with an object ball shares out the break's speed and
  // clears it. The table sets it when it wakes; a respot of the cue ball sets it as told.
  bool IsBreaked() const { return breaked_; }
  void SetBreaked(bool on) { breaked_ = on; }

  // A momentary push (an impulse, N*s) at a world point on the ball.
  void Strike(engine::Vec3 force, engine::Vec3 position);
  // Places the ball directly (no respot; the body's state stays).
  void Move(engine::Vec3 newPos);
  // The point of the ball's collider closest to `pos`.
  engine::Vec3 GetSurfacePoint(engine::Vec3 pos) const;
  // Starts the break's speed share with `objectBall` (see HandleBreakeShot).
  void StartBreakSplit(Ball& objectBall);
  // One frame after the first hit (the solver has resolved it), the pair keeps its directions
  // and their boosted summed speed goes 15 % to the cue ball and 85 % to the object ball. A
  // ball that went down in that frame is left alone, and the share with it.
  engine::Routine HandleBreakeShot(engine::Ref<Ball> objectBall);

  void Awake() override;

 private:
  bool breaked_ = true;
  engine::Ref<engine::SphereCollider> col_;
};
