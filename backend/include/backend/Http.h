#pragma once
// The transport-neutral request and reply the router works on. The HTTPS transport converts
// to and from these, and the tests build them by hand, so no routing code needs Beast.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string target;  // path and query as sent, e.g. "/quorvantis/api/users/1/profile"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (names compare without case), or "" when there is none.
  std::string_view Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  // Extra headers, such as "Allow" on a 405.
  std::vector<std::pair<std::string, std::string>> headers;
};

// Bodies above this size are refused with 413; the transport stops reading at the same limit.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;

// Every REST path lives under this prefix.
inline constexpr std::string_view kApiPrefix = "/quorvantis/api/";

}  // namespace backend
