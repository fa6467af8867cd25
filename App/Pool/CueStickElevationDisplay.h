#pragma once
// The elevation label: shows the announced angle in whole degrees.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/UI.h>

#include "Pool/GameEvent.h"

class CueStickElevationDisplay : public engine::Component {
 public:
  engine::Ref<engine::Text> label;

  void Awake() override;
  // A float; any other data is logged as an error and the label stays.
  void UpdateLabel(const EventData& currentAngle);
};
