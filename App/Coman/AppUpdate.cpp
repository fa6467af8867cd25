/*
 * Runs the update screen in a forced or an optional form. Start reads the stored flag once and
 * sets the close button and the texts by it. The button and the Escape key both lead to
 * BackButtonAction, which tests the flag again before it leaves the screen.
 */
#include "Coman/AppUpdate.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/Settings.h>
#include <engine/UI.h>

#include <string>

using engine::PlayerPrefs;

QV_REGISTER_COMPONENT(AppUpdate);
QV_REGISTER_UI_ACTION(AppUpdate, HideButtonTapped);
QV_REGISTER_UI_ACTION(AppUpdate, DownloadButtonTapped);

namespace {
constexpr const char* kDefaultMakerUrl = "https://www.zentavo.example/";
}  // namespace

void AppUpdate::Serialize(engine::Fields& f) {
  f("CloseButton", CloseButton);
  f("titleText", titleText);
  f("bodyText", bodyText);
}

void AppUpdate::Start() {
  // Without the key the member keeps its initial 0, so the update counts as optional; of all
  // values only 1 forces it.
  if (PlayerPrefs::HasKey("AppUpdate-isForceUpdate"))
    isForceUpdate = PlayerPrefs::GetInt("AppUpdate-isForceUpdate");
  engine::Log::Info("AppUpdate - isForceUpdate " + std::to_string(isForceUpdate));
  if (CloseButton) CloseButton->SetActive(isForceUpdate != 1);
  if (isForceUpdate == 1) {
    // This version can no longer play: the screen says so instead of offering an update.
    if (titleText) titleText->text = "Update required";
    if (bodyText)
      bodyText->text =
          "This version of Zentavo can no longer play. Download the new version to keep "
          "playing your games and contests.";
  }
}

void AppUpdate::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void AppUpdate::BackButtonAction() {
  // Hiding the close button does not stop the Escape key, so a forced update has to be held here
  // as well.
  if (isForceUpdate == 1) return;
  // The scene to return to comes from preferences, with "Home" when no name was stored.
  engine::SceneManager::LoadScene(PlayerPrefs::HasKey("AppUpdate-GoBackSceneName")
                                      ? PlayerPrefs::GetString("AppUpdate-GoBackSceneName")
                                      : std::string("Home"));
}

void AppUpdate::HideButtonTapped() {
  BackButtonAction();
}

void AppUpdate::DownloadButtonTapped() {
  engine::Device::OpenURL(engine::Settings::Get("maker.url", kDefaultMakerUrl));
}
