/*
 * Picks the next scene from the stored sign-in state, waits two seconds and loads it, while a
 * separate routine refreshes the profile of a signed-in player.
 */
#include "Login/Splash.h"

#include <engine/Log.h>
#include <engine/Scene.h>

#include <memory>
#include <string>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/UserDataManager/UserDataManager.h"

QV_REGISTER_COMPONENT(Splash);

void Splash::Start() {
  StartRoutine(ShowNewScreenAfter2Secounds());
}

engine::Routine Splash::ShowNewScreenAfter2Secounds() {
  std::string next = "Login";
  if (UserDataManager::GetIsLogin()) {
    // Started on its own rather than awaited, so a slow or failed reply neither delays the load
    // below nor changes `next`, which is settled before the wait.
    StartRoutine(GetUpdatedData());
    next = "Home";
  }
  co_await engine::WaitForSeconds(2.0);
  engine::SceneManager::LoadScene(next);
}

engine::Routine Splash::GetUpdatedData() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    engine::Log::Warning("Splash: no REST client in this scene; the profile is not refreshed");
    co_return;
  }
  APIManager::SuccessHandler<UserDataModel> onSuccess =
      [](const APIResponse<UserDataModel>& response) {
        // Keeps the record stored earlier when the reply has none to replace it.
        if (!response.data) {
          engine::Log::Warning("Splash: the profile reply carried no user record; nothing saved");
          return;
        }
        UserDataManager::SaveUserData(response.data);
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  co_await api->Get<UserDataModel>(APIEndpoints::GetUserProfile(), onSuccess, onError, false);
}
