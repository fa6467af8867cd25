#pragma once
// One STOMP session with the broker over one secure WebSocket: the socket, its receive loop and
// the connection state of a game channel.
//
// A channel outlives the screen that opened it: the waiting room's channel keeps receiving and
// raising GameEvents::OnGameUpdate after the game screen has replaced it, so the game screen
// sees each broker message twice. That is why the socket is not owned by the screen's
// component but by the process-wide list StompChannels, which the component only refers to.
//
// Connection states: created -> connecting (Connect) -> open (socket open, CONNECT sent) ->
// connected (CONNECTED received; Send works) -> subscribed (SUBSCRIBE handed to the socket).
// The channel goes down at once when its socket ends (closed, failed, a ping unanswered) or
// the broker sends an ERROR frame: "Socket error: <why>" is logged, isConnected clears and
// sends are refused. While a screen still uses it (AddUser), a channel that is down connects
// again after a pause that grows with each failed attempt (1, 2, 4 ... 30 s), with the same
// CONNECT and SUBSCRIBE; the broker sends the current state on subscribe, which brings the
// screen up to date. A channel that is down with no user has ended: the list lets go of it.
//
// Received bytes are split into STOMP frames whatever the WebSocket messages (FrameSplitter);
// one message over the size limit is dropped alone and the channel stays up.
//
// The channel logs its states and errors, never the token, a frame or a payload.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Coman/StompWebSocket/StompFrames.h"

namespace engine {
class WebSocket;
}

class StompChannel : public std::enable_shared_from_this<StompChannel> {
 public:
  // The path of the broker's WebSocket on the back-end host.
  static constexpr std::string_view kPath = "/quorvantis/ws-connect/websocket";
  // The deployment setting that names the back-end host, and its default.
  static constexpr std::string_view kHostSetting = "backend.host";
  static constexpr std::string_view kDefaultHost = "127.0.0.1:8443";

  explicit StompChannel(int sessionId);
  ~StompChannel();
  StompChannel(const StompChannel&) = delete;
  StompChannel& operator=(const StompChannel&) = delete;

  // The back-end host from the setting, and "wss://<host>/quorvantis/ws-connect/websocket".
  static std::string BackendHost();
  static std::string Endpoint();

  // Starts connecting and returns at once; the CONNECT frame follows when the socket opens.
  // A failure is logged as "Socket error: <why>" and takes the reconnect path. A second call
  // on the same channel is ignored.
  void Connect();

  // Builds a SEND frame with the JSON text and hands it to the socket. False (and nothing
  // sent) while the channel is not connected or when the socket refuses the frame.
  bool SendJson(const std::string& destination, const std::string& json);

  // A screen's component uses this channel: while one does, a lost channel reconnects.
  void AddUser();
  void RemoveUser();

  // Ends the socket at once, without any callback, and connects no more (engine shutdown and
  // tests).
  void Drop();

  // Starts a reconnect whose pause is over; the list's frame pump calls it. `now` is real time
  // in seconds.
  void Tick(double now);

  int sessionId() const { return sessionId_; }
  bool isConnected() const { return isConnected_; }
  bool isSubscribed() const { return isSubscribed_; }
  bool connectCalled() const { return connectCalled_; }
  // The channel was lost (or never got through) and is not connected again yet.
  bool isDown() const { return down_; }
  // Reconnect attempts made since the channel was last connected.
  int reconnectAttempts() const { return attempts_; }
  // The socket is open: messages may still arrive.
  bool isOpen() const;
  // Nothing more will come: the socket has ended (or was never made) and no reconnect is due.
  bool hasEnded() const;

 private:
  void OpenSocket();
  void SendConnectFrame();
  void Subscribe();
  bool SendFrame(std::string frame);
  // One received piece: the body of the receive loop.
  void ReceivePiece(std::string_view bytes, bool endOfMessage);
  void HandleFrame(const StompFrames::Frame& frame);
  // The channel is lost: logs why, refuses sends, and schedules a reconnect while used.
  void GoDown(const std::string& why);

  std::unique_ptr<engine::WebSocket> webSocket_;
  StompFrames::MessageAssembler assembler_;
  StompFrames::FrameSplitter splitter_;
  int sessionId_ = 0;
  int users_ = 0;
  int attempts_ = 0;
  double nextAttemptAt_ = 0;  // real time of the next reconnect, while down and used
  bool connectCalled_ = false;
  bool dropped_ = false;
  bool down_ = false;
  bool isConnected_ = false;
  bool isSubscribed_ = false;
};

// Every channel whose socket may still be open. Main thread only.
class StompChannels {
 public:
  StompChannels() = delete;

  // Makes a channel for `sessionId`, keeps it in the list and returns it (not yet connected).
  // Channels whose socket has ended are let go of here.
  static std::shared_ptr<StompChannel> Open(int sessionId);

  // Drops every channel's socket at once and empties the list. Engine::Shutdown gets this done
  // too: the list registers a frame pump whose removal at shutdown calls it.
  static void CloseAll();

  // The channels in the list, oldest first.
  static std::vector<std::shared_ptr<StompChannel>> All();
  static std::size_t Count();
};
