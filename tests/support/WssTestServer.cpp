// The scriptable WebSocket test server. Beast lives in this one translation unit only: its
// templates are expensive to compile.
#include "support/WssTestServer.h"

#include <openssl/ssl.h>
#include <array>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "support/TestCerts.h"

namespace testing_support {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using boost::system::error_code;

WsStep WsStep::Text(std::string message, std::size_t frameBytes) {
  WsStep s;
  s.kind = Kind::Text;
  s.text = std::move(message);
  s.frameBytes = frameBytes;
  return s;
}

WsStep WsStep::Close(int code, std::string reason) {
  WsStep s;
  s.kind = Kind::Close;
  s.code = code;
  s.text = std::move(reason);
  return s;
}

WsStep WsStep::Drop() {
  WsStep s;
  s.kind = Kind::Drop;
  return s;
}

WsStep WsStep::Garbage() {
  WsStep s;
  s.kind = Kind::Garbage;
  // A frame header with all three reserved bits set: no peer may accept it.
  s.text = std::string("\xFF\x05", 2) + "junk!";
  return s;
}

namespace {

class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual void Push(std::vector<WsStep> steps) = 0;
  virtual void Stop() = 0;
};

// What the sessions and the test's thread share.
struct ServerState {
  explicit ServerState(WssTestServer::Options o) : options(o) {}
  WssTestServer::Options options;
  mutable std::mutex mutex;
  std::vector<WsStep> script;
  std::vector<std::string> received;
  std::size_t connections = 0;
  std::size_t openSessions = 0;
  std::size_t pings = 0;
  std::vector<int> closeCodes;
  std::string serverName, target, host;
};

}  // namespace

struct WssTestServer::Impl : ServerState {
  explicit Impl(Options o) : ServerState(o) {}

  void Start();
  void Accept();
  void StopAll();
  template <class Ws, bool Tls>
  void Serve(tcp::socket socket);

  // Declared before the sockets and streams that use it, so destroyed after them.
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  ssl::context tls{ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  std::thread thread;
  std::string error;
  int port = 0;

  // Server thread only.
  std::vector<std::weak_ptr<SessionBase>> sessions;
  std::vector<std::shared_ptr<tcp::socket>> silent;
};

namespace {

template <class Ws, bool Tls>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Ws, Tls>> {
 public:
  template <class... Args>
  Session(ServerState& server, Args&&... args)
      : server_(server), ws_(std::forward<Args>(args)...) {}

  void Begin() {
    auto self = this->shared_from_this();
    if constexpr (Tls) {
      ws_.next_layer().async_handshake(
          ssl::stream_base::server, [this, self](const error_code& ec) {
            if (ec) return;
            const char* name =
                SSL_get_servername(ws_.next_layer().native_handle(), TLSEXT_NAMETYPE_host_name);
            {
              std::lock_guard lock(server_.mutex);
              server_.serverName = name ? name : "";
            }
            ReadRequest();
          });
    } else {
      ReadRequest();
    }
  }

  void Push(std::vector<WsStep> steps) override {
    if (!open_) return;
    for (auto& s : steps) out_.push_back(std::move(s));
    if (!writing_) WriteNext();
  }

  void Stop() override {
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void ReadRequest() {
    auto self = this->shared_from_this();
    http::async_read(ws_.next_layer(), buffer_, request_,
                     [this, self](const error_code& ec, std::size_t) {
                       if (ec) return;
                       {
                         std::lock_guard lock(server_.mutex);
                         server_.target = std::string(request_.target());
                         server_.host = std::string(request_[http::field::host]);
                       }
                       ws_.read_message_max(std::size_t{64} << 20);
                       ws_.auto_fragment(false);
                       ws_.async_accept(request_, [this, self](const error_code& e) {
                         if (e) return;
                         Opened();
                       });
                     });
  }

  void Opened() {
    std::vector<WsStep> steps;
    {
      std::lock_guard lock(server_.mutex);
      ++server_.openSessions;
      steps = server_.script;
    }
    open_ = true;
    buffer_.clear();
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind != websocket::frame_type::ping) return;
      std::lock_guard lock(server_.mutex);
      ++server_.pings;
    });
    bool deaf;
    {
      std::lock_guard lock(server_.mutex);
      deaf = server_.options.deaf;
    }
    // Pings are answered while reading WebSocket frames: a deaf server only takes the bytes
    // off the connection and leaves them unanswered.
    if (deaf) {
      Discard();
    } else {
      Read();
    }
    Push(std::move(steps));
  }

  void Ended() {
    if (!open_) return;
    open_ = false;
    std::lock_guard lock(server_.mutex);
    --server_.openSessions;
  }

  void Discard() {
    auto self = this->shared_from_this();
    ws_.next_layer().async_read_some(asio::buffer(discard_),
                                     [this, self](const error_code& ec, std::size_t) {
                                       if (ec) {
                                         Ended();
                                         return;
                                       }
                                       Discard();
                                     });
  }

  void Read() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [this, self](const error_code& ec, std::size_t) {
      if (ec) {
        if (ec == websocket::error::closed) {
          std::lock_guard lock(server_.mutex);
          server_.closeCodes.push_back(static_cast<int>(ws_.reason().code));
        }
        Ended();
        return;
      }
      std::string message = beast::buffers_to_string(buffer_.data());
      buffer_.consume(buffer_.size());
      bool echo;
      {
        std::lock_guard lock(server_.mutex);
        server_.received.push_back(message);
        echo = server_.options.echo;
      }
      if (echo) Push({WsStep::Text(std::move(message))});
      Read();
    });
  }

  void WriteNext() {
    if (out_.empty() || !open_) {
      writing_ = false;
      return;
    }
    writing_ = true;
    auto self = this->shared_from_this();
    WsStep& step = out_.front();
    switch (step.kind) {
      case WsStep::Kind::Text:
        ws_.text(true);
        if (step.frameBytes == 0 || step.text.size() <= step.frameBytes) {
          ws_.async_write(asio::buffer(step.text),
                          [this, self](const error_code& ec, std::size_t) { Written(ec); });
        } else {
          WriteFragment(0);
        }
        return;
      case WsStep::Kind::Close:
        ws_.async_close(
            websocket::close_reason(static_cast<websocket::close_code>(step.code), step.text),
            [this, self](const error_code&) {
              Ended();
              out_.clear();
              writing_ = false;
            });
        return;
      case WsStep::Kind::Drop:
        Stop();
        Ended();
        out_.clear();
        writing_ = false;
        return;
      case WsStep::Kind::Garbage:
        asio::async_write(ws_.next_layer(), asio::buffer(step.text),
                          [this, self](const error_code& ec, std::size_t) { Written(ec); });
        return;
    }
  }

  void WriteFragment(std::size_t offset) {
    auto self = this->shared_from_this();
    const WsStep& step = out_.front();
    std::size_t n = std::min(step.frameBytes, step.text.size() - offset);
    bool last = offset + n == step.text.size();
    ws_.async_write_some(last, asio::buffer(step.text.data() + offset, n),
                         [this, self, offset, n, last](const error_code& ec, std::size_t) {
                           if (ec || last) {
                             Written(ec);
                           } else {
                             WriteFragment(offset + n);
                           }
                         });
  }

  void Written(const error_code& ec) {
    if (ec) {
      out_.clear();
      writing_ = false;
      return;
    }
    out_.pop_front();
    WriteNext();
  }

  ServerState& server_;
  Ws ws_;
  beast::flat_buffer buffer_;
  std::array<char, 4096> discard_{};
  http::request<http::string_body> request_;
  std::deque<WsStep> out_;
  bool writing_ = false;
  bool open_ = false;
};

}  // namespace

template <class Ws, bool Tls>
void WssTestServer::Impl::Serve(tcp::socket socket) {
  std::shared_ptr<Session<Ws, Tls>> session;
  if constexpr (Tls) {
    session = std::make_shared<Session<Ws, Tls>>(*this, std::move(socket), tls);
  } else {
    session = std::make_shared<Session<Ws, Tls>>(*this, std::move(socket));
  }
  std::erase_if(sessions, [](const auto& w) { return w.expired(); });
  sessions.push_back(session);
  session->Begin();
}

void WssTestServer::Impl::Accept() {
  acceptor.async_accept([this](const error_code& ec, tcp::socket socket) {
    if (ec) return;  // closed: the server is stopping
    {
      std::lock_guard lock(mutex);
      ++connections;
    }
    if (options.neverAnswer) {
      silent.push_back(std::make_shared<tcp::socket>(std::move(socket)));
    } else if (options.tls) {
      Serve<websocket::stream<beast::ssl_stream<beast::tcp_stream>>, true>(std::move(socket));
    } else {
      Serve<websocket::stream<beast::tcp_stream>, false>(std::move(socket));
    }
    Accept();
  });
}

void WssTestServer::Impl::Start() {
  error_code ec;
  if (options.tls) {
    const TestCerts& certs = options.certs ? *options.certs : TestCerts::Shared();
    if (!certs.ok()) {
      error = "test certificates: " + certs.error();
      return;
    }
    tls.use_certificate_chain_file(certs.certFile(), ec);
    if (!ec) tls.use_private_key_file(certs.keyFile(), ssl::context::pem, ec);
    if (ec) {
      error = "loading the certificate: " + ec.message();
      return;
    }
  }
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "listening: " + ec.message();
    return;
  }
  port = acceptor.local_endpoint().port();
  work.emplace(io.get_executor());
  Accept();
  thread = std::thread([this] { io.run(); });
}

void WssTestServer::Impl::StopAll() {
  error_code ignored;
  acceptor.close(ignored);
  for (auto& w : sessions) {
    if (auto s = w.lock()) s->Stop();
  }
  for (auto& s : silent) s->close(ignored);
  silent.clear();
  work.reset();
}

WssTestServer::WssTestServer(Options options) : impl_(std::make_unique<Impl>(options)) {
  impl_->Start();
}

WssTestServer::~WssTestServer() {
  if (impl_->thread.joinable()) {
    // Closing every socket ends every pending operation, so the thread's run() returns once
    // their handlers have run.
    asio::post(impl_->io, [impl = impl_.get()] { impl->StopAll(); });
    impl_->thread.join();
  }
}

bool WssTestServer::ok() const {
  return impl_->error.empty();
}
const std::string& WssTestServer::error() const {
  return impl_->error;
}
int WssTestServer::port() const {
  return impl_->port;
}

std::string WssTestServer::Url(std::string_view path) const {
  return std::string(impl_->options.tls ? "wss" : "ws") +
         "://localhost:" + std::to_string(impl_->port) + std::string(path);
}

void WssTestServer::Script(std::vector<WsStep> steps) {
  std::lock_guard lock(impl_->mutex);
  impl_->script = std::move(steps);
}

void WssTestServer::SendToAll(std::vector<WsStep> steps) {
  asio::post(impl_->io, [impl = impl_.get(), steps = std::move(steps)] {
    for (auto& w : impl->sessions) {
      if (auto s = w.lock()) s->Push(steps);
    }
  });
}

std::vector<std::string> WssTestServer::Received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}
std::size_t WssTestServer::ReceivedCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received.size();
}
std::size_t WssTestServer::Connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}
std::size_t WssTestServer::OpenSessions() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->openSessions;
}
std::size_t WssTestServer::PingsReceived() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->pings;
}
std::vector<int> WssTestServer::ClientCloseCodes() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->closeCodes;
}
std::string WssTestServer::LastServerName() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->serverName;
}
std::string WssTestServer::LastTarget() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->target;
}
std::string WssTestServer::LastHost() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->host;
}

}  // namespace testing_support
