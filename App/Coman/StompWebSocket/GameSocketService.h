#pragma once
// The game channel's entry point for a screen: a component placed in every screen that talks
// to the broker (the waiting room and the game screens). When it wakes it registers itself in
// Instance and adds its own StompWebSocketClient as `stomp`; a copy that wakes while another
// is still alive destroys its own object. It does not survive a screen load: the next screen's
// copy registers itself once the old one is gone. The channel it opens outlives it (see
// StompWebSocketClient).
#include <engine/GameObject.h>
#include <engine/Ref.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "Coman/StompWebSocket/StompWebSocketClient.h"

class GameSocketService : public engine::Component {
 public:
  // The registered service of the current screen; reads as absent once its object is gone.
  static engine::Ref<GameSocketService> Instance;

  // The client this service added to its own object when it woke; absent in a copy that
  // destroyed itself, and once the object is gone.
  engine::Ref<StompWebSocketClient> stomp;

  void Awake() override;

  // Forwards to stomp->Connect.
  void Connect(int sessionId);
  // Forwards to stomp->Send: the payload record is written as compact JSON. True when it was
  // handed to the open channel.
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) bool Send(
      const std::string& destination, const T& payload) {
    return stomp && stomp->Send(destination, payload);
  }
  // Forwards to stomp->SendJson.
  bool SendJson(const std::string& destination, const std::string& json);
};
