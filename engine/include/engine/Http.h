#pragma once
// HTTPS client. Transfers run on the main thread: the engine moves them along once a frame in
// the network phase, and the routine that waits on one resumes in the routine phase after it
// ended.
//
//   HttpRequest req = HttpRequest::Post(url, jsonText);
//   req.headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}};
//   HttpResponse r = co_await Http::Send(req);
//   if (r.result != HttpResult::Success) ShowToast(r.error);
//
// Outcomes:
//   Success          a reply arrived with a status below 400
//   ConnectionError  no usable exchange: refused, unreachable, time-out, TLS failure, a reply
//                    cut off, a malformed URL or header (status 0 when no reply arrived)
//   ProtocolError    the server answered with an error status (400 or above; `error` reads like
//                    "HTTP/1.1 500 Internal Server Error" and `body` holds the reply), or with a
//                    reply that cannot be taken ("reply too large", a malformed reply)
//
// TLS peers are always verified. The setting "http.caFile" names a CA bundle (PEM) that then
// replaces the system bundle (the local stand-in back end's own CA). Only http and https URLs
// are fetched and redirects are not followed.
//
// The engine logs no URL, header, body or reply of any transfer: they carry tokens and personal
// data. A failed transfer logs a warning with the transport's reason only.
//
// Main thread only, like the rest of the engine.
//
// Awaiting Send from a routine ties the transfer to that routine: when the routine is stopped
// or its owner destroyed, the transfer is cancelled and nothing resumes. Engine::Shutdown
// cancels every transfer still running.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Routine.h"

namespace engine {

enum class HttpMethod { Get, Post, Put };

// Header lines as name/value pairs, in the order they are sent or were received.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Requests are built with a constructor or a factory and then filled in. They are not
// aggregates on purpose: GCC 12 destroys an aggregate temporary inside co_await twice, and
// `co_await Http::Send(HttpRequest::Get(url))` must stay safe.
class HttpRequest {
 public:
  HttpRequest() = default;
  HttpRequest(HttpMethod m, std::string u, std::string b = {})
      : method(m), url(std::move(u)), body(std::move(b)) {}
  static HttpRequest Get(std::string url) { return HttpRequest(HttpMethod::Get, std::move(url)); }
  static HttpRequest Post(std::string url, std::string body) {
    return HttpRequest(HttpMethod::Post, std::move(url), std::move(body));
  }
  static HttpRequest Put(std::string url, std::string body) {
    return HttpRequest(HttpMethod::Put, std::move(url), std::move(body));
  }

  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Sent in this order after the transport's own (Host, Accept unless given here). A header
  // name must be a plain token and a value must not hold a line break or NUL; otherwise
  // nothing is sent and the request ends as a ConnectionError.
  HttpHeaders headers;
  // Uploaded byte for byte with POST and PUT (no Content-Type is added unless given in
  // `headers`); a GET sends no body.
  std::string body;
  // Seconds; zero or less means no limit (the transport's own connect limit is 300 s).
  double connectTimeoutSeconds = 15;
  double totalTimeoutSeconds = 30;
  // A reply body longer than this ends the transfer as a ProtocolError "reply too large".
  std::size_t maxReplyBytes = std::size_t{8} * 1024 * 1024;
};

enum class HttpResult { Success, ConnectionError, ProtocolError };

// What kind of failure a ConnectionError was, for callers that treat them apart (the player
// is told "no connection" and "time-out" differently; a TLS or address fault is no slow
// network).
enum class HttpFailure {
  None,          // not a connection error
  NoConnection,  // refused, unreachable, the host name not found, the connection lost
  TimedOut,      // the connect or total time-out ran out
  Tls,           // the TLS handshake or the peer's certificate failed
  BadAddress,    // no or a malformed URL, an unsupported scheme, a header that may not be sent
  Other,         // anything else (cancelled, could not be set up)
};

class HttpResponse {
 public:
  HttpResponse() = default;

  // A response that was never filled in (a failed task) reads as a connection error.
  HttpResult result = HttpResult::ConnectionError;
  HttpFailure failure = HttpFailure::Other;  // None unless result is ConnectionError
  long statusCode = 0;                       // 0 when no reply arrived
  // Empty on success; otherwise a readable reason for a toast: the transport's message, the
  // status line of an error reply, or "reply too large".
  std::string error;
  // The reply body; kept for error statuses too, empty when the transfer itself failed.
  std::string body;
  // Reply header lines in arrival order (of the final reply when interim ones came first).
  HttpHeaders headers;

  bool ok() const { return result == HttpResult::Success; }
  // The first header with this name (names compare case-insensitively), or nullptr.
  const std::string* FindHeader(std::string_view name) const;
};

const char* ToString(HttpMethod method);
const char* ToString(HttpResult result);
const char* ToString(HttpFailure failure);

using HttpTransferId = std::uint64_t;  // 0 is never a transfer

class Http {
 public:
  // Sends `request` once the caller awaits the task; the caller resumes in the routine phase of
  // the frame whose network phase saw the transfer end (never the frame it began in).
  static Task<HttpResponse> Send(HttpRequest request);

  // Callback form for engine code outside routines: `onDone` runs once, in the network phase
  // of a later frame, unless the transfer is cancelled first.
  static HttpTransferId Start(HttpRequest request, std::function<void(HttpResponse)> onDone);
  // Drops a running transfer; its callback never runs. False when it had already ended.
  static bool Cancel(HttpTransferId id);
  // Drops every running transfer (shutdown); callbacks never run, awaiting routines that are
  // still alive get a ConnectionError "request cancelled".
  static void CancelAll();
  // Transfers started and not yet delivered or cancelled.
  static std::size_t ActiveTransfers();
};

}  // namespace engine
