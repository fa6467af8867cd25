#pragma once
// What lies over the balls in the top-down drawing: the kitchen and the ring of a cue ball in
// hand, the aim line, the ghost ball, the trajectory line and the cue stick, all read from the
// cue stick and the controller each frame and drawn with the table view's projection.
#include <engine/UI.h>

#include "Pool/PoolTableView.h"

class CueStick;
class GameController;

class PoolOverlay : public engine::Graphic {
 public:
  engine::Ref<PoolTableView> view;
  engine::Ref<CueStick> cueStick;
  engine::Ref<GameController> controller;
  float stickLength = 1.2f;  // metres drawn of the stick behind its tip

  void Serialize(engine::Fields& f) override;
  void PopulateMesh(engine::UiMesh& mesh, const engine::Rect& rect,
                    const engine::Color& tint) const override;
};
