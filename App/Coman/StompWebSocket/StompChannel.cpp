#include "Coman/StompWebSocket/StompChannel.h"

#include <engine/Engine.h>
#include <engine/Log.h>
#include <engine/Settings.h>
#include <engine/WebSocket.h>

#include <algorithm>
#include <utility>

#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/UserDataManager/UserDataManager.h"

namespace {

std::string Label(int sessionId) {
  return "Game channel (session " + std::to_string(sessionId) + ")";
}

}  // namespace

StompChannel::StompChannel(int sessionId) : sessionId_(sessionId) {}

StompChannel::~StompChannel() {
  // No callback of the socket runs once it is gone, so `this` is never reached afterwards.
  webSocket_.reset();
}

std::string StompChannel::BackendHost() {
  return engine::Settings::Get(kHostSetting, kDefaultHost);
}

std::string StompChannel::Endpoint() {
  return "wss://" + BackendHost() + std::string(kPath);
}

bool StompChannel::isOpen() const {
  return webSocket_ && webSocket_->state() == engine::WebSocketState::Open;
}

bool StompChannel::hasEnded() const {
  return !webSocket_ || webSocket_->state() == engine::WebSocketState::Closed;
}

void StompChannel::Connect() {
  if (connectCalled_) {
    engine::Log::Warning(Label(sessionId_) + ": Connect called again; ignored");
    return;
  }
  connectCalled_ = true;
  std::string host = BackendHost();
  // The host goes into the CONNECT frame unescaped, as STOMP wants it there.
  if (!StompFrames::IsSafeConnectHeaderValue(host)) {
    engine::Log::Error("Socket error: the setting backend.host holds a control character");
    return;
  }
  webSocket_ = std::make_unique<engine::WebSocket>();
  webSocket_->SetMaxMessageBytes(StompFrames::MessageAssembler::kMaxMessageBytes);
  webSocket_->OnOpen([this] {
    opened_ = true;
    engine::Log::Info(Label(sessionId_) + ": socket open");
    SendConnectFrame();
  });
  webSocket_->OnReceive(
      [this](std::string_view bytes, bool endOfMessage) { ReceivePiece(bytes, endOfMessage); });
  webSocket_->OnClose([this](int code, std::string_view) {
    Ended("closed by the broker (code " + std::to_string(code) + ")");
  });
  webSocket_->OnError([this](std::string_view why) {
    if (!opened_) {
      engine::Log::Error("Socket error: " + std::string(why));
      return;
    }
    Ended("ended: " + std::string(why));
  });
  engine::Log::Info(Label(sessionId_) + ": connecting to " + Endpoint());
  webSocket_->Connect(Endpoint());
}

void StompChannel::SendConnectFrame() {
  std::string token = UserDataManager::GetToken();
  if (!StompFrames::IsSafeConnectHeaderValue(token)) {
    // It would end the header early; the broker refuses a CONNECT without it.
    engine::Log::Warning(Label(sessionId_) +
                         ": the stored token holds a control character; CONNECT goes without it");
    token.clear();
  } else if (token.empty()) {
    engine::Log::Warning(Label(sessionId_) + ": no sign-in token; CONNECT goes without one");
  }
  SendFrame(StompFrames::ConnectFrame(BackendHost(), token));
}

void StompChannel::Subscribe() {
  if (!isConnected_ || isSubscribed_) return;
  SendFrame(StompFrames::SubscribeFrame(sessionId_));
  isSubscribed_ = true;
  engine::Log::Info(Label(sessionId_) + ": subscribed to " + StompFrames::TopicFor(sessionId_));
}

void StompChannel::SendJson(const std::string& destination, const std::string& json) {
  if (!isConnected_) return;
  std::optional<std::string> frame = StompFrames::SendFrame(destination, json);
  if (!frame) {
    engine::Log::Warning(Label(sessionId_) + ": a payload holding a NUL byte was not sent");
    return;
  }
  SendFrame(std::move(*frame));
}

void StompChannel::SendFrame(std::string frame) {
  // Queued behind the frames handed over before it; a refusal (socket gone, too much waiting)
  // is not reported to the caller and not retried.
  if (!webSocket_ || !webSocket_->Send(std::move(frame))) {
    engine::Log::Info(Label(sessionId_) + ": a frame was dropped, the socket is not open");
  }
}

void StompChannel::ReceivePiece(std::string_view bytes, bool endOfMessage) {
  // A handler may let go of this channel (StompChannels::CloseAll) while it runs.
  std::shared_ptr<StompChannel> keep = weak_from_this().lock();
  std::optional<std::string> message = assembler_.Piece(bytes, endOfMessage);
  if (!message) {
    if (assembler_.overflowed()) {
      engine::Log::Warning(Label(sessionId_) + ": an oversize broker message was dropped");
    }
    return;
  }
  // Decoded only now that the message is whole, so a character split across pieces is intact.
  if (!StompFrames::IsValidUtf8(*message)) {
    engine::Log::Warning(Label(sessionId_) + ": a broker message that is not UTF-8 was dropped");
    return;
  }
  HandleMessage(*message);
}

void StompChannel::HandleMessage(const std::string& message) {
  switch (StompFrames::Classify(message)) {
    case StompFrames::Command::Connected:
      if (!isConnected_) engine::Log::Info(Label(sessionId_) + ": connected");
      isConnected_ = true;
      Subscribe();
      return;
    case StompFrames::Command::Message: {
      std::string body = StompFrames::ExtractJson(message);
      // Handlers run over a copy of the list; one that throws is logged and the rest still run.
      if (!GameEvents::OnGameUpdate.empty()) GameEvents::OnGameUpdate.Invoke(body);
      return;
    }
    case StompFrames::Command::Other:
      // Ignored; a refusal is worth a line (its text stays out: it may quote the frame).
      if (message.starts_with("ERROR")) {
        engine::Log::Info(Label(sessionId_) + ": the broker sent an ERROR frame");
      }
      return;
  }
}

void StompChannel::Ended(std::string_view how) {
  engine::Log::Info(Label(sessionId_) + ": " + std::string(how));
}

void StompChannel::Drop() {
  webSocket_.reset();
}

// ---- The list of open channels ----------------------------------------------------------------

namespace {

struct ChannelList {
  std::vector<std::shared_ptr<StompChannel>> channels;
  bool shutdownHookRegistered = false;
};

// Never destroyed: the engine's pumps, which reach it at shutdown, may outlive any static.
ChannelList& List() {
  static ChannelList* list = new ChannelList;
  return *list;
}

void PruneEnded() {
  // Moved out first: a channel's destruction must not run while the vector is being changed.
  std::vector<std::shared_ptr<StompChannel>> ended;
  auto& channels = List().channels;
  for (auto it = channels.begin(); it != channels.end();) {
    if ((*it)->connectCalled() && (*it)->hasEnded()) {
      ended.push_back(std::move(*it));
      it = channels.erase(it);
    } else {
      ++it;
    }
  }
}

// Engine::Shutdown drops every pump; the pump's closure owns this guard, so dropping it is the
// signal to drop the channels too: no frame would move their sockets along any more.
struct ShutdownGuard {
  ShutdownGuard() = default;
  ShutdownGuard(const ShutdownGuard&) = delete;
  ShutdownGuard& operator=(const ShutdownGuard&) = delete;
  ~ShutdownGuard() {
    List().shutdownHookRegistered = false;
    StompChannels::CloseAll();
    // The sockets just dropped may still have close work queued; end it now, whichever of the
    // engine's pumps goes first.
    engine::net::ShutdownNetwork();
  }
};

void EnsureShutdownHook() {
  ChannelList& list = List();
  if (list.shutdownHookRegistered) return;
  list.shutdownHookRegistered = true;
  auto guard = std::make_shared<ShutdownGuard>();
  engine::Engine::AddPump([guard] { PruneEnded(); });
}

}  // namespace

std::shared_ptr<StompChannel> StompChannels::Open(int sessionId) {
  PruneEnded();
  EnsureShutdownHook();
  auto channel = std::make_shared<StompChannel>(sessionId);
  List().channels.push_back(channel);
  return channel;
}

void StompChannels::CloseAll() {
  std::vector<std::shared_ptr<StompChannel>> channels;
  channels.swap(List().channels);
  // A component may still hold a channel: its socket goes now, the object when it lets go.
  for (auto& channel : channels) channel->Drop();
}

std::vector<std::shared_ptr<StompChannel>> StompChannels::All() {
  return List().channels;
}

std::size_t StompChannels::Count() {
  return List().channels.size();
}
