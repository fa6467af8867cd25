#pragma once
// The Beast side of a connection, for a TLS stream or a plain TCP one. Included only by
// websocket_tls.cpp and websocket_plain.cpp: each instantiates one kind.
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "net/websocket_core.h"

namespace engine::detail {

template <class Stream, bool Tls>
class StreamTransport final : public Transport {
  using error_code = boost::system::error_code;
  using tcp = boost::asio::ip::tcp;

 public:
  StreamTransport(WebSocketCore& core, net::WebSocketUrl url,
                  std::shared_ptr<boost::asio::ssl::context> tls)
      : core_(core), url_(std::move(url)), tls_(std::move(tls)), resolver_(net::Io()) {
    if constexpr (Tls) {
      ws_.emplace(net::Io(), *tls_);
    } else {
      ws_.emplace(net::Io());
    }
  }

  void Start() override {
    error_code ec;
    auto address = boost::asio::ip::make_address(url_.host, ec);
    if (!ec) {
      // An IP literal needs no lookup.
      auto port = static_cast<unsigned short>(std::stoi(url_.port));
      Connect(std::array<tcp::endpoint, 1>{tcp::endpoint(address, port)});
      return;
    }
    resolver_.async_resolve(url_.host, url_.port,
                            [this, self = core_.shared_from_this()](
                                const error_code& e, const tcp::resolver::results_type& results) {
                              if (core_.finished) return;
                              if (e) {
                                core_.Fail("could not resolve host: " + e.message());
                                return;
                              }
                              Connect(results);
                            });
  }

  void StartReading() override {
    ws_->async_read_some(boost::asio::buffer(core_.buffer.data(), core_.buffer.size()),
                         [this, self = core_.shared_from_this()](
                             const error_code& ec, std::size_t bytes) { OnRead(ec, bytes); });
  }

  void Write(const std::string& text) override {
    ws_->async_write(boost::asio::buffer(text),
                     [this, self = core_.shared_from_this()](const error_code& ec, std::size_t) {
                       if (core_.finished) return;
                       if (ec) {
                         if (core_.state == WebSocketState::Closing) {
                           core_.FinishClosed(1006, "");
                         } else {
                           core_.Fail("send failed: " + ec.message());
                         }
                         return;
                       }
                       core_.WriteDone();
                     });
  }

  void Ping() override {
    ws_->async_ping({}, [this, self = core_.shared_from_this()](const error_code& ec) {
      if (core_.finished) return;
      if (ec) {
        core_.Fail("ping failed: " + ec.message());
        return;
      }
      core_.PingWritten();
    });
  }

  bool NoDelay() const override {
    boost::asio::ip::tcp::no_delay option;
    error_code ec;
    boost::beast::get_lowest_layer(*ws_).socket().get_option(option, ec);
    return !ec && option.value();
  }

  void StartClose(int code, const std::string& reason) override {
    namespace websocket = boost::beast::websocket;
    websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
    ws_->async_close(why, [this, self = core_.shared_from_this()](const error_code& ec) {
      if (core_.finished) return;
      if (ec) {
        core_.FinishClosed(1006, "");
      } else {
        FinishWithPeerReason();
      }
    });
  }

  void Abort() override {
    resolver_.cancel();
    boost::beast::get_lowest_layer(*ws_).close();
  }

 private:
  template <class Endpoints>
  void Connect(const Endpoints& endpoints) {
    boost::beast::get_lowest_layer(*ws_).async_connect(
        endpoints,
        [this, self = core_.shared_from_this()](const error_code& ec, const tcp::endpoint&) {
          if (core_.finished) return;
          if (ec) {
            core_.Fail("could not connect: " + ec.message());
            return;
          }
          // Moves are small messages that must go out at once: Nagle's delay held each one
          // back for tens of milliseconds waiting for the peer's acknowledgement.
          error_code noDelay;
          boost::beast::get_lowest_layer(*ws_).socket().set_option(tcp::no_delay(core_.tcpNoDelay),
                                                                   noDelay);
          if (noDelay)
            Log::Warning("WebSocket: TCP_NODELAY could not be set: " + noDelay.message());
          if constexpr (Tls) {
            TlsHandshake();
          } else {
            WebSocketHandshake();
          }
        });
  }

  // Asio's host name check, plus an error code in the verify result so that a failure names its
  // cause ("hostname mismatch") rather than an unspecified verification error.
  class VerifyHost {
   public:
    VerifyHost(const std::string& host, bool isAddress) : check_(host), isAddress_(isAddress) {}
    bool operator()(bool preverified, boost::asio::ssl::verify_context& context) const {
      bool ok = check_(preverified, context);
      if (preverified && !ok) {
        X509_STORE_CTX_set_error(context.native_handle(), isAddress_
                                                              ? X509_V_ERR_IP_ADDRESS_MISMATCH
                                                              : X509_V_ERR_HOSTNAME_MISMATCH);
      }
      return ok;
    }

   private:
    boost::asio::ssl::host_name_verification check_;
    bool isAddress_;
  };

  void TlsHandshake() {
    namespace ssl = boost::asio::ssl;
    auto& tls = ws_->next_layer();
    // The server name goes out by hand: the stream does not send it on its own, and a server
    // with several names would otherwise present the wrong certificate. IP literals carry none.
    if (!url_.hostIsAddress &&
        SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str()) != 1) {
      core_.Fail("TLS setup failed: the server name could not be set");
      return;
    }
    error_code ec;
    tls.set_verify_mode(ssl::verify_peer, ec);
    if (!ec) tls.set_verify_callback(VerifyHost(url_.host, url_.hostIsAddress), ec);
    if (ec) {
      core_.Fail("TLS setup failed: " + ec.message());
      return;
    }
    tls.async_handshake(ssl::stream_base::client,
                        [this, self = core_.shared_from_this()](const error_code& e) {
                          if (core_.finished) return;
                          if (e) {
                            core_.Fail(TlsFailure(e));
                            return;
                          }
                          WebSocketHandshake();
                        });
  }

  std::string TlsFailure(const error_code& ec) {
    std::string text = "TLS handshake failed: " + ec.message();
    long verify = SSL_get_verify_result(ws_->next_layer().native_handle());
    if (verify != X509_V_OK) {
      text += std::string(" (") + X509_verify_cert_error_string(verify) + ")";
    }
    return text;
  }

  void WebSocketHandshake() {
    namespace websocket = boost::beast::websocket;
    ws_->set_option(websocket::stream_base::timeout{net::ToDuration(core_.timeoutSeconds),
                                                    websocket::stream_base::none(), false});
    // The message limit is the core's own count of the pieces: Beast's limit would end the
    // connection with whatever error its TLS teardown met (while the peer keeps sending, that is
    // "application data after close notify"), not with the limit. Reading into the fixed buffer
    // keeps Beast's own memory small without it.
    ws_->read_message_max(0);
    // Each message goes out as one frame, as the broker's clients expect.
    ws_->auto_fragment(false);
    ws_->async_handshake(url_.hostHeader, url_.target,
                         [this, self = core_.shared_from_this()](const error_code& ec) {
                           if (core_.finished) return;
                           if (ec) {
                             core_.Fail(ec == boost::beast::error::timeout
                                            ? std::string("connection timed out")
                                            : "WebSocket handshake failed: " + ec.message());
                             return;
                           }
                           ws_->text(true);
                           // Any answer to a ping (or the peer's own ping) shows the
                           // connection is alive.
                           ws_->control_callback([this](boost::beast::websocket::frame_type kind,
                                                        boost::beast::string_view) {
                             if (kind != boost::beast::websocket::frame_type::close) {
                               core_.Heard();
                             }
                           });
                           core_.Opened();
                         });
  }

  void OnRead(const error_code& ec, std::size_t bytes) {
    namespace websocket = boost::beast::websocket;
    if (core_.finished) return;
    if (ec) {
      if (ec == websocket::error::closed) {
        FinishWithPeerReason();
      } else if (core_.state == WebSocketState::Closing) {
        core_.FinishClosed(1006, "");
      } else {
        core_.Fail("connection lost: " + ec.message());
      }
      return;
    }
    bool end = ws_->is_message_done();
    core_.Piece(bytes, end);
    if (!core_.finished) StartReading();
  }

  void FinishWithPeerReason() {
    namespace websocket = boost::beast::websocket;
    const websocket::close_reason& why = ws_->reason();
    int code = why.code == websocket::close_code::none ? 1005 : static_cast<int>(why.code);
    core_.FinishClosed(code, std::string(why.reason.data(), why.reason.size()));
  }

  WebSocketCore& core_;
  net::WebSocketUrl url_;
  std::shared_ptr<boost::asio::ssl::context> tls_;  // outlives the stream that uses it
  tcp::resolver resolver_;
  std::optional<Stream> ws_;
};

}  // namespace engine::detail
