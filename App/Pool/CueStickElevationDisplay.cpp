/*
 * Shows an announced cue angle as text: waking takes the label from the component's own object,
 * and the registered response rewrites it for each float it is given.
 */
#include "Pool/CueStickElevationDisplay.h"

#include <engine/Log.h>
#include <engine/Scene.h>

#include "Pool/Aiming.h"

QV_REGISTER_COMPONENT(CueStickElevationDisplay);

void CueStickElevationDisplay::Awake() {
  if (auto* t = gameObject().GetComponent<engine::Text>()) label = t->ref<engine::Text>();
}

void CueStickElevationDisplay::UpdateLabel(const EventData& currentAngle) {
  // Checked before reading, because AsFloat turns data of another kind into 0, which would replace
  // the shown angle.
  if (currentAngle.kind() != EventData::Kind::Float) {
    engine::Log::Error(std::string("Invalid type passed to UpdateLabel: ") +
                       EventData::KindName(currentAngle.kind()));
    return;
  }
  if (engine::Text* t = label.get())
    t->text = PoolAim::ElevationText(currentAngle.AsFloat("CueStickElevationDisplay.UpdateLabel"));
}

QV_REGISTER_EVENT_RESPONSE(CueStickElevationDisplay, UpdateLabel);
