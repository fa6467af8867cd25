#pragma once
// One STOMP session with the broker over one secure WebSocket: the socket, its receive loop and
// the connection state of a game channel.
//
// A channel outlives the screen that opened it: the waiting room's channel keeps receiving and
// raising GameEvents::OnGameUpdate after the game screen has replaced it, so the game screen
// sees each broker message twice. That is why the socket is not owned by the screen's
// component but by the process-wide list StompChannels, which the component only refers to.
// Nothing closes a channel but the broker or a failure; nothing reconnects one. The list drops
// channels whose socket has ended, and everything at engine shutdown.
//
// Connection states: created -> connecting (Connect) -> open (socket open, CONNECT sent) ->
// connected (CONNECTED received; Send works) -> subscribed (SUBSCRIBE handed to the socket).
// A failed connect stays short of open for good; a socket the broker closes leaves
// isConnected set, so later sends go nowhere.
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
  // A failure is logged as "Socket error: <why>" and nothing else happens. A second call on
  // the same channel is ignored.
  void Connect();

  // Builds a SEND frame with the JSON text and hands it to the socket; dropped silently before
  // the broker's CONNECTED, and not reported when the socket refuses it.
  void SendJson(const std::string& destination, const std::string& json);

  // Ends the socket at once, without any callback (engine shutdown and tests).
  void Drop();

  int sessionId() const { return sessionId_; }
  bool isConnected() const { return isConnected_; }
  bool isSubscribed() const { return isSubscribed_; }
  bool connectCalled() const { return connectCalled_; }
  // The socket is open: messages may still arrive.
  bool isOpen() const;
  // The socket has ended (closed, failed or dropped) or was never made.
  bool hasEnded() const;

 private:
  void SendConnectFrame();
  void Subscribe();
  void SendFrame(std::string frame);
  // One received piece: the body of the receive loop.
  void ReceivePiece(std::string_view bytes, bool endOfMessage);
  void HandleMessage(const std::string& message);
  void Ended(std::string_view how);

  std::unique_ptr<engine::WebSocket> webSocket_;
  StompFrames::MessageAssembler assembler_;
  int sessionId_ = 0;
  bool connectCalled_ = false;
  bool opened_ = false;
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
