/*
 * Builds the outgoing frames as strings and cuts the received byte stream back into frames. Feed
 * collects bytes in pending_ and calls Next until no complete frame is left; Next only parses and
 * reports an outcome, while Feed moves the read position, counts drops and turns discarding_ on
 * and off. MessageAssembler works independently of the splitter and keeps its own buffer and
 * overflow flags. The free functions hold no state.
 */
#include "Coman/StompWebSocket/StompFrames.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace StompFrames {

namespace {

constexpr char kNul = '\0';

// substr stops at the end of `text`, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string TopicFor(int sessionId) {
  return "/topic/game/" + std::to_string(sessionId);
}

bool IsSafeConnectHeaderValue(std::string_view value) {
  // The length 3 is given because the set holds a NUL, at which a plain literal would be cut off.
  return value.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

std::string ConnectFrame(std::string_view host, std::string_view token) {
  std::string frame = "CONNECT\naccept-version:1.2\nhost:";
  frame.append(host);
  frame += '\n';
  if (!token.empty()) {
    frame += "Authorization:Bearer ";
    frame.append(token);
    frame += '\n';
  }
  frame += '\n';
  frame += kNul;
  return frame;
}

std::string SubscribeFrame(int sessionId) {
  std::string frame = "SUBSCRIBE\nid:sub-0\ndestination:";
  frame += TopicFor(sessionId);
  // The first LF ends the destination line and the second is the blank line that closes the
  // headers; the body is empty.
  frame += "\n\n";
  frame += kNul;
  return frame;
}

std::optional<std::string> SendFrame(std::string_view destination, std::string_view json) {
  if (json.find(kNul) != std::string_view::npos) return std::nullopt;
  std::string frame = "SEND\ndestination:";
  frame += EscapeHeaderValue(destination);
  frame += "\ncontent-type:application/json\n\n";
  frame.append(json);
  frame += kNul;
  return frame;
}

std::string EscapeHeaderValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  // Each input character is looked at once, so a backslash added here is not escaped again: `a:b`
  // becomes `a\cb`.
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case ':':
        out += "\\c";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ExtractJson(std::string_view message) {
  // Only two adjacent LFs count, so a blank line written with carriage returns is not found.
  std::size_t blank = message.find("\n\n");
  if (blank == std::string_view::npos) return "";
  std::string_view body = message.substr(blank + 2);
  // With the body `{}` and two NULs, `end` is 1 and two characters are kept. An empty body or one
  // of NULs alone gives npos and so an empty string.
  std::size_t end = body.find_last_not_of(kNul);
  return std::string(end == std::string_view::npos ? std::string_view() : body.substr(0, end + 1));
}

Command Classify(std::string_view message) {
  if (StartsWith(message, "CONNECTED")) return Command::Connected;
  if (StartsWith(message, "MESSAGE")) return Command::Message;
  return Command::Other;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    std::uint8_t b = byte(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The lead byte sets the sequence length, the first payload bits and the smallest code point
    // that needs this length. E2 82 AC starts with cp 2, then 130, then 8364 (U+20AC), which is
    // above the minimum 0x800.
    std::size_t length = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
      length = 2;
      cp = b & 0x1Fu;
      min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3;
      cp = b & 0x0Fu;
      min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4;
      cp = b & 0x07u;
      min = 0x10000;
    } else {
      return false;  // a continuation byte without a lead, or 0xF8 and above
    }
    // `i` is below `n` here, so the subtraction cannot wrap. A character cut off at the end of the
    // text is invalid.
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      std::uint8_t c = byte(i + k);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // C0 80 decodes to 0, below the two-byte minimum 0x80, and is refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::optional<std::string> MessageAssembler::Piece(std::string_view bytes, bool endOfMessage) {
  if (!overflowing_) {
    // message_ never exceeds the limit, because bytes are appended only when they fit; the
    // subtraction therefore cannot wrap, as adding the sizes could. A message of exactly the limit
    // is kept.
    if (bytes.size() > kMaxMessageBytes - message_.size()) {
      overflowing_ = true;
      message_.clear();
      message_.shrink_to_fit();
    } else {
      message_.append(bytes);
    }
  }
  if (!endOfMessage) return std::nullopt;
  // The result moves to lastOverflowed_ so that overflowed() can report it after overflowing_ has
  // been cleared for the next message.
  lastOverflowed_ = overflowing_;
  overflowing_ = false;
  if (lastOverflowed_) return std::nullopt;
  std::string whole;
  // Swapping with an empty string hands over the text and leaves message_ empty for the next
  // message.
  whole.swap(message_);
  return whole;
}

}  // namespace StompFrames

namespace StompFrames {

std::optional<std::string> Frame::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

namespace {

// The line from `at` up to the next LF or NUL; `end` is where that byte stands (npos when
// neither has arrived yet).
std::string_view LineAt(std::string_view text, std::size_t at, std::size_t& end) {
  // An empty line and a missing line end both give an empty view, so callers must test `end`
  // before they use the line.
  end = text.find_first_of(std::string_view("\n\0", 2), at);
  if (end == std::string_view::npos) return {};
  std::string_view line = text.substr(at, end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A content-length value: decimal digits only, and no more than a frame may hold.
std::optional<std::size_t> ContentLength(const std::string& value) {
  std::size_t n = 0;
  const char* first = value.data();
  const char* last = first + value.size();
  // from_chars takes no sign or leading space for an unsigned type and stops at the first other
  // character, so `12a` leaves `ptr` short of `last`. A number too large for size_t sets `ec`.
  // Either way Next treats the header as absent.
  auto [ptr, ec] = std::from_chars(first, last, n);
  if (value.empty() || ec != std::errc() || ptr != last) return std::nullopt;
  return n;
}

}  // namespace

// Parsing starts again at the front of pending_ on every call, so nothing has to be remembered for
// an incomplete frame. `frame` may be partly filled unless the outcome is Frame, and `consumed` is
// not set for Incomplete.
FrameSplitter::Outcome FrameSplitter::Next(Frame& frame, std::size_t& consumed) const {
  std::string_view text = pending_;
  std::size_t end = 0;
  frame = Frame{};
  frame.command = std::string(LineAt(text, 0, end));
  if (end == std::string_view::npos) return Outcome::Incomplete;
  // A NUL on the command line ends a frame that has neither headers nor body.
  if (text[end] == '\0') {
    consumed = end + 1;
    return Outcome::Frame;
  }
  std::size_t at = end + 1;
  for (;;) {
    std::string_view line = LineAt(text, at, end);
    if (end == std::string_view::npos) return Outcome::Incomplete;
    if (text[end] == '\0') {
      // No blank line: what there is are headers, and the body is empty.
      if (!line.empty()) {
        std::size_t colon = line.find(':');
        frame.headers.emplace_back(
            std::string(line.substr(0, colon)),
            colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1)));
      }
      consumed = end + 1;
      return Outcome::Frame;
    }
    at = end + 1;
    if (line.empty()) break;
    // Only the first colon separates, so `destination:/a:b` has the value `/a:b`. A line without a
    // colon becomes a name with an empty value.
    std::size_t colon = line.find(':');
    frame.headers.emplace_back(
        std::string(line.substr(0, colon)),
        colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1)));
  }
  std::optional<std::string> lengthText = frame.Header("content-length");
  std::optional<std::size_t> length = lengthText ? ContentLength(*lengthText) : std::nullopt;
  if (length) {
    // Testing the limit before waiting for the body avoids buffering a frame that will be dropped,
    // and keeps the `+ 1` below from overflowing.
    if (*length > kMaxFrameBytes) {
      consumed = at;
      return Outcome::Dropped;
    }
    // The extra byte is the closing NUL: a length of 5 needs six bytes from `at`.
    if (text.size() - at < *length + 1) return Outcome::Incomplete;
    if (text[at + *length] != '\0') {
      consumed = at + *length;
      return Outcome::Dropped;
    }
    frame.body = std::string(text.substr(at, *length));
    consumed = at + *length + 1;
    return Outcome::Frame;
  }
  // With no usable length the first NUL ends the body.
  std::size_t nul = text.find('\0', at);
  if (nul == std::string_view::npos) return Outcome::Incomplete;
  frame.body = std::string(text.substr(at, nul - at));
  consumed = nul + 1;
  return Outcome::Frame;
}

std::size_t FrameSplitter::Feed(std::string_view bytes, std::vector<Frame>& frames) {
  std::size_t dropped = 0;
  pending_.append(bytes);
  std::size_t start = 0;
  for (;;) {
    // discarding_ outlasts a call, so a dropped frame may take several feeds to reach its NUL.
    // Until then everything received is thrown away.
    if (discarding_) {
      std::size_t nul = pending_.find('\0', start);
      if (nul == std::string::npos) {
        start = pending_.size();
        break;
      }
      discarding_ = false;
      start = nul + 1;
    }
    while (start < pending_.size() &&
           (pending_[start] == '\n' || pending_[start] == '\r' || pending_[start] == '\0')) {
      ++start;
    }
    if (start == pending_.size()) break;
    // Next reads from index 0, so the bytes already handled must go first.
    if (start > 0) {
      pending_.erase(0, start);
      start = 0;
    }
    Frame frame;
    std::size_t consumed = 0;
    Outcome outcome = Next(frame, consumed);
    if (outcome == Outcome::Frame) {
      // A frame can arrive complete within one feed and still be too large. `consumed` counts the
      // whole frame, its NUL included.
      if (consumed > kMaxFrameBytes) {
        ++dropped;
      } else {
        frames.push_back(std::move(frame));
      }
      start = consumed;
      continue;
    }
    // An incomplete frame may wait with exactly kMaxFrameBytes pending; one byte more and it is
    // dropped.
    if (outcome == Outcome::Incomplete && pending_.size() <= kMaxFrameBytes) break;
    // Too large, or its body ran past its length: skip to the NUL that ends it. A frame still
    // under way skips from the bytes not yet seen; a body that ran past its length skips from
    // where its length ended.
    ++dropped;
    discarding_ = true;
    start = outcome == Outcome::Incomplete ? pending_.size() : std::min(consumed, pending_.size());
  }
  // What stays is the start of an unfinished frame, which the next feed continues.
  pending_.erase(0, start);
  return dropped;
}

// discarding_ has to be cleared too, or the first frame of a new connection would be skipped up to
// its NUL.
void FrameSplitter::Reset() {
  pending_.clear();
  pending_.shrink_to_fit();
  discarding_ = false;
}

double ReconnectPauseSeconds(int attempt) {
  constexpr double kLongest = 30;
  if (attempt < 0) attempt = 0;
  // Returning here also keeps the shift small: attempt 4 gives 16, while a large attempt would
  // shift past the width of int.
  if (attempt >= 5) return kLongest;
  return std::min(kLongest, static_cast<double>(1 << attempt));
}

}  // namespace StompFrames
