// The WebSocket client: the public class, the connection state machine, and the engine's network
// layer (the io_context and its frame pump). The Beast streams are in websocket_stream.h.
//
// Threading: one io_context, driven from the engine's frame pump with a budget, so every
// completion (and every callback into the game) runs on the main thread. Asio looks host names
// up on a hidden helper thread of its own; only the result comes back through the io_context.
#include "engine/WebSocket.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/websocket_core.h"
#include "net/websocket_url.h"

namespace engine {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using boost::system::error_code;

namespace net {
namespace {

constexpr double kMaxTimeoutSeconds = 3600;
// ShutdownNetwork runs at most this many completions; dropped connections need a handful each.
constexpr int kShutdownDrainLimit = 100000;
// A close frame carries at most 123 bytes of reason.
constexpr std::size_t kMaxCloseReasonBytes = 123;

// The engine's network layer: the io_context, the connections it serves and the TLS
// configurations they share. It is created on first use and never destroyed: pending handlers
// and WebSocket objects may outlive any static, and they all reference the io_context.
struct NetworkLayer {
  asio::io_context io;
  std::vector<std::weak_ptr<detail::WebSocketCore>> live;
  // One TLS configuration per CA file: loading the system CA store costs tens of milliseconds.
  std::map<std::string, std::shared_ptr<ssl::context>> tlsContexts;
  bool pumpRegistered = false;
  bool shuttingDown = false;
};

NetworkLayer& Net() {
  static NetworkLayer* layer = new NetworkLayer;
  return *layer;
}

void Pump() {
  asio::io_context& io = Io();
  // poll_one on an io_context that ran out of work stays stopped until restarted.
  if (io.stopped()) io.restart();
  for (int i = 0; i < kMaxCompletionsPerFrame; ++i) {
    if (io.poll_one() == 0) break;
  }
}

// Engine::Shutdown drops every pump. The pump's closure owns this guard, so dropping the pump is
// also the signal to drop the connections it drove: nothing would move them along any more.
struct PumpGuard {
  PumpGuard() = default;
  PumpGuard(const PumpGuard&) = delete;
  PumpGuard& operator=(const PumpGuard&) = delete;
  ~PumpGuard() {
    Net().pumpRegistered = false;
    ShutdownNetwork();
  }
};

void EnsurePump() {
  NetworkLayer& n = Net();
  if (n.pumpRegistered) return;
  n.pumpRegistered = true;
  auto guard = std::make_shared<PumpGuard>();
  Engine::AddPump([guard] { Pump(); });
}

// A positive number of seconds from the setting `key`, at most an hour; `fallback` otherwise.
double SecondsSetting(const char* key, double fallback) {
  std::string text = Settings::Get(key);
  if (text.empty()) return fallback;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value <= 0) {
    Log::Warning(std::string("WebSocket: setting ") + key + " is not a positive number; using " +
                 std::to_string(static_cast<int>(fallback)) + " s");
    return fallback;
  }
  return std::min(value, kMaxTimeoutSeconds);
}

bool PlainAllowed() {
  std::string value = Settings::Get("websocket.allowPlain");
  return value == "true" || value == "1";
}

std::shared_ptr<ssl::context> TlsContext(std::string& error) {
  std::string caFile = Settings::Get("http.caFile");
  auto& cache = Net().tlsContexts;
  if (auto it = cache.find(caFile); it != cache.end()) return it->second;

  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  error_code ec;
  context->set_verify_mode(ssl::verify_peer, ec);
  context->set_default_verify_paths(ec);
  if (ec) Log::Warning("WebSocket: the system CA store could not be loaded: " + ec.message());
  if (!caFile.empty()) {
    ec.clear();
    context->load_verify_file(caFile, ec);
    if (ec) {
      error = "TLS setup failed: the CA file of setting http.caFile could not be read";
      return nullptr;
    }
  }
  cache.emplace(caFile, context);
  return context;
}

bool IsSendableCloseCode(int code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
         (code >= 3000 && code <= 4999);
}

// Cuts `reason` to what a close frame holds without splitting a UTF-8 sequence.
std::string CloseReasonText(std::string_view reason) {
  if (!IsValidUtf8(reason)) return {};
  std::size_t n = std::min(reason.size(), kMaxCloseReasonBytes);
  while (n > 0 && n < reason.size() && (static_cast<unsigned char>(reason[n]) & 0xC0) == 0x80) {
    --n;
  }
  return std::string(reason.substr(0, n));
}

}  // namespace

asio::io_context& Io() {
  return Net().io;
}

}  // namespace net

namespace detail {

void WebSocketCore::ArmDeadline() {
  std::uint64_t generation = ++deadlineGeneration;
  deadline.expires_after(net::ToDuration(timeoutSeconds));
  deadline.async_wait([self = shared_from_this(), generation](const error_code& ec) {
    if (ec || generation != self->deadlineGeneration || self->finished) return;
    self->OnDeadline();
  });
}

void WebSocketCore::OnDeadline() {
  if (state == WebSocketState::Connecting) {
    Fail("connection timed out");
  } else if (state == WebSocketState::Closing) {
    Log::Warning("WebSocket: the close handshake timed out");
    FinishClosed(1006, "");
  }
}

void WebSocketCore::Opened() {
  state = WebSocketState::Open;
  ++deadlineGeneration;
  deadline.cancel();
  Log::Info("WebSocket open");
  transport->StartReading();
  lastHeard = std::chrono::steady_clock::now();
  ArmPingTimer();
  Call(onOpen);
}

void WebSocketCore::Heard() {
  lastHeard = std::chrono::steady_clock::now();
  if (!pingOutstanding) return;
  // The timer waits for the answer's deadline: from now on it waits for the next silence.
  pingOutstanding = false;
  if (state == WebSocketState::Open && !finished) {
    pingTimer.cancel();
    ArmPingTimer();
  }
}

// Wakes when the next ping is due or when the outstanding one has waited too long.
void WebSocketCore::ArmPingTimer() {
  using std::chrono::steady_clock;
  steady_clock::time_point due = pingOutstanding ? pingSentAt + net::ToDuration(pingTimeoutSeconds)
                                                 : lastHeard + net::ToDuration(pingSeconds);
  pingTimer.expires_at(due);
  pingTimer.async_wait([self = shared_from_this()](const error_code& ec) {
    if (ec || self->finished) return;
    self->OnPingTimer();
  });
}

void WebSocketCore::OnPingTimer() {
  if (state != WebSocketState::Open) return;  // the close handshake has its own deadline
  auto now = std::chrono::steady_clock::now();
  if (pingOutstanding && now - pingSentAt >= net::ToDuration(pingTimeoutSeconds)) {
    Fail("no answer to a ping for " + std::to_string(static_cast<int>(pingTimeoutSeconds)) + " s");
    return;
  }
  if (!pingOutstanding && now - lastHeard >= net::ToDuration(pingSeconds)) {
    pingOutstanding = true;
    pingSentAt = now;
    ++pingsSent;
    if (writing) {
      pingWanted = true;
    } else {
      writing = true;
      transport->Ping();
    }
  }
  ArmPingTimer();
}

void WebSocketCore::PingWritten() {
  writing = false;
  PumpWrites();
}

void WebSocketCore::Piece(std::size_t bytes, bool endOfMessage) {
  Heard();
  messageBytes += bytes;
  if (messageBytes > maxMessageBytes) {
    Fail("message too big (the limit is " + std::to_string(maxMessageBytes) + " bytes)");
    return;
  }
  if (endOfMessage) messageBytes = 0;
  Call(onReceive, std::string_view(buffer.data(), bytes), endOfMessage);
}

bool WebSocketCore::Send(std::string text) {
  if (state != WebSocketState::Open) return false;
  if (!net::IsValidUtf8(text)) {
    Log::Warning("WebSocket send dropped: the text is not valid UTF-8");
    return false;
  }
  if (text.size() > WebSocket::kMaxQueuedBytes - queuedBytes) {
    Log::Warning("WebSocket send dropped: too much data is waiting to be written");
    return false;
  }
  queuedBytes += text.size();
  queue.push_back(std::move(text));
  if (!writing) PumpWrites();
  return true;
}

// Starts the next write, or the close handshake once the queue is empty and a close is due.
void WebSocketCore::PumpWrites() {
  if (finished) return;
  if (pingWanted && state == WebSocketState::Open) {
    pingWanted = false;
    writing = true;
    transport->Ping();
    return;
  }
  pingWanted = false;
  if (!queue.empty()) {
    writing = true;
    transport->Write(queue.front());
    return;
  }
  writing = false;
  if (closeWanted && !closeSent) {
    closeSent = true;
    transport->StartClose(closeCode, closeReason);
  }
}

void WebSocketCore::WriteDone() {
  queuedBytes -= queue.front().size();
  queue.pop_front();
  PumpWrites();
}

void WebSocketCore::Close(int code, std::string_view reason) {
  switch (state) {
    case WebSocketState::None:
      finished = true;
      state = WebSocketState::Closed;
      return;
    case WebSocketState::Connecting:
      End();
      Log::Info("WebSocket connect abandoned");
      return;
    case WebSocketState::Open:
      state = WebSocketState::Closing;
      closeWanted = true;
      closeCode = net::IsSendableCloseCode(code) ? code : 1000;
      closeReason = net::CloseReasonText(reason);
      ArmDeadline();
      if (!writing) PumpWrites();
      return;
    case WebSocketState::Closing:
    case WebSocketState::Closed:
      return;
  }
}

void WebSocketCore::Detach() noexcept {
  detached = true;
  ClearCallbacks();
  try {
    if (state == WebSocketState::Open) {
      DropQueued();
      Close(1001, "");
    } else {
      Close(1000, "");
    }
  } catch (...) {
    DropNow();
  }
}

void WebSocketCore::DropNow() noexcept {
  detached = true;
  ClearCallbacks();
  if (!finished) {
    try {
      End();
    } catch (...) {
      finished = true;
    }
  }
  state = WebSocketState::Closed;
}

void WebSocketCore::Fail(const std::string& why) {
  if (finished) return;
  End();
  Log::Warning("WebSocket failed: " + why);
  Call(onError, std::string_view(why));
}

void WebSocketCore::FinishClosed(int code, const std::string& reason) {
  if (finished) return;
  End();
  // The reason is the peer's text: it stays out of the log.
  Log::Info("WebSocket closed (code " + std::to_string(code) + ")");
  Call(onClose, code, std::string_view(reason));
}

void WebSocketCore::End() {
  finished = true;
  state = WebSocketState::Closed;
  ++deadlineGeneration;
  deadline.cancel();
  pingTimer.cancel();
  if (transport) transport->Abort();
  DropQueued();
}

void WebSocketCore::DropQueued() {
  std::size_t keep = writing && !queue.empty() ? 1 : 0;
  queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(keep), queue.end());
  queuedBytes = keep ? queue.front().size() : 0;
}

void WebSocketCore::ClearCallbacks() {
  onOpen.reset();
  onReceive.reset();
  onClose.reset();
  onError.reset();
}

}  // namespace detail

const char* ToString(WebSocketState state) {
  switch (state) {
    case WebSocketState::None:
      return "None";
    case WebSocketState::Connecting:
      return "Connecting";
    case WebSocketState::Open:
      return "Open";
    case WebSocketState::Closing:
      return "Closing";
    case WebSocketState::Closed:
      return "Closed";
  }
  return "?";
}

WebSocket::WebSocket() : core_(std::make_shared<detail::WebSocketCore>(net::Io())) {}

WebSocket::~WebSocket() {
  core_->Detach();
}

void WebSocket::OnOpen(OpenHandler handler) {
  core_->onOpen = std::make_shared<const OpenHandler>(std::move(handler));
}
void WebSocket::OnReceive(ReceiveHandler handler) {
  core_->onReceive = std::make_shared<const ReceiveHandler>(std::move(handler));
}
void WebSocket::OnClose(CloseHandler handler) {
  core_->onClose = std::make_shared<const CloseHandler>(std::move(handler));
}
void WebSocket::OnError(ErrorHandler handler) {
  core_->onError = std::make_shared<const ErrorHandler>(std::move(handler));
}

void WebSocket::SetMaxMessageBytes(std::size_t bytes) {
  core_->maxMessageBytes = bytes == 0 ? kDefaultMaxMessageBytes : bytes;
}

bool WebSocket::Connect(std::string_view url) {
  detail::WebSocketCore& core = *core_;
  if (core.state != WebSocketState::None) {
    Log::Warning("WebSocket: Connect ignored, this socket was already used");
    return false;
  }
  core.state = WebSocketState::Connecting;
  net::NetworkLayer& n = net::Net();
  std::erase_if(n.live, [](const auto& w) { return w.expired(); });
  n.live.push_back(core_);
  net::EnsurePump();

  std::string error;
  try {
    core.timeoutSeconds =
        net::SecondsSetting("websocket.timeoutSeconds", net::kDefaultTimeoutSeconds);
    core.pingSeconds = net::SecondsSetting("websocket.pingSeconds", net::kDefaultPingSeconds);
    core.pingTimeoutSeconds =
        net::SecondsSetting("websocket.pingTimeoutSeconds", net::kDefaultPingTimeoutSeconds);
    const std::string noDelay = Settings::Get("websocket.tcpNoDelay");
    core.tcpNoDelay = noDelay != "0" && noDelay != "false";
    core.ArmDeadline();
    std::optional<net::WebSocketUrl> parsed = net::ParseWebSocketUrl(url, error);
    if (parsed && !parsed->secure && !net::PlainAllowed()) {
      error = "plain ws:// is not allowed; use wss://";
      parsed.reset();
    }
    std::shared_ptr<ssl::context> tls;
    if (parsed && parsed->secure) {
      tls = net::TlsContext(error);
      if (!tls) parsed.reset();
    }
    if (parsed) {
      core.transport = parsed->secure
                           ? detail::MakeTlsTransport(core, std::move(*parsed), std::move(tls))
                           : detail::MakePlainTransport(core, std::move(*parsed));
      core.transport->Start();
      return true;
    }
  } catch (const std::exception& e) {
    error = std::string("could not start connecting: ") + e.what();
  }
  // Reported like every other outcome: in a later network phase, never inside Connect.
  asio::post(net::Io(), [self = core_, error] { self->Fail(error); });
  return true;
}

bool WebSocket::Send(std::string text) {
  return core_->Send(std::move(text));
}

void WebSocket::Close(int code, std::string_view reason) {
  core_->Close(code, reason);
}

WebSocketState WebSocket::state() const {
  return core_->state;
}

std::size_t WebSocket::queuedMessages() const {
  return core_->QueuedMessages();
}

std::size_t WebSocket::pingsSent() const {
  return core_->pingsSent;
}

bool WebSocket::noDelay() const {
  return core_->state == WebSocketState::Open && core_->transport && core_->transport->NoDelay();
}

namespace net {

void ShutdownNetwork() {
  NetworkLayer& n = Net();
  if (n.shuttingDown) return;
  n.shuttingDown = true;
  std::vector<std::shared_ptr<detail::WebSocketCore>> cores;
  for (auto& w : n.live) {
    if (auto core = w.lock()) cores.push_back(std::move(core));
  }
  for (auto& core : cores) core->DropNow();
  cores.clear();
  // Run what the drop made ready (aborted operations, cancelled timers): those handlers see
  // their connection finished and only let go of it.
  try {
    if (n.io.stopped()) n.io.restart();
    for (int i = 0; i < kShutdownDrainLimit && n.io.poll_one() > 0; ++i) {
    }
  } catch (...) {
  }
  std::erase_if(n.live, [](const auto& w) { return w.expired(); });
  n.tlsContexts.clear();
  n.shuttingDown = false;
}

std::size_t ActiveConnections() {
  NetworkLayer& n = Net();
  std::erase_if(n.live, [](const auto& w) { return w.expired(); });
  return n.live.size();
}

}  // namespace net
}  // namespace engine
