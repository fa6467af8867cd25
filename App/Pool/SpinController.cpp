/*
 * Turns a press or drag on the spin pad into a cue ball spin. Both pointer events go through
 * UpdateSpin, which measures the pointer from the pad's centre, has PoolAim::ReadSpinPad work out
 * the reading, and passes that to the two markers and the spin channel. ResetSpin raises zero on
 * the same channel.
 */
#include "Pool/SpinController.h"

#include <engine/Scene.h>

#include "Pool/Aiming.h"

QV_REGISTER_COMPONENT(SpinController);

void SpinController::Serialize(engine::Fields& f) {
  SerializeGameEvent(f, "cueBallSpinChange", cueBallSpinChange);
  f("controllerArea", controllerArea);
  f("strikePoint", strikePoint);
  f("strikePointBtn", strikePointBtn);
  f("controllerRadius", controllerRadius);
  f("btnRadius", btnRadius);
  f("snapOffSet", snapOffSet);
}

void SpinController::OnPointerDown(const engine::PointerEventData& e) {
  UpdateSpin(e.position);
}
void SpinController::OnDrag(const engine::PointerEventData& e) {
  UpdateSpin(e.position);
}

void SpinController::UpdateSpin(engine::Vec2 pointer) {
  const engine::GameObject* pad = controllerArea.get();
  // Without a pad there is no centre to measure from, so nothing moves and no spin is announced.
  if (pad == nullptr) return;
  // The pad's local space: screen pixels from its centre.
  const engine::Rect r = engine::ScreenRectOf(*pad);
  // A pad at x 100, 200 wide, has its centre at 200, so a pointer at 250 gives 50.
  const engine::Vec3 local{pointer.x - (r.x + r.width * 0.5f), pointer.y - (r.y + r.height * 0.5f),
                           0};
  const PoolAim::SpinPadReading reading =
      PoolAim::ReadSpinPad(local, controllerRadius, btnRadius, snapOffSet);
  if (engine::GameObject* o = strikePoint.get())
    o->rect().anchoredPosition = {reading.strikePoint.x, reading.strikePoint.y};
  if (engine::GameObject* o = strikePointBtn.get())
    o->rect().anchoredPosition = {reading.knob.x, reading.knob.y};
  if (cueBallSpinChange != nullptr) cueBallSpinChange->Raise(reading.spin);
}

void SpinController::ResetSpin() {
  if (engine::GameObject* o = strikePoint.get()) o->rect().anchoredPosition = {};
  if (cueBallSpinChange != nullptr) cueBallSpinChange->Raise(engine::Vec2{});
}

QV_REGISTER_EVENT_RESPONSE(SpinController, ResetSpin);
