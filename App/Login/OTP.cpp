/*
 * Verifies the one-time password and signs the player in, with a countdown that holds back the
 * resend. Start copies the number from GlobalData and begins the first countdown, so even the
 * first resend has to wait. The countdown routine and the resend tap meet only in `time`: the
 * routine writes it, the tap reads it. Verification runs from the login tap through LoginApiCall
 * to SaveApiDataAndShowHomeScreen, and Home opens only after the record has been stored.
 */
#include "Login/OTP.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Json.h>
#include <engine/Log.h>

#include <utility>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Coman/UserStaticData.h"
#include "Login/EntryText.h"

using engine::Log;

QV_REGISTER_COMPONENT(OTP);
QV_REGISTER_UI_ACTION(OTP, LoginButtonTapped);
QV_REGISTER_UI_ACTION(OTP, ResendOtpButtonTapped);
QV_REGISTER_UI_ACTION(OTP, BackButtonTapped);

void OTP::Serialize(engine::Fields& f) {
  f("mobileNumberText", mobileNumberText);
  f("resendOtpButtonText", resendOtpButtonText);
  f("OTPTextField", OTPTextField);
}

void OTP::Start() {
  if (OTPTextField) OTPTextField->fontSize = engine::Device::ScreenWidth() / 16;
  mobileNumber = GlobalData::SelectedMobileNumber;
  Log::Info("mobileNumber - " + mobileNumber);
  if (mobileNumberText) mobileNumberText->text = "OTP Sent to +91 " + mobileNumber;
  reSendOtpTimer = StartRoutine(ReSendOtpTimerFunc());
}

void OTP::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void OTP::LoginButtonTapped() {
  // Six typed characters plus the end character make seven, and the drop leaves six; an entry
  // holding only the end character gives 0. Nothing is trimmed here, so a typed blank counts as a
  // character.
  otp = EntryText::DropLastCharacter(OTPTextField ? OTPTextField->text : std::string());
  const std::size_t length = EntryText::CharacterCount(otp);
  if (length == 6) {
    StartRoutine(LoginApiCall());
  } else if (length == 0) {
    ShowScreenToast(*this, "Please Enter OTP");
  } else {
    ShowScreenToast(*this, "Please Enter 6 digit OTP");
  }
}

void OTP::ResendOtpButtonTapped() {
  // An exact comparison works on this float because the countdown stores whole numbers only.
  // Before the first countdown has run, `time` holds its default of 60, which refuses the tap as
  // well.
  if (time != 0) return;
  StartRoutine(ReSendOtpApiCall());
}

void OTP::BackButtonTapped() {
  // The number is not carried back: the login screen does not read
  // GlobalData::SelectedMobileNumber and begins with its own default entry.
  engine::SceneManager::LoadScene("Login");
}

void OTP::BackButtonAction() {
  engine::SceneManager::LoadScene("Login");
}

// Changes opacity only; whether a tap counts is decided by `time` in ResendOtpButtonTapped. The
// outline is looked up on the label's parent object, and without a parent or an image there just
// the label fades.
void OTP::ShowResendReady(bool ready) {
  engine::Text* label = resendOtpButtonText.get();
  if (label == nullptr) return;
  label->color.a = ready ? 1.0f : 0.4f;
  if (engine::GameObject* button = label->gameObject().parent())
    if (auto* outline = button->GetComponent<engine::Image>())
      outline->color.a = ready ? 0.6f : 0.22f;
}

engine::Routine OTP::ReSendOtpTimerFunc() {
  float counter = 50;
  ShowResendReady(false);
  // Runs 51 passes, for 50 down to 0, with a one-second wait in each. `time` becomes 0 after 50
  // waits, so a resend is already accepted while the text reads "Resend OTP in 0"; the ready look
  // follows one wait later.
  do {
    time = counter;
    if (resendOtpButtonText) resendOtpButtonText->text = "Resend OTP in " + FormatGeneral(counter);
    co_await engine::WaitForSeconds(1.0);
    counter -= 1;
  } while (counter >= 0);
  if (time == 0 && resendOtpButtonText) {
    resendOtpButtonText->text = "Resend OTP";
    ShowResendReady(true);
  }
}

engine::Routine OTP::ReSendOtpApiCall() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("OTP: no REST client in this scene; no password requested");
    co_return;
  }
  std::string url = APIEndpoints::SendOtp();
  std::string body =
      engine::JsonStringObject({{"mobileNumber", "91" + mobileNumber},
                                {"deviceUID", UserStaticData::DeviceUniqueIdentifie()}});
  APIManager::SuccessHandler<EmptyDataModel> onSuccess =
      [this](const APIResponse<EmptyDataModel>&) {
        ShowScreenToast(*this, "OTP Resend Successfully");
        // The new countdown starts at the reply, not at the tap. After an error `time` is still 0,
        // so the player can try again without waiting.
        reSendOtpTimer = StartRoutine(ReSendOtpTimerFunc());
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  co_await api->Post<EmptyDataModel>(std::move(url), std::move(body), onSuccess, onError);
}

engine::Routine OTP::LoginApiCall() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("OTP: no REST client in this scene; the password is not verified");
    co_return;
  }
  std::string url = APIEndpoints::VerifyOtp();
  std::string body =
      engine::JsonStringObject({{"mobileNumber", "91" + mobileNumber},
                                {"otp", otp},
                                {"firebaseToken", UserStaticData::DeviceUniqueIdentifie()}});
  APIManager::SuccessHandler<UserDataModel> onSuccess =
      [this](const APIResponse<UserDataModel>& r) {
        // A sign-in needs the user's id and token; anything less would store an empty record and
        // leave every later request unauthorised.
        if (!r.data || r.data->id <= 0 || r.data->token.empty()) {
          // A reply that counts as a success for the REST client can still end here. The log tells
          // the two cases apart, while the player gets the same toast for both.
          Log::Warning(std::string("API Error: the verification reply carried ") +
                       (r.data ? "a user record without id or token" : "no user record") +
                       "; not signed in");
          ShowScreenToast(*this, kNoUserRecordMessage);
          return;
        }
        // The record carries the bearer token: only the id and the name reach the log.
        Log::Info("Login Success! User = " + std::to_string(r.data->id) + " " + r.data->name);
        SaveApiDataAndShowHomeScreen(*r.data);
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    Log::Info("API Error: " + error);
    ShowScreenToast(*this, error);
  };
  co_await api->Post<UserDataModel>(std::move(url), std::move(body), onSuccess, onError);
}

void OTP::SaveApiDataAndShowHomeScreen(UserDataModel record) {
  Log::Info("SaveUserData login: pass otp" + record.name);
  // Storing comes before the scene load, so a failed save leaves the player on this screen.
  if (!UserDataManager::SaveUserData(record)) {
    // Without a stored token every later request would be refused: the player stays here.
    ShowScreenToast(*this, kNoUserRecordMessage);
    return;
  }
  engine::SceneManager::LoadScene("Home");
}
