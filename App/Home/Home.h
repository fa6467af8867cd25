#pragma once
// Controller of the "Home" screen, the lobby every flow returns to: the signed-in player's
// name, wallet balance and profile picture in the top bar, one button per game (which stores
// the game's GameName value in GlobalData::SelectedGameIndex and opens "GameType"), the
// settings, profile and wallet screens (opened with the navigation stack holding exactly
// "Home", so their back actions return here), and a close-app dialog on the back key.
//
// At the start the top bar shows the stored record ("Player" and ₹0 on a fresh install) and a
// profile refresh goes out without the loading overlay; its reply updates the stored record and
// the top bar while this screen exists, and a reply without a record changes nothing.
//
// The dialog is a copy of AlertPrefab under this screen's object, addressed by child paths:
// message label 1/0/0, No button 1/1/0/0 (label 1/1/0/0/0), Yes button 1/1/1/0 (label
// 1/1/1/0/0), close button 2/0, and a full-size backdrop button on child 0. At most one is
// open; a template without some of the labels still gets its buttons bound.
//
// Older code that the current flow never starts (HomeOlder.cpp): a referral-code pop-up
// (showEnterReferralCodePopup) that sends an eight-character code with the older request
// form, an app-status check (CheckAppUpdateApiCall) that offers the optional update once for
// each newer latest version, and a message pop-up shown for 2 seconds. Their templates:
//   referral pop-up  code entry label 1/1/0/0/2, OK button 1/2/0, close buttons 2/0 and child 0
//   message pop-up   text 1/1/0/0, close button on child 0
#include <engine/GameObject.h>
#include <engine/Json.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>
#include <vector>

class Home : public engine::Component {
 public:
  // Reply records of the older calls (member names are the JSON keys).
  struct Data {
    float total = 0.0f;
    float bonus = 0.0f;
    float deposits = 0.0f;
    float winnings = 0.0f;
    QV_SERIALIZABLE(Data, total, bonus, deposits, winnings)
  };
  struct ApiData {  // nothing fills it
    bool status = false;
    std::string message;
    Data data;
    QV_SERIALIZABLE(ApiData, status, message, data)
  };
  struct AppStatusData {
    float latestVersion = 0.0f;
    float minimumVersion = 0.0f;
    QV_SERIALIZABLE(AppStatusData, latestVersion, minimumVersion)
  };
  struct AppStatusApiData {
    bool status = false;
    std::string message;
    AppStatusData data;
    QV_SERIALIZABLE(AppStatusApiData, status, message, data)
  };
  struct WinnersData {
    std::string name;
    std::string userId;
    float winningAmount = 0.0f;
    QV_SERIALIZABLE(WinnersData, name, userId, winningAmount)
  };
  struct ApiWinnersData {  // nothing fills it
    bool status = false;
    std::string message;
    std::vector<WinnersData> data;
    QV_SERIALIZABLE(ApiWinnersData, status, message, data)
  };
  struct ReferCodeData {
    QV_SERIALIZABLE(ReferCodeData)
  };
  struct ReferCodeApiData {
    bool status = false;
    std::string message;
    std::vector<ReferCodeData> data;
    QV_SERIALIZABLE(ReferCodeApiData, status, message, data)
  };

  engine::Prefab AlertPrefab;
  // Templates of the older referral-code and message pop-ups, which the current flow never
  // opens; kept so the scene can name them.
  engine::Prefab MessagePopupPrefab;
  engine::Prefab EnterReferralCodePrefab;
  engine::Prefab LoderPrefab;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Image> profileImage;
  engine::Ref<engine::GameObject> alert;  // the close-app dialog while it is open
  engine::Ref<engine::GameObject> popup;
  engine::Ref<engine::GameObject> enterReferralCodePopup;
  ApiData walletData;
  AppStatusApiData appStatusData;
  ApiWinnersData winnersData;
  ReferCodeApiData referCodeData;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void UpdateTopViewUI();
  engine::Routine GetUpdatedData();
  void showLeaveMatchAlert();
  void BackButtonAction();

  void SettingButtonTapped();
  void ProfileButtonTapped();
  void WalletButtonTapped();
  void TicTacToeButtonTapped();
  void SnakesAndLaddersButtonTapped();
  void LudoButtonTapped();
  void ChessButtonTapped();
  void EightBallPoolButtonTapped();
  void ShowGameTypeScreen(int gameIndex);

  void alertYesButtonTapped(int indexs);
  void alertNoButtonTapped(int indexs);
  void alertHideButtonTapped(int indexs);
  void hideAlert();

 private:
  void OpenFromHome(const char* sceneName);

  // The older calls: no screen of the current flow starts them (tests reach them as friends).
  friend class HomeOlderAccess;
  void showEnterReferralCodePopup();
  void enterReferralCodePopupOkButtonTapped(int indexs);
  void enterReferralCodePopupHideButtonTapped(int indexs);
  void hideEnterReferralCodePopup();
  engine::Routine ReferralCodeApiCall(std::string ReferralCode);
  engine::Routine CheckAppUpdateApiCall();
  void ShowAppUpdateScreenManage();
  engine::Routine ShowPopUp(std::string message);
  void HidePopUpOnButtonTapped(int index);
};
