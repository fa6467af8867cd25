// The broker's WebSocket transport: Beast's websocket::stream over the server's TLS stream.
// It owns no STOMP logic; it moves bytes between the socket and the Broker, writes one frame at
// a time from a queue, and ends connections that stall. The second and last Beast file of the
// back end, kept apart from Server.cpp because each costs minutes to compile.
#include "WsSession.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "backend/Broker.h"
#include "backend/Log.h"

namespace backend {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;

// A client that has not sent CONNECT by then is not a STOMP client.
constexpr auto kConnectDeadline = std::chrono::seconds(30);
// With no traffic for half of this the server pings; no answer by the end closes the socket,
// so a vanished phone does not keep its seat's subscription for ever.
constexpr auto kIdleTimeout = std::chrono::seconds(60);
// One message holds at most one whole frame of the largest size the broker takes; frames split
// across messages are bounded by the STOMP parser instead.
constexpr std::size_t kMaxMessageBytes = Broker::kMaxHeaderBytes + Broker::kMaxBodyBytes + 1024;
// A client that does not read its messages is dropped before its queue eats the server.
constexpr std::size_t kMaxQueuedBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxQueuedFrames = 4096;

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Whether the client offered the STOMP 1.2 subprotocol (a comma-separated list).
bool OffersStomp12(std::string_view offered) {
  while (!offered.empty()) {
    std::size_t comma = offered.find(',');
    std::string_view item = offered.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (item == "v12.stomp") return true;
    if (comma == std::string_view::npos) break;
    offered.remove_prefix(comma + 1);
  }
  return false;
}

class WsSession : public std::enable_shared_from_this<WsSession>, public BrokerConnection {
 public:
  WsSession(TlsStream&& stream, Broker& broker, std::shared_ptr<void> slot)
      : ws_(std::move(stream)),
        broker_(broker),
        slot_(std::move(slot)),
        connectTimer_(ws_.get_executor()) {}

  ~WsSession() override { End(); }

  void Start(http::request<http::string_body>&& request) {
    request_ = std::move(request);
    // The WebSocket layer keeps its own time-outs from here on.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeouts =
        websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.idle_timeout = kIdleTimeout;
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    ws_.read_message_max(kMaxMessageBytes);
    auto offered = request_[http::field::sec_websocket_protocol];
    bool stomp = OffersStomp12(std::string_view(offered.data(), offered.size()));
    ws_.set_option(websocket::stream_base::decorator([stomp](websocket::response_type& response) {
      response.set(http::field::server, "quorvantis-backend");
      if (stomp) response.set(http::field::sec_websocket_protocol, "v12.stomp");
    }));
    ws_.async_accept(request_,
                     [self = shared_from_this()](beast::error_code ec) { self->OnAccept(ec); });
  }

  // BrokerConnection. The broker calls these from inside Receive: they only queue work.
  void SendFrame(std::string frame) override {
    if (closing_ || ended_) return;
    if (queue_.size() >= kMaxQueuedFrames || frame.size() > kMaxQueuedBytes - queuedBytes_) {
      LogWarning(Who() + ": the client does not read its messages; dropping it");
      return Abort();
    }
    queuedBytes_ += frame.size();
    queue_.push_back(std::move(frame));
    if (!writing_) WriteNext();
  }

  void Close() override {
    if (closing_ || ended_) return;
    closing_ = true;
    connectTimer_.cancel();
    if (!writing_) StartCloseHandshake();
  }

 private:
  std::string Who() const { return "broker connection " + std::to_string(id_); }

  void OnAccept(beast::error_code ec) {
    request_ = {};
    if (ec) {
      LogInfo("broker: WebSocket handshake failed: " + ec.message());
      return;
    }
    id_ = broker_.Attach(*this);
    attached_ = true;
    LogInfo(Who() + ": opened");
    connectTimer_.expires_after(kConnectDeadline);
    connectTimer_.async_wait([weak = weak_from_this()](beast::error_code waitError) {
      auto self = weak.lock();
      if (waitError || !self || self->ended_ || self->broker_.IsConnected(self->id_)) return;
      LogWarning(self->Who() + ": no CONNECT within 30 seconds; closing");
      self->Close();
    });
    ReadNext();
  }

  void ReadNext() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnRead(ec);
    });
  }

  void OnRead(beast::error_code ec) {
    if (ec) {
      if (ec == websocket::error::message_too_big)
        LogWarning(Who() + ": a message over " + std::to_string(kMaxMessageBytes) +
                   " bytes; closing");
      else if (ec != websocket::error::closed && ec != net::error::operation_aborted)
        LogInfo(Who() + ": socket ended: " + ec.message());
      else
        LogInfo(Who() + ": closed");
      return End();
    }
    if (!closing_) {
      auto data = buffer_.cdata();
      broker_.Receive(id_, std::string_view(static_cast<const char*>(data.data()), data.size()));
    }
    buffer_.consume(buffer_.size());
    ReadNext();
  }

  void WriteNext() {
    if (ended_) return;
    if (queue_.empty()) {
      writing_ = false;
      if (closing_) StartCloseHandshake();
      return;
    }
    writing_ = true;
    ws_.text(true);
    ws_.async_write(
        net::buffer(queue_.front()),
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
  }

  void OnWrite(beast::error_code ec) {
    if (ec) {
      // The read side sees the same failure and ends the session.
      writing_ = false;
      queue_.clear();
      queuedBytes_ = 0;
      return;
    }
    queuedBytes_ -= queue_.front().size();
    queue_.pop_front();
    WriteNext();
  }

  void StartCloseHandshake() {
    if (closeStarted_ || ended_) return;
    closeStarted_ = true;
    // The pending read completes once the client answers (or the handshake time-out fires).
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this()](beast::error_code) {});
  }

  // Drops the TCP connection at once: the pending operations fail and the read ends the session.
  void Abort() {
    closing_ = true;
    queue_.clear();
    queuedBytes_ = 0;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  // Tells the broker the connection is gone (its subscriptions and any partial frame go too).
  void End() {
    if (ended_) return;
    ended_ = true;
    connectTimer_.cancel();
    if (attached_) broker_.Detach(id_);
    attached_ = false;
  }

  websocket::stream<TlsStream> ws_;
  Broker& broker_;
  std::shared_ptr<void> slot_;
  net::steady_timer connectTimer_;
  http::request<http::string_body> request_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::size_t queuedBytes_ = 0;
  Broker::ConnectionId id_ = 0;
  bool attached_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool closeStarted_ = false;
  bool ended_ = false;
};

}  // namespace

void StartBrokerSession(TlsStream&& stream, http::request<http::string_body>&& request,
                        Broker& broker, std::shared_ptr<void> slot) {
  std::make_shared<WsSession>(std::move(stream), broker, std::move(slot))
      ->Start(std::move(request));
}

}  // namespace backend
