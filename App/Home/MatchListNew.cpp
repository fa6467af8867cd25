/*
 * Derives its filter buttons from the contests in the reply and then filters those contests in two
 * steps. OnListReply stores three copies of the reply and, on a good status,
 * ShowAvalabelCategoryAndTime collects the distinct categories and durations. A button handler
 * passes a fixed position, which is looked up in those lists to set the selection.
 * shortDataAndCreateNewUI then narrows matchData by category into matchSelectedDataTemp, and that
 * by duration into matchSelectedData. List positions, button positions and handler numbers must
 * therefore agree.
 */
#include "Home/MatchListNew.h"

#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include <algorithm>

#include "Coman/NumberFormat.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(MatchListNew);
QV_REGISTER_UI_ACTION(MatchListNew, CategoryAllButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, P2W1ButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, P4W1ButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, P4W2ButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, P4W3ButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, TimeAllButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, Time1ButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, Time2MatchButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, Time3MatchButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, Time4MatchButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, Time5MatchButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, ProfileButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, WalletButtonTapped);
QV_REGISTER_UI_ACTION(MatchListNew, homeButtonTapped);

namespace {

constexpr int kRowButtons = 5;
// Comes directly after the five duration buttons, children 0 to 4.
constexpr int kOrderButton = 5;  // child of the duration row

// The separator is left out while the result is still empty, so two texts give "[All, 10 Min]".
std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : ", ") + t;
  return "[" + out + "]";
}

// Keeps the order of first appearance, which decides the button a text ends up on.
void AddOnce(std::vector<std::string>& list, const std::string& text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// The button is switched on before its label is looked up, so a button without a label object
// still appears.
void ShowButton(GameObject* row, int index, const std::string& label) {
  GameObject* button = row != nullptr ? row->GetChild(index) : nullptr;
  if (button == nullptr) return;
  button->SetActive(true);
  if (GameObject* o = button->FindByPath("1/0")) {
    if (auto* text = o->GetComponent<engine::Text>()) text->text = label;
  }
}

}  // namespace

void MatchListNew::Serialize(engine::Fields& f) {
  OlderMatchList::Serialize(f);
  f("ButtonsViewCategory", ButtonsViewCategory);
  f("ButtonsViewTime", ButtonsViewTime);
}

void MatchListNew::Start() {
  SetUp();
}

void MatchListNew::SetUp() {
  // Falls back to game 2 when no index is stored, and is set before the list request starts.
  selectedGameIndex = engine::PlayerPrefs::GetInt("GameIndex", 2);
  FillHeader();
  engine::PlayerPrefs::GetString("UDD-User-profilePicture", "");  // read, not shown here
  StartRoutine(GetMatchListApiData());
}

void MatchListNew::OnListReply(const std::string& replyText) {
  // Three records of their own, so filtering one list never touches another.
  std::optional<MatchData> all, temp, shown;
  // All three decodes must succeed before a member changes; otherwise the previous reply stays in
  // use as a whole.
  if (!Decode(replyText, all) || !Decode(replyText, temp) || !Decode(replyText, shown)) return;
  matchData = std::move(all);
  matchSelectedDataTemp = std::move(temp);
  matchSelectedData = std::move(shown);
  Log::Info("-----------convert to struct-");
  if (matchData->status) {
    ShowAvalabelCategoryAndTime();
  } else {
    StartRoutine(ShowPopUp(matchData->message));
  }
}

void MatchListNew::ShowAvalabelCategoryAndTime() {
  // Both lists start afresh with "All" at position 0, which the two All buttons rely on. Contests
  // of "10 Min", "5 Min" and "10 Min" give "All", "10 Min", "5 Min".
  timeTypeList = {"All"};
  categoryTypeList = {"All"};
  for (const MatchData::Data& contest : matchData->data) {
    AddOnce(timeTypeList, contest.time);
    AddOnce(categoryTypeList, contest.category);
  }
  Log::Info("timeTypeList " + Joined(timeTypeList) + " categoryTypeList " +
            Joined(categoryTypeList));
  for (std::size_t i = 0; i < categoryTypeList.size(); ++i)
    ShowButton(ButtonsViewCategory.get(), static_cast<int>(i), categoryTypeList[i]);
  // The limit keeps a sixth duration from relabelling the order button at child 5. FullMatchOr
  // affects the label alone; timeTypeList keeps the reply's own text, which the filter compares.
  for (std::size_t i = 0; i < timeTypeList.size() && i < kRowButtons; ++i)
    ShowButton(ButtonsViewTime.get(), static_cast<int>(i), FullMatchOr(timeTypeList[i]));
  if (ButtonsViewTime) {
    if (GameObject* order = ButtonsViewTime->GetChild(kOrderButton)) order->SetActive(true);
  }
  createUI(false);
}

void MatchListNew::shortDataAndCreateNewUI() {
  // matchSelectedDataTemp is tested as well because it is dereferenced below.
  if (!HasReply() || !matchSelectedDataTemp) return;
  GameObject* categories = ButtonsViewCategory.get();
  GameObject* times = ButtonsViewTime.get();
  for (int i = 0; i < kRowButtons; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // The size test comes first, as a reply may offer fewer entries than there are buttons; a
    // button past the end gets the unselected look.
    const bool category = at < categoryTypeList.size() && categoryTypeList[at] == SelectedCategory;
    const bool time = at < timeTypeList.size() && timeTypeList[at] == SelectedTime;
    if (categories != nullptr)
      SetButtonLook(categories->GetChild(i), category, SelectedButtonColor);
    if (times != nullptr) SetButtonLook(times->GetChild(i), time, SelectedButtonColor);
  }
  if (times != nullptr)
    SetButtonLook(times->GetChild(kOrderButton), isHighToLowPriceSortSelected, SelectedButtonColor);
  Log::Info("SelectedTime " + SelectedTime + " SelectedCategory " + SelectedCategory +
            " matchData.count " + std::to_string(matchData->data.size()));

  std::vector<MatchData::Data>& temp = matchSelectedDataTemp->data;
  std::vector<MatchData::Data>& shown = matchSelectedData->data;
  temp.clear();
  shown.clear();
  for (const MatchData::Data& contest : matchData->data)
    if (SelectedCategory == "All" || contest.category == SelectedCategory) temp.push_back(contest);
  // Logged between the two steps, so matchSelectedData is still empty here; the log after the
  // second step has the final counts.
  Log::Info("====================================== category " +
            engine::ToJson(*matchSelectedData) + " matchData.count " +
            std::to_string(matchData->data.size()) + " matchSelectedDataTemp.count " +
            std::to_string(temp.size()) + " matchSelectedData.count " +
            std::to_string(shown.size()));
  // Reads the category result and not the full list, so a contest must match both choices. Of 6
  // contests, 4 may pass the category and 2 of those the duration, which logs 6, 4 and 2.
  for (const MatchData::Data& contest : temp)
    if (SelectedTime == "All" || contest.time == SelectedTime) shown.push_back(contest);
  // Reverses the order of the reply without comparing prices, so a high-to-low list depends on
  // fees that rise in the reply.
  if (isHighToLowPriceSortSelected) std::reverse(shown.begin(), shown.end());
  Log::Info("matchData.count " + std::to_string(matchData->data.size()) +
            " matchSelectedDataTemp.count " + std::to_string(temp.size()) +
            " matchSelectedData.count " + std::to_string(shown.size()));
  createUI(true);
}

// Splits the fee into the part outside the bonus and the bonus itself: an entry price of 10 with a
// bonus of 2 reads as the rupee text for 8, then "+", then 2.
std::string MatchListNew::FeeText(const MatchData::Data& contest) const {
  return Rupees(contest.entryPrice - contest.bonus) + "+" + FormatGeneral(contest.bonus);
}

void MatchListNew::LogCellBonus(const MatchData::Data& contest) const {
  Log::Info("matchSelectedData.data[i].bonus " + FormatGeneral(contest.bonus));
}

// `entry` is a position in categoryTypeList. If the reply gave "All" and two categories, positions
// 0 to 2 are valid and 3 is refused, with the selection and the list left as they were.
void MatchListNew::ChooseCategory(std::size_t entry) {
  if (entry >= categoryTypeList.size()) {
    Log::Warning("MatchListNew: no category " + std::to_string(entry) + " in this reply");
    return;
  }
  SelectedCategory = categoryTypeList[entry];
  shortDataAndCreateNewUI();
}

// Works as ChooseCategory does, on timeTypeList. The chosen category is kept, so the two filters
// combine.
void MatchListNew::ChooseTime(std::size_t entry) {
  if (entry >= timeTypeList.size()) {
    Log::Warning("MatchListNew: no duration " + std::to_string(entry) + " in this reply");
    return;
  }
  SelectedTime = timeTypeList[entry];
  shortDataAndCreateNewUI();
}

void MatchListNew::CategoryAllButtonTapped() {
  ChooseCategory(0);
}
// This handler and the category ones after it pass positions, not category texts: position 1 is
// the first category met in the reply, whatever its text.
void MatchListNew::P2W1ButtonTapped() {
  ChooseCategory(1);
}
void MatchListNew::P4W1ButtonTapped() {
  ChooseCategory(2);
}
void MatchListNew::P4W2ButtonTapped() {
  ChooseCategory(3);
}
void MatchListNew::P4W3ButtonTapped() {
  ChooseCategory(4);
}
void MatchListNew::TimeAllButtonTapped() {
  ChooseTime(0);
}
// Position 1 is likewise the first duration met in the reply, and the handlers below follow in
// order.
void MatchListNew::Time1ButtonTapped() {
  ChooseTime(1);
}
void MatchListNew::Time2MatchButtonTapped() {
  ChooseTime(2);
}
void MatchListNew::Time3MatchButtonTapped() {
  ChooseTime(3);
}
void MatchListNew::Time4MatchButtonTapped() {
  ChooseTime(4);
}

// Switches the price order and picks no duration, despite its name. The duration and category in
// force stay, and a second tap restores the reply's order.
void MatchListNew::Time5MatchButtonTapped() {
  isHighToLowPriceSortSelected = !isHighToLowPriceSortSelected;
  shortDataAndCreateNewUI();
}
