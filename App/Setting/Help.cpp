/*
 * Offers two support contacts, each either opened through the system or copied. The address and
 * the number are read from UserStaticData at each use, so no copy is held here; the chat link
 * comes from the account helpers. Both copy buttons share one pop-up routine, and the popup field
 * links it to the tap handler that can close the pop-up early.
 */
#include "Setting/Help.h"

#include <engine/Device.h>
#include <engine/Input.h>

#include "Coman/AccountScreens.h"
#include "Coman/ButtonExtension.h"
#include "Coman/UserStaticData.h"

QV_REGISTER_COMPONENT(Help);
QV_REGISTER_UI_ACTION(Help, EmailButtonTapped);
QV_REGISTER_UI_ACTION(Help, WhatsAppButtonTapped);
QV_REGISTER_UI_ACTION(Help, EmailCopyButtonTapped);
QV_REGISTER_UI_ACTION(Help, WhatsAppCopyButtonTapped);
QV_REGISTER_UI_ACTION(Help, BackButtonTapped);

void Help::Serialize(engine::Fields& f) {
  f("MessagePopupPrefab", MessagePopupPrefab);
  f("EmailText", EmailText);
  f("WhatsAppText", WhatsAppText);
}

void Help::Start() {
  if (EmailText) EmailText->text = UserStaticData::HelpEmail();
  if (WhatsAppText) WhatsAppText->text = UserStaticData::HelpWhatsAppMobileNumber();
}

void Help::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void Help::EmailButtonTapped() {
  engine::Device::OpenURL("mailto:" + UserStaticData::HelpEmail() + "?subject=Help&body=");
}

void Help::WhatsAppButtonTapped() {
  engine::Device::OpenURL(account::SupportChatLink());
}

void Help::EmailCopyButtonTapped() {
  StartRoutine(ShowPopUp(UserStaticData::HelpEmail() + " Copy"));
  engine::Device::SetClipboard(UserStaticData::HelpEmail());
}

void Help::WhatsAppCopyButtonTapped() {
  StartRoutine(ShowPopUp(UserStaticData::HelpWhatsAppMobileNumber() + " Copy"));
  engine::Device::SetClipboard(UserStaticData::HelpWhatsAppMobileNumber());
}

// Takes the message by value, so the coroutine owns the text and does not refer to the caller's
// temporary.
engine::Routine Help::ShowPopUp(std::string message) {
  engine::GameObject* shown =
      account::MakeMessagePopup(MessagePopupPrefab, &gameObject(), message, nullptr);
  if (shown == nullptr) co_return;
  popup = shown->ref();
  // The tap handler goes on the first child of the pop-up, so the prefab has to keep its button
  // there.
  if (engine::GameObject* backdrop = shown->GetChild(0))
    ButtonExtension::AddEventListener(backdrop->GetComponent<engine::Button>(), 0,
                                      [this](int i) { HidePopUpOnButtonTapped(i); });
  co_await engine::WaitForSeconds(UserStaticData::PopUpTime);
  // A tap may have destroyed the pop-up during the wait, so the routine goes on with the reference
  // in popup and not with the raw pointer shown.
  engine::Destroy(popup);
}

void Help::HidePopUpOnButtonTapped(int /*index*/) {
  engine::Destroy(popup);
}

void Help::BackButtonTapped() {
  BackButtonAction();
}

void Help::BackButtonAction() {
  engine::SceneManager::LoadScene("Setting");
}
