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
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

class Home : public engine::Component {
 public:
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
};
