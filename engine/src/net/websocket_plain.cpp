// The plain TCP kind of WebSocket stream (ws, only when a setting allows it), in a translation
// unit of its own: see websocket_core.h.
#include "net/websocket_stream.h"

namespace engine::detail {

using PlainStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

std::unique_ptr<Transport> MakePlainTransport(WebSocketCore& core, net::WebSocketUrl url) {
  return std::make_unique<StreamTransport<PlainStream, false>>(core, std::move(url), nullptr);
}

}  // namespace engine::detail
