/*
 * Takes a mobile number from the entry, checks its length and then the terms flag, and asks the
 * back end for a one-time password. The login tap leaves the number in `mobileNumber`, which the
 * request routine and ShowOtpScreen read later. A successful reply hands it to the next scene
 * through GlobalData; a failed one shows a toast and stays here. Both legal pages open the same
 * web view scene, told apart by a page name stored before the load.
 */
#include "Login/Login.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserStaticData.h"
#include "Login/EntryText.h"

QV_REGISTER_COMPONENT(Login);
QV_REGISTER_UI_ACTION(Login, LoginButtonTapped);
QV_REGISTER_UI_ACTION(Login, TermsAndConditionCheckBoxButtonTapped);
QV_REGISTER_UI_ACTION(Login, TermsAndConditionButtonTapped);
QV_REGISTER_UI_ACTION(Login, PrivacyPolicyButtonTapped);
QV_REGISTER_UI_ACTION(Login, BackButtonAction);

void Login::Serialize(engine::Fields& f) {
  f("mobileNumber91Text", mobileNumber91Text);
  f("mobileNumberTextField", mobileNumberTextField);
  f("termsAndConditionButton", termsAndConditionButton);
  f("checkBoxUnselectedImage", checkBoxUnselectedImage);
  f("checkBoxSelectedImage", checkBoxSelectedImage);
}

void Login::Start() {
  // Whole number: a width of 1080 gives 67, as the fraction of 67.5 is dropped.
  fontSize = engine::Device::ScreenWidth() / 16;
  if (mobileNumberTextField) {
    mobileNumberTextField->fontSize = fontSize;
    mobileNumberTextField->text = "200";
  }
  if (mobileNumber91Text) mobileNumber91Text->fontSize = fontSize;
}

void Login::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void Login::LoginButtonTapped() {
  const std::string shown = mobileNumberTextField ? mobileNumberTextField->text : std::string();
  // The trim removes leading blanks: one blank, ten digits and the end character are 14 bytes, 13
  // after the trim, and 10 once the three-byte end character is dropped.
  mobileNumber = EntryText::DropLastCharacter(EntryText::TrimWhiteSpace(shown));
  const std::size_t length = EntryText::CharacterCount(mobileNumber);
  if (length == 10) {
    if (isTermsAndConditionAccepted) {
      StartRoutine(SendOtpApiCall());
    } else {
      ShowScreenToast(*this, "Please Select Terms And Condition");
    }
  } else if (length == 0) {
    ShowScreenToast(*this, "Please Enter Mobile Number");
  } else {
    ShowScreenToast(*this, "Please Enter 10 digit Mobile Number");
  }
}

void Login::TermsAndConditionCheckBoxButtonTapped() {
  if (termsAndConditionButton) {
    if (auto* image = termsAndConditionButton->gameObject().GetComponent<engine::Image>()) {
      // Picks the sprite from the flag's old value, so the flip has to stay below: the first tap
      // finds true, shows the unselected sprite and then stores false.
      image->sprite = isTermsAndConditionAccepted ? checkBoxUnselectedImage : checkBoxSelectedImage;
    }
  }
  isTermsAndConditionAccepted = !isTermsAndConditionAccepted;
}

void Login::TermsAndConditionButtonTapped() {
  ShowWebPage("TermsAndConditions");
}

void Login::PrivacyPolicyButtonTapped() {
  ShowWebPage("PrivacyPolicy");
}

void Login::ShowWebPage(const char* pageName) {
  engine::PlayerPrefs::SetString("WebViewPageName", pageName);
  engine::PlayerPrefs::Save();
  GlobalData::NavigationStack.push_back("Login");
  engine::SceneManager::LoadScene("SWebView");
}

void Login::BackButtonAction() {
  engine::Device::Quit();
}

engine::Routine Login::SendOtpApiCall() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    engine::Log::Warning("Login: no REST client in this scene; no password requested");
    co_return;
  }
  std::string url = APIEndpoints::SendOtp();
  // The country prefix is added only for the request: 9876543210 goes out as 919876543210, while
  // `mobileNumber` stays without it because the OTP scene adds its own.
  std::string body =
      engine::JsonStringObject({{"mobileNumber", "91" + mobileNumber},
                                {"deviceUID", UserStaticData::DeviceUniqueIdentifie()}});
  APIManager::SuccessHandler<EmptyDataModel> onSuccess =
      [this](const APIResponse<EmptyDataModel>&) { ShowOtpScreen(); };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  co_await api->Post<EmptyDataModel>(std::move(url), std::move(body), onSuccess, onError);
}

void Login::ShowOtpScreen() {
  GlobalData::SelectedMobileNumber = mobileNumber;
  engine::SceneManager::LoadScene("OTP");
}
