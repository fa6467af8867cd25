#include "Coman/API/APIManager.h"

#include <engine/Device.h>
#include <engine/Network.h>
#include <engine/Settings.h>
#include <engine/Time.h>
#include <engine/UI.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "Coman/API/APIEndpoints.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Coman/UserStaticData.h"

using engine::GameObject;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::Log;

QV_REGISTER_COMPONENT(APIManager);

engine::Ref<APIManager> APIManager::Instance;

namespace {

// The first active canvas of the current screen (persistent objects are no screen's).
engine::Canvas* FirstActiveCanvas(GameObject& o) {
  if (!o.IsAlive() || !o.activeInHierarchy()) return nullptr;
  if (auto* c = o.GetComponent<engine::Canvas>(); c != nullptr && c->enabled()) return c;
  for (const auto& child : o.children())
    if (auto* c = FirstActiveCanvas(*child)) return c;
  return nullptr;
}

engine::Canvas* FirstActiveCanvasOfScreen() {
  for (const auto& root : engine::World::Get().roots())
    if (auto* c = FirstActiveCanvas(*root)) return c;
  return nullptr;
}

double SecondsSetting(std::string_view key, double fallback) {
  const std::string text = engine::Settings::Get(key);
  if (text.empty()) return fallback;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value <= 0) {
    Log::Warning("APIManager: setting " + std::string(key) + " is no positive number; using " +
                 std::to_string(fallback));
    return fallback;
  }
  return value;
}

const char* RequestLogPrefix(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "Get Request URL: ";
    case HttpMethod::Post:
      return "POST Request URL: ";
    case HttpMethod::Put:
      return "Put Request URL: ";
  }
  return "Request URL: ";
}

// Turns the overlay's dots one step a tick, brightest at the head, so the player sees that
// something is on its way. Real time, so it spins while the game is paused too.
class LoaderSpinner : public engine::Component {
 public:
  float stepsPerSecond = 10;
  void Serialize(engine::Fields& f) override { f("stepsPerSecond", stepsPerSecond); }
  void Update() override {
    const int count = gameObject().childCount();
    if (count == 0) return;
    const auto head = static_cast<long long>(engine::Time::realtimeSinceStartupAsDouble() *
                                             static_cast<double>(stepsPerSecond));
    for (int i = 0; i < count; ++i) {
      GameObject* dot = gameObject().GetChild(i);
      auto* image = dot != nullptr ? dot->GetComponent<engine::Image>() : nullptr;
      if (image == nullptr) continue;
      // Distance behind the head, 0 (brightest) to count - 1 (faintest).
      const long long behind = ((head - i) % count + count) % count;
      image->color.a = 1.0f - 0.8f * static_cast<float>(behind) / static_cast<float>(count);
    }
  }
};
QV_REGISTER_COMPONENT(LoaderSpinner);

}  // namespace

void APIManager::Awake() {
  if (Instance) {
    engine::Destroy(&gameObject());
    return;
  }
  Instance = ref<APIManager>();
  engine::DontDestroyOnLoad(&gameObject());
  loaderPrefab = engine::Prefab::Load("UI/LoaderPrefab");
  if (!loaderPrefab) {
    Log::Error("❌ LoaderPrefab not found in Resources/UI/");
  } else {
    Log::Info("✅ LoaderPrefab loaded");
  }
}

bool APIManager::CheckInternet() {
  // As on a phone: no network, no request (a back end on this machine needs none).
  if (engine::Network::CanReach(APIEndpoints::BackendHost())) return true;
  engine::PlayerPrefs::SetString("InternetError-GoBackSceneName",
                                 engine::SceneManager::GetActiveSceneName());
  engine::SceneManager::LoadScene("InternetError");
  return false;
}

void APIManager::ShowLoader() {
  Log::Info("ShowLoader called");
  if (!loaderPrefab || loaderObj) return;
  engine::Canvas* canvas = FirstActiveCanvasOfScreen();
  if (canvas == nullptr) {
    Log::Error("❌ No Canvas found in scene for Loader");
    return;
  }
  if (GameObject* overlay = engine::Instantiate(loaderPrefab, &canvas->gameObject()))
    loaderObj = overlay->ref();
}

void APIManager::HideLoader() {
  if (loaderObj) engine::Destroy(loaderObj);
  loaderObj.reset();
}

void APIManager::AddHeaders(HttpRequest& request) {
  request.headers.emplace_back("Authorization", "Bearer " + UserDataManager::GetToken());
  request.headers.emplace_back("Content-Type", "application/json");
  request.headers.emplace_back("x-app-version", UserStaticData::AppVersion);
  request.headers.emplace_back("x-app-os", UserStaticData::AppOS);
}

engine::Task<std::optional<HttpResponse>> APIManager::Exchange(engine::Ref<APIManager> self,
                                                               HttpRequest request,
                                                               bool showLoader) {
  APIManager* api = self.get();
  if (api == nullptr) {
    Log::Error("APIManager: the REST client is gone; " + std::string(ToString(request.method)) +
               " request not sent");
    co_return std::nullopt;
  }
  if (!api->CheckInternet()) co_return std::nullopt;
  if (showLoader) api->ShowLoader();
  Log::Info(RequestLogPrefix(request.method) + request.url);
  api->AddHeaders(request);
  request.connectTimeoutSeconds = SecondsSetting("api.connectTimeoutSeconds", 15);
  request.totalTimeoutSeconds = SecondsSetting("api.totalTimeoutSeconds", 30);
  HttpResponse response = co_await engine::Http::Send(std::move(request));
  // The instance may have gone while the request was out (only at shutdown); the overlay then
  // goes with its screen.
  if (APIManager* after = self.get()) after->HideLoader();
  co_return response;
}

engine::Routine APIManager::StopHere() {
  co_await engine::EndRoutine();
}

std::string APIManager::ConnectionFailureMessage(const engine::HttpResponse& response) {
  // The transport's text names the host and port; it is for the log, not the player.
  Log::Warning(std::string("HandleResponse: no exchange (") + engine::ToString(response.failure) +
               "): " + response.error);
  return response.failure == engine::HttpFailure::TimedOut ? kServerTooSlowMessage
                                                           : kCantReachServerMessage;
}

void APIManager::ReportUnreadableReply(const std::string& mapperError) {
  // The mapper's text names the key path and the expected type, never a value of the reply.
  Log::Error("HandleResponse: reply not readable (" + mapperError + "); no handler called");
}
