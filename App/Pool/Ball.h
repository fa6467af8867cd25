#pragma once
// One pool ball on the table: what it is, its number, and the body it rides on.
#include "Pool/BallType.h"
#include "engine/GameObject.h"

namespace engine {
class Fields;
}

class Ball : public engine::Component {
 public:
  // Scene data.
  BallType type = BallType::Solid;
  int number = 1;                  // 0 the cue ball, 8 the eight, 1..7 solids, 9..15 stripes
  float animationDuration = 0.2f;  // seconds of fade-out once pocketed or off the table

  BallType GetBallType() const { return type; }
  int GetNumber() const { return number; }

  void Serialize(engine::Fields& f) override;
};
