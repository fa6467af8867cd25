// The TLS kind of WebSocket stream (wss), in a translation unit of its own: see websocket_core.h.
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/websocket_stream.h"

namespace engine::detail {

using TlsStream =
    boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

std::unique_ptr<Transport> MakeTlsTransport(WebSocketCore& core, net::WebSocketUrl url,
                                            std::shared_ptr<boost::asio::ssl::context> tls) {
  return std::make_unique<StreamTransport<TlsStream, true>>(core, std::move(url), std::move(tls));
}

}  // namespace engine::detail
