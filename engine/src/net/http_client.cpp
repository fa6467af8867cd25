// The HTTPS client on libcurl's multi interface. Everything here runs on the main thread: the
// engine's network phase calls Pump once a frame, which moves every transfer along without
// blocking and hands finished ones to their callbacks. No thread is ever started.
#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/http_reply.h"

namespace engine {
namespace {

using http_detail::HeaderCollector;

struct Transfer {
  HttpTransferId id = 0;
  HttpMethod method = HttpMethod::Get;
  CURL* easy = nullptr;
  bool inMulti = false;
  curl_slist* headerList = nullptr;
  std::string url;   // curl keeps a pointer only while the handle lives; keep our copy too
  std::string body;  // the upload: curl reads it in place, so it lives as long as the handle
  std::size_t maxReplyBytes = 0;
  HeaderCollector replyHeaders;
  std::string replyBody;
  bool tooLarge = false;
  bool outOfMemory = false;
  bool finished = false;  // `response` is final and waits for delivery
  HttpResponse response;
  // Awaiting routines are told about a cancel-all; callbacks of engine code are not.
  bool answerOnCancelAll = false;
  std::function<void(HttpResponse)> onDone;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();
};

struct HttpState {
  CURLM* multi = nullptr;
  std::map<HttpTransferId, std::unique_ptr<Transfer>> transfers;
  std::vector<HttpTransferId> ready;  // finished, in the order they finished
  HttpTransferId lastId = 0;
  bool pumpRegistered = false;
  // Transfers dropped while the process exits: kept, never freed (see g_exiting).
  std::vector<std::unique_ptr<Transfer>> abandoned;
};

// Never destroyed: the engine's pump list is a static too, and its destruction at exit still
// reaches PumpDropped below.
HttpState& S() {
  static HttpState* state = new HttpState;
  return *state;
}

// Set by an exit handler registered after curl (and through it OpenSSL) was initialised, so it
// runs before their own exit clean-up. From then on no handle is freed: TLS state may already
// be gone, and the process is ending anyway.
bool g_exiting = false;

Transfer::~Transfer() {
  if (easy != nullptr) {
    if (inMulti) curl_multi_remove_handle(S().multi, easy);
    curl_easy_cleanup(easy);
  }
  if (headerList != nullptr) curl_slist_free_all(headerList);
}

// Frees a transfer and its handle, unless the process is exiting.
void Drop(std::unique_ptr<Transfer> t) {
  if (g_exiting) {
    S().abandoned.push_back(std::move(t));
  } else {
    t.reset();
  }
}

bool EnsureCurl() {
  HttpState& s = S();
  if (s.multi != nullptr) return true;
  static bool globalDone = false;
  if (!globalDone) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    globalDone = true;
    std::atexit([] { g_exiting = true; });
  }
  s.multi = curl_multi_init();
  return s.multi != nullptr;
}

void CancelEverything() {
  HttpState& s = S();
  auto all = std::move(s.transfers);
  s.transfers.clear();
  s.ready.clear();
  for (auto& [id, t] : all) {
    if (g_exiting || !t->answerOnCancelAll || !t->onDone) continue;
    HttpResponse r;
    r.result = HttpResult::ConnectionError;
    r.error = "request cancelled";
    auto onDone = std::move(t->onDone);
    onDone(std::move(r));
  }
  for (auto& [id, t] : all) Drop(std::move(t));
}

void Pump();

// Lives inside the pump registered with the engine; Engine::Shutdown drops the pump and with
// it this token, which is how the client learns that every transfer must go too.
struct PumpToken {
  PumpToken() = default;
  PumpToken(const PumpToken&) = delete;
  PumpToken& operator=(const PumpToken&) = delete;
  ~PumpToken() {
    S().pumpRegistered = false;
    CancelEverything();
  }
};

void EnsurePump() {
  HttpState& s = S();
  if (s.pumpRegistered) return;
  auto token = std::make_shared<PumpToken>();
  Engine::AddPump([token] { Pump(); });
  s.pumpRegistered = true;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return SameName(h.first, name); });
}

long Milliseconds(double seconds) {
  if (!(seconds > 0)) return 0;     // also NaN: no limit rather than a cast of NaN
  constexpr double kLongest = 1e6;  // about eleven days
  return static_cast<long>(std::ceil(std::min(seconds, kLongest) * 1000.0));
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * count;
  if (len > t->maxReplyBytes - t->replyBody.size()) {
    t->tooLarge = true;
    return 0;  // anything but `len` aborts the transfer
  }
  try {
    t->replyBody.append(data, len);
  } catch (const std::bad_alloc&) {
    t->outOfMemory = true;
    return 0;
  }
  return len;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * count;
  try {
    if (!t->replyHeaders.Add(std::string_view(data, len))) {
      t->tooLarge = true;
      return 0;
    }
  } catch (const std::bad_alloc&) {
    t->outOfMemory = true;
    return 0;
  }
  return len;
}

// Why a request cannot be sent as it stands (its URL or a header), or "" when it can.
std::string RequestFault(const HttpRequest& req) {
  if (req.url.empty()) return "no URL given";
  if (req.url.find('\0') != std::string::npos) return "malformed URL";
  for (const auto& [name, value] : req.headers) {
    if (!http_detail::IsValidHeaderName(name)) return "invalid request header name";
    if (!http_detail::IsValidHeaderValue(value)) return "invalid request header value";
  }
  return {};
}

// Sets up the easy handle; returns why the request cannot be sent, or "" when it can.
std::string Configure(Transfer& t, const HttpRequest& req) {
  std::vector<std::string> lines;
  for (const auto& [name, value] : req.headers) {
    // "Name;" is curl's way of sending a header with an empty value ("Name:" would drop it).
    lines.push_back(value.empty() ? name + ";" : name + ": " + value);
  }
  bool withBody = req.method != HttpMethod::Get;
  // Raw bytes go up as they are: no form content type, and no Expect handshake that costs a
  // round trip (or a second of waiting on servers that ignore it).
  if (withBody && !HasHeader(req.headers, "Content-Type")) lines.push_back("Content-Type:");
  if (!HasHeader(req.headers, "Expect")) lines.push_back("Expect:");

  t.easy = curl_easy_init();
  if (t.easy == nullptr) return "could not create a transfer";
  for (const auto& line : lines) {
    curl_slist* next = curl_slist_append(t.headerList, line.c_str());
    if (next == nullptr) return "out of memory";
    t.headerList = next;
  }

  CURL* e = t.easy;
  t.url = req.url;
  t.body = withBody ? req.body : std::string();
  t.maxReplyBytes = req.maxReplyBytes;
  bool ok = true;
  auto set = [&ok](CURLcode rc) { ok = ok && rc == CURLE_OK; };
  set(curl_easy_setopt(e, CURLOPT_URL, t.url.c_str()));
  set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
  set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
  set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  std::string caFile = Settings::Get("http.caFile");
  if (!caFile.empty()) set(curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str()));
  set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(req.connectTimeoutSeconds)));
  set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(req.totalTimeoutSeconds)));
  // An announced length over the cap ends the transfer before any byte of the body arrives;
  // the body callback catches replies without one. (Zero here would mean "no limit".)
  constexpr auto kLargestOffset = static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max());
  if (req.maxReplyBytes > 0 && req.maxReplyBytes <= kLargestOffset) {
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxReplyBytes)));
  }
  set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody));
  set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
  set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader));
  set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &t));
  set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList));
  switch (req.method) {
    case HttpMethod::Get:
      set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
      break;
    case HttpMethod::Post:
    case HttpMethod::Put:
      set(curl_easy_setopt(e, CURLOPT_POST, 1L));
      set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data()));
      set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size())));
      if (req.method == HttpMethod::Put) set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT"));
      break;
  }
  if (!ok) return "could not set up the transfer";
  return {};
}

// Failures where the server did answer, but with something that is not a usable reply.
bool IsReplyFault(CURLcode rc) {
  return rc == CURLE_WEIRD_SERVER_REPLY || rc == CURLE_BAD_CONTENT_ENCODING;
}

HttpFailure FailureOf(CURLcode rc) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return HttpFailure::NoConnection;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
      return HttpFailure::Tls;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpFailure::BadAddress;
    default:
      return HttpFailure::Other;
  }
}

std::string LimitText(std::size_t bytes) {
  return std::to_string(bytes) + " bytes";
}

// Turns the transport's outcome into the response; the handle is still attached.
void Conclude(Transfer& t, CURLcode rc) {
  HttpResponse& r = t.response;
  long code = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
  r.statusCode = code;
  r.headers = std::move(t.replyHeaders.headers());
  const char* method = ToString(t.method);
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    r.result = HttpResult::ProtocolError;
    r.failure = HttpFailure::None;
    r.error = "reply too large";
    Log::Warning(std::string("http: ") + method + " reply over " + LimitText(t.maxReplyBytes) +
                 "; dropped");
  } else if (t.outOfMemory) {
    r.result = HttpResult::ProtocolError;
    r.failure = HttpFailure::None;
    r.error = "reply too large";
    Log::Warning(std::string("http: ") + method + " reply did not fit in memory; dropped");
  } else if (rc != CURLE_OK) {
    r.result = IsReplyFault(rc) ? HttpResult::ProtocolError : HttpResult::ConnectionError;
    r.failure = r.result == HttpResult::ConnectionError ? FailureOf(rc) : HttpFailure::None;
    r.error = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : curl_easy_strerror(rc);
    Log::Warning(std::string("http: ") + method + " failed: " + r.error);
  } else if (code >= 400) {
    r.result = HttpResult::ProtocolError;
    r.failure = HttpFailure::None;
    r.error = http_detail::StatusErrorText(t.replyHeaders.statusLine(), code);
    r.body = std::move(t.replyBody);
  } else if (code <= 0) {
    r.result = HttpResult::ConnectionError;
    r.failure = HttpFailure::NoConnection;
    r.error = "no reply";
    Log::Warning(std::string("http: ") + method + " got no reply");
  } else {
    r.result = HttpResult::Success;
    r.failure = HttpFailure::None;
    r.body = std::move(t.replyBody);
  }
  t.replyBody.clear();
  t.finished = true;
}

void Deliver(std::vector<HttpTransferId> ids) {
  HttpState& s = S();
  for (HttpTransferId id : ids) {
    // A callback that ran before may have cancelled this one.
    auto it = s.transfers.find(id);
    if (it == s.transfers.end()) continue;
    std::unique_ptr<Transfer> t = std::move(it->second);
    s.transfers.erase(it);
    HttpResponse response = std::move(t->response);
    auto onDone = std::move(t->onDone);
    Drop(std::move(t));  // frees the handle before user code runs
    if (!onDone) continue;
    try {
      onDone(std::move(response));
    } catch (const std::exception& e) {
      Log::Error(std::string("http: completion handler failed: ") + e.what());
    } catch (...) {
      Log::Error("http: completion handler failed");
    }
  }
}

void Pump() {
  HttpState& s = S();
  if (s.transfers.empty()) {
    s.ready.clear();  // only ids of cancelled transfers can be left here
    return;
  }
  if (s.multi != nullptr) {
    int running = 0;
    CURLMcode mc = curl_multi_perform(s.multi, &running);
    if (mc != CURLM_OK) {
      Log::Warning(std::string("http: transfer pump failed: ") + curl_multi_strerror(mc));
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      char* priv = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      auto* t = reinterpret_cast<Transfer*>(priv);
      if (t == nullptr) continue;
      Conclude(*t, msg->data.result);
      curl_multi_remove_handle(s.multi, t->easy);
      t->inMulti = false;
      s.ready.push_back(t->id);
    }
  }
  Deliver(std::exchange(s.ready, {}));
}

HttpTransferId StartTransfer(HttpRequest request, std::function<void(HttpResponse)> onDone,
                             bool answerOnCancelAll) {
  HttpState& s = S();
  auto t = std::make_unique<Transfer>();
  t->id = ++s.lastId;
  t->method = request.method;
  t->onDone = std::move(onDone);
  t->answerOnCancelAll = answerOnCancelAll;
  std::string why = RequestFault(request);
  if (!why.empty()) {
    t->response.failure = HttpFailure::BadAddress;
  } else if (!EnsureCurl()) {
    why = "HTTP client unavailable";
  } else {
    why = Configure(*t, request);
    if (why.empty()) {
      CURLMcode mc = curl_multi_add_handle(s.multi, t->easy);
      if (mc == CURLM_OK) {
        t->inMulti = true;
      } else {
        why = curl_multi_strerror(mc);
      }
    }
  }
  if (!why.empty()) {
    // Handed over in the next network phase, like any other outcome.
    t->response.result = HttpResult::ConnectionError;
    t->response.error = why;
    t->finished = true;
    s.ready.push_back(t->id);
    Log::Warning(std::string("http: ") + ToString(request.method) + " not sent: " + why);
  }
  HttpTransferId id = t->id;
  s.transfers.emplace(id, std::move(t));
  EnsurePump();
  return id;
}

// What an awaiting routine and its transfer share.
struct SendSlot {
  HttpTransferId id = 0;
  bool done = false;
  HttpResponse response;
};

// Cancels the transfer when the routine's frame goes before the reply came.
class CancelOnExit {
 public:
  explicit CancelOnExit(std::shared_ptr<SendSlot> slot) : slot_(std::move(slot)) {}
  ~CancelOnExit() {
    if (!slot_->done) Http::Cancel(slot_->id);
  }
  CancelOnExit(const CancelOnExit&) = delete;
  CancelOnExit& operator=(const CancelOnExit&) = delete;

 private:
  std::shared_ptr<SendSlot> slot_;
};

}  // namespace

const std::string* HttpResponse::FindHeader(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (SameName(n, name)) return &v;
  }
  return nullptr;
}

const char* ToString(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
  }
  return "?";
}

const char* ToString(HttpResult result) {
  switch (result) {
    case HttpResult::Success:
      return "Success";
    case HttpResult::ConnectionError:
      return "ConnectionError";
    case HttpResult::ProtocolError:
      return "ProtocolError";
  }
  return "?";
}

const char* ToString(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::None:
      return "None";
    case HttpFailure::NoConnection:
      return "NoConnection";
    case HttpFailure::TimedOut:
      return "TimedOut";
    case HttpFailure::Tls:
      return "Tls";
    case HttpFailure::BadAddress:
      return "BadAddress";
    case HttpFailure::Other:
      return "Other";
  }
  return "?";
}

Task<HttpResponse> Http::Send(HttpRequest request) {
  auto slot = std::make_shared<SendSlot>();
  std::function<void(HttpResponse)> onDone = [slot](HttpResponse r) {
    slot->response = std::move(r);
    slot->done = true;
  };
  slot->id = StartTransfer(std::move(request), std::move(onDone), true);
  CancelOnExit guard(slot);
  std::function<bool()> finished = [slot] { return slot->done; };
  co_await WaitUntil(finished);
  co_return std::move(slot->response);
}

HttpTransferId Http::Start(HttpRequest request, std::function<void(HttpResponse)> onDone) {
  return StartTransfer(std::move(request), std::move(onDone), false);
}

bool Http::Cancel(HttpTransferId id) {
  HttpState& s = S();
  auto it = s.transfers.find(id);
  if (it == s.transfers.end()) return false;
  auto t = std::move(it->second);
  s.transfers.erase(it);
  Drop(std::move(t));  // takes its handle out of the multi
  return true;
}

void Http::CancelAll() {
  CancelEverything();
}

std::size_t Http::ActiveTransfers() {
  return S().transfers.size();
}

}  // namespace engine
