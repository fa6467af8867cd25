/*
 * Fades panels by moving the alpha of their CanvasGroup a step per frame. Awake enters the panel
 * in a list shared by all panels and sends it towards hidden, Show walks that list to hide the
 * others before it fades its own panel in, and OnDestroy takes the panel out again.
 */
#include "Pool/PoolPopUp.h"

#include <algorithm>

#include <engine/Scene.h>
#include <engine/Time.h>

#include "Pool/GameEvent.h"

QV_REGISTER_COMPONENT(PoolPopUp);

namespace {
std::vector<engine::Ref<PoolPopUp>>& List() {
  // Built on first use, so it does not depend on the order in which static objects are
  // initialised.
  static std::vector<engine::Ref<PoolPopUp>> list;
  return list;
}
}  // namespace

const std::vector<engine::Ref<PoolPopUp>>& PoolPopUp::popups() {
  return List();
}

void PoolPopUp::Serialize(engine::Fields& f) {
  f("animationDuration", animationDuration);
}

void PoolPopUp::Awake() {
  if (auto* group = gameObject().GetComponent<engine::CanvasGroup>())
    cg = group->ref<engine::CanvasGroup>();
  // The value is alpha per second, since Fade multiplies it by the frame time: 0.2 seconds gives
  // 5, or about 0.083 per frame at 60 frames a second. A duration of zero or less gives a rate so
  // high that one ordinary frame ends the fade.
  alphaPerFrame = animationDuration > 0 ? 1.0f / animationDuration : 1e6f;
  // Panels of screens that are gone are dropped as new ones wake.
  std::erase_if(List(), [](const engine::Ref<PoolPopUp>& p) { return !p; });
  List().push_back(ref<PoolPopUp>());
  Hide();
}

void PoolPopUp::OnDestroy() {
  std::erase_if(List(), [this](const engine::Ref<PoolPopUp>& p) { return !p || p.get() == this; });
}

void PoolPopUp::Hide() {
  // The running fade is stopped first; otherwise two loops would pull the alpha in opposite
  // directions.
  StopAllRoutines();
  if (gameObject().activeInHierarchy()) StartRoutine(Fade(false));
}

void PoolPopUp::Show() {
  for (const auto& p : List())
    if (PoolPopUp* other = p.get(); other != nullptr && other != this) other->Hide();
  StopAllRoutines();
  if (gameObject().activeInHierarchy()) StartRoutine(Fade(true));
}

// Starts from the current alpha, so a change of direction halfway does not jump: from 0.4 at a
// rate of 5, a panel is fully shown after about 0.12 seconds.
engine::Routine PoolPopUp::Fade(bool in) {
  while (true) {
    engine::CanvasGroup* group = cg.get();
    if (group == nullptr) co_return;
    const float step = engine::Time::deltaTime() * alphaPerFrame;
    if (in) {
      group->alpha += step;
      if (group->alpha >= 1) {
        group->alpha = 1;
        group->blocksRaycasts = true;
        group->interactable = true;
        co_return;
      }
    } else {
      group->alpha -= step;
      if (group->alpha <= 0) {
        group->alpha = 0;
        group->blocksRaycasts = false;
        group->interactable = false;
        co_return;
      }
    }
    co_await engine::NextFrame();
  }
}

QV_REGISTER_EVENT_RESPONSE(PoolPopUp, Show);
QV_REGISTER_EVENT_RESPONSE(PoolPopUp, Hide);
QV_REGISTER_UI_ACTION(PoolPopUp, Show);
QV_REGISTER_UI_ACTION(PoolPopUp, Hide);
