/*
 * Turns the raw lines of an HTTP reply into a status line, a header list and a short error text,
 * and checks header names and values. HeaderCollector::Add keeps the status line and the headers
 * of the newest block, with a byte count that starts over at each status line. StatusErrorText
 * takes such a status line apart again and falls back on ReasonPhrase when the line offers no
 * usable reason. The helpers pass string views into the caller's text, so that text must outlive
 * them; what is stored or returned as std::string is a copy.
 */
#include "net/http_reply.h"

#include <cstddef>
#include <string>

namespace engine::http_detail {
namespace {

// A reply's header block is a few hundred bytes; these bounds only stop a hostile server from
// making the client hoard memory.
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;
constexpr std::size_t kMaxHeaderCount = 500;
// A reason phrase longer than this is no longer a readable toast.
constexpr std::size_t kMaxReasonChars = 80;

// The two ends differ: CR and LF are stripped only at the back, where a line ending sits. The
// result points into `s`.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Only ASCII from space to '~' passes, so a reason in UTF-8 is refused as a whole. Empty text
// passes.
bool IsPrintable(std::string_view s) {
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7e) return false;
  }
  return true;
}

}  // namespace

// The views refer to string literals and so stay valid for the whole run.
std::string_view ReasonPhrase(long code) {
  switch (code) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 511:
      return "Network Authentication Required";
    default:
      return "";
  }
}

// The number shown comes from `code`, not from the line. "HTTP/1.1 404 No such map" with 404 stays
// as it is, while "HTTP/2 503" has no second space and becomes "HTTP/2 503 Service Unavailable".
std::string StatusErrorText(std::string_view statusLine, long code) {
  std::string_view line = Trim(statusLine);
  std::string_view version = "HTTP";
  std::string_view reason;
  if (line.substr(0, 5) == "HTTP/") {
    std::size_t sp = line.find(' ');
    // Without a space `sp` is npos, and substr then takes the whole line as the version.
    version = line.substr(0, sp);
    if (sp != std::string_view::npos) {
      std::string_view rest = Trim(line.substr(sp + 1));
      std::size_t sp2 = rest.find(' ');
      if (sp2 != std::string_view::npos) reason = Trim(rest.substr(sp2 + 1));
    }
  }
  if (!IsPrintable(version) || version.size() > 16) version = "HTTP";
  if (!IsPrintable(reason) || reason.size() > kMaxReasonChars) reason = {};
  // Has to follow the check above, which empties an unfit reason so that it is replaced here too.
  if (reason.empty()) reason = ReasonPhrase(code);

  std::string text(version);
  text += ' ';
  text += std::to_string(code);
  if (!reason.empty()) {
    text += ' ';
    text += reason;
  }
  return text;
}

bool HeaderCollector::Add(std::string_view line) {
  // Counts raw bytes, line ending included, so skipped and folded lines use up the limit as well.
  bytes_ += line.size();
  if (line.substr(0, 5) == "HTTP/") {
    statusLine_ = std::string(Trim(line));
    headers_.clear();
    // Assigned, not added: the line above has already counted this line on top of the previous
    // block.
    bytes_ = line.size();
    return true;
  }
  if (bytes_ > kMaxHeaderBytes) return false;
  std::string_view trimmedEnd = line;
  while (!trimmedEnd.empty() && (trimmedEnd.back() == '\r' || trimmedEnd.back() == '\n')) {
    trimmedEnd.remove_suffix(1);
  }
  if (trimmedEnd.empty()) return true;  // the blank line that ends the block
  // Tested before the colon search, since a continuation such as " a:b" would otherwise become a
  // header of its own.
  if (trimmedEnd.front() == ' ' || trimmedEnd.front() == '\t') {
    // An old-style folded line continues the previous header's value.
    if (!headers_.empty()) {
      std::string_view more = Trim(trimmedEnd);
      if (!more.empty()) {
        headers_.back().second += ' ';
        headers_.back().second += more;
      }
    }
    return true;
  }
  std::size_t colon = trimmedEnd.find(':');
  if (colon == std::string_view::npos || colon == 0) return true;  // not a header: skipped
  // Checked before storing: the 500th header is kept and the 501st refused.
  if (headers_.size() >= kMaxHeaderCount) return false;
  // Splits at the first colon only, so "Host: a:80" gives "Host" and "a:80". Repeated names stay
  // separate entries in order of arrival.
  headers_.emplace_back(std::string(Trim(trimmedEnd.substr(0, colon))),
                        std::string(Trim(trimmedEnd.substr(colon + 1))));
  return true;
}

bool IsValidHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    switch (c) {
      case '!':
      case '#':
      case '$':
      case '%':
      case '&':
      case '\'':
      case '*':
      case '+':
      case '-':
      case '.':
      case '^':
      case '_':
      case '`':
      case '|':
      case '~':
        // Moves on to the next character of the loop, not just out of the switch.
        continue;
      default:
        return false;
    }
  }
  return true;
}

// An empty value is valid, and so are tabs and bytes above 0x7e.
bool IsValidHeaderValue(std::string_view value) {
  for (char c : value) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

}  // namespace engine::http_detail
