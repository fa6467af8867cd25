#include "Coman/StompWebSocket/StompFrames.h"

#include <cstdint>

namespace StompFrames {

namespace {

constexpr char kNul = '\0';

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string TopicFor(int sessionId) {
  return "/topic/game/" + std::to_string(sessionId);
}

bool IsSafeConnectHeaderValue(std::string_view value) {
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
  std::size_t blank = message.find("\n\n");
  if (blank == std::string_view::npos) return "";
  std::string_view body = message.substr(blank + 2);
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
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      std::uint8_t c = byte(i + k);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::optional<std::string> MessageAssembler::Piece(std::string_view bytes, bool endOfMessage) {
  if (!overflowing_) {
    if (bytes.size() > kMaxMessageBytes - message_.size()) {
      overflowing_ = true;
      message_.clear();
      message_.shrink_to_fit();
    } else {
      message_.append(bytes);
    }
  }
  if (!endOfMessage) return std::nullopt;
  lastOverflowed_ = overflowing_;
  overflowing_ = false;
  if (lastOverflowed_) return std::nullopt;
  std::string whole;
  whole.swap(message_);
  return whole;
}

}  // namespace StompFrames
