#pragma once
// The power slider: a press announces that a strike begins, dragging pulls the stick back by
// the slider's value, and letting go above 0 strikes with that value as the power, puts the
// slider back to 0 and announces the strike. A press is refused while no strike may be made
// (balls moving, before the referee is ready, the other player on move, the game decided).
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/UI.h>

#include "Pool/GameEvent.h"

class CueStick;
class GameController;

class HitController : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
 public:
  GameEvent* cueBallStrikeBegan = nullptr;
  GameEvent* cueBallStrikeFinished = nullptr;
  engine::Ref<CueStick> cueStick;
  engine::Ref<GameController> gameController;
  engine::Ref<engine::Slider> slider;
  float oldValue = 0;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  // The slider looks disabled while no strike may be made.
  void Update() override;
  void OnDestroy() override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  // The slider moved while pressed: the stick follows.
  void OnSliderDragged(float value);

 private:
  bool pressed_ = false;
  int listener_ = 0;
};
