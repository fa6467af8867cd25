/*
 * Shared steps of the account screens: refreshing the stored profile, walking back and forth over
 * a stack of scene names, and building links, typed text and pop-ups. The two navigation functions
 * work on GlobalData::NavigationStack, where one LoadPreviousScreen undoes one OpenPushing; the
 * other helpers keep no state here.
 */
#include "Coman/AccountScreens.h"

#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Settings.h>
#include <engine/UI.h>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/UserDataManager/UserDataManager.h"

#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserStaticData.h"

namespace account {

namespace {
constexpr std::string_view kEndMarker = engine::InputField::kEndMarker;
}  // namespace

engine::Routine RefreshProfile(engine::Component* screen, std::string who,
                               std::function<void()> updateUI) {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    engine::Log::Warning(who + ": no REST client in this scene; the profile is not refreshed");
    co_return;
  }
  std::string url = APIEndpoints::GetUserProfile();
  APIManager::SuccessHandler<UserDataModel> onSuccess =
      [who, updateUI](const APIResponse<UserDataModel>& response) {
        if (!response.data) {
          engine::Log::Warning(who + ": the profile reply carried no user record; nothing saved");
          return;
        }
        // Stored before the callback runs, so that `updateUI` can already read the new profile.
        UserDataManager::SaveUserData(response.data);
        engine::PlayerPrefs::Save();
        if (updateUI) updateUI();
      };
  // `screen` is captured as a plain pointer and dereferenced here, so it must stay alive for as
  // long as this handler can run.
  APIManager::ErrorHandler onError = [screen](const std::string& error) {
    ShowScreenToast(*screen, error);
  };
  co_await api->Get<UserDataModel>(std::move(url), onSuccess, onError, true);
}

void OpenPushing(const char* self, const char* scene) {
  GlobalData::NavigationStack.emplace_back(self);
  engine::SceneManager::LoadScene(scene);
}

void LoadPreviousScreen() {
  auto& stack = GlobalData::NavigationStack;
  if (stack.empty()) {
    engine::SceneManager::LoadScene("Home");
    return;
  }
  // Copied before pop_back, which destroys the string that back() refers to.
  std::string last = stack.back();
  stack.pop_back();
  engine::SceneManager::LoadScene(last);
}

std::string SupportChatLink() {
  return engine::Settings::Get("support.chatHost", "https://api.whatsapp.com") +
         "/send?phone=" + UserStaticData::HelpWhatsAppMobileNumber() + "&text=";
}

std::string DownloadAddress() {
  return engine::Settings::Get("app.downloadUrl", "https://quorvantis.example/download");
}

std::string TypedText(std::string_view shown) {
  // At most one marker is removed, and only from the very end.
  if (shown.ends_with(kEndMarker)) shown.remove_suffix(kEndMarker.size());
  return std::string(shown);
}

engine::GameObject* MakeMessagePopup(const engine::Prefab& prefab, engine::GameObject* parent,
                                     const std::string& message, bool* textFound) {
  engine::GameObject* popup = engine::Instantiate(prefab, parent);
  bool found = false;
  if (popup != nullptr) {
    // The label is looked up at a fixed place in the template. If the path or its Text is missing,
    // the pop-up is still returned and the caller learns of it through `textFound`.
    if (engine::GameObject* holder = popup->FindByPath("1/1/0/0")) {
      if (auto* label = holder->GetComponent<engine::Text>()) {
        label->text = message;
        found = true;
      }
    }
  }
  if (textFound != nullptr) *textFound = found;
  return popup;
}

}  // namespace account
