// libFuzzer target for the game channel client's frame handling (StompFrames), built alone
// from its pure sources. The input is what a broker could send, and text the client could be
// handed to put into frames. Besides crashes and undefined behaviour it checks:
//   - pieces of any size joined by the assembler give back the message byte for byte;
//   - the body taken out of a message is exactly the text after its first LF LF, less trailing
//     NULs;
//   - the frame splitter gives the same frames whatever the pieces the stream comes in;
//   - the UTF-8 check agrees with a separate decoder written from the table of well-formed
//     byte sequences;
//   - the frames built from any text have the header lines they should, end with their one
//     NUL, and give the payload back unchanged; an escaped destination reads back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Coman/StompWebSocket/StompFrames.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string Join(std::string_view message, std::size_t pieceSize) {
  StompFrames::MessageAssembler assembler;
  std::optional<std::string> whole;
  std::size_t at = 0;
  do {
    std::string_view piece = message.substr(at, pieceSize);
    at += piece.size();
    bool end = at >= message.size();
    whole = assembler.Piece(piece, end);
    Require(whole.has_value() == end);
  } while (at < message.size());
  Require(!assembler.overflowed());
  Require(assembler.pendingBytes() == 0);
  return *whole;
}

// Well-formed UTF-8 by the ranges of each byte (Unicode, table 3-7).
bool ReferenceUtf8(std::string_view text) {
  std::size_t i = 0;
  auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
    if (k >= text.size()) return false;
    auto b = static_cast<unsigned char>(text[k]);
    return b >= lo && b <= hi;
  };
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    bool ok = false;
    if (b <= 0x7F) {
      length = 1, ok = true;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2, ok = in(i + 1, 0x80, 0xBF);
    } else if (b == 0xE0) {
      length = 3, ok = in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF);
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
      length = 3, ok = in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF);
    } else if (b == 0xED) {
      length = 3, ok = in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF);
    } else if (b == 0xF0) {
      length = 4, ok = in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF);
    } else if (b >= 0xF1 && b <= 0xF3) {
      length = 4, ok = in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF);
    } else if (b == 0xF4) {
      length = 4, ok = in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF);
    }
    if (!ok) return false;
    i += length;
  }
  return true;
}

std::string UnescapeHeaderValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    Require(i + 1 < value.size());
    char c = value[++i];
    Require(c == '\\' || c == 'r' || c == 'n' || c == 'c');
    out += c == '\\' ? '\\' : c == 'r' ? '\r' : c == 'n' ? '\n' : ':';
  }
  return out;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find('\n', start)) != std::string_view::npos; start = at + 1) {
    lines.push_back(text.substr(start, at - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The header lines of a built frame, and its body without the final NUL.
struct Built {
  std::vector<std::string_view> headers;
  std::string_view body;
};
Built Split(std::string_view frame) {
  Require(!frame.empty() && frame.back() == '\0');
  std::size_t blank = frame.find("\n\n");
  Require(blank != std::string_view::npos);
  return {Lines(frame.substr(0, blank)), frame.substr(blank + 2, frame.size() - blank - 3)};
}

void CheckReceived(std::string_view message, std::size_t pieceSize) {
  Require(Join(message, pieceSize) == message);
  Require(Join(message, 1) == message);

  std::string body = StompFrames::ExtractJson(message);
  std::size_t blank = message.find("\n\n");
  if (blank == std::string_view::npos) {
    Require(body.empty());
  } else {
    std::string_view rest = message.substr(blank + 2);
    Require(rest.substr(0, body.size()) == body);
    Require(rest.substr(body.size()).find_first_not_of('\0') == std::string_view::npos);
    Require(body.empty() || body.back() != '\0');
  }

  StompFrames::Command command = StompFrames::Classify(message);
  Require((command == StompFrames::Command::Connected) == message.starts_with("CONNECTED"));
  Require((command == StompFrames::Command::Message) == message.starts_with("MESSAGE"));

  Require(StompFrames::IsValidUtf8(message) == ReferenceUtf8(message));

  // The stream splits into the same frames whatever the pieces it arrives in.
  auto split = [&](std::size_t size, std::size_t& dropped) {
    StompFrames::FrameSplitter splitter;
    std::vector<StompFrames::Frame> frames;
    dropped = 0;
    for (std::size_t at = 0; at < message.size(); at += size) {
      dropped += splitter.Feed(message.substr(at, size), frames);
    }
    return frames;
  };
  std::size_t droppedWhole = 0;
  std::size_t droppedPieces = 0;
  std::vector<StompFrames::Frame> whole = split(message.size() + 1, droppedWhole);
  std::vector<StompFrames::Frame> pieces = split(pieceSize, droppedPieces);
  Require(droppedWhole == droppedPieces);
  Require(whole.size() == pieces.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    Require(whole[i].command == pieces[i].command);
    Require(whole[i].headers == pieces[i].headers);
    Require(whole[i].body == pieces[i].body);
    // A body without a content-length never holds the NUL that would have ended it.
    if (!whole[i].Header("content-length")) {
      Require(whole[i].body.find('\0') == std::string::npos);
    }
  }
}

void CheckBuilt(std::string_view host, std::string_view token, std::string_view destination,
                std::string_view json) {
  if (StompFrames::IsSafeConnectHeaderValue(host) && StompFrames::IsSafeConnectHeaderValue(token)) {
    std::string frame = StompFrames::ConnectFrame(host, token);
    Built built = Split(frame);
    std::vector<std::string> want = {"CONNECT", "accept-version:1.2", "host:" + std::string(host)};
    if (!token.empty()) want.push_back("Authorization:Bearer " + std::string(token));
    Require(built.headers.size() == want.size());
    for (std::size_t i = 0; i < want.size(); ++i) Require(built.headers[i] == want[i]);
    Require(built.body.empty());
  } else {
    Require(host.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos ||
            token.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos);
  }

  std::optional<std::string> send = StompFrames::SendFrame(destination, json);
  Require(send.has_value() == (json.find('\0') == std::string_view::npos));
  if (send) {
    Built built = Split(*send);
    Require(built.headers.size() == 3);
    Require(built.headers[0] == "SEND");
    Require(built.headers[1].starts_with("destination:"));
    Require(UnescapeHeaderValue(built.headers[1].substr(12)) == destination);
    Require(built.headers[2] == "content-type:application/json");
    Require(built.body == json);
    Require(StompFrames::ExtractJson(*send) == json);
  }

  int sessionId = static_cast<int>(host.size() * 7919 + token.size()) - 1000;
  const std::string subscribeFrame = StompFrames::SubscribeFrame(sessionId);
  Built subscribe = Split(subscribeFrame);
  Require(subscribe.headers.size() == 3 && subscribe.headers[1] == "id:sub-0");
  Require(subscribe.headers[2] == "destination:/topic/game/" + std::to_string(sessionId));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t pieceSize = 1 + data[0] % 64;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckReceived(rest, pieceSize);

  // The same bytes as text to build frames from: fields separated by 0xFF.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t at;
       fields.size() < 3 && (at = rest.find('\xFF', start)) != std::string_view::npos;
       start = at + 1) {
    fields.push_back(rest.substr(start, at - start));
  }
  fields.push_back(rest.substr(start));
  fields.resize(4);
  CheckBuilt(fields[0], fields[1], fields[2], fields[3]);
  return 0;
}
