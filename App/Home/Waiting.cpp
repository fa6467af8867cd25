/*
 * Joins the picked contest, shows who has arrived, and opens the game when the match starts or
 * quits when the player leaves. The join reply sets joinState_ and the session id and connects the
 * game channel, whose messages come back through GameEvents to fill the player slots or start the
 * game. Leaving goes through a confirmation dialog, and what Yes does depends on joinState_. The
 * flag leaving_ ties the two paths together: while it is set, a late join reply opens no channel
 * and a start message opens no game.
 */
#include "Home/Waiting.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Time.h>

#include <functional>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/ButtonExtension.h"
#include "Coman/ConfirmationDialog.h"
#include "Coman/NumberFormat.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/StompWebSocket/GameSocketService.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Coman/UserStaticData.h"
#include "Home/GameScenes.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(Waiting);
QV_REGISTER_UI_ACTION(Waiting, BackButtonTapped);

namespace {

// Broker messages are logged as they came, cut short when very long.
std::string Clipped(const std::string& text) {
  constexpr std::size_t kMax = 2000;
  if (text.size() <= kMax) return text;
  // Steps back over UTF-8 continuation bytes so that no character is split. If a three-byte "₹"
  // starts at byte 1999, the cut moves from 2000 to 1999 and the whole sign is left out.
  std::size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The id is sent as a JSON string, not a number: user 42 gives a userId of "42". The join and the
// quit both send this body.
std::string UserIdBody() {
  const std::string id = std::to_string(UserDataManager::GetUserId());
  return engine::JsonStringObject({{"userId", id}});
}

}  // namespace

void Waiting::Serialize(engine::Fields& f) {
  f("contestNameText", contestNameText);
  f("entryPriceText", entryPriceText);
  f("winningPriceDetailText", winningPriceDetailText);
  f("contestDetailText", contestDetailText);
  f("loder1", loder1);
  f("loder2", loder2);
  f("loder3", loder3);
  f("loder4", loder4);
  f("selectedContextId", selectedContextId);
  f("isPlayWithFriens", isPlayWithFriens);
  f("selectedGameIndex", selectedGameIndex);
  f("LoderPrefab", LoderPrefab);
  f("AlertPrefab", AlertPrefab);
  f("playerDataView", playerDataView);
  f("BackgrounView2player", BackgrounView2player);
  f("BackgrounView4player", BackgrounView4player);
  f("fontSize", fontSize);
  f("PlayerId", PlayerId);
}

void Waiting::OnEnable() {
  Log::Info("OnEnable -----------");
  // The listener captures this object, so the handle is kept for OnDisable to remove it. Otherwise
  // a later message would call into a screen that may be gone.
  gameUpdateListener_ =
      GameEvents::OnGameUpdate.Add([this](const std::string& json) { HandleGameUpdate(json); });
}

void Waiting::OnDisable() {
  Log::Info("OnDisable -----------");
  GameEvents::OnGameUpdate.Remove(gameUpdateListener_);
  gameUpdateListener_ = 0;
}

void Waiting::Start() {
  // Runs first so that the labels and the font size are in place before the join can answer or a
  // message can arrive.
  setupData();
  StartRoutine(CallJoinContestApi());
}

void Waiting::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

// Slots count from 1 and child objects from 0, so slot 3 is found at "2/0". Null means the view or
// that panel is absent, and callers must test for it.
GameObject* Waiting::SlotPanel(int slot) const {
  if (!playerDataView) return nullptr;
  const std::string path = std::to_string(slot - 1) + "/0";
  return playerDataView->FindByPath(path);
}

engine::Text* Waiting::SlotNameLabel(int slot) const {
  if (!playerDataView) return nullptr;
  const std::string path = std::to_string(slot - 1) + "/0/1/0";
  GameObject* o = playerDataView->FindByPath(path);
  return o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
}

void Waiting::setupData() {
  const std::shared_ptr<ContestDataModel>& contest = GlobalData::SelectedContestDetails;
  if (!contest) Log::Warning("Waiting: no contest was picked; nothing to join");
  // Just the two-player case changes the layout: the four-player background goes off and panels 3
  // and 4 are hidden. For other sizes the scene's own layout stays.
  if (contest && contest->contestSize == 2) {
    if (BackgrounView4player) BackgrounView4player->SetActive(false);
    for (int slot = 1; slot <= 4; ++slot)
      if (GameObject* panel = SlotPanel(slot)) panel->SetActive(slot <= 2);
  }
  // Replaces the value loaded with the scene: a width of 1080 gives 63. The slot labels take this
  // size with each update.
  fontSize = engine::Device::ScreenWidth() / 17;
  const float entry = contest ? contest->entryPrice : 0.0f;
  // A contest without prize entries shows "₹0" rather than failing.
  const float prize =
      contest && !contest->winningPriceDetail.empty() ? contest->winningPriceDetail[0] : 0.0f;
  if (contestNameText) contestNameText->text = contest ? contest->contestName : "";
  if (entryPriceText) entryPriceText->text = Rupees(entry);
  if (winningPriceDetailText) winningPriceDetailText->text = Rupees(prize);
  if (contestDetailText) contestDetailText->text = "Waiting";
}

engine::Routine Waiting::CallJoinContestApi() {
  // A copy of the shared pointer, not a reference as in setupData: the routine suspends below, and
  // the copy keeps the contest alive if the global is reset meanwhile.
  const std::shared_ptr<ContestDataModel> contest = GlobalData::SelectedContestDetails;
  APIManager* api = APIManager::Instance.get();
  if (!contest || api == nullptr) {
    if (api == nullptr) Log::Warning("Waiting: no REST client in this scene; nothing is joined");
    // Failed rather than Pending, so that Yes in the leave dialog goes back at once instead of
    // waiting for an answer that cannot come.
    joinState_ = JoinState::Failed;
    co_return;
  }
  APIManager::SuccessHandler<JoinContestDataModel> onSuccess =
      [this](const APIResponse<JoinContestDataModel>& response) {
        // The reply's text stays out of the log; what it decided is enough.
        Log::Info("response ------------------ status true, sessionId " +
                  std::to_string(response.data ? response.data->sessionId : 0));
        HandleJoinContestApiResponse(response.data);
      };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    // Besides recording the failure, this ends the wait in LeaveWhenJoinAnswers when the player is
    // already leaving.
    joinState_ = JoinState::Failed;
    ShowScreenToast(*this, error);
  };
  co_await api->Post<JoinContestDataModel>(APIEndpoints::JoinContest(contest->contestId),
                                           UserIdBody(), onSuccess, onError);
}

void Waiting::HandleJoinContestApiResponse(
    const std::shared_ptr<JoinContestDataModel>& joinContestData) {
  Log::Info("HandleJoinContestApiResponse ------------------");
  // A session id must be positive. Zero cannot serve as one, since HandleGameUpdate reads 0 as a
  // message that names no session.
  if (!joinContestData || joinContestData->sessionId <= 0) {
    // Without a session there is nothing to wait in; the player can only leave.
    Log::Warning("Waiting: the join reply names no match session; not joined");
    joinState_ = JoinState::Failed;
    ShowScreenToast(*this, "Could not join the contest. Please try again.");
    return;
  }
  const int sessionId = joinContestData->sessionId;
  GlobalData::CurrentGameSessionId = sessionId;
  // Stored before Connect, because HandleGameUpdate compares messages with this id and would drop
  // an early one from the right session.
  joinedSessionId_ = sessionId;
  joinState_ = JoinState::Joined;
  if (leaving_) {
    // The player tapped Yes while the join was under way: the quit for this session follows,
    // so nothing here listens for its start, even when this join filled the contest.
    Log::Info("Waiting: leaving; the channel of session " + std::to_string(sessionId) +
              " is not connected");
    return;
  }
  if (GameSocketService* channel = GameSocketService::Instance.get()) {
    channel->Connect(sessionId);
  } else {
    Log::Warning("Waiting: no game channel service in this scene; the match start is not heard");
  }
}

// Filters what the channel delivers before it reaches the screen: unreadable text and messages of
// another session are logged and dropped, with the slots unchanged.
void Waiting::HandleGameUpdate(const std::string& json) {
  Log::Info("json ------------------ " + Clipped(json));
  engine::JsonResult<TicTacToeDataModel> decoded = engine::FromJson<TicTacToeDataModel>(json);
  if (!decoded.ok()) {
    Log::Warning("Waiting: broker message not readable (" + decoded.error + "); ignored");
    return;
  }
  Log::Info("HandleGameUpdate ------------------");
  const int messageSession = decoded.value.sessionId;
  // In session 7, messages marked 7 or 0 pass and one marked 8 is ignored.
  if (messageSession != 0 && messageSession != joinedSessionId_) {
    Log::Info("Waiting: message of session " + std::to_string(messageSession) +
              " is not this room's (" + std::to_string(joinedSessionId_) + "); ignored");
    return;
  }
  CreateUIForShowAvalebleUsers(decoded.value);
}

// Brings one slot in line with the player list: a name if the list reaches that slot, a loading
// sign if not. With one player, slot 1 gets the name and slot 2 the sign. The loader is taken by
// reference so that the matching member is updated, which makes repeated calls harmless.
void Waiting::ShowSlot(int slot, const std::vector<TicTacToePlayerDataModel>& players,
                       engine::Ref<GameObject>& loader) {
  if (players.size() >= static_cast<std::size_t>(slot)) {
    if (loader) engine::Destroy(loader);
    loader.reset();
    if (engine::Text* label = SlotNameLabel(slot))
      label->text = players[static_cast<std::size_t>(slot) - 1].name;
    return;
  }
  // A sign is already showing, so another update does not stack a second one on it.
  if (loader) return;
  GameObject* panel = SlotPanel(slot);
  if (panel == nullptr) return;
  if (GameObject* copy = engine::Instantiate(LoderPrefab, panel)) loader = copy->ref();
}

void Waiting::CreateUIForShowAvalebleUsers(const TicTacToeDataModel& ticTacToeData) {
  Log::Info("Waiting UI updated");
  // Checked before the slots, since a started match leaves this screen and needs no refreshed
  // names.
  if (ticTacToeData.isContestStarted) {
    if (leaving_) {
      // The quit for this session is under way: the player is not taken into the match.
      Log::Info("Waiting: the match started while leaving; the game is not opened");
      return;
    }
    ShowGameScreen();
    return;
  }
  for (int slot = 1; slot <= 4; ++slot)
    if (engine::Text* label = SlotNameLabel(slot)) label->fontSize = fontSize;
  ShowSlot(1, ticTacToeData.players, loder1);
  ShowSlot(2, ticTacToeData.players, loder2);
}

void Waiting::ShowGameScreen() {
  GameScenes::LoadGameScene(GlobalData::SelectedGameIndex);
}

void Waiting::BackButtonTapped() {
  BackButtonAction();
}

void Waiting::BackButtonAction() {
  showLeaveMatchAlert();
}

void Waiting::showLeaveMatchAlert() {
  // Allows one dialog at a time. Update polls the Escape key every frame, so without this a held
  // key would add a new dialog each frame.
  if (alert) return;
  GameObject* dialog = engine::Instantiate(AlertPrefab, &gameObject());
  if (dialog == nullptr) {
    Log::Warning("Waiting: the leave dialog template is missing");
    return;
  }
  alert = dialog->ref();
  // Drawn and tapped above everything on the screen, the loading overlay included.
  engine::Canvas* canvas = dialog->GetComponent<engine::Canvas>();
  // Components are added only when the template lacks them, so a template that brings its own
  // canvas or raycaster keeps it.
  if (canvas == nullptr) canvas = dialog->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 10000;
  if (dialog->GetComponent<engine::GraphicRaycaster>() == nullptr)
    dialog->AddComponent<engine::GraphicRaycaster>();

  // The handlers go in the order No, Yes, Hide. All three have the same form, so the compiler
  // would not notice if two were swapped.
  SetUpConfirmationDialog(
      *dialog, UserStaticData::leaveMatchConfirmationPopUpMessage,
      engine::Device::ScreenWidth() / 18, [this](int i) { alertNoButtonTapped(i); },
      [this](int i) { alertYesButtonTapped(i); }, [this](int i) { alertHideButtonTapped(i); });
}

void Waiting::hideLeaveMatchAlert() {
  if (alert) engine::Destroy(alert);
  // Clearing the reference is what lets the next back tap open the dialog again.
  alert.reset();
}

void Waiting::alertYesButtonTapped(int /*indexs*/) {
  Log::Info("yes button tapped");
  // A second Yes while the first is still being handled would otherwise start another routine and
  // send a second quit.
  if (leaving_) {
    Log::Info("Waiting: already leaving");
    return;
  }
  switch (joinState_) {
    case JoinState::Failed:
      // This visit holds no session, so there is nothing to quit.
      ShowLastScreen();
      return;
    case JoinState::Pending:
      // Set while the join is still open, so that a successful reply stores its session without
      // connecting the channel.
      leaving_ = true;
      StartRoutine(LeaveWhenJoinAnswers());
      return;
    case JoinState::Joined:
      // Set before the routine starts, because QuitContestApiCall clears the flag when it fails.
      // Setting it afterwards could undo that and block later taps on Yes.
      leaving_ = true;
      StartRoutine(QuitContestApiCall());
      return;
  }
}

// Closes just the dialog. A leave that is already under way goes on, as leaving_ is not touched.
void Waiting::alertNoButtonTapped(int /*indexs*/) {
  Log::Info("no button tapped");
  hideLeaveMatchAlert();
}

void Waiting::alertHideButtonTapped(int /*indexs*/) {
  Log::Info("hide button tapped");
  hideLeaveMatchAlert();
}

// Waits for the join so that a session gained in the meantime is quit rather than left behind. The
// wait ends with the reply, good or bad, or at the deadline.
engine::Routine Waiting::LeaveWhenJoinAnswers() {
  Log::Info("Waiting: leaving once the join has answered");
  // Measured in real time since startup, so the limit does not depend on the game's time scale.
  const double deadline = engine::Time::realtimeSinceStartupAsDouble() + kJoinAnswerWaitSeconds;
  const std::function<bool()> answered = [this, deadline] {
    return joinState_ != JoinState::Pending ||
           engine::Time::realtimeSinceStartupAsDouble() >= deadline;
  };
  co_await engine::WaitUntil(answered);
  // Tested again because the wait can end for several reasons, and just a completed join has a
  // session to quit.
  if (joinState_ == JoinState::Joined) {
    co_await QuitContestApiCall();
    co_return;
  }
  if (joinState_ == JoinState::Pending)
    Log::Warning("Waiting: the join never answered; leaving without a quit request");
  ShowLastScreen();
}

// Expects leaving_ to be set by the caller. It is cleared on failure so that Yes works again.
engine::Routine Waiting::QuitContestApiCall() {
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("Waiting: no REST client in this scene; the quit is not sent");
    leaving_ = false;
    co_return;
  }
  // leaving_ stays set after a successful quit, so a start message arriving before the scene
  // changes still does not open the game.
  APIManager::SuccessHandler<QuitContestDataModel> onSuccess =
      [this](const APIResponse<QuitContestDataModel>&) { ShowLastScreen(); };
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    // The dialog stays, so the player can tap Yes again.
    leaving_ = false;
    ShowScreenToast(*this, error);
  };
  co_await api->Post<QuitContestDataModel>(APIEndpoints::QuitContest(), UserIdBody(), onSuccess,
                                           onError);
}

// The failed join, the expired wait and the successful quit all end here.
void Waiting::ShowLastScreen() {
  engine::SceneManager::LoadScene("ContestsList");
}
