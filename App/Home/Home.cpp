/*
 * Runs the lobby: it draws the top bar from the stored user record, refreshes that record over the
 * network and sends the player on to other screens. The reply is saved first and the bar is then
 * redrawn from storage, so both draws share one path. Game buttons pass their choice on through
 * GlobalData::SelectedGameIndex, while settings, profile and wallet reset the navigation stack
 * first. The back key opens a dialog, and only its Yes button leads to quitting.
 */
#include "Home/Home.h"

#include <engine/Device.h>
#include <engine/ImageLoader.h>
#include <engine/Input.h>
#include <engine/Log.h>

#include <string>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/ButtonExtension.h"
#include "Coman/ConfirmationDialog.h"
#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/GameEnums.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Coman/UserStaticData.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(Home);
QV_REGISTER_UI_ACTION(Home, SettingButtonTapped);
QV_REGISTER_UI_ACTION(Home, ProfileButtonTapped);
QV_REGISTER_UI_ACTION(Home, WalletButtonTapped);
QV_REGISTER_UI_ACTION(Home, TicTacToeButtonTapped);
QV_REGISTER_UI_ACTION(Home, SnakesAndLaddersButtonTapped);
QV_REGISTER_UI_ACTION(Home, LudoButtonTapped);
QV_REGISTER_UI_ACTION(Home, ChessButtonTapped);
QV_REGISTER_UI_ACTION(Home, EightBallPoolButtonTapped);

namespace {}  // namespace

void Home::Serialize(engine::Fields& f) {
  f("AlertPrefab", AlertPrefab);
  f("MessagePopupPrefab", MessagePopupPrefab);
  f("EnterReferralCodePrefab", EnterReferralCodePrefab);
  f("LoderPrefab", LoderPrefab);
  f("nameText", nameText);
  f("amountText", amountText);
  f("profileImage", profileImage);
}

void Home::Start() {
  // Drawn before the request starts, so the stored values show while the reply is pending, and
  // stay if it fails.
  UpdateTopViewUI();
  StartRoutine(GetUpdatedData());
}

void Home::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) showLeaveMatchAlert();
}

// Runs at the start and again after a profile reply with a record, so the picture is requested on
// both occasions.
void Home::UpdateTopViewUI() {
  if (nameText) nameText->text = UserDataManager::GetName();
  if (amountText) amountText->text = Rupees(UserDataManager::GetAvailableWalletBalance());
  engine::ImageLoader::Load(UserDataManager::GetProfilePictureUrl(), profileImage.get(), 0);
}

engine::Routine Home::GetUpdatedData() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("Home: no REST client in this scene; the profile is not refreshed");
    co_return;
  }
  std::string url = APIEndpoints::GetUserProfile();
  APIManager::SuccessHandler<UserDataModel> onSuccess =
      [this](const APIResponse<UserDataModel>& response) {
        if (!response.data) {
          Log::Warning("Home: the profile reply carried no user record; nothing saved");
          return;
        }
        // The result is not checked. If the save fails, the earlier record is still stored, and
        // the redraw below shows those values rather than the reply's.
        UserDataManager::SaveUserData(response.data);
        UpdateTopViewUI();
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  // The last argument is false because this refresh runs without the loading overlay; the contest
  // list passes true.
  co_await api->Get<UserDataModel>(std::move(url), onSuccess, onError, false);
}

void Home::showLeaveMatchAlert() {
  // Update can ask for the dialog on many frames, so an open one ends the call here; otherwise
  // copies would pile up.
  if (alert) return;
  GameObject* dialog = engine::Instantiate(AlertPrefab, &gameObject());
  if (dialog == nullptr) {
    Log::Warning("Home: the close-app dialog template is missing");
    return;
  }
  // Kept for the check above and for hideAlert, which needs it to destroy the dialog.
  alert = dialog->ref();
  // The No handler comes before the Yes handler. Both take an int, so swapping them would still
  // compile but make No quit the app. The width argument scales with the screen, for example 1080
  // / 18 = 60.
  SetUpConfirmationDialog(
      *dialog, UserStaticData::AppCloseMessage, engine::Device::ScreenWidth() / 18,
      [this](int i) { alertNoButtonTapped(i); }, [this](int i) { alertYesButtonTapped(i); },
      [this](int i) { alertHideButtonTapped(i); });
}

void Home::BackButtonAction() {
  engine::Device::Quit();
}

// Clearing before the push leaves exactly one entry, however many a previous flow left. A stack of
// "GameType" and "ContestsList", for example, becomes just "Home".
void Home::OpenFromHome(const char* sceneName) {
  GlobalData::NavigationStack.clear();
  GlobalData::NavigationStack.push_back("Home");
  engine::SceneManager::LoadScene(sceneName);
}

void Home::SettingButtonTapped() {
  OpenFromHome("Setting");
}

void Home::ProfileButtonTapped() {
  OpenFromHome("Profile");
}

void Home::WalletButtonTapped() {
  OpenFromHome("Wallet");
}

void Home::TicTacToeButtonTapped() {
  ShowGameTypeScreen(GameName::TicTacToe);
}

void Home::SnakesAndLaddersButtonTapped() {
  ShowGameTypeScreen(GameName::SnakesAndLadders);
}

void Home::LudoButtonTapped() {
  ShowGameTypeScreen(GameName::Ludo);
}

void Home::ChessButtonTapped() {
  ShowGameTypeScreen(GameName::Chess);
}

void Home::EightBallPoolButtonTapped() {
  ShowGameTypeScreen(GameName::EightBallPool);
}

void Home::ShowGameTypeScreen(int gameIndex) {
  // Set before the load, because GameType reads it in Start to choose the picture.
  GlobalData::SelectedGameIndex = gameIndex;
  engine::SceneManager::LoadScene("GameType");
}

// The dialog is not closed here, since the app is asked to quit.
void Home::alertYesButtonTapped(int /*indexs*/) {
  BackButtonAction();
}

void Home::alertNoButtonTapped(int /*indexs*/) {
  hideAlert();
}

void Home::alertHideButtonTapped(int /*indexs*/) {
  hideAlert();
}

// Shared by the No, close and backdrop paths. Without an open dialog it destroys nothing, and the
// reset lets the next back key press open a new one.
void Home::hideAlert() {
  if (alert) engine::Destroy(alert);
  alert.reset();
}
