#pragma once
// The broker's WebSocket transport, joined from the HTTPS server when a request asks to upgrade
// on the broker's path. Only Server.cpp and WsSession.cpp include this (it pulls in Beast).
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <memory>
#include <string_view>

namespace backend {

class Broker;

inline constexpr std::string_view kBrokerPath = "/quorvantis/ws-connect/websocket";

// Takes over a TLS connection whose `request` is a WebSocket upgrade: answers the handshake and
// then carries the broker's frames, one text message each way per frame sent, on the calling
// thread's io_context. `slot` is the connection's place in the server's connection limits,
// held for as long as the session lives.
void StartBrokerSession(boost::beast::ssl_stream<boost::beast::tcp_stream>&& stream,
                        boost::beast::http::request<boost::beast::http::string_body>&& request,
                        Broker& broker, std::shared_ptr<void> slot);

}  // namespace backend
