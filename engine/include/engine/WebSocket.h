#pragma once
// Secure WebSocket client (wss). Everything runs on the main thread: the engine moves the
// sockets along once a frame in the network phase, and every callback runs there, never inside
// the call that caused it (Connect, Send and Close return at once).
//
//   auto socket = std::make_unique<WebSocket>();
//   socket->OnOpen([] { ... });
//   socket->OnReceive([](std::string_view bytes, bool endOfMessage) { ... });
//   socket->OnError([](std::string_view why) { Log::Error("Socket error: " + std::string(why)); });
//   socket->Connect("wss://host:8443/path");
//   ...
//   socket->Send(frameText);  // once open; queued, written one at a time in order
//
// A connection ends in exactly one of two ways: onClose (the close handshake, started by either
// side) or onError (the connection could not be made, or it broke: TLS or protocol failure,
// a reset, a message over the size limit, a time-out, a ping unanswered). The state is Closed
// from then on.
//
// An open connection that has heard nothing from the peer for "websocket.pingSeconds" (default
// 20) sends a ping, so brokers that close silent connections keep it; when neither an answer
// nor anything else arrives within "websocket.pingTimeoutSeconds" (default 45) of that ping,
// the connection has failed ("no answer to a ping ..."). Its TCP socket sends at once (Nagle's
// delay is off): a move is a small message that must not wait for the peer's acknowledgement.
// (The setting "websocket.tcpNoDelay" "0" turns the delay back on, to measure what it costs.)
//
// TLS peers are always verified: the system's CA store plus the CA bundle (PEM) named by the
// setting "http.caFile" (the local stand-in back end's own CA), and the certificate must name
// the URL's host. Plain ws:// (or http://) is refused unless the setting
// "websocket.allowPlain" is "true" or "1". The setting "websocket.timeoutSeconds" (default 15)
// limits the connect (name lookup, TCP, TLS and WebSocket handshakes) and the close handshake.
//
// Lifetime: a WebSocket may be destroyed at any moment, also from inside its own callbacks.
// Destroying it closes the connection (politely when it is open) and no callback of it runs
// afterwards; what is left of its network work ends on its own in later frames.
// Engine::Shutdown drops every connection (see net::ShutdownNetwork).
//
// The engine never logs message contents: the channel carries tokens and personal data.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class WebSocketState {
  None,        // not connected yet
  Connecting,  // Connect was called; handshakes under way
  Open,        // messages flow both ways
  Closing,     // Close was called; the close handshake is under way
  Closed,      // ended (closed, failed, or dropped); the object cannot be reused
};

const char* ToString(WebSocketState state);

namespace detail {
class WebSocketCore;
}

class WebSocket {
 public:
  // Every receive reads into a buffer of this size: a longer message arrives in several pieces.
  static constexpr std::size_t kReceiveBufferBytes = 8192;
  // A received message longer than this ends the connection with an error.
  static constexpr std::size_t kDefaultMaxMessageBytes = std::size_t{1} << 20;
  // Bytes handed to Send and not yet written; a Send beyond it is refused.
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{8} << 20;

  using OpenHandler = std::function<void()>;
  // One piece of a received message; `bytes` is valid during the call only. The piece that
  // completes a message has `endOfMessage` set (an empty message is one empty, ending piece).
  using ReceiveHandler = std::function<void(std::string_view bytes, bool endOfMessage)>;
  // The close handshake ended: the peer's close code and reason (1005 when its close frame had
  // no code; 1006 and "" when the connection ended without a close frame after Close).
  using CloseHandler = std::function<void(int code, std::string_view reason)>;
  // A readable reason, e.g. "TLS handshake failed: certificate verify failed (...)".
  using ErrorHandler = std::function<void(std::string_view message)>;

  WebSocket();
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Callbacks may be set or replaced at any time, also from inside a callback.
  void OnOpen(OpenHandler handler);
  void OnReceive(ReceiveHandler handler);
  void OnClose(CloseHandler handler);
  void OnError(ErrorHandler handler);

  // Lowers or raises the received message limit (0 restores the default); takes effect at
  // Connect.
  void SetMaxMessageBytes(std::size_t bytes);

  // Starts connecting to "wss://host[:port][/path][?query]". Returns false (and does nothing)
  // when this object was already connected once. Every other problem, a malformed URL
  // included, is reported through onError in a later network phase.
  bool Connect(std::string_view url);

  // Queues `text` as one text message with the end-of-message mark. Messages are written one
  // at a time in the order handed over. Returns false, and drops the text, when the socket is
  // not Open, when the text is not valid UTF-8, or when too much is waiting already.
  bool Send(std::string text);

  // Starts the close handshake once the messages already handed to Send are written; onClose
  // follows. While still connecting, the attempt is dropped at once (state Closed) and no
  // callback runs; before Connect the socket just becomes Closed. Does nothing once closing or
  // closed. An invalid code is sent as 1000; the
  // reason is cut to the 123 bytes a close frame can carry.
  void Close(int code = 1000, std::string_view reason = {});

  WebSocketState state() const;
  // Messages handed to Send that are not yet fully written.
  std::size_t queuedMessages() const;
  // Pings sent on this connection so far.
  std::size_t pingsSent() const;
  // Whether the connection's TCP socket sends without Nagle's delay (false until it is open).
  bool noDelay() const;

 private:
  std::shared_ptr<detail::WebSocketCore> core_;
};

namespace net {

// At most this many network completions run per frame, so a flood of small messages cannot
// stall a frame.
inline constexpr int kMaxCompletionsPerFrame = 64;

// Drops every WebSocket connection at once: no callback of any existing WebSocket runs again
// and their state reads Closed. The completions that the drop makes ready are run here, so
// nothing of the old connections touches the next test or session. Engine::Shutdown gets this
// done (the network pump it drops calls it); calling it twice is harmless.
void ShutdownNetwork();

// WebSocket connections whose state or network work is still alive (the object itself, or
// operations that have not yet ended after it was destroyed).
std::size_t ActiveConnections();

}  // namespace net
}  // namespace engine
