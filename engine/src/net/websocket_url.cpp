/*
 * Splits a WebSocket URL into the parts a connection needs and checks text for valid UTF-8,
 * keeping no state between calls. The parser cuts the string into scheme, authority and tail, then
 * checks them in that order; the first bad piece ends the parse with an empty result and a reason.
 * The UTF-8 check stands apart and shares nothing with the parser.
 */
#include "net/websocket_url.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>

namespace engine::net {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

// Printable ASCII without space: what may stand in a request line unescaped.
bool IsTargetChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f;
}

bool IsIpv4(const std::string& s) {
  in_addr a{};
  return inet_pton(AF_INET, s.c_str(), &a) == 1;
}

bool IsIpv6(const std::string& s) {
  in6_addr a{};
  return inet_pton(AF_INET6, s.c_str(), &a) == 1;
}

// Lets a check report and leave in one statement. The parser writes `error` only through here, so
// a successful parse leaves the caller's string as it was.
std::optional<WebSocketUrl> Failed(std::string& error, std::string why) {
  error = std::move(why);
  return std::nullopt;
}

}  // namespace

std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url, std::string& error) {
  WebSocketUrl out;
  std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return Failed(error, "malformed URL: no scheme");
  std::string scheme = LowerCopy(url.substr(0, schemeEnd));
  if (scheme == "wss" || scheme == "https") {
    out.secure = true;
  } else if (scheme == "ws" || scheme == "http") {
    out.secure = false;
  } else {
    return Failed(error, "unsupported URL scheme \"" + scheme + "\"");
  }
  std::string_view rest = url.substr(schemeEnd + 3);
  std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail =
      authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
  if (authority.find('@') != std::string_view::npos) {
    return Failed(error, "malformed URL: user names are not supported");
  }

  std::string_view portText;
  bool bracketed = false;
  // An IPv6 address is itself full of colons, so the port is looked for only after the closing
  // bracket.
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return Failed(error, "malformed URL: unclosed '['");
    out.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Failed(error, "malformed URL: text after ']'");
      portText = after.substr(1);
      if (portText.empty()) return Failed(error, "malformed URL: empty port");
    }
    if (!IsIpv6(out.host)) return Failed(error, "malformed URL: bad IPv6 address");
    out.hostIsAddress = true;
    bracketed = true;
  } else {
    std::size_t colon = authority.find(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) return Failed(error, "malformed URL: empty port");
    }
    for (char c : out.host) {
      if (!IsNameChar(c)) return Failed(error, "malformed URL: bad character in host");
    }
    out.hostIsAddress = IsIpv4(out.host);
  }
  if (out.host.empty()) return Failed(error, "malformed URL: no host");

  std::string defaultPort = out.secure ? "443" : "80";
  if (portText.empty()) {
    out.port = defaultPort;
  } else {
    // Five digits reach 99999 at most, so the sum cannot overflow before the range check.
    if (portText.size() > 5) return Failed(error, "malformed URL: bad port");
    std::uint32_t port = 0;
    for (char c : portText) {
      if (c < '0' || c > '9') return Failed(error, "malformed URL: bad port");
      port = port * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (port == 0 || port > 65535) return Failed(error, "malformed URL: bad port");
    // Written back from the number, which drops leading zeros: "00443" becomes "443" and so
    // matches the default port below.
    out.port = std::to_string(port);
  }

  // A fragment has no meaning on a WebSocket URL and would otherwise be sent to the server.
  if (tail.find('#') != std::string_view::npos) {
    return Failed(error, "malformed URL: fragments are not allowed");
  }
  // Keeps spaces, line breaks and non-ASCII bytes out of the request line; callers must
  // percent-encode them beforehand.
  for (char c : tail) {
    if (!IsTargetChar(c)) return Failed(error, "malformed URL: bad character in path");
  }
  out.target.reserve(tail.size() + 1);
  // An empty tail becomes "/" and "?a=1" becomes "/?a=1".
  if (tail.empty() || tail.front() != '/') out.target.push_back('/');
  out.target.append(tail);

  // Without the brackets the address and the port would run together: "[::1]:8080".
  out.hostHeader = bracketed ? "[" + out.host + "]" : out.host;
  if (out.port != defaultPort) out.hostHeader += ":" + out.port;
  return out;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    // The smallest value that needs this length. The bytes C0 80 decode to 0, below 0x80, and are
    // refused; E2 82 AC gives 0x20AC, above 0x800, and passes.
    std::uint32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
      min = 0x10000;
    } else {
      return false;
    }
    // Tested before the continuation bytes are read, so text cut off inside a character is refused
    // without reading past its end.
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace engine::net
