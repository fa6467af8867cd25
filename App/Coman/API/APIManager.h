#pragma once
// The REST client of every current screen: one process-wide component, registered in
// Instance by the first copy that wakes (later copies destroy themselves) and kept across
// screen loads. A screen waits on Get, Post or Put from one of its own routines:
//
//   Routine Profile::GetUpdatedData() {
//     auto onSuccess = [this](const APIResponse<UserDataModel>& r) { ... };
//     auto onError = [this](const std::string& e) { StartRoutine(ShowToast(e)); };
//     co_await APIManager::Instance->Get<UserDataModel>(APIEndpoints::GetUserProfile(),
//                                                       onSuccess, onError, true);
//   }
//
// The returned routine does nothing until the caller awaits it, so the request belongs to the
// caller's screen: when that screen is unloaded while the request is pending, the transfer is
// dropped and neither handler runs. Exactly one of these happens per request:
//   no network      "InternetError-GoBackSceneName" = the asking screen, "InternetError" opens
//   status 422      "AppUpdate-isForceUpdate" = 1, "AppUpdate" opens (forced update)
//   status 401      onError("Unauthorized")
//   no exchange     onError(kCantReachServerMessage), or onError(kServerTooSlowMessage) for a
//                   time-out; the technical reason (which names the host) goes to the log only
//   failure         onError(the HTTP client's error text): an oversized or malformed reply, or
//                   any other status of 400 and above
//   envelope        onSuccess(envelope) when its `status` is true, else onError(its message)
//   unreadable      a reply the mapper cannot read: an error is logged, neither handler runs
//                   and the caller's routine goes no further
// Either handler may be empty. Requests time out (settings "api.connectTimeoutSeconds",
// default 15, and "api.totalTimeoutSeconds", default 30), so the blocking overlay never stays
// up for good. The log gets each request's method and URL and the status, never the token,
// a body or a reply.
#include <engine/GameObject.h>
#include <engine/Http.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Coman/API/Models.h"

class APIManager : public engine::Component {
 public:
  template <class T>
  using SuccessHandler = std::function<void(const APIResponse<T>&)>;
  using ErrorHandler = std::function<void(const std::string&)>;

  // The registered instance; reads as absent before the first wake and once it is destroyed.
  static engine::Ref<APIManager> Instance;

  // What the player is told when a request found no server, or none that answered in time.
  static inline const std::string kCantReachServerMessage =
      "Can't reach the server. Check your connection and try again.";
  static inline const std::string kServerTooSlowMessage = "The server took too long to answer.";

  // "UI/LoaderPrefab", loaded on wake; empty when missing (requests then go without overlay).
  engine::Prefab loaderPrefab;
  // The overlay shown for all requests in flight; the first of them to finish hides it.
  engine::Ref<engine::GameObject> loaderObj;

  void Awake() override;

  template <class T>
  engine::Routine Get(std::string url, SuccessHandler<T> onSuccess, ErrorHandler onError,
                      bool isNeedToShowLoader) {
    return Call<T>(ref<APIManager>(), engine::HttpRequest::Get(std::move(url)), isNeedToShowLoader,
                   std::move(onSuccess), std::move(onError));
  }
  // POST and PUT always show the overlay; the body goes out byte for byte.
  template <class T>
  engine::Routine Post(std::string url, std::string jsonBody, SuccessHandler<T> onSuccess,
                       ErrorHandler onError) {
    return Call<T>(ref<APIManager>(),
                   engine::HttpRequest::Post(std::move(url), std::move(jsonBody)), true,
                   std::move(onSuccess), std::move(onError));
  }
  template <class T>
  engine::Routine Put(std::string url, std::string jsonBody, SuccessHandler<T> onSuccess,
                      ErrorHandler onError) {
    return Call<T>(ref<APIManager>(), engine::HttpRequest::Put(std::move(url), std::move(jsonBody)),
                   true, std::move(onSuccess), std::move(onError));
  }

  // Decides which handler runs for a finished request (the table in the file comment).
  template <class T>
  static engine::Routine HandleResponse(engine::HttpResponse request, SuccessHandler<T> onSuccess,
                                        ErrorHandler onError);

  // False (after opening "InternetError") when the device has no network.
  bool CheckInternet();
  void ShowLoader();
  void HideLoader();
  // Authorization, Content-Type, x-app-version, x-app-os, in this order.
  void AddHeaders(engine::HttpRequest& request);

 private:
  template <class T>
  static engine::Routine Call(engine::Ref<APIManager> self, engine::HttpRequest request,
                              bool showLoader, SuccessHandler<T> onSuccess, ErrorHandler onError);
  // The reachability check, the overlay, the log line, the headers, the transfer and the
  // overlay's end; nothing when the request was not sent.
  static engine::Task<std::optional<engine::HttpResponse>> Exchange(engine::Ref<APIManager> self,
                                                                    engine::HttpRequest request,
                                                                    bool showLoader);
  // Ends the caller's whole routine: the end of a request whose reply was unreadable.
  static engine::Routine StopHere();
  static void ReportUnreadableReply(const std::string& mapperError);
  // Logs a transfer that found no server (its technical reason) and gives the player's text.
  static std::string ConnectionFailureMessage(const engine::HttpResponse& response);
};

template <class T>
engine::Routine APIManager::Call(engine::Ref<APIManager> self, engine::HttpRequest request,
                                 bool showLoader, SuccessHandler<T> onSuccess,
                                 ErrorHandler onError) {
  std::optional<engine::HttpResponse> response =
      co_await Exchange(std::move(self), std::move(request), showLoader);
  if (!response) co_return;
  co_await HandleResponse<T>(std::move(*response), std::move(onSuccess), std::move(onError));
}

template <class T>
engine::Routine APIManager::HandleResponse(engine::HttpResponse request,
                                           SuccessHandler<T> onSuccess, ErrorHandler onError) {
  engine::Log::Info("HandleResponse: " + std::to_string(request.statusCode));
  if (request.statusCode == 422) {
    engine::PlayerPrefs::SetInt("AppUpdate-isForceUpdate", 1);
    engine::SceneManager::LoadScene("AppUpdate");
    co_return;
  }
  if (request.statusCode == 401) {
    if (onError) onError("Unauthorized");
    co_return;
  }
  if (request.result == engine::HttpResult::ConnectionError) {
    if (onError) onError(ConnectionFailureMessage(request));
    co_return;
  }
  if (request.result != engine::HttpResult::Success || request.statusCode >= 400) {
    if (onError) onError(request.error);
    co_return;
  }
  engine::JsonResult<APIResponse<T>> envelope = engine::FromJson<APIResponse<T>>(request.body);
  if (!envelope.ok()) {
    ReportUnreadableReply(envelope.error);
    co_await StopHere();
    co_return;
  }
  if (envelope.value.status) {
    if (onSuccess) onSuccess(envelope.value);
  } else {
    if (onError) onError(envelope.value.message);
  }
}
