/*
 * Fetches the contests of the selected game and builds one cell per contest, followed by a spacer.
 * Start copies the game index, fills the top bar and starts the fetch; the success handler stores
 * the reply and then builds the cells from it. A cell's button carries only the contest's
 * position, which is looked up again in the stored reply when the player taps. The picked contest
 * then travels to the "Waiting" scene through GlobalData.
 */
#include "Home/ContestsList.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>

#include <string>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/ButtonExtension.h"
#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(ContestsList);
QV_REGISTER_UI_ACTION(ContestsList, WalletButtonTapped);
QV_REGISTER_UI_ACTION(ContestsList, BackButtonTapped);

namespace {

// A path that finds no object, or an object without a Text, is skipped silently, so one incomplete
// template part does not stop the rest of the cell from being filled.
void SetLabel(GameObject& root, const char* path, const std::string& text) {
  GameObject* o = root.FindByPath(path);
  if (o == nullptr) return;
  if (auto* label = o->GetComponent<engine::Text>()) label->text = text;
}

}  // namespace

void ContestsList::Serialize(engine::Fields& f) {
  f("nameText", nameText);
  f("amountText", amountText);
  f("scrollBar", scrollBar);
  f("MatchDetailsPrefab", MatchDetailsPrefab);
  f("SpacePrefab", SpacePrefab);
  f("cellPrefab", cellPrefab);
  f("list", list);
  f("ListMainView", ListMainView);
}

void ContestsList::Start() {
  // Copied before the routine starts, because the request address is built from this member.
  selectedGameIndex = GlobalData::SelectedGameIndex;
  UpdateTopViewUI();
  StartRoutine(GetContestListAPIData());
}

void ContestsList::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void ContestsList::UpdateTopViewUI() {
  if (nameText) nameText->text = UserDataManager::GetName();
  if (amountText) amountText->text = Rupees(UserDataManager::GetAvailableWalletBalance());
}

engine::Routine ContestsList::GetContestListAPIData() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("ContestsList: no REST client in this scene; the contests are not fetched");
    co_return;
  }
  // Both handlers are locals of the coroutine, so they live in its frame and last across the
  // co_await below.
  APIManager::SuccessHandler<ContestListDataModel> onSuccess =
      [this](const APIResponse<ContestListDataModel>& response) {
        // The reply's text stays out of the log; its shape is enough to follow the flow.
        const std::size_t count = response.data ? response.data->contestsList.size() : 0;
        Log::Info("response: status true, " + std::to_string(count) + " contests");
        // Stored before the cells are built, because CreateContestListUI reads this member and
        // takes no argument. A reply without data also replaces the earlier list, with null.
        contestListData = response.data;
        CreateContestListUI();
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  co_await api->Get<ContestListDataModel>(APIEndpoints::GetContestList(selectedGameIndex),
                                          onSuccess, onError, true);
}

// Builds the cells from contestListData. With no contests or no container it returns early, so no
// spacer is made, no scroll starts and ListMainView keeps its current state. Cells are only added
// here, never removed, so a second call would add a second set.
void ContestsList::CreateContestListUI() {
  Log::Info("createUI called");
  if (!contestListData || contestListData->contestsList.empty()) {
    Log::Info("No contests available");
    return;
  }
  GameObject* container = list.get();
  if (container == nullptr) {
    Log::Warning("ContestsList: the list container is missing; no cells are made");
    return;
  }
  const auto W = static_cast<float>(engine::Device::ScreenWidth());
  const std::vector<ContestDataModel>& contests = contestListData->contestsList;
  Log::Info("contests: " + std::to_string(contests.size()));
  for (std::size_t k = 0; k < contests.size(); ++k) {
    const ContestDataModel& contest = contests[k];
    GameObject* cell = engine::Instantiate(cellPrefab, container);
    if (cell == nullptr) {
      Log::Warning("ContestsList: the contest cell template is missing");
      // Leaves only the loop: the spacer, the scroll and the activation of ListMainView still
      // follow.
      break;
    }
    // The size follows the screen width: at 1080 the cell is 1050 wide and 600 high.
    cell->rect().sizeDelta = {W - 30, W / 1.8f};
    SetLabel(*cell, "0/0/0", contest.contestName);
    SetLabel(*cell, "0/1/1/0", Rupees(contest.entryPrice));
    // A contest without prize entries shows nothing to win rather than failing.
    const float firstPrize =
        contest.winningPriceDetail.empty() ? 0.0f : contest.winningPriceDetail[0];
    SetLabel(*cell, "0/2/1/0", Rupees(firstPrize));
    GameObject* buttonObject = cell->FindByPath("0/3/0/0");
    engine::Button* button =
        buttonObject != nullptr ? buttonObject->GetComponent<engine::Button>() : nullptr;
    // The index must be the position in contestsList, since ShowWattingScreen uses it to find the
    // contest again.
    ButtonExtension::AddEventListener(button, static_cast<int>(k),
                                      [this](int index) { playOnlneGameButtonTapped(index); });
  }
  if (GameObject* space = engine::Instantiate(SpacePrefab, container)) {
    Log::Info("spaceRectTransform");
    // A quarter of a cell's height, for example 150 at a screen width of 1080, at the full width.
    space->rect().sizeDelta = {W, W / 1.8f * 0.25f};
  }
  Log::Info("createUI complite");
  StartRoutine(SetScrollBarValue());
  if (ListMainView) ListMainView->SetActive(true);
}

engine::Routine ContestsList::SetScrollBarValue() {
  // Three times while the layout settles, so the list opens at its top.
  for (int i = 0; i < 3; ++i) {
    // Waits before each set, so the first one also comes after the new cells had time to be laid
    // out.
    co_await engine::WaitForSeconds(0.01);
    if (scrollBar) scrollBar->SetValue(1.0f);
  }
}

void ContestsList::playOnlneGameButtonTapped(int index) {
  ShowWattingScreen(index);
}

void ContestsList::ShowWattingScreen(int index) {
  // The null test must come first, as the size is read through the pointer. With four contests,
  // indexes 0 to 3 pass and 4 is logged and ignored.
  if (!contestListData || index < 0 ||
      static_cast<std::size_t>(index) >= contestListData->contestsList.size()) {
    Log::Warning("ContestsList: no contest at index " + std::to_string(index));
    return;
  }
  // The waiting room gets its own copy, so it does not depend on this screen's list. It is stored
  // before the load is requested.
  GlobalData::SelectedContestDetails = std::make_shared<ContestDataModel>(
      contestListData->contestsList[static_cast<std::size_t>(index)]);
  engine::SceneManager::LoadScene("Waiting");
}

void ContestsList::WalletButtonTapped() {
  // Pushed on top of what the stack already holds; unlike Home's OpenFromHome, nothing is cleared
  // first.
  GlobalData::NavigationStack.push_back("ContestsList");
  engine::SceneManager::LoadScene("Wallet");
}

void ContestsList::BackButtonTapped() {
  BackButtonAction();
}

void ContestsList::BackButtonAction() {
  engine::SceneManager::LoadScene("GameType");
}
