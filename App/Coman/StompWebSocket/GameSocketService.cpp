/*
 * Keeps one registered service at a time and passes connects and sends on to the client that this
 * service adds to its own object.
 */
#include "Coman/StompWebSocket/GameSocketService.h"

#include <engine/Log.h>
#include <engine/Scene.h>

QV_REGISTER_COMPONENT(GameSocketService);

engine::Ref<GameSocketService> GameSocketService::Instance;

void GameSocketService::Awake() {
  if (Instance) {
    engine::Destroy(&gameObject());
    // Leaving here keeps stomp unset, which is how Connect and SendJson recognise a duplicate
    // copy.
    return;
  }
  Instance = ref<GameSocketService>();
  stomp = gameObject().AddComponent<StompWebSocketClient>()->ref<StompWebSocketClient>();
}

void GameSocketService::Connect(int sessionId) {
  if (!stomp) {
    engine::Log::Warning("GameSocketService: Connect on a copy that is not registered; ignored");
    return;
  }
  stomp->Connect(sessionId);
}

bool GameSocketService::SendJson(const std::string& destination, const std::string& json) {
  // An absent client gives false, the same result as a refused send.
  return stomp && stomp->SendJson(destination, json);
}
