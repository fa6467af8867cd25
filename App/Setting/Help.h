#pragma once
// Controller of the "Help" screen: the support e-mail address and the support chat number,
// each opened with the system (a mail link, the click-to-chat link) or copied to the clipboard
// with a pop-up that closes on a tap or after UserStaticData::PopUpTime seconds. The two
// labels show the configured contacts. Back opens "Setting" and leaves the stack as it is.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

class Help : public engine::Component {
 public:
  engine::Prefab MessagePopupPrefab;
  engine::Ref<engine::GameObject> popup;  // the pop-up shown last
  // Where the contacts are shown (optional).
  engine::Ref<engine::Text> EmailText;
  engine::Ref<engine::Text> WhatsAppText;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void EmailButtonTapped();
  void WhatsAppButtonTapped();
  void EmailCopyButtonTapped();
  void WhatsAppCopyButtonTapped();
  engine::Routine ShowPopUp(std::string message);
  void HidePopUpOnButtonTapped(int index);
  void BackButtonTapped();
  void BackButtonAction();
};
