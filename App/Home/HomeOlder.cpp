// Home's older calls: the referral-code pop-up and its request, the app-status check with its
// optional update prompt, and the timed message pop-up. The current flow starts none of them.
#include <engine/Log.h>
#include <engine/Prefs.h>

#include <functional>

#include "Coman/API/OlderRequest.h"
#include "Coman/ButtonExtension.h"
#include "Coman/NumberFormat.h"
#include "Coman/TimedMessage.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "Coman/UserStaticData.h"
#include "Home/Home.h"
#include "Login/EntryText.h"

using engine::GameObject;
using engine::Log;
using engine::PlayerPrefs;

namespace {

// ShowPopUp hands this to ShowTimedMessage, so the referral hints and the back end's referral
// message get the same time.
constexpr double kHomePopUpSeconds = 2.0;

// A missing child, or one without a Button, does not return early: the null pointer goes on to
// AddEventListener together with the handler.
void BindFirstChild(GameObject& root, std::function<void(int)> handler) {
  GameObject* first = root.GetChild(0);
  engine::Button* button = first != nullptr ? first->GetComponent<engine::Button>() : nullptr;
  ButtonExtension::AddEventListener(button, 0, std::move(handler));
}

void BindPath(GameObject& root, const char* path, std::function<void(int)> handler) {
  GameObject* o = root.FindByPath(path);
  engine::Button* button = o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
  ButtonExtension::AddEventListener(button, 0, std::move(handler));
}

// Decodes into a local result first and moves it into `into` after the check, so an unreadable
// reply leaves the earlier value whole. Callers stop on false; `what` just names the reply in the
// log.
template <class T>
bool DecodeInto(const std::string& replyText, T& into, const char* what) {
  engine::JsonResult<T> decoded = engine::FromJson<T>(replyText);
  if (!decoded.ok()) {
    // The mapper names the key path, never a value of the reply.
    Log::Error(std::string("Home: the ") + what + " reply is not readable (" + decoded.error +
               "); nothing changes");
    return false;
  }
  into = std::move(decoded.value);
  Log::Info("-----------convert to struct-");
  return true;
}

}  // namespace

void Home::showEnterReferralCodePopup() {
  // The ref doubles as the "already open" flag. It is set once the copy exists and cleared by
  // hideEnterReferralCodePopup, after which the pop-up can be opened again.
  if (enterReferralCodePopup) return;
  GameObject* copy = engine::Instantiate(EnterReferralCodePrefab, &gameObject());
  if (copy == nullptr) {
    Log::Warning("Home: the referral pop-up template is missing");
    return;
  }
  enterReferralCodePopup = copy->ref();
  // Paths are child positions, so reordering the template's children breaks these bindings. Two
  // controls close the pop-up: "2/0" and the template's first child. The handlers capture this and
  // need Home to be alive when they run.
  BindPath(*copy, "1/2/0", [this](int i) { enterReferralCodePopupOkButtonTapped(i); });
  BindPath(*copy, "2/0", [this](int i) { enterReferralCodePopupHideButtonTapped(i); });
  BindFirstChild(*copy, [this](int i) { enterReferralCodePopupHideButtonTapped(i); });
}

void Home::enterReferralCodePopupOkButtonTapped(int /*indexs*/) {
  GameObject* popupObject = enterReferralCodePopup.get();
  GameObject* entry = popupObject != nullptr ? popupObject->FindByPath("1/1/0/0/2") : nullptr;
  auto* label = entry != nullptr ? entry->GetComponent<engine::Text>() : nullptr;
  // A closed pop-up, a missing entry or a missing label all read as an empty text.
  const std::string shown = label != nullptr ? label->text : std::string();
  Log::Info("ReferCode " + shown);
  // The entry control ends its text with one invisible character.
  const std::string code = EntryText::DropLastCharacter(shown);
  // The count has to come after the drop: a typed code of 8 characters is read as 9 and becomes 8
  // here.
  const std::size_t length = EntryText::CharacterCount(code);
  if (length == 8) {
    // Written before the request goes out, so the flag is already 0 whatever the back end answers.
    PlayerPrefs::SetInt(PlayerPrefsKeys::isNewUser, 0);
    PlayerPrefs::Save();
    StartRoutine(ReferralCodeApiCall(code));
  } else if (length == 0) {
    StartRoutine(ShowPopUp("Please Enter Refer Code"));
    Log::Info("nil otp number");
  } else {
    Log::Info("wrong otp number");
    StartRoutine(ShowPopUp("Please Enter 8 digit Refer Code"));
  }
}

void Home::enterReferralCodePopupHideButtonTapped(int /*indexs*/) {
  hideEnterReferralCodePopup();
}

// Shared by the hide button and an accepted code, so both ways out store isNewUser as 0. Destroy
// needs the ref and therefore comes before the reset.
void Home::hideEnterReferralCodePopup() {
  PlayerPrefs::SetInt(PlayerPrefsKeys::isNewUser, 0);
  PlayerPrefs::Save();
  if (enterReferralCodePopup) engine::Destroy(enterReferralCodePopup);
  enterReferralCodePopup.reset();
}

// The code is taken by value because the routine outlives the button handler whose local string it
// was started with.
engine::Routine Home::ReferralCodeApiCall(std::string ReferralCode) {
  OlderRequest request("ApplyReferralCode", {{"referralCode", std::move(ReferralCode)}}, "Home");
  const std::optional<std::string> reply = co_await SendOlderRequest(std::move(request));
  // With no reply or an unreadable one the routine ends here: the pop-up stays open and no message
  // is shown.
  if (!reply || !DecodeInto(*reply, referCodeData, "referral")) co_return;
  // A refused code leaves the pop-up open for another try. The back end's message is shown in both
  // cases.
  if (referCodeData.status) {
    hideEnterReferralCodePopup();
  } else {
    Log::Info("referCodeData.message " + referCodeData.message);
  }
  StartRoutine(ShowPopUp(referCodeData.message));
}

engine::Routine Home::CheckAppUpdateApiCall() {
  OlderRequest request("Token/AppStatus", {}, "Home");
  const std::optional<std::string> reply = co_await SendOlderRequest(std::move(request));
  if (!reply || !DecodeInto(*reply, appStatusData, "app status")) co_return;
  if (appStatusData.status) {
    ShowAppUpdateScreenManage();
  } else {
    Log::Info("appStatusData.status false");
    Log::Info("no update check this time");
  }
}

// Prompts once for each newer version. With app 1.2, nothing stored and latest 1.3, both tests
// pass, 1.3 is stored and "AppUpdate" opens; on the next check 1.3 < 1.3 fails, so the prompt
// waits for a version above 1.3.
void Home::ShowAppUpdateScreenManage() {
  const float app = UserStaticData::AppVersionFloat;
  const float latest = appStatusData.data.latestVersion;
  float shown = PlayerPrefs::GetFloat("LatestVersion_UpdateShow", 0.0f);
  // 0 is the default for a missing key, meaning no prompt has been recorded; the app's own version
  // then stands in.
  if (shown == 0.0f) shown = app;
  Log::Info("appVersion " + FormatGeneral(app));
  Log::Info("appStatusData.data.latestVersion " + FormatGeneral(latest));
  Log::Info("latestVersion_UpdateShow " + FormatGeneral(shown));
  if (app < latest && shown < latest) {
    PlayerPrefs::SetInt("AppUpdate-isForceUpdate", 0);
    PlayerPrefs::SetFloat("LatestVersion_UpdateShow", latest);
    PlayerPrefs::Save();
    engine::SceneManager::LoadScene("AppUpdate");
  }
}

engine::Routine Home::ShowPopUp(std::string message) {
  // Named first: GCC 12 mishandles temporaries built inside a co_await expression.
  std::function<void(int)> onClose = [this](int i) { HidePopUpOnButtonTapped(i); };
  // ShowTimedMessage gets the address of popup, the same ref that HidePopUpOnButtonTapped destroys
  // and clears, so both work on one pop-up.
  co_await ShowTimedMessage(MessagePopupPrefab, gameObject().ref(), &popup, std::move(message),
                            kHomePopUpSeconds, std::move(onClose));
}

void Home::HidePopUpOnButtonTapped(int /*index*/) {
  if (popup) engine::Destroy(popup);
  popup.reset();
}
