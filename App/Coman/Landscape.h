#pragma once
// Holds the display in landscape-left while its screen is shown: set when the screen starts
// and again every frame, so turning the device puts it back on the next frame. The orientation
// stays after the screen is left, until another screen sets its own.
#include <engine/GameObject.h>

class Landscape : public engine::Component {
 public:
  void Start() override;
  void Update() override;
};
