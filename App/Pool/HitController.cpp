#include "Pool/HitController.h"

#include <engine/Scene.h>

#include "Pool/CueStick.h"
#include "Pool/GameController.h"

QV_REGISTER_COMPONENT(HitController);

void HitController::Serialize(engine::Fields& f) {
  SerializeGameEvent(f, "cueBallStrikeBegan", cueBallStrikeBegan);
  SerializeGameEvent(f, "cueBallStrikeFinished", cueBallStrikeFinished);
  f("cueStick", cueStick);
  f("gameController", gameController);
}

void HitController::Start() {
  if (auto* s = gameObject().GetComponent<engine::Slider>()) {
    slider = s->ref<engine::Slider>();
    s->SetValueWithoutNotify(s->minValue);
    listener_ = s->onValueChanged.Add([this](float v) { OnSliderDragged(v); });
  }
}

void HitController::Update() {
  engine::Slider* s = slider.get();
  const GameController* gc = gameController.get();
  if (s == nullptr) return;
  const bool open = pressed_ || (gc != nullptr && gc->CanStrike());
  if (s->interactable != open) s->interactable = open;
}

void HitController::OnDestroy() {
  if (engine::Slider* s = slider.get()) s->onValueChanged.Remove(listener_);
}

void HitController::OnPointerDown(const engine::PointerEventData& /*e*/) {
  const GameController* gc = gameController.get();
  pressed_ = gc != nullptr && gc->CanStrike();
  if (!pressed_) {
    // Refused: the slider stays at rest and the stick where it is.
    if (engine::Slider* s = slider.get()) s->SetValueWithoutNotify(0);
    return;
  }
  if (cueBallStrikeBegan != nullptr) cueBallStrikeBegan->Raise();
}

void HitController::OnSliderDragged(float value) {
  if (!pressed_) {
    if (engine::Slider* s = slider.get(); s != nullptr && value != 0) s->SetValueWithoutNotify(0);
    return;
  }
  // Back to 0 included, so a stick dragged back to rest stands at rest again.
  if (value < 0) return;
  if (CueStick* stick = cueStick.get()) stick->Pull(value - oldValue);
  oldValue = value;
}

void HitController::OnPointerUp(const engine::PointerEventData& /*e*/) {
  if (!pressed_) return;
  pressed_ = false;
  engine::Slider* s = slider.get();
  const float value = s != nullptr ? s->value() : 0;
  if (value <= 0) return;  // a release at 0 neither strikes nor announces
  if (GameController* gc = gameController.get()) gc->Struck();
  if (CueStick* stick = cueStick.get()) {
    // The pull so far is taken back by the strike itself.
    stick->Pull(value - oldValue);
    stick->Strike(value);
  }
  s->SetValueWithoutNotify(0);
  oldValue = 0;
  if (cueBallStrikeFinished != nullptr) cueBallStrikeFinished->Raise();
}
