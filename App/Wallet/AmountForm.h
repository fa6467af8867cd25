#pragma once
// The one-field money forms, "AddMoney" and "Withdraw": the amount entry, its rupee sign,
// placeholder and caption sized to the screen, and the post of what was typed. Nothing is
// checked here: the back end decides whether an amount is acceptable and a refusal is shown
// as its toast, with the typed amount kept for another try. The entry's invisible end
// character is never part of the amount; an empty entry sends an empty amount. On success
// the toast "Wallet Update Successfully" shows and "Wallet" opens 2.1 seconds later, which
// fetches the new balances. Back opens "Wallet".
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

class AmountForm : public engine::Component {
 public:
  engine::Ref<engine::Text> RupeeSymbolText;
  engine::Ref<engine::Text> AmountTextField;
  engine::Ref<engine::Text> AmountTextFieldPlaceholder;
  engine::Ref<engine::Text> AmountText;
  int fontSize = 36;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Routine ShowWalletScreen();
  void BackButtonTapped();
  void BackButtonAction();

 protected:
  // Logs the handler's name and the entry's text as shown.
  void LogTap(const char* handlerName);
  engine::Routine PostAmount(std::string endpoint);
};

class AddMoney : public AmountForm {
 public:
  void ButtonAddMoneyTapped();
  engine::Routine AddMoneyAPIData();
};

class Withdraw : public AmountForm {
 public:
  engine::Ref<engine::Text> minAmountMessageText;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  // Also logs every digit key typed ("Digit character pressed: ").
  void Update() override;

  void WithdrawButtonTapped();
  engine::Routine WithdrawAPICall();
};
