/*
 * Edits one profile field: the texts are chosen once at start, a save tap puts the entry into
 * textData, and a routine sends it to the back end. The same textData goes into the request and is
 * read again in the success handler, which updates the local record and starts a second routine
 * that leaves the screen. A failed request starts no scene change, so another save tap can follow.
 */
#include "Profile/EditProfile.h"

#include <engine/Input.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/AccountScreens.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Profile/Profile.h"

using engine::Log;

QV_REGISTER_COMPONENT(EditProfile);
QV_REGISTER_UI_ACTION(EditProfile, SaveButtonTapped);
QV_REGISTER_UI_ACTION(EditProfile, BackButtonTapped);

void EditProfile::Serialize(engine::Fields& f) {
  f("TextField", TextField);
  f("TextFieldPlaceHolder", TextFieldPlaceHolder);
  f("DetailText", DetailText);
}

void EditProfile::Start() {
  setUpData();
}

void EditProfile::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void EditProfile::setUpData() {
  // Without the preference workingOn keeps its empty default, which takes the same early return as
  // "Image" and leaves the scene's texts alone.
  if (engine::PlayerPrefs::HasKey(Profile::kUpdateFieldNameKey))
    workingOn = engine::PlayerPrefs::GetString(Profile::kUpdateFieldNameKey);
  if (workingOn != "Name") return;
  if (DetailText) DetailText->text = "Update Name";
  if (TextFieldPlaceHolder) TextFieldPlaceHolder->text = "Enter Name";
  if (TextField) TextField->text = "";
}

void EditProfile::SaveButtonTapped() {
  textData = account::TypedText(TextField ? TextField->text : std::string());
  // With nothing typed and workingOn other than "Name", the tap ends without a request or a
  // message.
  if (!textData.empty()) {
    StartRoutine(EditProfileApiCall());
  } else if (workingOn == "Name") {
    ShowScreenToast(*this, "Please Enter Name");
  }
}

engine::Routine EditProfile::EditProfileApiCall() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("EditProfile: no REST client in this scene; the name is not sent");
    co_return;
  }
  std::string url = APIEndpoints::UpdateUserProfile();
  std::string body = engine::JsonStringObject({{"name", textData}});
  Log::Info("Edit Profile URL: " + url);
  APIManager::SuccessHandler<UserDataModel> onSuccess =
      [this](const APIResponse<UserDataModel>& /*response*/) {
        UserDataManager::UpdateName(textData);
        ShowScreenToast(*this, "Name Update Successfully");
        StartRoutine(ShowProfileScreen());
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  co_await api->Put<UserDataModel>(std::move(url), std::move(body), onSuccess, onError);
}

// Stands apart from the handler that starts it, because a plain callback cannot co_await the two
// seconds.
engine::Routine EditProfile::ShowProfileScreen() {
  co_await engine::WaitForSeconds(2.0);
  engine::SceneManager::LoadScene("Profile");
}

void EditProfile::BackButtonTapped() {
  BackButtonAction();
}

void EditProfile::BackButtonAction() {
  engine::SceneManager::LoadScene("Profile");
}
