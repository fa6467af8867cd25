/*
 * Runs the offline screen: a tap on retry either loads the saved screen or starts the pop-up
 * routine. The pop-up's button and the end of its wait both go through ClosePopUp, which removes
 * the pop-up and brings the screen's own card back. The popup reference is the state these methods
 * share.
 */
#include "Coman/InternetError.h"

#include <engine/Device.h>
#include <engine/Log.h>
#include <engine/Network.h>
#include <engine/Prefs.h>

#include "Coman/API/APIEndpoints.h"
#include "Coman/ButtonExtension.h"
#include "Coman/UserStaticData.h"

using engine::GameObject;
using engine::PlayerPrefs;

QV_REGISTER_COMPONENT(InternetError);
QV_REGISTER_UI_ACTION(InternetError, TryAgainButtonTapped);

void InternetError::Serialize(engine::Fields& f) {
  f("ErrorMessageText", ErrorMessageText);
  f("TryAgainButtonText", TryAgainButtonText);
  f("MessagePopupPrefab", MessagePopupPrefab);
  f("messageCard", messageCard);
}

void InternetError::Start() {
  // The size follows the screen width: 1080 pixels give 72.
  const int fontSize = engine::Device::ScreenWidth() / 15;
  if (ErrorMessageText) {
    ErrorMessageText->fontSize = fontSize;
    ErrorMessageText->text = UserStaticData::NoInternetErrorMessage;
  }
  if (TryAgainButtonText) TryAgainButtonText->fontSize = fontSize;
}

void InternetError::TryAgainButtonTapped() {
  if (!engine::Network::CanReach(APIEndpoints::BackendHost())) {
    StartRoutine(ShowPopUp(UserStaticData::NoInternetErrorMessage));
    return;
  }
  std::string target = PlayerPrefs::HasKey("InternetError-GoBackSceneName")
                           ? PlayerPrefs::GetString("InternetError-GoBackSceneName")
                           : std::string("Home");
  // The older list screens came in two versions; the chess one is the first.
  if (target == "MatchList") {
    // Only a saved GameIndex of 4 keeps "MatchList"; any other value, or none, leads to
    // "MatchListNew".
    target = PlayerPrefs::HasKey("GameIndex") && PlayerPrefs::GetInt("GameIndex") == 4
                 ? "MatchList"
                 : "MatchListNew";
  }
  engine::SceneManager::LoadScene(target);
}

// Also works with no pop-up open, which ShowPopUp relies on when it calls this before making the
// first one.
void InternetError::ClosePopUp() {
  if (popup) engine::Destroy(popup);
  popup.reset();
  if (messageCard) messageCard->SetActive(true);
}

void InternetError::HidePopUpOnButtonTapped(int /*index*/) {
  ClosePopUp();
}

// The message is taken by value because the routine can outlive the caller's string.
engine::Routine InternetError::ShowPopUp(std::string message) {
  ClosePopUp();
  GameObject* copy = engine::Instantiate(MessagePopupPrefab, &gameObject());
  if (copy == nullptr) {
    engine::Log::Error("InternetError: the message pop-up template is missing");
    co_return;
  }
  popup = copy->ref();
  // The card is hidden only once the copy exists, so a missing template leaves the screen's own
  // message visible.
  if (messageCard) messageCard->SetActive(false);
  if (GameObject* label = copy->FindByPath("1/1/0/0")) {
    if (auto* text = label->GetComponent<engine::Text>()) text->text = message;
  }
  if (GameObject* first = copy->GetChild(0)) {
    ButtonExtension::AddEventListener(first->GetComponent<engine::Button>(), 0,
                                      [this](int index) { HidePopUpOnButtonTapped(index); });
  }
  co_await engine::WaitForSeconds(UserStaticData::PopUpTime);
  ClosePopUp();
}
