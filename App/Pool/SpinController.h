#pragma once
// The spin pad: pressing or dragging on it chooses where the cue meets the cue ball. The
// marker on the pad and the small knob follow, and the choice is announced in -1 .. 1 per axis.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/UI.h>

#include "Pool/GameEvent.h"

class SpinController : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler {
 public:
  GameEvent* cueBallSpinChange = nullptr;
  engine::Ref<engine::GameObject> controllerArea;
  engine::Ref<engine::GameObject> strikePoint;
  engine::Ref<engine::GameObject> strikePointBtn;
  float controllerRadius = 100;
  float btnRadius = 20;
  float snapOffSet = 6;

  void Serialize(engine::Fields& f) override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }

  // `pointer` in screen pixels.
  void UpdateSpin(engine::Vec2 pointer);
  void ResetSpin();
};
