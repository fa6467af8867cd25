#pragma once
// The parts of WebSocket handling that need no transport: reading the URL and checking that
// outgoing text is UTF-8 (a peer fails the whole connection on a text message that is not).
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct WebSocketUrl {
  bool secure = true;          // wss (or https)
  std::string host;            // without the brackets of an IPv6 literal
  bool hostIsAddress = false;  // an IP literal: no server name is sent and the IP is verified
  std::string port;            // decimal, 1..65535
  std::string target;          // path and query, starting with '/'
  std::string hostHeader;      // the Host header: host, plus ":port" when it is not the default
};

// Reads "wss://host[:port][/path][?query]" (also ws, https, http; scheme case-insensitive).
// On failure returns nothing and puts a readable reason into `error`.
std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url, std::string& error);

bool IsValidUtf8(std::string_view text);

}  // namespace engine::net
