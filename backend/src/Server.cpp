// The HTTPS transport: with WsSession.cpp (the broker's WebSocket) the only files with Beast,
// Asio and the TLS stream. Everything runs on the one thread that calls Run: accepting, TLS,
// parsing, the Backend's handlers and the broker.
#include "backend/Server.h"

#include "backend/Broker.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "WsSession.h"
#include "backend/Backend.h"
#include "backend/Log.h"

namespace backend {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// How long a kept-alive connection may wait before the next request starts, and how long a
// body may take to arrive.
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr auto kWriteTimeout = std::chrono::seconds(30);
constexpr std::uint32_t kMaxHeaderBytes = 16 * 1024;
constexpr const char* kTls12Suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:"
    "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-CHACHA20-POLY1305";
// The refusal counts go to the log once a minute (the ticker runs ten times a second).
constexpr int kReportEveryTicks = 600;

bool EqualsNoCase(beast::string_view a, beast::string_view b) {
  return beast::iequals(a, b);
}

// A body that keeps at most kMaxBodyBytes and reads past them without keeping anything, so an
// oversized request is read to its end and then answered with 413: a client still sending its
// body sees the answer, not a reset connection. The parser's own limit (kMaxDrainBytes) bounds
// how much is read for nothing.
constexpr std::uint64_t kMaxDrainBytes = 8 * 1024 * 1024;

struct CappedBody {
  struct value_type {
    std::string text;
    bool overflow = false;
  };

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>&, beast::error_code& ec) { ec = {}; }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, beast::error_code& ec) {
      ec = {};
      std::size_t size = beast::buffer_bytes(buffers);
      if (!body_.overflow && body_.text.size() + size > kMaxBodyBytes) {
        body_.overflow = true;
        std::string().swap(body_.text);
      }
      if (!body_.overflow)
        for (auto piece : beast::buffers_range_ref(buffers))
          body_.text.append(static_cast<const char*>(piece.data()), piece.size());
      return size;
    }

    void finish(beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

}  // namespace

// What the sessions share: the loop, the TLS context, the listener and the Backend.
struct ServerCore {
  Backend& backend;
  TlsFiles tls;
  std::optional<net::io_context> ioc;
  ssl::context sslContext{ssl::context::tls_server};
  std::optional<tcp::acceptor> acceptor;
  std::optional<net::signal_set> signals;
  std::optional<net::steady_timer> ticker;
  const ConnectionLimits& limits;
  int connections = 0;
  std::unordered_map<std::string, int> perAddress;
  RefusalTally refusals;
  int ticks = 0;

  ServerCore(Backend& b, TlsFiles files)
      : backend(b), tls(std::move(files)), limits(b.settings().connections) {
    ioc.emplace(1);
  }
  ~ServerCore() {
    // Sessions still parked in the loop die with it, while the rest of this object lives.
    signals.reset();
    ticker.reset();
    acceptor.reset();
    ioc.reset();
  }

  void Accept();
  // The games' clock, ten times a second on the server's thread: paced messages go out and
  // per-turn deadlines are checked.
  void Tick() {
    ticker->expires_after(std::chrono::milliseconds(100));
    ticker->async_wait([this](beast::error_code ec) {
      if (ec) return;  // cancelled: the server is stopping
      backend.broker().Tick();
      if (++ticks % kReportEveryTicks == 0) refusals.Report("connections in the last minute");
      Tick();
    });
  }
  void StopLoop() {
    boost::system::error_code ignored;
    if (ticker) ticker->cancel();
    if (acceptor) acceptor->close(ignored);
    if (signals) signals->cancel(ignored);
    ioc->stop();
  }
};

namespace {

// One open connection counted against the limits, from its accept to its close, whether it is
// in its TLS handshake, sending a request or carrying the broker's WebSocket.
class ConnectionSlot {
 public:
  ConnectionSlot(ServerCore& server, std::string address)
      : server_(server), address_(std::move(address)) {
    ++server_.connections;
    ++server_.perAddress[address_];
  }
  ~ConnectionSlot() {
    --server_.connections;
    auto it = server_.perAddress.find(address_);
    if (it != server_.perAddress.end() && --it->second <= 0) server_.perAddress.erase(it);
  }
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;

 private:
  ServerCore& server_;
  std::string address_;
};

// One TLS connection: reads requests one after another (keep-alive) and answers each.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, ServerCore& server, std::shared_ptr<ConnectionSlot> slot)
      : stream_(std::move(socket), server.sslContext), server_(server), slot_(std::move(slot)) {}

  void Start() {
    beast::get_lowest_layer(stream_).expires_after(
        std::chrono::seconds(server_.limits.handshakeSeconds));
    stream_.async_handshake(
        ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
          if (ec == beast::error::timeout)
            self->server_.refusals.Count("closed for not finishing the TLS handshake in time");
          if (!ec) self->ReadHeader();
        });
  }

 private:
  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(kMaxHeaderBytes);
    parser_->body_limit(kMaxDrainBytes);
    // A kept-alive connection may idle until its next request starts; the first request, and
    // any request once its first byte is in, must finish its headers in the header time.
    if (!firstRequest_ && buffer_.size() == 0) {
      beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
      stream_.async_read_some(buffer_.prepare(4096),
                              [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                if (ec) return self->OnReadError(ec);
                                self->buffer_.commit(n);
                                self->ReadHeaderInTime();
                              });
      return;
    }
    ReadHeaderInTime();
  }

  void ReadHeaderInTime() {
    firstRequest_ = false;
    beast::get_lowest_layer(stream_).expires_after(
        std::chrono::seconds(server_.limits.headerSeconds));
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec == beast::error::timeout)
      server_.refusals.Count("closed for not sending request headers in time");
    if (ec) return OnReadError(ec);
    beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
    auto& req = parser_->get();
    bool waits = EqualsNoCase(req[http::field::expect], "100-continue");
    // A body announced as too large is refused at once when the client waits for a go-ahead
    // (it then sends nothing more) or when it is too large even to read for nothing.
    if (auto length = parser_->content_length();
        length && *length > kMaxBodyBytes && (waits || *length > kMaxDrainBytes))
      return Reply(413, "Request body too large", false);
    // A client that waits for a go-ahead before sending its body gets one.
    if (waits) {
      continue_.emplace(http::status::continue_, req.version());
      http::async_write(stream_, *continue_,
                        [self = shared_from_this()](beast::error_code wec, std::size_t) {
                          if (wec) return self->Close();
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->OnReadError(ec);
                       self->Dispatch();
                     });
  }

  void OnReadError(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == net::error::eof || ec == beast::error::timeout ||
        ec == net::ssl::error::stream_truncated)
      return Close();
    if (ec == http::error::body_limit) return Reply(413, "Request body too large", false);
    if (ec == http::error::header_limit) return Reply(431, "Request headers too large", false);
    if (ec.category() == http::make_error_code(http::error::bad_target).category())
      return Reply(400, "Malformed HTTP request", false);
    Close();
  }

  void Dispatch() {
    http::request<CappedBody> capped = parser_->release();
    if (capped.body().overflow) return Reply(413, "Request body too large", false);
    http::request<http::string_body> req(std::move(capped.base()), std::move(capped.body().text));
    // The STOMP broker's path: an upgrade hands this TLS stream and the request over to a
    // WebSocket session on the same thread, and this HTTP session ends here.
    std::string_view target(req.target().data(), req.target().size());
    if (target.substr(0, target.find('?')) == kBrokerPath) {
      if (!beast::websocket::is_upgrade(req)) {
        LogWarning("a plain request on the broker's path -> 426");
        Response r;
        r.status = 426;
        r.body = R"({"status":false,"message":"WebSocket connections only","data":{}})";
        r.headers.emplace_back("Upgrade", "websocket");
        return Send(r, req.version(), false);
      }
      return StartBrokerSession(std::move(stream_), std::move(req), server_.backend.broker(),
                                std::move(slot_));
    }
    Request request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    for (const auto& field : req)
      request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.body = std::move(req.body());
    Response response = server_.backend.Handle(request);
    Send(response, req.version(), req.keep_alive());
  }

  // Answers a request refused before it could be parsed, and closes the connection.
  void Reply(int status, const std::string& message, bool keepAlive) {
    LogWarning("request refused by the transport -> " + std::to_string(status) + " (" + message +
               ")");
    Response r;
    r.status = status;
    r.body = R"({"status":false,"message":")" + message + R"(","data":{}})";
    Send(r, 11, keepAlive);
  }

  void Send(const Response& r, unsigned version, bool keepAlive) {
    response_.emplace(static_cast<http::status>(r.status), version);
    response_->set(http::field::server, "quorvantis-backend");
    response_->set(http::field::content_type, r.contentType);
    response_->set(http::field::cache_control, "no-store");
    for (const auto& [name, value] : r.headers) response_->set(name, value);
    response_->body() = r.body;
    response_->keep_alive(keepAlive);
    response_->prepare_payload();
    beast::get_lowest_layer(stream_).expires_after(kWriteTimeout);
    http::async_write(stream_, *response_,
                      [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                        if (ec || !keepAlive) return self->Close();
                        self->ReadHeader();
                      });
  }

  void Close() {
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(5));
    stream_.async_shutdown([self = shared_from_this()](beast::error_code) {
      beast::error_code ignored;
      beast::get_lowest_layer(self->stream_).socket().close(ignored);
    });
  }

  beast::ssl_stream<beast::tcp_stream> stream_;
  ServerCore& server_;
  std::shared_ptr<ConnectionSlot> slot_;
  bool firstRequest_ = true;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<CappedBody>> parser_;
  std::optional<http::response<http::empty_body>> continue_;
  std::optional<http::response<http::string_body>> response_;
};

}  // namespace

void ServerCore::Accept() {
  acceptor->async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;  // the listener was closed
    if (ec) {
      LogWarning("accept failed: " + ec.message());
      return Accept();
    }
    beast::error_code addressError;
    std::string address = socket.remote_endpoint(addressError).address().to_string();
    // Refused sockets close at once (their destructor); the count is logged once a minute.
    if (addressError)
      refusals.Count("refused with no peer address");
    else if (connections >= limits.total)
      refusals.Count("refused over the limit of " + std::to_string(limits.total) + " connections");
    else if (auto it = perAddress.find(address);
             it != perAddress.end() && it->second >= limits.perAddress)
      refusals.Count("refused over the limit of " + std::to_string(limits.perAddress) +
                     " connections per address");
    else {
      // Moves are small frames answered at once: Nagle's delay would hold each one back
      // until the previous one is acknowledged. The WebSocket inherits this socket.
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      auto slot = std::make_shared<ConnectionSlot>(*this, address);
      std::make_shared<HttpSession>(std::move(socket), *this, std::move(slot))->Start();
    }
    Accept();
  });
}

struct Server::Impl : ServerCore {
  using ServerCore::ServerCore;
};

Server::Server(Backend& backend, const TlsFiles& tls)
    : impl_(std::make_unique<Impl>(backend, tls)) {}

Server::~Server() = default;

std::uint16_t Server::Listen(std::uint16_t port) {
  try {
    impl_->sslContext.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                  ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                                  ssl::context::no_tlsv1_1);
    // TLS 1.2 offers only AEAD suites with ephemeral keys (forward secrecy), ECDSA first as the
    // stand-in's keys are; TLS 1.3 suites are all of that kind already.
    if (SSL_CTX_set_cipher_list(impl_->sslContext.native_handle(), kTls12Suites) != 1)
      throw std::runtime_error("the TLS 1.2 suite list was not accepted");
    SSL_CTX_set_options(impl_->sslContext.native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);
    impl_->sslContext.use_certificate_chain_file(impl_->tls.serverCert);
    impl_->sslContext.use_private_key_file(impl_->tls.serverKey, ssl::context::pem);
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
    impl_->acceptor.emplace(*impl_->ioc);
    impl_->acceptor->open(endpoint.protocol());
    impl_->acceptor->set_option(net::socket_base::reuse_address(true));
    impl_->acceptor->bind(endpoint);
    impl_->acceptor->listen(net::socket_base::max_listen_connections);
    std::uint16_t bound = impl_->acceptor->local_endpoint().port();
    impl_->Accept();
    impl_->ticker.emplace(*impl_->ioc);
    impl_->Tick();
    return bound;
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                             e.what());
  }
}

void Server::Run(bool handleSignals) {
  if (handleSignals) {
    impl_->signals.emplace(*impl_->ioc, SIGINT, SIGTERM);
    impl_->signals->async_wait([this](beast::error_code ec, int) {
      if (ec) return;
      LogInfo("stopping on a signal");
      impl_->StopLoop();
    });
  }
  impl_->ioc->run();
}

void Server::Stop() {
  net::post(*impl_->ioc, [impl = impl_.get()] { impl->StopLoop(); });
}

}  // namespace backend
