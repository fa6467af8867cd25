/*
 * Shows the stored balances at once, then refreshes them: Start calls UpdateUI before it starts
 * the routine whose callback calls UpdateUI again. The class keeps no balance itself, so a new
 * value must reach UserDataManager before UpdateUI runs.
 */
#include "Wallet/Wallet.h"

#include <engine/Input.h>
#include <engine/Prefs.h>

#include "Coman/AccountScreens.h"
#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/UserDataManager.h"

QV_REGISTER_COMPONENT(Wallet);
QV_REGISTER_UI_ACTION(Wallet, BackButtonTapped);
QV_REGISTER_UI_ACTION(Wallet, TransactionHistoryButtonTapped);
QV_REGISTER_UI_ACTION(Wallet, AddWalletBalanceButtonTapped);
QV_REGISTER_UI_ACTION(Wallet, AddCoinsButtonTapped);
QV_REGISTER_UI_ACTION(Wallet, WithdrawWalletBalanceButtonTapped);
QV_REGISTER_UI_ACTION(Wallet, WatchADWToAddCoinsButtonTapped);

void Wallet::Serialize(engine::Fields& f) {
  f("availableWalletBalanceText", availableWalletBalanceText);
  f("availableCoinBalanceText", availableCoinBalanceText);
}

void Wallet::Start() {
  UpdateUI();
  StartRoutine(GetWalletBalance());
}

void Wallet::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

// Each label is tested separately, so a scene with only one of them still shows that balance. A
// rupee balance of 12.5 appears as "₹12.50".
void Wallet::UpdateUI() {
  if (availableWalletBalanceText)
    availableWalletBalanceText->text = "₹" + FormatF2(UserDataManager::GetAvailableWalletBalance());
  if (availableCoinBalanceText)
    availableCoinBalanceText->text = "C" + FormatF2(UserDataManager::GetAvailableCoinBalance());
}

// Not a coroutine itself: it returns the routine made by RefreshProfile, which Start then runs.
engine::Routine Wallet::GetWalletBalance() {
  return account::RefreshProfile(this, "Wallet", [this] { UpdateUI(); });
}

// The order matters: UpdateUI reads the balances back from UserDataManager, so the record has to
// be saved first.
void Wallet::SaveUserProfileData(const UserDataModel& userData) {
  UserDataManager::SaveUserData(userData);
  engine::PlayerPrefs::Save();
  UpdateUI();
}

void Wallet::BackButtonTapped() {
  BackButtonAction();
}

// Shared by the Escape key and the back button, so both leave the screen the same way.
void Wallet::BackButtonAction() {
  account::LoadPreviousScreen();
}

void Wallet::TransactionHistoryButtonTapped() {
  engine::SceneManager::LoadScene("TransactionHistory");
}

void Wallet::AddWalletBalanceButtonTapped() {
  engine::SceneManager::LoadScene("AddMoney");
}

void Wallet::AddCoinsButtonTapped() {
  engine::SceneManager::LoadScene("AddMoney");
}

void Wallet::WithdrawWalletBalanceButtonTapped() {
  engine::SceneManager::LoadScene("Withdraw");
}

void Wallet::WatchADWToAddCoinsButtonTapped() {
  engine::SceneManager::LoadScene("Withdraw");
}
