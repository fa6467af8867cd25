/*
 * Fetches the contest list once at start and answers filter taps from memory. OnListReply keeps
 * the reply whole in matchData and a second copy in matchSelectedData. The category and order
 * handlers change a selection and call shortDataAndCreateNewUI, which refills that second copy
 * from the first and redraws. Taps made before a readable reply change the selection without a
 * redraw.
 */
#include "Home/MatchList.h"

#include <engine/ImageLoader.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include <algorithm>
#include <array>

#include "Coman/NumberFormat.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(MatchList);
QV_REGISTER_UI_ACTION(MatchList, AllButtonTapped);
QV_REGISTER_UI_ACTION(MatchList, P4W1ButtonTapped);
QV_REGISTER_UI_ACTION(MatchList, P4W2ButtonTapped);
QV_REGISTER_UI_ACTION(MatchList, P4W3ButtonTapped);
QV_REGISTER_UI_ACTION(MatchList, SortHighToLowPriceButtonTapped);
QV_REGISTER_UI_ACTION(MatchList, ProfileButtonTapped);
QV_REGISTER_UI_ACTION(MatchList, WalletButtonTapped);
QV_REGISTER_UI_ACTION(MatchList, homeButtonTapped);

namespace {

// The fixed category buttons, children 0 to 3 of the row; the order button is child 4.
constexpr std::array<const char*, 4> kCategories = {
    "All", "4 Players - 1 Winner", "4 Players - 2 Winners", "4 Players - 3 Winners"};
// Has to follow the last category: four entries take children 0 to 3.
constexpr int kOrderButton = 4;

}  // namespace

void MatchList::Serialize(engine::Fields& f) {
  OlderMatchList::Serialize(f);
  f("ButtonsView", ButtonsView);
}

void MatchList::Start() {
  SetUp();
  // Nothing else asks for this screen's contests, so loading it by name fetches them.
  GetSelectedGameIndex();
}

void MatchList::SetUp() {
  FillHeader();
  engine::ImageLoader::Load(engine::PlayerPrefs::GetString("UDD-User-profilePicture", ""),
                            profileImage.get(), 0);
}

void MatchList::GetSelectedGameIndex() {
  // Without a stored "GameIndex" the current selectedGameIndex is kept. The index is settled
  // before the request starts.
  if (engine::PlayerPrefs::HasKey("GameIndex"))
    selectedGameIndex = engine::PlayerPrefs::GetInt("GameIndex");
  StartRoutine(GetMatchListApiData());
}

void MatchList::OnListReply(const std::string& replyText) {
  std::optional<MatchData> all, shown;
  // The text is decoded twice to get two independent records. Nothing is stored until both
  // succeed, so an unreadable reply leaves the previous list in place.
  if (!Decode(replyText, all) || !Decode(replyText, shown)) return;
  matchData = std::move(all);
  matchSelectedData = std::move(shown);
  Log::Info("-----------convert to struct-");
  if (matchData->status) {
    createUI(false);
  } else {
    StartRoutine(ShowPopUp(matchData->message));
  }
}

void MatchList::shortDataAndCreateNewUI() {
  // Guards the two optional records, which are dereferenced below.
  if (!HasReply()) return;
  GameObject* row = ButtonsView.get();
  // Without the button row the looks are skipped, but the list is still filtered and redrawn.
  if (row != nullptr) {
    for (int i = 0; i < static_cast<int>(kCategories.size()); ++i)
      SetButtonLook(row->GetChild(i), SelectedCategory == kCategories[static_cast<std::size_t>(i)],
                    SelectedButtonColor);
    SetButtonLook(row->GetChild(kOrderButton), isHighToLowPriceSortSelected, SelectedButtonColor);
  }
  std::vector<MatchData::Data>& shown = matchSelectedData->data;
  // Refilled with copies from matchData, so contests hidden by one category come back with the
  // next.
  shown.clear();
  for (const MatchData::Data& contest : matchData->data)
    if (SelectedCategory == "All" || contest.category == SelectedCategory) shown.push_back(contest);
  // Compares no prices: it turns the reply's order round, so it counts on fees rising in the
  // reply. 10, 20, 50 becomes 50, 20, 10.
  if (isHighToLowPriceSortSelected) std::reverse(shown.begin(), shown.end());
  Log::Info("====================================== category " +
            engine::ToJson(*matchSelectedData));
  createUI(true);
}

std::string MatchList::FeeText(const MatchData::Data& contest) const {
  return Rupees(contest.entryPrice);
}

// The space before the unit is kept and separates the number from "Match"; an empty text gives
// just "Match".
std::string MatchList::DurationText(const std::string& time) const {
  // "10 Min" -> "10 Match"; a text shorter than its unit loses all of it.
  return time.substr(0, time.size() > 3 ? time.size() - 3 : 0) + "Match";
}

void MatchList::LogPick() const {
  Log::Info("load Waiting screen");
}

void MatchList::ChooseCategory(const char* category) {
  SelectedCategory = category;
  shortDataAndCreateNewUI();
}

void MatchList::AllButtonTapped() {
  ChooseCategory(kCategories[0]);
}
void MatchList::P4W1ButtonTapped() {
  ChooseCategory(kCategories[1]);
}
void MatchList::P4W2ButtonTapped() {
  ChooseCategory(kCategories[2]);
}
void MatchList::P4W3ButtonTapped() {
  ChooseCategory(kCategories[3]);
}

void MatchList::SortHighToLowPriceButtonTapped() {
  // A second tap brings back the reply's order, because the list is rebuilt from matchData and not
  // reversed again in place.
  isHighToLowPriceSortSelected = !isHighToLowPriceSortSelected;
  shortDataAndCreateNewUI();
}
