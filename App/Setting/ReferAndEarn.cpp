/*
 * Shows the referral code and spreads it by an invitation text. Start loads the code once into
 * referCode, and the label, the copy message and GetMessageText use that field, so they agree even
 * if the preference changes while the screen is open. The copy button fills the clipboard and runs
 * the pop-up as a routine beside it. The way back is checked against the existing scenes before it
 * is used.
 */
#include "Setting/ReferAndEarn.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include "Coman/AccountScreens.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"

using engine::PlayerPrefs;

QV_REGISTER_COMPONENT(ReferAndEarn);
QV_REGISTER_UI_ACTION(ReferAndEarn, ReferCodeCopyButtonTapped);
QV_REGISTER_UI_ACTION(ReferAndEarn, ShareButtonTapped);
QV_REGISTER_UI_ACTION(ReferAndEarn, BackButtonTapped);

void ReferAndEarn::Serialize(engine::Fields& f) {
  f("ReferCodeText", ReferCodeText);
  f("ReferCodeStaticText", ReferCodeStaticText);
  f("MessagePopupPrefab", MessagePopupPrefab);
}

void ReferAndEarn::Start() {
  setupReferCodeText();
}

void ReferAndEarn::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void ReferAndEarn::setupReferCodeText() {
  // A screen 1080 wide gives 1080 / 15 = 72 for the code and 72 * 0.6 = 43.2, cut to 43, for the
  // caption.
  fontSize = engine::Device::ScreenWidth() / 15;
  // Without a stored code referCode keeps its default, so the label and the invitation show the
  // dashes.
  if (PlayerPrefs::HasKey(PlayerPrefsKeys::referralCode))
    referCode = PlayerPrefs::GetString(PlayerPrefsKeys::referralCode);
  if (ReferCodeStaticText)
    ReferCodeStaticText->fontSize = static_cast<int>(static_cast<float>(fontSize) * 0.6f);
  if (ReferCodeText) {
    ReferCodeText->fontSize = fontSize;
    ReferCodeText->text = referCode;
  }
}

void ReferAndEarn::ReferCodeCopyButtonTapped() {
  StartRoutine(ShowPopUp(referCode + " copy successfully"));
  // The clipboard gets the whole invitation, while the pop-up names only the code.
  engine::Device::SetClipboard(GetMessageText());
}

std::string ReferAndEarn::GetMessageText() const {
  const std::string download = account::DownloadAddress();
  return "Hi, \nI Love playing game on Quorvantis.\nDownload now and play skill base games with "
         "your friends ,family members or online And wine real money.\n\nNew user Get 5 to 100 "
         "joining bonus\n\nQuorvantis Games -Ludo, Snake & leader , Chase , Tic Tac Toe and 8 "
         "BallPool.\nFull and time based game option\n\nInstant & Easy Withdrawals\n100 % Legal "
         "& Safe\nNo bots &fair play\nCash - back Offers\n\nTamberlyn Available on App Store and " +
         download + ".\n\nUse my Refer Code  " + referCode + "\n\nDownload now :\n" + download +
         "\n";
}

void ReferAndEarn::ShareButtonTapped() {
  const std::string invitation = GetMessageText();
  engine::Log::Info("ShareButtonTapped: the invitation is ready (" +
                    std::to_string(invitation.size()) + " bytes); no share sheet on this device");
}

engine::Routine ReferAndEarn::ShowPopUp(std::string message) {
  bool textFound = false;
  engine::GameObject* shown =
      account::MakeMessagePopup(MessagePopupPrefab, &gameObject(), message, &textFound);
  if (shown == nullptr) co_return;
  // A pop-up without a text part is only logged; it still shows and still closes after the wait.
  if (!textFound) engine::Log::Info("message text not  found");
  popup = shown->ref();
  co_await engine::WaitForSeconds(2.0);
  engine::Destroy(popup);
}

void ReferAndEarn::HidePopUpOnButtonTapped() {
  engine::Destroy(popup);
}

void ReferAndEarn::BackButtonTapped() {
  BackButtonAction();
}

void ReferAndEarn::BackButtonAction() {
  std::string target = "Setting";
  if (PlayerPrefs::HasKey("GoBackSceneName")) {
    const std::string stored = PlayerPrefs::GetString("GoBackSceneName");
    // The preference can hold any string, so its value is taken only if a scene has that name;
    // otherwise target keeps "Setting".
    if (engine::SceneManager::SceneExists(stored)) {
      target = stored;
    } else {
      engine::Log::Warning("ReferAndEarn: the stored way back names no screen; opening Setting");
    }
  }
  engine::SceneManager::LoadScene(target);
}
