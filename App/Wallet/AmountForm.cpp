/*
 * Drives both money forms along one path: the button handler logs the tap and starts a routine
 * that gives its endpoint to PostAmount. A success leads through ShowWalletScreen to the "Wallet"
 * scene, while an error only shows its text and leaves the form open. Withdraw adds the balance
 * and limit labels.
 */
#include "Wallet/AmountForm.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Json.h>
#include <engine/Log.h>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/AccountScreens.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/UserDataManager.h"

using engine::Log;

QV_REGISTER_COMPONENT(AddMoney);
QV_REGISTER_COMPONENT(Withdraw);
QV_REGISTER_UI_ACTION(AddMoney, ButtonAddMoneyTapped);
QV_REGISTER_UI_ACTION(AddMoney, BackButtonTapped);
QV_REGISTER_UI_ACTION(Withdraw, WithdrawButtonTapped);
QV_REGISTER_UI_ACTION(Withdraw, BackButtonTapped);

void AmountForm::Serialize(engine::Fields& f) {
  f("RupeeSymbolText", RupeeSymbolText);
  f("AmountTextField", AmountTextField);
  f("AmountTextFieldPlaceholder", AmountTextFieldPlaceholder);
  f("AmountText", AmountText);
}

void AmountForm::Start() {
  // Stored as a whole number: a width of 1080 gives 63.
  fontSize = engine::Device::ScreenWidth() / 17;
  for (auto* label : {&RupeeSymbolText, &AmountTextField, &AmountTextFieldPlaceholder, &AmountText})
    if (*label) (*label)->fontSize = fontSize;
}

void AmountForm::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void AmountForm::LogTap(const char* handlerName) {
  Log::Info(handlerName);
  Log::Info(AmountTextField ? AmountTextField->text : std::string());
}

// The endpoint is taken by value so that the routine owns its text across the wait for the answer.
engine::Routine AmountForm::PostAmount(std::string endpoint) {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("Amount form: no REST client in this scene; the amount is not sent");
    co_return;
  }
  const std::string amount = account::TypedText(AmountTextField ? AmountTextField->text : "");
  const std::string userId = std::to_string(UserDataManager::GetUserId());
  // Both values travel as JSON strings, so the amount is sent as text and never parsed here.
  std::string body = engine::JsonStringObject({{"userId", userId}, {"amount", amount}});
  APIManager::SuccessHandler<AddBalanceDataModel> onSuccess =
      [this](const APIResponse<AddBalanceDataModel>& /*response*/) {
        // The handler is a plain function and cannot wait, so the pauses run in a routine of their
        // own.
        StartRoutine(ShowWalletScreen());
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  co_await api->Post<AddBalanceDataModel>(std::move(endpoint), std::move(body), onSuccess, onError);
}

engine::Routine AmountForm::ShowWalletScreen() {
  co_await engine::WaitForSeconds(0.1);
  ShowScreenToast(*this, "Wallet Update Successfully");
  co_await engine::WaitForSeconds(2.0);
  engine::SceneManager::LoadScene("Wallet");
}

void AmountForm::BackButtonTapped() {
  BackButtonAction();
}

void AmountForm::BackButtonAction() {
  engine::SceneManager::LoadScene("Wallet");
}

void AddMoney::ButtonAddMoneyTapped() {
  LogTap("ButtonAddMoneyTapped");
  StartRoutine(AddMoneyAPIData());
}

engine::Routine AddMoney::AddMoneyAPIData() {
  return PostAmount(APIEndpoints::AddMoney());
}

void Withdraw::Serialize(engine::Fields& f) {
  // The shared labels are bound by the base; skipping this call would leave them out of the field
  // list.
  AmountForm::Serialize(f);
  f("minAmountMessageText", minAmountMessageText);
}

void Withdraw::Start() {
  // Must run first, because it computes fontSize; before it the half-size label would be based on
  // the default 36.
  AmountForm::Start();
  if (minAmountMessageText) minAmountMessageText->fontSize = fontSize / 2;
  if (AmountText)
    AmountText->text =
        "Withdrawable Balance: ₹" + FormatF2(UserDataManager::GetAvailableWalletBalance());
  // Display only: changing these numbers does not change which amounts are sent.
  if (minAmountMessageText) minAmountMessageText->text = "Minimum ₹100, Maximum ₹25000";
}

void Withdraw::Update() {
  for (char c : engine::Input::inputString())
    if (c >= '0' && c <= '9') Log::Info(std::string("Digit character pressed: ") + c);
  // Keeps the Escape key working, since this override replaces the base update.
  AmountForm::Update();
}

void Withdraw::WithdrawButtonTapped() {
  LogTap("WithdrawButtonTapped");
  StartRoutine(WithdrawAPICall());
}

engine::Routine Withdraw::WithdrawAPICall() {
  return PostAmount(APIEndpoints::Withdraw());
}
