#pragma once
// Internals of the WebSocket client shared by its translation units. The Beast stream types
// live in websocket_stream.h, compiled once for TLS (websocket_tls.cpp) and once for plain TCP
// (websocket_plain.cpp): each instantiation is expensive, and apart they build in parallel.
//
// Lifetime: WebSocket owns a shared WebSocketCore. Every pending operation's handler holds the
// core too, so the core (stream, buffers, queued text) lives until the last operation has ended,
// however early the WebSocket object goes. A destroyed WebSocket only marks its core detached:
// from then on no callback runs, and the connection winds down.
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Log.h"
#include "engine/WebSocket.h"
#include "net/websocket_url.h"

namespace engine {
namespace detail {
class WebSocketCore;
}

namespace net {

inline constexpr double kDefaultTimeoutSeconds = 15;
// An open connection that has heard nothing for this long sends a ping; one whose ping has had
// no answer (nor anything else) for the second span counts as broken.
inline constexpr double kDefaultPingSeconds = 20;
inline constexpr double kDefaultPingTimeoutSeconds = 45;

// The engine's one io_context: every WebSocket completion runs on it, in the frame pump.
boost::asio::io_context& Io();

inline std::chrono::steady_clock::duration ToDuration(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}

}  // namespace net

namespace detail {

// The network side of one connection: the Beast stream and its operations. Owned by the core;
// every handler keeps the core (and so this object) alive.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual void Start() = 0;
  virtual void StartReading() = 0;
  // One write at a time; `text` stays untouched until the write's completion.
  virtual void Write(const std::string& text) = 0;
  // A ping frame; counts as the one write outstanding until PingWritten.
  virtual void Ping() = 0;
  // Whether the TCP socket has Nagle's delay off (diagnostics and tests).
  virtual bool NoDelay() const = 0;
  virtual void StartClose(int code, const std::string& reason) = 0;
  // Cancels every pending operation now; their handlers then see the core finished.
  virtual void Abort() = 0;
};

std::unique_ptr<Transport> MakeTlsTransport(WebSocketCore& core, net::WebSocketUrl url,
                                            std::shared_ptr<boost::asio::ssl::context> tls);
std::unique_ptr<Transport> MakePlainTransport(WebSocketCore& core, net::WebSocketUrl url);

class WebSocketCore : public std::enable_shared_from_this<WebSocketCore> {
 public:
  explicit WebSocketCore(boost::asio::io_context& io) : deadline(io), pingTimer(io) {}
  WebSocketCore(const WebSocketCore&) = delete;
  WebSocketCore& operator=(const WebSocketCore&) = delete;

  // Runs a callback unless the WebSocket is gone; a throwing callback is logged.
  template <class Fn, class... Args>
  void Call(const std::shared_ptr<const Fn>& handler, Args&&... args) {
    if (detached || !handler || !*handler) return;
    // The callback may replace itself or destroy the WebSocket: keep this copy alive meanwhile.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    std::shared_ptr<const Fn> keep = handler;
    try {
      (*keep)(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
      Log::Error(std::string("WebSocket callback failed: ") + e.what());
    } catch (...) {
      Log::Error("WebSocket callback failed");
    }
  }

  // Transport events.
  void Opened();
  // A received piece in `buffer`; a message growing past the limit fails the connection.
  void Piece(std::size_t bytes, bool endOfMessage);
  void WriteDone();
  void PingWritten();
  // Something arrived from the peer (a message piece or a control frame).
  void Heard();
  void Fail(const std::string& why);
  void FinishClosed(int code, const std::string& reason);

  // WebSocket operations.
  bool Send(std::string text);
  void Close(int code, std::string_view reason);
  void ArmDeadline();
  // The WebSocket object is gone: no callback runs again, and the connection winds down (an
  // open one with a close frame, so the peer learns it at once).
  void Detach() noexcept;
  // Shutdown: the connection ends here and now, with no callback.
  void DropNow() noexcept;
  std::size_t QueuedMessages() const { return finished ? 0 : queue.size(); }

  WebSocketState state = WebSocketState::None;
  bool detached = false;  // the WebSocket object is gone: no callback runs
  bool finished = false;  // the outcome is settled: later completions only release the core
  std::size_t maxMessageBytes = WebSocket::kDefaultMaxMessageBytes;
  double timeoutSeconds = net::kDefaultTimeoutSeconds;
  double pingSeconds = net::kDefaultPingSeconds;
  double pingTimeoutSeconds = net::kDefaultPingTimeoutSeconds;
  bool tcpNoDelay = true;  // false only to measure what Nagle's delay costs

  std::shared_ptr<const WebSocket::OpenHandler> onOpen;
  std::shared_ptr<const WebSocket::ReceiveHandler> onReceive;
  std::shared_ptr<const WebSocket::CloseHandler> onClose;
  std::shared_ptr<const WebSocket::ErrorHandler> onError;

  // Texts handed to Send; while `writing`, the front one is being written and must stay put
  // until its write completes, even after the connection ended.
  std::deque<std::string> queue;
  std::size_t queuedBytes = 0;
  bool writing = false;
  bool closeWanted = false;
  bool closeSent = false;
  int closeCode = 1000;
  std::string closeReason;

  std::array<char, WebSocket::kReceiveBufferBytes> buffer{};
  std::size_t messageBytes = 0;  // of the message being received so far
  // Limits the connect and the close handshake; a generation number tells a stale expiry from
  // the current one.
  boost::asio::steady_timer deadline;
  std::uint64_t deadlineGeneration = 0;
  // Keeps an idle open connection checked: a ping after `pingSeconds` of silence, a failure
  // after `pingTimeoutSeconds` without an answer.
  boost::asio::steady_timer pingTimer;
  std::chrono::steady_clock::time_point lastHeard{};
  std::chrono::steady_clock::time_point pingSentAt{};
  bool pingOutstanding = false;
  bool pingWanted = false;  // due while a write was under way: goes out after it
  std::size_t pingsSent = 0;
  std::unique_ptr<Transport> transport;

 private:
  void OnDeadline();
  void ArmPingTimer();
  void OnPingTimer();
  void PumpWrites();
  void End();
  void DropQueued();
  void ClearCallbacks();
};

}  // namespace detail
}  // namespace engine
