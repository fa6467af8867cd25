#pragma once
// A two-point line in the world (the aim line, the trajectory line). It is data only: the
// table drawing (PoolOverlay) draws it from above while the component is enabled.
#include <array>

#include <engine/GameObject.h>
#include <engine/Math.h>

class PoolLine : public engine::Component {
 public:
  engine::Color color{1, 1, 1, 0.85f};
  float width = 3;      // screen pixels
  bool dashed = false;  // drawn as dashes

  void Serialize(engine::Fields& f) override;
  void SetPosition(int index, engine::Vec3 p) { points_[index == 0 ? 0 : 1] = p; }
  engine::Vec3 GetPosition(int index) const { return points_[index == 0 ? 0 : 1]; }

 private:
  std::array<engine::Vec3, 2> points_{};
};
