#pragma once
// The request form of the older lobby calls (the older contest lists, Home's referral and
// app-status checks), which talk to the older back end in its own way: a GET with the headers
// "x-token", "x-app-version" and "x-app-os" in that order and nothing else, no envelope, no
// toast, no time-out and no retry. A screen awaits it from one of its routines, so the
// transfer ends with the screen:
//
//   OlderRequest request("ContextList", {{"gameId", std::to_string(index)}}, "MatchList");
//   std::optional<std::string> reply = co_await SendOlderRequest(std::move(request));
//   if (reply) ... decode the status-200 reply text ...
//
// Outcomes (the reply text itself only comes back with status 200):
//   bad base         the base address is not an absolute https address, or the stored token
//                    holds a control character: nothing is sent, the error marker is logged
//                    with the reason
//   no network       the return screen's name goes under "InternetError-GoBackSceneName",
//                    "InternetError" opens
//   no exchange      the error marker and the transport's reason are logged; nothing else
//   status 401       the login flag becomes 0 and is saved, "Login" opens
//   status 422       "AppUpdate-isForceUpdate" becomes 1 and is saved, "AppUpdate" opens
//   other status     nothing (a redirect is not followed: the token goes to no other place)
//
// The base address is the setting "older.apiBaseUrl" when it is set, else
// UserStaticData::APIBaseURL; base and path are joined with exactly one slash and query values
// are percent-encoded. The token comes from protected storage ("UDD-User-jwtToken") and goes
// out empty when there is none. The log gets the URL and, for an answer, the status and the
// reply's length: never the token or the reply text.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using OlderQuery = std::vector<std::pair<std::string, std::string>>;

class OlderRequest {
 public:
  OlderRequest(std::string p, OlderQuery q, std::string returnTo)
      : path(std::move(p)), query(std::move(q)), returnScene(std::move(returnTo)) {}

  std::string path;         // after the base, without its query ("Token/AppStatus")
  OlderQuery query;         // names and values, in order
  std::string returnScene;  // where the no-internet screen's retry goes
  // A loading indicator: a copy of `loader` under `loaderParent` while the request is out.
  engine::Prefab loader;
  engine::Ref<engine::GameObject> loaderParent;
  bool logAppVersion = false;  // the list screen logs the version it sends
};

// The reply text of a status-200 answer; nullopt for every other outcome (the table above).
engine::Task<std::optional<std::string>> SendOlderRequest(OlderRequest request);

namespace older_request {

// Name of the token in protected storage.
inline constexpr const char* kTokenName = "UDD-User-jwtToken";

// The base address in use (the setting, else the compiled-in one).
std::string BaseAddress();
// RFC 3986: every byte but the unreserved letters, digits and "-._~" as %XX.
std::string PercentEncode(std::string_view text);
// base + "/" + path + "?" + the encoded query; nullopt with `why` set when the base is not an
// absolute https address with a host.
std::optional<std::string> JoinUrl(std::string_view base, std::string_view path,
                                   const OlderQuery& query, std::string& why);
// The token from protected storage; a copy that an older installation left as plain preference
// text moves there first. "" when there is none.
std::string StoredToken();

}  // namespace older_request
