#include "Coman/StompWebSocket/StompChannel.h"

#include <engine/Engine.h>
#include <engine/Log.h>
#include <engine/Settings.h>
#include <engine/Time.h>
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
  if (dropped_) return true;
  bool socketGone = !webSocket_ || webSocket_->state() == engine::WebSocketState::Closed;
  // A lost channel that a screen still uses is only waiting for its next attempt.
  return socketGone && users_ <= 0;
}

void StompChannel::AddUser() {
  ++users_;
}

void StompChannel::RemoveUser() {
  if (users_ > 0) --users_;
}

void StompChannel::Connect() {
  if (connectCalled_) {
    engine::Log::Warning(Label(sessionId_) + ": Connect called again; ignored");
    return;
  }
  connectCalled_ = true;
  // The host goes into the CONNECT frame unescaped, as STOMP wants it there.
  if (!StompFrames::IsSafeConnectHeaderValue(BackendHost())) {
    engine::Log::Error("Socket error: the setting backend.host holds a control character");
    dropped_ = true;  // no attempt could ever go through
    return;
  }
  OpenSocket();
}

void StompChannel::OpenSocket() {
  splitter_.Reset();
  assembler_ = StompFrames::MessageAssembler();
  webSocket_ = std::make_unique<engine::WebSocket>();
  // Above the assembler's limit, so one oversize message is dropped by the channel alone
  // instead of the socket ending the whole channel first.
  webSocket_->SetMaxMessageBytes(4 * StompFrames::MessageAssembler::kMaxMessageBytes);
  webSocket_->OnOpen([this] {
    engine::Log::Info(Label(sessionId_) + ": socket open");
    SendConnectFrame();
  });
  webSocket_->OnReceive(
      [this](std::string_view bytes, bool endOfMessage) { ReceivePiece(bytes, endOfMessage); });
  webSocket_->OnClose([this](int code, std::string_view) {
    GoDown("closed by the broker (code " + std::to_string(code) + ")");
  });
  webSocket_->OnError([this](std::string_view why) { GoDown(std::string(why)); });
  engine::Log::Info(Label(sessionId_) + ": connecting to " + Endpoint());
  webSocket_->Connect(Endpoint());
}

void StompChannel::GoDown(const std::string& why) {
  engine::Log::Error("Socket error: " + why);
  isConnected_ = false;
  isSubscribed_ = false;
  down_ = true;
  splitter_.Reset();
  assembler_ = StompFrames::MessageAssembler();
  // Safe inside the socket's own callbacks; an open one (after an ERROR frame) is closed
  // politely, and none of its callbacks runs again.
  webSocket_.reset();
  if (users_ <= 0 || dropped_) {
    engine::Log::Info(Label(sessionId_) + ": no screen uses it any more; not reconnecting");
    return;
  }
  double pause = StompFrames::ReconnectPauseSeconds(attempts_);
  nextAttemptAt_ = engine::Time::realtimeSinceStartupAsDouble() + pause;
  engine::Log::Info(Label(sessionId_) + ": reconnecting in " +
                    std::to_string(static_cast<int>(pause)) + " s");
}

void StompChannel::Tick(double now) {
  if (!down_ || dropped_ || users_ <= 0 || webSocket_ || now < nextAttemptAt_) return;
  ++attempts_;
  engine::Log::Info(Label(sessionId_) + ": reconnect attempt " + std::to_string(attempts_));
  OpenSocket();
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

bool StompChannel::SendJson(const std::string& destination, const std::string& json) {
  if (!isConnected_) {
    if (down_) engine::Log::Warning(Label(sessionId_) + ": not sent, the channel is down");
    return false;
  }
  std::optional<std::string> frame = StompFrames::SendFrame(destination, json);
  if (!frame) {
    engine::Log::Warning(Label(sessionId_) + ": a payload holding a NUL byte was not sent");
    return false;
  }
  return SendFrame(std::move(*frame));
}

bool StompChannel::SendFrame(std::string frame) {
  // Queued behind the frames handed over before it; a refusal (socket gone, too much waiting)
  // is not retried.
  if (!webSocket_ || !webSocket_->Send(std::move(frame))) {
    engine::Log::Info(Label(sessionId_) + ": a frame was dropped, the socket is not open");
    return false;
  }
  return true;
}

void StompChannel::ReceivePiece(std::string_view bytes, bool endOfMessage) {
  // A handler may let go of this channel (StompChannels::CloseAll) while it runs.
  std::shared_ptr<StompChannel> keep = weak_from_this().lock();
  std::optional<std::string> message = assembler_.Piece(bytes, endOfMessage);
  if (!message) {
    if (assembler_.overflowed()) {
      // A frame it carried a part of cannot be completed: the next message starts afresh.
      engine::Log::Warning(Label(sessionId_) + ": an oversize broker message was dropped");
      splitter_.Reset();
    }
    return;
  }
  std::vector<StompFrames::Frame> frames;
  if (std::size_t dropped = splitter_.Feed(*message, frames); dropped > 0) {
    engine::Log::Warning(Label(sessionId_) + ": " + std::to_string(dropped) +
                         " malformed or oversize broker frame(s) dropped");
  }
  for (const StompFrames::Frame& frame : frames) {
    HandleFrame(frame);
    // An ERROR frame or a handler may have ended this socket: the rest came on it.
    if (!webSocket_) break;
  }
}

void StompChannel::HandleFrame(const StompFrames::Frame& frame) {
  if (frame.command == "CONNECTED") {
    if (!isConnected_) {
      engine::Log::Info(Label(sessionId_) + (down_ ? ": connected again" : ": connected"));
    }
    isConnected_ = true;
    down_ = false;
    attempts_ = 0;
    Subscribe();
    return;
  }
  if (frame.command == "MESSAGE") {
    // Checked on the whole frame, so a character split across messages is intact.
    if (!StompFrames::IsValidUtf8(frame.body)) {
      engine::Log::Warning(Label(sessionId_) + ": a broker message that is not UTF-8 was dropped");
      return;
    }
    // Handlers run over a copy of the list; one that throws is logged and the rest still run.
    if (!GameEvents::OnGameUpdate.empty()) GameEvents::OnGameUpdate.Invoke(frame.body);
    return;
  }
  if (frame.command == "ERROR") {
    // The broker's reason is its own short text; only printable characters reach the log.
    std::string reason = frame.Header("message").value_or("");
    if (reason.size() > 200) reason.resize(200);
    for (char& c : reason) {
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    GoDown("the broker sent an ERROR frame: " + (reason.empty() ? "no reason given" : reason));
    return;
  }
  // RECEIPT and anything else: ignored.
}

void StompChannel::Drop() {
  dropped_ = true;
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

// Once a frame: reconnects whose pause is over, then letting go of ended channels.
void Pump() {
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // Over a copy: a reconnect must not run while the vector is being walked.
  std::vector<std::shared_ptr<StompChannel>> channels = List().channels;
  for (auto& channel : channels) channel->Tick(now);
  PruneEnded();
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
  engine::Engine::AddPump([guard] { Pump(); });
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
