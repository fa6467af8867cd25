/*
 * Fetches the wallet transactions in a routine begun by Start, keeps the reply in
 * transactionHistoryApiData and builds the rows from that member. Control passes from the
 * request's success handler to CreateTransactionHistoryListUI, which sets fontSize before FillRow
 * reads it, adds spacers below the rows and starts the scroll bar routine. A failed request shows
 * a toast and builds nothing.
 */
#include "Wallet/TransactionHistory.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(TransactionHistory);
QV_REGISTER_UI_ACTION(TransactionHistory, BackButtonTapped);

namespace {

// A missing child gives null before any component is asked for, so FillRow tests one pointer per
// label.
template <class T>
T* PartAt(GameObject& row, const char* path) {
  GameObject* part = row.FindByPath(path);
  return part != nullptr ? part->GetComponent<T>() : nullptr;
}

}  // namespace

// fontSize and transactionHistoryApiData are left out because they are filled at run time.
void TransactionHistory::Serialize(engine::Fields& f) {
  f("cellPrefab", cellPrefab);
  f("list", list);
  f("SpacePrefab", SpacePrefab);
  f("scrollBar", scrollBar);
  f("GamesImagesArray", GamesImagesArray);
}

void TransactionHistory::Start() {
  StartRoutine(GetTransactionHistoryApiData());
}

void TransactionHistory::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

engine::Routine TransactionHistory::GetTransactionHistoryApiData() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("TransactionHistory: no REST client in this scene; the list is not fetched");
    co_return;
  }
  std::string url = APIEndpoints::GetTransactions();
  APIManager::SuccessHandler<TransactionHistoryDataModel> onSuccess =
      [this](const APIResponse<TransactionHistoryDataModel>& response) {
        // The reply's text stays out of the log (it lists the player's money movements).
        Log::Info("response: " +
                  std::to_string(response.data ? response.data->transactionHistory.size() : 0) +
                  " transactions");
        // Must be stored before the list is built, which reads the member. A reply without data
        // becomes an empty model: no rows, but the spacers and the scroll bar routine still
        // follow.
        transactionHistoryApiData = response.data ? *response.data : TransactionHistoryDataModel{};
        CreateTransactionHistoryListUI();
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  co_await api->Get<TransactionHistoryDataModel>(std::move(url), onSuccess, onError, true);
}

void TransactionHistory::CreateTransactionHistoryListUI() {
  // Whole-number division: a width of 1080 gives 1080 / 21 = 51. It replaces the default before
  // the first row copies it.
  fontSize = engine::Device::ScreenWidth() / 21;
  const auto W = static_cast<float>(engine::Device::ScreenWidth());
  Log::Info("createUI");
  GameObject* container = list.get();
  if (container == nullptr) {
    Log::Warning("TransactionHistory: the list container is missing; no rows are made");
    return;
  }
  for (const TransactionHistoryItemDataModel& item : transactionHistoryApiData.transactionHistory) {
    GameObject* row = engine::Instantiate(cellPrefab, container);
    if (row == nullptr) {
      Log::Warning("TransactionHistory: the row template is missing");
      // Every row uses the same template, so the loop ends here instead of repeating the warning
      // for each item.
      break;
    }
    Log::Info("cell create ");
    // A width of 1080 gives a row 1050 wide and 360 high.
    row->rect().sizeDelta = {W - 30, W / 3};
    FillRow(*row, item);
  }
  if (GameObject* space = engine::Instantiate(SpacePrefab, container)) {
    space->rect().sizeDelta = {W, W / 3 * 0.25f};
    Log::Info("spaceRectTransform");
  }
  Log::Info("createUI complite");
  engine::Instantiate(SpacePrefab, container);
  StartRoutine(SetScrollBarValue());
}

// The labels are looked up separately, so a missing one is logged and the rest of the row is still
// filled. The picture comes last because its branches return early.
void TransactionHistory::FillRow(GameObject& row, const TransactionHistoryItemDataModel& item) {
  if (auto* amount = PartAt<engine::Text>(row, "0/0/0")) {
    amount->text = item.amount + "₹";
    amount->fontSize = fontSize;
    // The sign is read from the text: "-50" is a debit, "50" is not. The empty test must come
    // first, since front() on an empty string is undefined; an empty amount counts as a credit.
    const bool debit = !item.amount.empty() && item.amount.front() == '-';
    amount->color = debit ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1};
  } else {
    Log::Info("price not  found");
  }

  if (auto* details = PartAt<engine::Text>(row, "0/1/0")) {
    std::string text = item.title + "\n";
    // An empty subtitle adds no blank line, so the details take three lines without one and four
    // with it.
    if (!item.subtitle.empty()) text += item.subtitle + "\n";
    text += "TID - " + std::to_string(item.transactionId) + "\n" + item.time + " " + item.date;
    details->text = text;
    details->fontSize = fontSize;
  } else {
    Log::Info("detail not  found");
  }

  GameObject* picture = row.FindByPath("0/2/0");
  if (picture == nullptr) {
    Log::Info("gameImage not  found");
    return;
  }
  const int index = item.gameId - 1;
  // With five pictures, id 5 gives index 4 and is accepted, while id 6 gives 5 and is refused. The
  // sign is tested before the cast, which would turn -1 into a huge unsigned number.
  const bool known = index >= 0 && static_cast<std::size_t>(index) < GamesImagesArray.size();
  if (!known) {
    // Id 0 is an expected value and stays quiet; other ids without a picture are logged.
    if (item.gameId != 0)
      Log::Warning("TransactionHistory: no picture for game id " + std::to_string(item.gameId));
    picture->SetActive(false);
    return;
  }
  picture->SetActive(true);
  if (auto* image = picture->GetComponent<engine::Image>())
    image->sprite = GamesImagesArray[static_cast<std::size_t>(index)];
}

// Waits before each of three writes, so the value is set again if the new rows' layout moves the
// bar in between. The reference is tested after every wait because the bar may have gone
// meanwhile.
engine::Routine TransactionHistory::SetScrollBarValue() {
  for (int i = 0; i < 3; ++i) {
    co_await engine::WaitForSeconds(0.01);
    if (scrollBar) scrollBar->SetValue(1.0f);
  }
}

void TransactionHistory::BackButtonAction() {
  engine::SceneManager::LoadScene("Wallet");
}

void TransactionHistory::BackButtonTapped() {
  BackButtonAction();
}
