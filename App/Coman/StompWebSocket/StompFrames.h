#pragma once
// The text side of the game channel's STOMP 1.2 client: the frames it sends, how a received
// WebSocket message is told apart and its body taken out, and the joining of received pieces
// into whole messages. Standard library only (no engine), so the fuzz target builds it alone.
//
// Frames are LF-separated with no carriage returns and end with one NUL byte; the client sends
// no heart-beat header, no content-length and no acknowledgements. Received frames are read as
// STOMP defines them, whatever the WebSocket messages that carry them (FrameSplitter).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace StompFrames {

// The topic a session's match states are published on: "/topic/game/<sessionId>".
std::string TopicFor(int sessionId);

// Whether `value` can stand in a CONNECT header as it is: STOMP does not escape the headers of
// CONNECT, so a line feed, carriage return or NUL in it would end the header or the frame early
// and let the value add headers of its own.
bool IsSafeConnectHeaderValue(std::string_view value);

// "CONNECT\naccept-version:1.2\nhost:<host>\n" then, when `token` is not empty,
// "Authorization:Bearer <token>\n", then "\n\0". The caller checks both values with
// IsSafeConnectHeaderValue first.
std::string ConnectFrame(std::string_view host, std::string_view token);

// "SUBSCRIBE\nid:sub-0\ndestination:/topic/game/<sessionId>\n\n\0".
std::string SubscribeFrame(int sessionId);

// "SEND\ndestination:<destination>\ncontent-type:application/json\n\n<json>\0". The
// destination is escaped as STOMP 1.2 asks for header values (a plain destination such as
// "/app/game/7/move" stays as it is). Empty when `json` holds a NUL byte: the broker would read
// the frame as ending there.
std::optional<std::string> SendFrame(std::string_view destination, std::string_view json);

// STOMP 1.2 header value escaping: backslash, carriage return, line feed and colon.
std::string EscapeHeaderValue(std::string_view value);

// The text after the first LF LF with every trailing NUL removed; "" when there is no LF LF.
std::string ExtractJson(std::string_view message);

// What a received message is, by the text it starts with.
enum class Command {
  Connected,  // starts with "CONNECTED"
  Message,    // starts with "MESSAGE"
  Other,      // ERROR, RECEIPT, heart-beats and anything else: ignored
};
Command Classify(std::string_view message);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// One received frame: its command, its header lines (names and values as they stand, a
// carriage return before the line feed removed) and its body.
struct Frame {
  std::string command;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The first header of that name (STOMP: a repeated header's first entry counts).
  std::optional<std::string> Header(std::string_view name) const;
};

// Splits the byte stream of a broker connection into frames. A frame ends with its NUL, or,
// when it has a content-length header, with the NUL right after that many body bytes (so the
// body may hold NULs). Line feeds (and carriage returns and stray NULs) between frames are
// heart-beats and are skipped. A frame may span several fed texts and a text may hold several
// frames. A frame without a blank line before its NUL has an empty body.
class FrameSplitter {
 public:
  // A frame that grows beyond this, or whose content-length says more, is dropped.
  static constexpr std::size_t kMaxFrameBytes = std::size_t{1} << 20;

  // Takes the next bytes of the stream and appends every frame they complete to `frames`.
  // Returns the number of frames dropped on the way (too large, or a content-length whose
  // body is not followed by its NUL); reading goes on after each such frame's NUL.
  std::size_t Feed(std::string_view bytes, std::vector<Frame>& frames);
  // Forgets a frame under way (the connection it came on is gone, or bytes were lost).
  void Reset();
  std::size_t pendingBytes() const { return pending_.size(); }

 private:
  // Parses one frame from the start of `pending_`. `consumed` is where the frame ended, or for
  // a dropped one where skipping to its NUL starts.
  enum class Outcome { Frame, Incomplete, Dropped };
  Outcome Next(Frame& frame, std::size_t& consumed) const;

  std::string pending_;
  bool discarding_ = false;  // skipping a dropped frame's bytes up to its NUL
};

// The pause before the reconnect attempt numbered `attempt` (0 for the first after a loss):
// 1, 2, 4, 8, 16 seconds, then 30 seconds for every later one.
double ReconnectPauseSeconds(int attempt);

// Joins the pieces of one WebSocket message. Bytes are joined before any decoding, so a
// multi-byte character split across two pieces comes out whole.
class MessageAssembler {
 public:
  // A message that grows beyond this is thrown away (the socket has a limit of its own; this
  // keeps the assembler safe on its own too).
  static constexpr std::size_t kMaxMessageBytes = std::size_t{1} << 20;

  // Takes one piece. When `endOfMessage` is set, returns the whole message and starts a new
  // one; otherwise returns nothing. A message over the limit is dropped whole: the pieces up to
  // its end are discarded and its end returns nothing (overflowed() tells it apart).
  std::optional<std::string> Piece(std::string_view bytes, bool endOfMessage);

  // Whether the message ended by the last Piece call was dropped for its size.
  bool overflowed() const { return lastOverflowed_; }
  std::size_t pendingBytes() const { return message_.size(); }

 private:
  std::string message_;
  bool overflowing_ = false;
  bool lastOverflowed_ = false;
};

}  // namespace StompFrames
