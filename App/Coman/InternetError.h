#pragma once
// Controller of the "InternetError" screen, which the REST client opens in place of a request
// when the device has no network. It shows the no-internet message and a retry button that
// returns to the screen that asked (the name under "InternetError-GoBackSceneName", "Home"
// when none was saved). A retry while still offline shows a timed pop-up instead. The screen
// has no per-frame step: the back key does nothing here.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

class InternetError : public engine::Component {
 public:
  engine::Ref<engine::Text> ErrorMessageText;
  engine::Ref<engine::Text> TryAgainButtonText;
  // The timed message pop-up: its button on child 0 closes it, its label is at 1/1/0/0.
  engine::Prefab MessagePopupPrefab;
  engine::Ref<engine::GameObject> popup;  // the pop-up shown last
  // The screen's own icon and message: hidden while the pop-up says the same in front of it.
  engine::Ref<engine::GameObject> messageCard;

  void Serialize(engine::Fields& f) override;
  void Start() override;

  void TryAgainButtonTapped();
  void HidePopUpOnButtonTapped(int index);
  // Runs on this screen: one pop-up at a time, removed after UserStaticData::PopUpTime seconds.
  engine::Routine ShowPopUp(std::string message);

 private:
  void ClosePopUp();
};
