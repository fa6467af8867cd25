/*
 * Draws the parts of a match screen that do not depend on a game's rules, and handles leaving the
 * match. Callers name a seat or slot, and the drawing helpers then work on that slot's objects,
 * passing over unset ones. For the turn timer, StartTimerObjects fills the display, ShowTimeLeft
 * shrinks it and EmptyTimerObjects or ResetPlayerUI clears it. Escape and the back buttons open a
 * single leave dialog; its yes answer loads the home screen at once, or online only after the quit
 * request succeeds.
 */
#include "Coman/MatchShell/MatchShellBase.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Time.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ToastMessageManager.h"
#include "Coman/ButtonExtension.h"
#include "Coman/ConfirmationDialog.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Coman/UserStaticData.h"

using engine::GameObject;
using engine::Log;

namespace {

engine::Text* TextAt(GameObject* root, std::string_view path) {
  if (root == nullptr) return nullptr;
  GameObject* o = root->FindByPath(path);
  return o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
}

void SetActive(const engine::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

void MatchShellBase::Serialize(engine::Fields& f) {
  f("AlertPrefab", AlertPrefab);
  f("MessagePrefab", MessagePrefab);
  f("GameStartAnimationPrefabe", GameStartAnimationPrefabe);
  f("GameImage", GameImage);
  for (int n = 1; n <= 4; ++n) {
    // Scene names count from 1 and the array from 0, so "player1NameText" fills seats[0].
    SeatObjects& s = seats[static_cast<std::size_t>(n - 1)];
    const std::string p = "player" + std::to_string(n);
    f(p + "NameText", s.nameText);
    f(p + "TimerImage", s.timerImage);
    f(p + "UserImageBGTimerImage", s.userImageBGTimerImage);
    f(p + "TimerText", s.timerText);
    f(p + "TimerTextBgImage", s.timerTextBgImage);
    f(p + "SkipCountImageArray", s.skipCountImageArray);
    f("Player" + std::to_string(n) + "IndicatorImageArrow", s.indicatorImageArrow);
  }
  f("ActivePlayerIndicatorImageArrow", ActivePlayerIndicatorImageArrow);
}

void MatchShellBase::Update() {
  // GetKey is true on every frame the key is held, so this call repeats; the guard in
  // showLeaveMatchAlert keeps it to one dialog.
  if (engine::Input::GetKey(engine::KeyCode::Escape)) showLeaveMatchAlert();
  reconnectingNote_.Refresh(gameObject());
}

// Must agree with SlotsInUse: a two-player match in a four-seat game uses slots 1 and 3, so seat 2
// maps to 3 there and to 2 with four players. In a two-seat game every seat but 2 lands in slot 1.
int MatchShellBase::SlotOfSeat(int seat) const {
  if (!IsFourSeat()) return seat == 2 ? 2 : 1;
  switch (seat) {
    case 2:
      return NumberOfPlayers == 2 ? 3 : 2;
    case 3:
      return 3;
    case 4:
      return 4;
    default:
      return 1;
  }
}

SeatObjects& MatchShellBase::Slot(int slot) {
  // An out-of-range slot falls back to 1, which keeps the index below within 0 to 3.
  if (slot < 1 || slot > 4) slot = 1;
  return seats[static_cast<std::size_t>(slot - 1)];
}

std::vector<int> MatchShellBase::SlotsInUse() const {
  if (!IsFourSeat()) return {1, 2};
  if (NumberOfPlayers == 4) return {1, 2, 3, 4};
  return {1, 3};
}

GameObject* MatchShellBase::ArrowOfSlot(int slot) {
  if (shellValues.singleArrow) return ActivePlayerIndicatorImageArrow.get();
  return Slot(slot).indicatorImageArrow.get();
}

void MatchShellBase::HideArrows() {
  if (shellValues.singleArrow) return;
  // Covers all four slots even in a two-player match, so arrows of slots missing from SlotsInUse
  // are hidden too.
  const int slots = IsFourSeat() ? 4 : 2;
  for (int slot = 1; slot <= slots; ++slot) SetActive(Slot(slot).indicatorImageArrow, false);
}

void MatchShellBase::DrawSeat(int slot, const std::string& name, int skipCount) {
  SeatObjects& s = Slot(slot);
  if (engine::Text* t = s.nameText.get()) t->text = name;
  for (std::size_t k = 0; k < s.skipCountImageArray.size(); ++k) {
    GameObject* mark = s.skipCountImageArray[k].get();
    GameObject* child = mark != nullptr ? mark->GetChild(0) : nullptr;
    engine::Image* image = child != nullptr ? child->GetComponent<engine::Image>() : nullptr;
    if (image == nullptr) continue;
    // The first skipCount marks turn red and the rest green: with three marks and a count of 2,
    // marks 0 and 1 are red and mark 2 is green. Green is written as well, so a lower count clears
    // earlier strikes.
    image->color = static_cast<int>(k) < skipCount ? match_colors::kRed : match_colors::kGreen;
  }
}

void MatchShellBase::ResetPlayerUI(engine::Image* timer, engine::Image* bgTimer, engine::Text* text,
                                   GameObject* textBg) {
  if (timer != nullptr) timer->fillAmount = 0;
  if (bgTimer != nullptr) bgTimer->fillAmount = 0;
  if (text != nullptr) {
    text->text.clear();
    text->gameObject().SetActive(false);
  }
  if (textBg != nullptr) textBg->SetActive(false);
}

void MatchShellBase::StartTimerObjects(SeatObjects& s, bool clearSecondsText) {
  if (engine::Text* t = s.timerText.get()) {
    // ResetPlayerUI switches this object off; without switching it on again, the seconds written
    // by ShowTimeLeft would stay invisible.
    t->gameObject().SetActive(true);
    if (clearSecondsText) t->text.clear();
  }
  SetActive(s.timerTextBgImage, false);
  if (engine::Image* i = s.timerImage.get()) {
    i->fillAmount = 1;
    // ShowTimeLeft turns the ring red near the end of a turn and never back, so the next turn has
    // to restore the orange here.
    i->color = match_colors::kRingOrange;
  }
  if (engine::Image* i = s.userImageBGTimerImage.get()) i->fillAmount = 1;
}

void MatchShellBase::EmptyTimerObjects(SeatObjects& s) {
  if (engine::Image* i = s.timerImage.get()) i->fillAmount = 0;
  if (engine::Image* i = s.userImageBGTimerImage.get()) i->fillAmount = 0;
}

void MatchShellBase::ShowTimeLeft(SeatObjects& s, double rest) const {
  // The end time is summed in single precision, so the first frame may read a hair above the
  // full turn; the display never shows more than the turn's length.
  rest = std::min(rest, static_cast<double>(timerValueInSec));
  // With a turn of 60 seconds, 45 left gives a fill of 0.75. timerValueInSec is the divisor and
  // must not be 0.
  const float fill = static_cast<float>(rest / static_cast<double>(timerValueInSec));
  if (engine::Image* i = s.timerImage.get()) i->fillAmount = fill;
  if (engine::Image* i = s.userImageBGTimerImage.get()) i->fillAmount = fill;
  if (engine::Text* t = s.timerText.get()) {
    // Rounding up keeps a started second on display: 44.2 reads 45, and 0 appears only once no
    // time is left.
    t->text = std::to_string(static_cast<long long>(std::ceil(rest)));
  }
  if (rest <= 10) {
    if (engine::Image* i = s.timerImage.get()) i->color = match_colors::kRed;
  }
}

engine::Routine MatchShellBase::ShowActivePlayerIndicatorArrowImageAnimation(int index) {
  HideArrows();
  const bool fourSeat = IsFourSeat();
  int slot = 1;
  if (fourSeat) {
    slot = index >= 1 && index <= 4 ? index : 1;
  } else {
    // Here every index other than 1 selects slot 2, whereas SlotOfSeat sends unknown seats to slot
    // 1.
    slot = index == 1 ? 1 : 2;
  }
  GameObject* shown = ArrowOfSlot(slot);
  if (shown == nullptr) co_return;
  // The routine is suspended between frames, so it holds a Ref and tests it on each pass instead
  // of keeping the raw pointer.
  engine::Ref<GameObject> arrow = shown->ref();
  arrow->SetActive(true);
  while (arrow) {
    // Only two-seat games obey the stop flag. The scale goes back to 1 so that the arrow is not
    // left in mid-pulse; it stays visible, and the flag is not cleared here.
    if (!fourSeat && stopArrowAnimation) {
      arrow->transform().localScale = {1, 1, 1};
      co_return;
    }
    // A triangle wave between 0.8 and 1.0 that rises and falls once every 0.2 s of game time.
    const float r = std::fmod(2.0f * engine::Time::time(), 0.4f);
    // At time 0.05, r is 0.1 and the scale 0.9; at 0.1 it peaks at 1.0, and at 0.15 it is back to
    // 0.9.
    const float s = 0.8f + (0.2f - std::fabs(r - 0.2f));
    arrow->transform().localScale = {s, s, 1};
    co_await engine::NextFrame();
  }
}

engine::Routine MatchShellBase::ShowMessage(std::string message) {
  if (messageObj) engine::Destroy(messageObj);
  messageObj.reset();
  GameObject* copy = engine::Instantiate(MessagePrefab, &gameObject());
  if (copy == nullptr) {
    Log::Error("ShowMessage: the message template is missing");
    co_return;
  }
  messageObj = copy->ref();
  // messageObj may point to a newer message after the wait, so this second Ref remembers which
  // copy belongs to this routine.
  const engine::Ref<GameObject> shown = messageObj;
  if (engine::Text* t = TextAt(copy, "0/0/0")) t->text = message;
  co_await engine::WaitForSeconds(2.0);
  // Only this routine's own copy goes: a newer message that replaced it keeps its full two
  // seconds instead of vanishing with the older one's timer.
  if (shown && messageObj.get() == shown.get()) {
    engine::Destroy(messageObj);
    messageObj.reset();
  }
}

void MatchShellBase::showLeaveMatchAlert() {
  if (alert) return;
  // The chosen screen side is divided by 18 for the font size, so 1080 pixels give 60.
  const int w = shellValues.leaveDialogFontFromHeight ? engine::Device::ScreenHeight()
                                                      : engine::Device::ScreenWidth();
  GameObject* copy = engine::Instantiate(AlertPrefab, &gameObject());
  if (copy == nullptr) {
    Log::Error("showLeaveMatchAlert: the leave dialog template is missing");
    return;
  }
  alert = copy->ref();
  SetUpConfirmationDialog(
      *copy, UserStaticData::leaveMatchConfirmationPopUpMessage, w / 18,
      [this](int i) { alertNoButtonTapped(i); }, [this](int i) { alertYesButtonTapped(i); },
      [this](int i) { alertHideButtonTapped(i); });
}

void MatchShellBase::hideLeaveMatchAlert() {
  if (alert) engine::Destroy(alert);
  // An empty Ref is what lets showLeaveMatchAlert open the dialog again. Calling this with no
  // dialog open is harmless.
  alert.reset();
}

void MatchShellBase::alertYesButtonTapped(int /*index*/) {
  // Neither branch closes the dialog itself. Online it remains up while the request runs, and
  // ShowHomeScreen follows from the success handler.
  if (selectedGameType == ::SelectedGameType::PlayOnline) {
    StartRoutine(QuitContestApiCall());
  } else {
    ShowHomeScreen();
  }
}

void MatchShellBase::alertNoButtonTapped(int /*index*/) {
  hideLeaveMatchAlert();
}

void MatchShellBase::alertHideButtonTapped(int /*index*/) {
  hideLeaveMatchAlert();
}

void MatchShellBase::BackButtonAction() {
  showLeaveMatchAlert();
}

void MatchShellBase::BackButtonTapped() {
  showLeaveMatchAlert();
}

engine::Routine MatchShellBase::QuitContestApiCall() {
  if (!APIManager::Instance) {
    Log::Error("QuitContestApiCall: no REST client in this process");
    co_return;
  }
  const std::string user = std::to_string(UserDataManager::GetUserId());
  std::string body = engine::JsonStringObject({{"userId", user}});
  // Going home only on success keeps the player on the match screen when the request fails.
  APIManager::SuccessHandler<QuitContestDataModel> onSuccess =
      [this](const APIResponse<QuitContestDataModel>& /*reply*/) { ShowHomeScreen(); };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    if (!ToastMessageManager::Instance) {
      Log::Warning("QuitContestApiCall: no toast service to show the error");
      return;
    }
    // The toast routine is started on this component, since the error handler is a plain callback
    // and cannot await it.
    StartRoutine(ToastMessageManager::Instance->ShowToastMessage(error));
  };
  co_await APIManager::Instance->Post<QuitContestDataModel>(APIEndpoints::QuitContest(),
                                                            std::move(body), onSuccess, onError);
}

void MatchShellBase::ShowHomeScreen() {
  engine::SceneManager::LoadScene("Home");
}

// A result other than these three logs nothing.
void MatchShellBase::LogGameResultTTT(int result) {
  if (result == GameResultTTT::Draw) {
    Log::Info("- - - - - Game Draw");
  } else if (result == GameResultTTT::OWin) {
    Log::Info("- - - - - GameWinner O");
  } else if (result == GameResultTTT::XWin) {
    Log::Info("- - - - - GameWinner X");
  }
}
