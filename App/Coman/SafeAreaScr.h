#pragma once
// Fits its own UI rectangle to the display's safe area (the part that notches and rounded
// corners leave free), once, when it wakes. With isBottomOpen the rectangle reaches down to the
// bottom edge, ignoring the bottom inset. A later change of orientation does not refit.
#include <engine/Device.h>
#include <engine/GameObject.h>
#include <engine/Math.h>

class SafeAreaScr : public engine::Component {
 public:
  bool isBottomOpen = false;
  engine::RectTransform* rectTransform = nullptr;  // this object's rectangle
  engine::RectF safeArea;                          // pixels, origin at the lower-left corner
  engine::Vec2 minAnchore;
  engine::Vec2 maxAnchore;

  void Serialize(engine::Fields& f) override;
  void Awake() override;
};
