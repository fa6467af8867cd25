#pragma once
// The STOMP client of one screen's game channel: a component beside GameSocketService, which
// adds it when it wakes. The socket and its receive loop live in a StompChannel held by the
// process-wide StompChannels list, not by this component: destroying the component (or its
// screen) leaves the channel open and still raising GameEvents::OnGameUpdate. While the
// component lives it counts as the channel's user, so a lost channel reconnects for it.
#include <engine/GameObject.h>
#include <engine/Json.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "Coman/StompWebSocket/StompChannel.h"

class StompWebSocketClient : public engine::Component {
 public:
  // Stores the session, opens a channel and starts connecting; returns at once. CONNECT goes
  // out when the socket opens, SUBSCRIBE on the broker's CONNECTED. A failure is logged as
  // "Socket error: <why>" and the channel connects again after a pause. Called once per
  // channel: a second call is logged and ignored.
  void Connect(int sessionId);
  void OnDestroy() override;

  // Writes `payload` as compact JSON and sends it to `destination` in a SEND frame; does
  // nothing while the channel is not connected (the payload is dropped). True when the frame
  // was handed to the open socket.
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) bool Send(
      const std::string& destination, const T& payload) {
    return SendJson(destination, engine::ToJson(payload));
  }
  // The same with the payload's JSON text already written.
  bool SendJson(const std::string& destination, const std::string& json);

  // The session given to Connect (0 before).
  int sessionId() const { return sessionId_; }
  // Set when the broker's CONNECTED arrives; cleared while the channel is down.
  bool isConnected() const { return channel_ && channel_->isConnected(); }
  // Set when the SUBSCRIBE frame has been handed to the socket; cleared while it is down.
  bool isSubscribed() const { return channel_ && channel_->isSubscribed(); }
  // The channel was lost and is not back yet (a reconnect is due or under way).
  bool isDown() const { return channel_ && channel_->isDown(); }

  // The body of a MESSAGE frame: the text after the first LF LF without trailing NULs.
  static std::string ExtractJson(const std::string& message) {
    return StompFrames::ExtractJson(message);
  }

  // The channel made by Connect (null before); it may outlive this component.
  const std::shared_ptr<StompChannel>& channel() const { return channel_; }

 private:
  std::shared_ptr<StompChannel> channel_;
  int sessionId_ = 0;
};
