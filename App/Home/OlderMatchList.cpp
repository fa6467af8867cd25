/*
 * Runs the flow that the older contest lists share. A request routine hands a successful reply to
 * the subclass through OnListReply, and createUI turns matchSelectedData into one cell per
 * contest. Each cell's buttons carry the contest's position in that list, so the cells must be
 * rebuilt whenever the list changes. A tap looks the contest up again by that position, then
 * either opens the prize pop-up or stores the pick and loads the waiting room. Virtual hooks
 * supply the wording in which the screens differ.
 */
#include "Home/OlderMatchList.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include <functional>

#include "Coman/API/OlderRequest.h"
#include "Coman/ButtonExtension.h"
#include "Coman/NumberFormat.h"
#include "Coman/TimedMessage.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "Coman/UserStaticData.h"

using engine::GameObject;
using engine::Log;
using engine::PlayerPrefs;

namespace {

// Gives null both when the path leads nowhere and when the object there has no text, so callers
// need just one test.
engine::Text* LabelAt(GameObject& root, const char* path) {
  GameObject* o = root.FindByPath(path);
  return o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
}

// A fontSize of 0 keeps the size set in the template. The cells rely on that, while the prize
// pop-up passes its own size.
void SetLabel(GameObject& root, const char* path, const std::string& text, int fontSize = 0) {
  if (engine::Text* label = LabelAt(root, path)) {
    label->text = text;
    if (fontSize > 0) label->fontSize = fontSize;
  }
}

engine::Button* ButtonAt(GameObject& root, const char* path) {
  GameObject* o = root.FindByPath(path);
  return o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
}

engine::Button* FirstChildButton(GameObject& root) {
  GameObject* first = root.GetChild(0);
  return first != nullptr ? first->GetComponent<engine::Button>() : nullptr;
}

// A prize the reply may lack: the pop-up then shows 0 for it rather than failing.
float PrizeAt(const MatchData::Data& contest, std::size_t place) {
  // The place counts from 0 here but from 1 in the log: with a single prize, place 1 logs "no
  // prize for place 2" and yields 0.
  if (place < contest.prizeDetail.size()) return contest.prizeDetail[place];
  Log::Warning("MatchList: contest " + std::to_string(contest.contextId) +
               " has no prize for place " + std::to_string(place + 1));
  return 0.0f;
}

}  // namespace

// Compares the whole text, so "0 Min" becomes "FullMatch" while "10 Min" comes back unchanged.
std::string FullMatchOr(const std::string& time) {
  return time == "0 Min" ? "FullMatch" : time;
}

void OlderMatchList::Serialize(engine::Fields& f) {
  f("scrollBar", scrollBar);
  f("LoderPrefab", LoderPrefab);
  f("MessagePopupPrefab", MessagePopupPrefab);
  f("MatchDetailsPrefab", MatchDetailsPrefab);
  f("GamesImagesArray", GamesImagesArray);
  f("SelectedButtonImage", SelectedButtonImage);
  f("UnSelectedButtonImage", UnSelectedButtonImage);
  f("nameText", nameText);
  f("amountText", amountText);
  f("SpacePrefab", SpacePrefab);
  f("cellPrefab", cellPrefab);
  f("list", list);
  f("profileImage", profileImage);
  f("ListMainView", ListMainView);
}

void OlderMatchList::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void OlderMatchList::FillHeader() {
  const std::string name = PlayerPrefs::GetString(PlayerPrefsKeys::name, "Player 1");
  const float balance = PlayerPrefs::GetFloat("UDD-User-totalAmount", 0.0f);
  if (nameText) nameText->text = name;
  if (amountText) amountText->text = Rupees(balance);
}

engine::Routine OlderMatchList::GetMatchListApiData() {
  // selectedGameIndex is read when the routine runs, so it must be set before the routine is
  // started; its initial value is 0.
  OlderRequest request("ContextList", {{"gameId", std::to_string(selectedGameIndex)}}, "MatchList");
  request.loader = LoderPrefab;
  request.loaderParent = gameObject().ref();
  request.logAppVersion = LogsAppVersion();
  const std::optional<std::string> reply = co_await SendOlderRequest(std::move(request));
  // Without a reply the hook is not called, and the lists and cells keep their present state.
  if (reply) OnListReply(*reply);
}

// Writes to the target only after a successful decode, so an unreadable reply leaves an earlier
// list intact.
bool OlderMatchList::Decode(const std::string& replyText, std::optional<MatchData>& into) {
  engine::JsonResult<MatchData> decoded = engine::FromJson<MatchData>(replyText);
  if (!decoded.ok()) {
    // The mapper names the key path, never a value of the reply.
    Log::Error("MatchList: the contest list reply is not readable (" + decoded.error +
               "); the screen stays as it was");
    return false;
  }
  into = std::move(decoded.value);
  return true;
}

bool OlderMatchList::HasReply() const {
  // The full reply and the filtered list are separate optionals, so both have to be present before
  // a filter may use them.
  if (matchData && matchSelectedData) return true;
  Log::Warning("MatchList: no contest list yet; nothing to filter");
  return false;
}

// Sets one button to either state. To move the highlight in a row, call it for the old button with
// chosen false as well as for the new one; the label then goes back to white, whatever chosenLabel
// is.
void OlderMatchList::SetButtonLook(GameObject* button, bool chosen,
                                   engine::Color chosenLabel) const {
  if (button == nullptr) return;
  if (GameObject* background = button->GetChild(0)) {
    if (auto* image = background->GetComponent<engine::Image>()) {
      image->sprite = chosen ? SelectedButtonImage : UnSelectedButtonImage;
      if (chosen) image->type = engine::ImageType::Sliced;
    }
  }
  if (engine::Text* label = LabelAt(*button, "1/0"))
    label->color = chosen ? chosenLabel : engine::Color(1, 1, 1, 1);
}

// Accepts null, so the result of a path search can be passed straight in. The picture sits on the
// holder's first child, not on the holder itself.
void OlderMatchList::ShowGamePicture(GameObject* holder) const {
  GameObject* target = holder != nullptr ? holder->GetChild(0) : nullptr;
  auto* image = target != nullptr ? target->GetComponent<engine::Image>() : nullptr;
  if (image == nullptr) return;
  // Game indexes start at 1: game 2 shows entry 1 of the array, and the initial index 0 gives -1,
  // which the range check turns away before the cast to an unsigned type.
  const int at = selectedGameIndex - 1;
  if (at < 0 || at >= static_cast<int>(GamesImagesArray.size())) {
    // No picture for this game: the template's own stays.
    return;
  }
  image->sprite = GamesImagesArray[static_cast<std::size_t>(at)];
}

// Builds the cells from matchSelectedData. Pass true after that list has been replaced: cells left
// from an earlier run would still carry positions in the old list. With false the new cells are
// added after whatever the container already holds.
void OlderMatchList::createUI(bool needToRemoveCells) {
  GameObject* container = list.get();
  if (container == nullptr || !matchSelectedData) {
    Log::Warning("MatchList: no list container or no contests; no cells are made");
    return;
  }
  if (needToRemoveCells) {
    // Clears every child, so the spacer of the previous run goes along with its cells.
    for (const auto& child : container->children()) engine::Destroy(child.get());
  }
  const auto W = static_cast<float>(engine::Device::ScreenWidth());
  // A reference into matchSelectedData, so nothing called in the loop, including the subclass
  // hooks, may replace that list.
  const std::vector<MatchData::Data>& contests = matchSelectedData->data;
  Log::Info("matchSelectedData.data.count " + std::to_string(contests.size()));
  for (std::size_t k = 0; k < contests.size(); ++k) {
    const MatchData::Data& contest = contests[k];
    GameObject* cell = engine::Instantiate(cellPrefab, container);
    if (cell == nullptr) {
      Log::Warning("MatchList: the contest cell template is missing");
      // All cells use the same template, so the loop stops at the first failure. The spacer, the
      // scroll reset and the showing of the main view below still run.
      break;
    }
    // The height follows from the full width, not from the narrowed one: a width of 1080 gives a
    // cell of 1050 by about 417.
    cell->rect().sizeDelta = {W - 30, W / 2.58888f};
    SetLabel(*cell, "0/0/0", contest.category);
    ShowGamePicture(cell->FindByPath("0/4/3"));
    SetLabel(*cell, "0/1/1/0", FeeText(contest));
    SetLabel(*cell, "0/2/1/0", Rupees(contest.totalPrize));
    SetLabel(*cell, "0/3/1/0", "User Up To " + Rupees(contest.bonus) + " Bonus");
    LogCellBonus(contest);
    SetLabel(*cell, "0/3/0/0/1", DurationText(contest.time));
    // The position is bound to each listener and comes back as its argument, which is how a tap on
    // cell k reaches entry k.
    const int index = static_cast<int>(k);
    ButtonExtension::AddEventListener(ButtonAt(*cell, "0/4/1/0"), index,
                                      [this](int i) { playWithFriendButtonTapped(i); });
    ButtonExtension::AddEventListener(ButtonAt(*cell, "0/4/0/0"), index,
                                      [this](int i) { onlineButtonTapped(i); });
    ButtonExtension::AddEventListener(ButtonAt(*cell, "0/2/0/1/0"), index,
                                      [this](int i) { showMatchDetailsButtonTapped(i); });
  }
  if (GameObject* space = engine::Instantiate(SpacePrefab, container)) {
    Log::Info("spaceRectTransform");
    // A quarter of a cell's height, about 104 at a width of 1080, placed after the last cell.
    space->rect().sizeDelta = {W, W / 2.58888f * 0.25f};
  }
  Log::Info("createUI complite");
  StartRoutine(SetScrollBarValue());
  if (ListMainView) ListMainView->SetActive(true);
}

engine::Routine OlderMatchList::SetScrollBarValue() {
  // Three times while the layout settles, so the list opens at its top.
  for (int i = 0; i < 3; ++i) {
    // Each wait lets frames pass before the value is set again. The routine ends after roughly
    // 0.03 seconds, so it does not hold the list at the top once the player starts to scroll.
    co_await engine::WaitForSeconds(0.01);
    if (scrollBar) scrollBar->SetValue(1.0f);
  }
}

engine::Routine OlderMatchList::ShowPopUp(std::string message) {
  // Named first: GCC 12 mishandles temporaries built inside a co_await expression.
  std::function<void(int)> onClose = [this](int i) { HidePopUpOnButtonTapped(i); };
  // The address of popup is handed over and the close handler destroys what popup holds, so both
  // sides work on the same reference.
  co_await ShowTimedMessage(MessagePopupPrefab, gameObject().ref(), &popup, std::move(message),
                            UserStaticData::PopUpTime, std::move(onClose));
}

void OlderMatchList::HidePopUpOnButtonTapped(int /*index*/) {
  if (popup) engine::Destroy(popup);
  // Clearing the reference makes a second close do nothing.
  popup.reset();
}

// With three contests, indexes 0 to 2 give an entry; -1 and 3 give null and a log line. The
// pointer leads into matchSelectedData and is invalid once that list is replaced, so use it at
// once and do not store it.
const MatchData::Data* OlderMatchList::EntryOrLog(int index) const {
  if (!matchSelectedData || index < 0 ||
      static_cast<std::size_t>(index) >= matchSelectedData->data.size()) {
    Log::Warning("MatchList: no contest at index " + std::to_string(index));
    return nullptr;
  }
  return &matchSelectedData->data[static_cast<std::size_t>(index)];
}

void OlderMatchList::showMatchDetailsButtonTapped(int indexs) {
  ShowMatchDetailPopup(indexs);
}

void OlderMatchList::ShowMatchDetailPopup(int index) {
  // Looked up before anything is created, so a bad index leaves the screen as it is.
  const MatchData::Data* contest = EntryOrLog(index);
  if (contest == nullptr) return;
  GameObject* copy = engine::Instantiate(MatchDetailsPrefab, &gameObject());
  if (copy == nullptr) {
    Log::Warning("MatchList: the prize-detail template is missing");
    return;
  }
  // This reference is what HideMatchDetailPopup destroys.
  matchDetailPopup = copy->ref();
  const int F = engine::Device::ScreenWidth() / 25;
  ShowGamePicture(copy->FindByPath("1/0/1/0"));
  SetLabel(*copy, "1/0/0/0/0", contest->category, F);
  SetLabel(*copy, "1/0/1/1/0/1", DurationText(contest->time), F);
  Log::Info("gameSize " + std::to_string(contest->gameSize));
  // With two players each prize has its own line. With four, prizes 1 and 2 share the first line
  // and prizes 3 and 4 the second.
  if (contest->gameSize == 2) {
    SetLabel(*copy, "1/0/0/1/0", "1 Price " + Rupees(PrizeAt(*contest, 0)), F);
    SetLabel(*copy, "1/0/0/2/0", "2 Price " + Rupees(PrizeAt(*contest, 1)), F);
  } else if (contest->gameSize == 4) {
    // The second prize is written as a bare number because the join text brings the rupee sign
    // itself, as in "   2 Price ₹". A join without the sign would show the amount without a
    // currency.
    SetLabel(*copy, "1/0/0/1/0",
             "1 Price " + Rupees(PrizeAt(*contest, 0)) + SecondPrizeJoin() +
                 FormatGeneral(PrizeAt(*contest, 1)),
             F);
    SetLabel(
        *copy, "1/0/0/2/0",
        "3 Price " + Rupees(PrizeAt(*contest, 2)) + "   4 Price " + Rupees(PrizeAt(*contest, 3)),
        F);
  } else {
    // Neither two nor four players: the template's prize lines stay, only their size follows.
    for (const char* path : {"1/0/0/1/0", "1/0/0/2/0"})
      if (engine::Text* label = LabelAt(*copy, path)) label->fontSize = F;
  }
  // The amount is again a bare number, so the currency sign has to come from the prefix.
  SetLabel(*copy, "1/0/0/3/0", EntryLinePrefix() + FormatGeneral(contest->entryPrice), F);
  // Two buttons close the pop-up. The 0 is a filler, since the handler ignores its index.
  ButtonExtension::AddEventListener(ButtonAt(*copy, "2/0"), 0,
                                    [this](int i) { MatchDetailPopupHideButtonTapped(i); });
  ButtonExtension::AddEventListener(FirstChildButton(*copy), 0,
                                    [this](int i) { MatchDetailPopupHideButtonTapped(i); });
}

void OlderMatchList::MatchDetailPopupHideButtonTapped(int /*indexs*/) {
  Log::Info("MatchDetailPopupHideButtonTapped");
  HideMatchDetailPopup();
}

void OlderMatchList::HideMatchDetailPopup() {
  Log::Info("HideMatchDetailPopup");
  if (matchDetailPopup) engine::Destroy(matchDetailPopup);
  matchDetailPopup.reset();
}

void OlderMatchList::playWithFriendButtonTapped(int indexs) {
  // Set before the shared step, whose Save then covers this flag together with the contest's keys.
  PlayerPrefs::SetInt("isPlayWithFriens", 1);
  ShowWattingScreen(indexs);
}

void OlderMatchList::onlineButtonTapped(int index) {
  PlayerPrefs::SetInt("isPlayWithFriens", 0);
  ShowWattingScreen(index);
}

// The common end of both play buttons. They differ just in the flag they set beforehand.
void OlderMatchList::ShowWattingScreen(int index) {
  const MatchData::Data* contest = EntryOrLog(index);
  if (contest == nullptr) return;
  PlayerPrefs::SetString("PWF-GD-shareId", "");
  PlayerPrefs::SetInt("contextId", contest->contextId);
  PlayerPrefs::SetInt("numberOfPlayers", contest->gameSize);
  PlayerPrefs::Save();
  // The waiting room joins what the current list hands it; a contest of an earlier visit must
  // not be joined in this one's place.
  GlobalData::SelectedContestDetails.reset();
  // Called before the scene load, while this screen and its lists are still in place.
  LogPick();
  engine::SceneManager::LoadScene("Waiting");
}

void OlderMatchList::ProfileButtonTapped() {
  PlayerPrefs::SetString("GoBackSceneName", "MatchList");
  PlayerPrefs::Save();
  engine::SceneManager::LoadScene("Profile");
}

void OlderMatchList::WalletButtonTapped() {
  PlayerPrefs::SetString("GoBackSceneName", "MatchList");
  PlayerPrefs::Save();
  engine::SceneManager::LoadScene("Wallet");
}

void OlderMatchList::homeButtonTapped() {
  engine::SceneManager::LoadScene("Home");
}

// Update calls this for the Escape key, so a change here changes what that key does.
void OlderMatchList::BackButtonAction() {
  engine::SceneManager::LoadScene("Home");
}
