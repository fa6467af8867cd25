/*
 * Draws the locally stored user record first, so the labels are filled before the back end
 * answers, then starts a refresh that calls the same drawing method again. Both passes read
 * through UserDataManager and not from the reply itself. The name and image buttons tell the next
 * scene what to edit through a saved preference. The refer button runs as a routine because it
 * waits between the clipboard and the link.
 */
#include "Profile/Profile.h"

#include <engine/Device.h>
#include <engine/ImageLoader.h>
#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include <string>

#include "Coman/AccountScreens.h"
#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "Coman/UserDataManager/UserDataManager.h"

using engine::Log;
using engine::PlayerPrefs;

QV_REGISTER_COMPONENT(Profile);
QV_REGISTER_UI_ACTION(Profile, NameButtonTapped);
QV_REGISTER_UI_ACTION(Profile, ImageButtonTapped);
QV_REGISTER_UI_ACTION(Profile, ReferButtonTapped);
QV_REGISTER_UI_ACTION(Profile, BackButtonTapped);

void Profile::Serialize(engine::Fields& f) {
  f("NameText", NameText);
  f("AmountText", AmountText);
  f("MobileNumberText", MobileNumberText);
  f("CoinsText", CoinsText);
  f("ReferalCodeText", ReferalCodeText);
  f("NamePlaceholderText", NamePlaceholderText);
  f("AmountPlaceholderText", AmountPlaceholderText);
  f("MobileNumberPlaceholderText", MobileNumberPlaceholderText);
  f("CoinsPlaceholderText", CoinsPlaceholderText);
  f("ReferalCodePlaceholderText", ReferalCodePlaceholderText);
  f("profileImage", profileImage);
}

void Profile::Start() {
  UpdateUI();
  StartRoutine(GetProfileDataApiCall());
}

void Profile::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

// Runs at start and again from the refresh callback, so the labels are set outright and a repeat
// replaces the earlier text.
void Profile::UpdateUI() {
  const std::string name = UserDataManager::GetName();
  const float wallet = UserDataManager::GetAvailableWalletBalance();
  const float coins = UserDataManager::GetAvailableCoinBalance();
  const std::string mobile = UserDataManager::GetMobileNumberWithCountryCode();
  const std::string referral = UserDataManager::GetReferalCode();

  // Integer division: a screen 1080 wide gives 63, and the captions below get 63 / 1.7, cut to 37.
  fontSize = engine::Device::ScreenWidth() / 17;
  Log::Info("fontSize " + std::to_string(fontSize));
  engine::ImageLoader::Load(UserDataManager::GetProfilePictureUrl(), profileImage.get(), 0);

  // The loop goes over the addresses of the references, so a label that is not wired in the scene
  // is skipped instead of dereferenced.
  for (auto* value : {&NameText, &AmountText, &MobileNumberText, &CoinsText, &ReferalCodeText})
    if (*value) (*value)->fontSize = fontSize;
  const int captionSize = static_cast<int>(static_cast<float>(fontSize) / 1.7f);
  for (auto* caption : {&NamePlaceholderText, &AmountPlaceholderText, &MobileNumberPlaceholderText,
                        &CoinsPlaceholderText, &ReferalCodePlaceholderText})
    if (*caption) (*caption)->fontSize = captionSize;

  if (NameText) NameText->text = name;
  if (AmountText) AmountText->text = Rupees(wallet);
  if (MobileNumberText) MobileNumberText->text = "+" + mobile;
  if (CoinsText) CoinsText->text = "C" + FormatGeneral(coins);
  if (ReferalCodeText) ReferalCodeText->text = referral;
}

engine::Routine Profile::GetProfileDataApiCall() {
  // Not a coroutine itself: it passes on the routine made by RefreshProfile.
  return account::RefreshProfile(this, "Profile", [this] { UpdateUI(); });
}

void Profile::NameButtonTapped() {
  // Has to be set before the scene loads, because EditProfile reads the key at its start to choose
  // its texts.
  PlayerPrefs::SetString(kUpdateFieldNameKey, "Name");
  PlayerPrefs::Save();
  ShowEditProfileScreen();
}

void Profile::ImageButtonTapped() {
  PlayerPrefs::SetString(kUpdateFieldNameKey, "Image");
  PlayerPrefs::Save();
  ShowEditProfileScreen();
}

void Profile::ShowEditProfileScreen() {
  engine::SceneManager::LoadScene("EditProfile");
}

void Profile::ReferButtonTapped() {
  StartRoutine(CopyReferCodeAndOpenWhatsApp());
}

engine::Routine Profile::CopyReferCodeAndOpenWhatsApp() {
  // The clipboard is filled before the wait, so the code is already there when the link opens.
  // With no stored code the dashes are copied.
  engine::Device::SetClipboard(PlayerPrefs::HasKey(PlayerPrefsKeys::referralCode)
                                   ? PlayerPrefs::GetString(PlayerPrefsKeys::referralCode)
                                   : std::string("- - - "));
  co_await engine::WaitForSeconds(1.4f);
  engine::Device::OpenURL(account::SupportChatLink());
}

void Profile::BackButtonTapped() {
  BackButtonAction();
}

void Profile::BackButtonAction() {
  account::LoadPreviousScreen();
}
