#pragma once
// The elevation bar: dragging on it raises (upwards) or lowers (downwards) the cue, a tenth of
// a degree per pixel of movement, between 0 and 45 degrees; the bar shows the angle and the
// change is announced.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/UI.h>

#include "Pool/GameEvent.h"

class ElevationController : public engine::Component, public engine::IDragHandler {
 public:
  GameEvent* elevationChange = nullptr;
  engine::Ref<engine::GameObject> angleBar;
  engine::Ref<engine::GameObject> angleBarBtn;
  float currentAngle = 0;

  void Serialize(engine::Fields& f) override;
  void OnDrag(const engine::PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }

  void UpdateElevation();
  void ResetElevation();
};

// A side view of the cue over the ball at the controller's angle, drawn on the bar.
class ElevationGauge : public engine::Graphic {
 public:
  engine::Ref<ElevationController> controller;
  void Serialize(engine::Fields& f) override;
  void PopulateMesh(engine::UiMesh& mesh, const engine::Rect& rect,
                    const engine::Color& tint) const override;
};
