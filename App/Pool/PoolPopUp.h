#pragma once
// An in-game panel of the pool screen that fades in and out. One panel is shown at a time:
// showing one hides every other. A panel keeps catching taps while it fades out and takes
// them only once it is fully shown.
#include <vector>

#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/UI.h>

class PoolPopUp : public engine::Component {
 public:
  float animationDuration = 0.2f;  // seconds
  engine::Ref<engine::CanvasGroup> cg;
  float alphaPerFrame = 5.0f;

  void Serialize(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  void Show();
  void Hide();
  // Every panel that has woken (gone ones read as absent).
  static const std::vector<engine::Ref<PoolPopUp>>& popups();

 private:
  engine::Routine Fade(bool in);
};
