#pragma once
// The STOMP client of one screen's game channel: a component beside GameSocketService, which
// adds it when it wakes. The socket and its receive loop live in a StompChannel held by the
// process-wide StompChannels list, not by this component: destroying the component (or its
// screen) leaves the channel open and still raising GameEvents::OnGameUpdate.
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
  // out when the socket opens, SUBSCRIBE on the broker's first CONNECTED. A connect failure is
  // logged as "Socket error: <why>" and nothing else happens. Called once per channel: a
  // second call is logged and ignored.
  void Connect(int sessionId);

  // Writes `payload` as compact JSON and sends it to `destination` in a SEND frame; does
  // nothing while the channel is not connected (the payload is dropped silently).
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) void Send(
      const std::string& destination, const T& payload) {
    if (!isConnected()) return;
    SendJson(destination, engine::ToJson(payload));
  }
  // The same with the payload's JSON text already written.
  void SendJson(const std::string& destination, const std::string& json);

  // The session given to Connect (0 before).
  int sessionId() const { return sessionId_; }
  // Set when the broker's CONNECTED arrives; never cleared.
  bool isConnected() const { return channel_ && channel_->isConnected(); }
  // Set when the SUBSCRIBE frame has been handed to the socket; never cleared.
  bool isSubscribed() const { return channel_ && channel_->isSubscribed(); }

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
