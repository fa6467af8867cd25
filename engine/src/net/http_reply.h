#pragma once
// Pieces of reply handling that need no transport: reading header lines and turning an error
// status into a readable text.
#include <string>
#include <string_view>

#include "engine/Http.h"

namespace engine::http_detail {

// The standard reason phrase of a status code, or "" when the code has none.
std::string_view ReasonPhrase(long code);

// "HTTP/1.1 500 Internal Server Error" from the reply's status line. The server's own reason
// is kept when it is plain printable text; otherwise (HTTP/2 has none) the standard phrase
// for the code is used.
std::string StatusErrorText(std::string_view statusLine, long code);

// Collects the header block of a reply as the transport hands it over line by line. A new
// status line starts a new block, so interim replies (100 Continue) leave nothing behind.
class HeaderCollector {
 public:
  // `line` may end with CR LF. Returns false once the block grows past its limits.
  bool Add(std::string_view line);
  const std::string& statusLine() const { return statusLine_; }
  HttpHeaders& headers() { return headers_; }

 private:
  std::string statusLine_;
  HttpHeaders headers_;
  std::size_t bytes_ = 0;
};

// A header name is an HTTP token; a value holds no CR, LF or NUL (they would split the line).
bool IsValidHeaderName(std::string_view name);
bool IsValidHeaderValue(std::string_view value);

}  // namespace engine::http_detail
