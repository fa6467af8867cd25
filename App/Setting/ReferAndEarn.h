#pragma once
// Controller of the "ReferAndEarn" screen: the stored referral code ("- - - " when none) and a
// copy button that puts the invitation text with the code on the clipboard and shows a pop-up
// for 2 seconds. Back opens the scene named by the preference "GoBackSceneName" when that
// names a screen of this app, else "Setting"; the stack is left as it is.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

class ReferAndEarn : public engine::Component {
 public:
  engine::Ref<engine::Text> ReferCodeText;
  engine::Ref<engine::Text> ReferCodeStaticText;
  engine::Prefab MessagePopupPrefab;
  int fontSize = 36;
  std::string referCode = "- - - ";
  engine::Ref<engine::GameObject> popup;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void setupReferCodeText();
  void ReferCodeCopyButtonTapped();
  std::string GetMessageText() const;
  // Builds the invitation and keeps it to itself: handing it to a share sheet is not settled.
  void ShareButtonTapped();
  engine::Routine ShowPopUp(std::string message);
  void HidePopUpOnButtonTapped();
  void BackButtonTapped();
  void BackButtonAction();
};
