/*
 * Sends one GET to the older back end and turns the outcome into either the reply text or a change
 * of screen. SendOlderRequest builds the address with JoinUrl, asks whether its host can be
 * reached, takes the token from StoredToken and then sends. The checks that can refuse a request
 * come before the loading indicator is made, so those early returns have nothing to clean up. Once
 * an answer is in, the status code decides: 200 hands the body back, 401 and 422 store a flag and
 * open another screen. A caller gets the same nullopt for each failure and cannot tell the reasons
 * apart.
 */
#include "Coman/API/OlderRequest.h"

#include <engine/Http.h>
#include <engine/Log.h>
#include <engine/Network.h>
#include <engine/Prefs.h>
#include <engine/SecureStore.h>
#include <engine/Settings.h>

#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "Coman/UserStaticData.h"

using engine::Log;
using engine::PlayerPrefs;

namespace older_request {
namespace {

constexpr std::string_view kErrorMarker = "---------------------------error";
constexpr std::string_view kAnswerMarker = "-------------------------- no   -error";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up (UTF-8 text) are negative and would count as below
    // 0x20; the unsigned value keeps them out.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

// "host:port" of an absolute URL already known to start with "https://".
std::string_view HostOf(std::string_view url) {
  std::string_view rest = url.substr(std::string_view("https://").size());
  return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

std::string BaseAddress() {
  return engine::Settings::Get("older.apiBaseUrl", UserStaticData::APIBaseURL);
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                            (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_' || u == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // High four bits first, then the low four: a blank (0x20) becomes "%20", and a two-byte
      // UTF-8 letter becomes two such escapes.
      out += kHex[u >> 4];
      out += kHex[u & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> JoinUrl(std::string_view base, std::string_view path,
                                   const OlderQuery& query, std::string& why) {
  // The token header must never travel in the clear, so only https counts as a base.
  if (!StartsWithNoCase(base, "https://")) {
    why = base.empty() ? "the base address is empty" : "the base address is not an https address";
    return std::nullopt;
  }
  // A "?" or "#" already in the base would make the path appended below part of a query or
  // fragment.
  if (HasControlCharacter(base) || base.find_first_of(" ?#") != std::string_view::npos) {
    why = "the base address holds a blank, a query or a control character";
    return std::nullopt;
  }
  const std::string_view host = HostOf(base);
  if (host.empty() || host.find('@') != std::string_view::npos) {
    why = "the base address names no host";
    return std::nullopt;
  }
  while (base.ends_with('/')) base.remove_suffix(1);
  while (path.starts_with('/')) path.remove_prefix(1);
  std::string url = "https://" + std::string(base.substr(8)) + "/" + std::string(path);
  char separator = '?';
  for (const auto& [name, value] : query) {
    url += separator;
    url += PercentEncode(name) + "=" + PercentEncode(value);
    separator = '&';
  }
  return url;
}

std::string StoredToken() {
  const auto stored = engine::SecureStore::Get(kTokenName);
  if (stored && !stored->empty()) return *stored;
  if (!PlayerPrefs::HasKey(kTokenName)) return "";
  // An older installation kept the token as a plain preference: move it to protected storage.
  std::string plain = PlayerPrefs::GetString(kTokenName, "");
  // The plain copy is deleted only after the protected write has succeeded. If the write fails,
  // the token is still returned and the next call tries the move again.
  if (!engine::SecureStore::Set(kTokenName, plain)) {
    Log::Warning("older request: could not move the stored token to protected storage");
    return plain;
  }
  PlayerPrefs::DeleteKey(kTokenName);
  PlayerPrefs::Save();
  return plain;
}

}  // namespace older_request

engine::Task<std::optional<std::string>> SendOlderRequest(OlderRequest request) {
  using namespace older_request;
  std::string why;
  const std::optional<std::string> url = JoinUrl(BaseAddress(), request.path, request.query, why);
  if (!url) {
    Log::Warning(std::string(kErrorMarker) + " request to " + request.path + " not sent: " + why);
    co_return std::nullopt;
  }
  if (!engine::Network::CanReach(HostOf(*url))) {
    PlayerPrefs::SetString("InternetError-GoBackSceneName", request.returnScene);
    engine::SceneManager::LoadScene("InternetError");
    co_return std::nullopt;
  }
  Log::Info("URL " + *url);
  const std::string token = StoredToken();
  // A line break inside a header value could end that header and begin another one, so such a
  // token stops the request.
  if (HasControlCharacter(token)) {
    Log::Warning(std::string(kErrorMarker) + " request to " + request.path +
                 " not sent: the stored token holds a control character");
    co_return std::nullopt;
  }

  engine::HttpRequest http = engine::HttpRequest::Get(*url);
  http.headers = {{"x-token", token},
                  {"x-app-version", UserStaticData::AppVersion},
                  {"x-app-os", UserStaticData::AppOS}};
  // No time-out of its own: the older calls wait as long as the transport does.
  http.connectTimeoutSeconds = 0;
  http.totalTimeoutSeconds = 0;
  if (request.logAppVersion) Log::Info("UserStaticData.AppVersion" + UserStaticData::AppVersion);

  // Kept as a Ref and tested again after the await, because the object may be gone by the time the
  // reply arrives. It stays empty when no loader or parent was given or no copy was made.
  engine::Ref<engine::GameObject> indicator;
  if (request.loader && request.loaderParent) {
    if (engine::GameObject* copy = engine::Instantiate(request.loader, request.loaderParent.get()))
      indicator = copy->ref();
  }
  engine::HttpResponse response = co_await engine::Http::Send(std::move(http));
  // Removed before the result is looked at, so that no return below leaves the indicator on the
  // screen.
  if (indicator) engine::Destroy(indicator);

  if (response.result == engine::HttpResult::ConnectionError) {
    Log::Warning(std::string(kErrorMarker) + " " + response.error);
    co_return std::nullopt;
  }
  // The reply text may carry personal data: its status and length are enough to follow it.
  Log::Info(std::string(kAnswerMarker) + " status " + std::to_string(response.statusCode) + ", " +
            std::to_string(response.body.size()) + " bytes");
  switch (response.statusCode) {
    case 200:
      if (response.ok()) co_return std::move(response.body);
      // A reply the transport could not take whole (too large) is no reply to decode.
      Log::Warning("older request: the reply to " + request.path + " was not taken (" +
                   response.error + ")");
      break;
    case 401:
      PlayerPrefs::SetInt(PlayerPrefsKeys::isLogin, 0);
      PlayerPrefs::Save();
      engine::SceneManager::LoadScene("Login");
      break;
    case 422:
      // Written before the scene opens, because AppUpdate reads this flag once, in its Start, to
      // decide whether it may be closed.
      PlayerPrefs::SetInt("AppUpdate-isForceUpdate", 1);
      PlayerPrefs::Save();
      engine::SceneManager::LoadScene("AppUpdate");
      break;
    default:
      break;
  }
  co_return std::nullopt;
}
