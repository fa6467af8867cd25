#pragma once
// STOMP 1.2 framing for the broker: an incremental parser (bytes in, frames out) and a
// serializer. It depends on the standard library alone, so the fuzzer builds it by itself.
//
// The parser treats a connection as one byte stream: a frame may arrive split across any
// number of WebSocket messages, and one message may carry several frames. It accepts EOLs
// (LF or CR LF) between frames as heart-beats, an optional CR before each LF of the command and
// header lines, the header escapes \n \c \\ \r (not in CONNECT, STOMP and CONNECTED frames,
// which are never escaped), and a content-length header, which lets the body contain NUL.
// Anything else that breaks the grammar, or a frame over the limits, stops the parser with an
// error: the stream cannot be resynchronised after it, so the connection should end.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

struct StompFrame {
  std::string command;
  // In arrival order, unescaped. A repeated name is kept; the first occurrence counts.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of the first header with this exact name (names are case-sensitive), or null.
  const std::string* Header(std::string_view name) const;
  StompFrame& Add(std::string name, std::string value);

  bool operator==(const StompFrame&) const = default;
};

enum class StompError {
  None,
  HeaderTooLarge,    // command and header lines over the header limit
  BodyTooLarge,      // content-length, or the body read so far, over the body limit
  BadCommand,        // empty, or not all upper-case letters
  BadHeader,         // no colon, an empty name, or a raw CR inside the line
  BadEscape,         // a backslash not followed by n, c, r or a backslash
  BadContentLength,  // not plain decimal digits
  MissingNul,        // the byte after a content-length body is not NUL
  BadEol,            // a CR between frames that is not followed by LF
};

// A short English reason, fit for an ERROR frame's message header.
const char* Describe(StompError error);

struct StompLimits {
  std::size_t maxHeaderBytes = 8 * 1024;  // the command line and header lines with their EOLs
  std::size_t maxBodyBytes = 64 * 1024;
};

class StompParser {
 public:
  explicit StompParser(StompLimits limits = {});

  // Parses `bytes`, appending every frame completed by them to `out`. Returns false once the
  // stream is broken (the frames completed before the fault are still appended); from then on
  // every call returns false and appends nothing.
  bool Feed(std::string_view bytes, std::vector<StompFrame>& out);

  StompError error() const { return error_; }
  // True while part of a frame is held, waiting for more bytes.
  bool InFrame() const;

 private:
  enum class State { Idle, IdleCr, Command, Headers, Body, FixedBody, AfterFixedBody };

  bool Fail(StompError e);
  bool EndLine();  // a complete command or header line is in line_
  bool StartBody();
  void Finish(std::vector<StompFrame>& out);

  StompLimits limits_;
  State state_ = State::Idle;
  StompError error_ = StompError::None;
  StompFrame frame_;
  std::string line_;
  std::size_t headerBytes_ = 0;
  std::size_t bodyRemaining_ = 0;
  bool escaped_ = true;  // whether this frame's headers use escapes
};

// The wire text of one frame: command, headers (escaped unless the frame is CONNECT, STOMP or
// CONNECTED, where CR and LF are replaced by blanks so the frame stays well formed), a blank
// line, the body and NUL. It adds no header of its own: a body with NUL needs a content-length
// from the caller.
std::string Serialize(const StompFrame& frame);

}  // namespace backend
