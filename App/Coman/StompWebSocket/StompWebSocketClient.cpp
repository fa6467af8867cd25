#include "Coman/StompWebSocket/StompWebSocketClient.h"

#include <engine/Log.h>

void StompWebSocketClient::Connect(int sessionId) {
  if (channel_) {
    engine::Log::Warning("StompWebSocketClient: Connect called again; ignored");
    return;
  }
  sessionId_ = sessionId;
  channel_ = StompChannels::Open(sessionId);
  channel_->Connect();
}

void StompWebSocketClient::SendJson(const std::string& destination, const std::string& json) {
  if (channel_) channel_->SendJson(destination, json);
}
