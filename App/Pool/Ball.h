#pragma once
// One pool ball on the table: what it is, its number, the body it rides on, and what it tells
// the table when it touches another ball, a rail, a pocket or leaves the table.
//
// Scene data: "ballType" (BallType as its number; "type" names the component), "number" (0 the cue
// ball, 8 the eight, 1..7 the solids, 9..15 the stripes) and "animationDuration" (seconds of fade
// once the ball is down). The object carries the ball's Rigidbody and SphereCollider.
#include "Pool/BallType.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Fields;
}

class Table;

// Every cast and overlap test of the table sees every layer but the bed's (6).
inline constexpr int kTableQueryMask = -65;
// The layers the table's colliders sit on.
inline constexpr int kBedLayer = 6;
inline constexpr int kPocketLayer = 9;
inline constexpr int kRailLayer = 10;
inline constexpr int kOffTableLayer = 11;

class Ball : public engine::Component, public engine::ContactListener {
 public:
  // Scene data.
  BallType type = BallType::Solid;
  int number = 1;
  float animationDuration = 0.2f;

  BallType GetBallType() const { return type; }
  int GetNumber() const { return number; }

  // The table all balls report to (set when the table wakes).
  static Table* table();
  static void SetTable(Table* t);
  // The ball radius every cast, check and rack spacing uses (set by the cue ball when it
  // wakes, from its collider).
  static float Radius();
  static void SetRadius(float r);

  engine::Rigidbody* body() const { return rb_.get(); }
  engine::Vec3 position() const;
  void SetPosition(engine::Vec3 p);
  void SetRotation(engine::Quat q);

  // What the table's drawing shows: the ball's opacity (faded once it is down) and whether it
  // is drawn at all.
  float alpha() const { return alpha_; }
  bool visible() const { return visible_; }

  // On: respot at the current position, then a normal colliding body again. Off: kinematic and
  // out of every contact and query (no respot).
  void EnablePhysics(bool enable);
  // Back to a normal colliding ball where it stands, at rest (a re-rack's balls).
  void ReturnToPlay();
  // Moves the ball to the first free spot of the respot search when a ball does not fit at
  // `pos`; leaves it where it is when it does (the ball is not moved to `pos`).
  void Respot(engine::Vec3 pos);
  // Stops a running fade and shows the ball fully.
  void Show();
  // Whether this ball was moving into `other` when their contact began (see Ball.cpp).
  bool CheckCollision(const Ball& other, const engine::Collision& contact) const;
  // Pocketed or off the table since its physics was last enabled: further contacts are
  // ignored, so each pocket or fall is reported once.
  bool isOut() const { return out_; }
  // The rest state last reported to the table.
  bool isSleeping = false;

  void Serialize(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  engine::Ref<engine::Rigidbody> rb_;

 private:
  // Takes the ball out of play (pocketed or off the table): physics off and a fade.
  void TakeOut();
  engine::Routine FadeOut();

  float alphaPerSecond_ = 5.0f;
  float alpha_ = 1.0f;
  bool visible_ = true;
  bool out_ = false;
  engine::RoutineHandle fade_;
};
