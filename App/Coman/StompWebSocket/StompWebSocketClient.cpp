#include "Coman/StompWebSocket/StompWebSocketClient.h"

#include <engine/Log.h>

void StompWebSocketClient::Connect(int sessionId) {
  if (channel_) {
    engine::Log::Warning("StompWebSocketClient: Connect called again; ignored");
    return;
  }
  sessionId_ = sessionId;
  channel_ = StompChannels::Open(sessionId);
  channel_->AddUser();
  channel_->Connect();
}

void StompWebSocketClient::OnDestroy() {
  // The channel stays in the list (the waiting room's keeps receiving); it just stops coming
  // back for this screen once lost.
  if (channel_) channel_->RemoveUser();
}

bool StompWebSocketClient::SendJson(const std::string& destination, const std::string& json) {
  return channel_ && channel_->SendJson(destination, json);
}
