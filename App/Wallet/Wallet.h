#pragma once
// Controller of the "Wallet" screen: the stored rupee and coin balances at once (two fixed
// decimals), then a profile refresh that stores the new record and shows it. It leads to the
// add-money and withdraw forms and the transaction history, which all come back by loading
// "Wallet" again. Back pops the caller's name from the navigation stack ("Home" when empty).
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include "Coman/API/Models.h"

class Wallet : public engine::Component {
 public:
  engine::Ref<engine::Text> availableWalletBalanceText;
  engine::Ref<engine::Text> availableCoinBalanceText;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void UpdateUI();
  engine::Routine GetWalletBalance();
  void SaveUserProfileData(const UserDataModel& userData);
  void BackButtonTapped();
  void BackButtonAction();
  void TransactionHistoryButtonTapped();
  void AddWalletBalanceButtonTapped();
  void AddCoinsButtonTapped();
  void WithdrawWalletBalanceButtonTapped();
  void WatchADWToAddCoinsButtonTapped();
};
