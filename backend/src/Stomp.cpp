// STOMP 1.2 framing. A state machine over the byte stream: it holds at most one partial frame,
// never rescans bytes it has seen, and checks the limits before it stores anything.
#include "backend/Stomp.h"

#include <algorithm>

namespace backend {
namespace {

// CONNECT and CONNECTED keep STOMP 1.0's unescaped headers; STOMP is CONNECT's 1.2 name.
bool UsesEscapes(std::string_view command) {
  return command != "CONNECT" && command != "STOMP" && command != "CONNECTED";
}

// Undoes the escapes in one pass: the four characters a, backslash, c, b become a:b. A backslash
// at the end or before any other letter fails, and out may then hold part of the result.
bool Unescape(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'c':
        out += ':';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return false;
    }
  }
  return true;
}

// The inverse of Unescape. Each input character is looked at once, so the backslashes added here
// are not escaped again.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case ':':
        out += "\\c";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
}

// Unescaped frames cannot carry line breaks (nor a colon in a name): blanks keep them framed.
void AppendPlain(std::string& out, std::string_view text, bool isName) {
  for (char c : text) out += (c == '\n' || c == '\r' || (isName && c == ':')) ? ' ' : c;
}

}  // namespace

// Names compare case-sensitively and the first of several equal ones wins. The pointer refers into
// headers, so a later Add can leave it dangling.
const std::string* StompFrame::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

// Appends without looking for the name, so a second value for it stays hidden from Header.
StompFrame& StompFrame::Add(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

const char* Describe(StompError error) {
  switch (error) {
    case StompError::None:
      return "No error";
    case StompError::HeaderTooLarge:
      return "Frame headers too large";
    case StompError::BodyTooLarge:
      return "Frame body too large";
    case StompError::BadCommand:
      return "Malformed frame command";
    case StompError::BadHeader:
      return "Malformed frame header";
    case StompError::BadEscape:
      return "Invalid escape sequence in a header";
    case StompError::BadContentLength:
      return "Invalid content-length";
    case StompError::MissingNul:
      return "Frame body longer than its content-length";
    case StompError::BadEol:
      return "Malformed line ending between frames";
  }
  return "Malformed frame";
}

StompParser::StompParser(StompLimits limits) : limits_(limits) {}

bool StompParser::InFrame() const {
  return state_ != State::Idle && state_ != State::IdleCr;
}

// Makes the error final: Feed refuses all input from here on. The partial frame and line are
// dropped, and the result is false so that callers can return it directly.
bool StompParser::Fail(StompError e) {
  error_ = e;
  state_ = State::Idle;
  frame_ = {};
  line_.clear();
  line_.shrink_to_fit();
  return false;
}

// Accepts chunks cut at any point, with the unfinished part kept in the members. True means no
// error so far, not that a frame was completed; frames finished before an error stay in out.
bool StompParser::Feed(std::string_view bytes, std::vector<StompFrame>& out) {
  if (error_ != StompError::None) return false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    switch (state_) {
      case State::Idle:
        // Heart-beats and the optional EOLs after a frame's NUL.
        if (bytes[i] == '\n') {
          ++i;
        } else if (bytes[i] == '\r') {
          ++i;
          state_ = State::IdleCr;
        } else {
          // The byte is not consumed: it belongs to the command, and the next round reads it as
          // such.
          state_ = State::Command;
          headerBytes_ = 0;
        }
        break;
      case State::IdleCr:
        if (bytes[i] != '\n') return Fail(StompError::BadEol);
        ++i;
        state_ = State::Idle;
        break;
      case State::Command:
      case State::Headers: {
        std::size_t lf = bytes.find('\n', i);
        std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        std::size_t consumed = end - i + (lf == std::string_view::npos ? 0 : 1);
        // Written as a subtraction so that no sum can overflow; headerBytes_ never passes the
        // limit, so the difference cannot wrap. With a limit of 100 and 90 used, 10 more bytes
        // pass and 11 fail. The command line and the line feeds count too.
        if (consumed > limits_.maxHeaderBytes - headerBytes_)
          return Fail(StompError::HeaderTooLarge);
        headerBytes_ += consumed;
        line_.append(bytes.substr(i, end - i));
        i += consumed;
        if (lf != std::string_view::npos) {
          if (!EndLine()) return false;
          // Only now, because EndLine reads line_ through a view.
          line_.clear();
        }
        break;
      }
      case State::Body: {
        std::size_t nul = bytes.find('\0', i);
        std::size_t end = nul == std::string_view::npos ? bytes.size() : nul;
        if (end - i > limits_.maxBodyBytes - frame_.body.size())
          return Fail(StompError::BodyTooLarge);
        frame_.body.append(bytes.substr(i, end - i));
        i = end;
        if (nul != std::string_view::npos) {
          ++i;
          Finish(out);
        }
        break;
      }
      case State::FixedBody: {
        // Takes bytes by count, so a NUL inside the body is data here, unlike in State::Body.
        std::size_t take = std::min(bodyRemaining_, bytes.size() - i);
        frame_.body.append(bytes.substr(i, take));
        i += take;
        bodyRemaining_ -= take;
        if (bodyRemaining_ == 0) state_ = State::AfterFixedBody;
        break;
      }
      case State::AfterFixedBody:
        if (bytes[i] != '\0') return Fail(StompError::MissingNul);
        ++i;
        Finish(out);
        break;
    }
  }
  return true;
}

// Handles one complete line without its line feed. One trailing carriage return is dropped, which
// accepts CRLF even when a chunk ends between the two; any other one makes the line malformed.
bool StompParser::EndLine() {
  std::string_view line = line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  bool strayCr = line.find('\r') != std::string_view::npos;

  if (state_ == State::Command) {
    if (line.empty() || strayCr ||
        !std::all_of(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
      return Fail(StompError::BadCommand);
    frame_.command = std::string(line);
    escaped_ = UsesEscapes(frame_.command);
    state_ = State::Headers;
    return true;
  }

  if (line.empty()) return StartBody();
  // Splits at the first colon, so a:b:c gives the name a and the value b:c. The value may be
  // empty, the name may not.
  std::size_t colon = line.find(':');
  if (strayCr || colon == 0 || colon == std::string_view::npos) return Fail(StompError::BadHeader);
  std::string name, value;
  if (escaped_) {
    if (!Unescape(line.substr(0, colon), name) || !Unescape(line.substr(colon + 1), value))
      return Fail(StompError::BadEscape);
  } else {
    name = std::string(line.substr(0, colon));
    value = std::string(line.substr(colon + 1));
  }
  frame_.headers.emplace_back(std::move(name), std::move(value));
  return true;
}

// Picks how the body ends: at the first NUL without a content-length, after a counted number of
// bytes with one.
bool StompParser::StartBody() {
  const std::string* length = frame_.Header("content-length");
  if (!length) {
    state_ = State::Body;
    return true;
  }
  if (length->empty() ||
      !std::all_of(length->begin(), length->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return Fail(StompError::BadContentLength);
  std::size_t n = 0;
  for (char c : *length) {
    n = n * 10 + static_cast<std::size_t>(c - '0');
    // Checking after each digit stops a long number early: with a limit of 1000, 99999 is refused
    // at 9999, before the last digit is read.
    if (n > limits_.maxBodyBytes) return Fail(StompError::BodyTooLarge);
  }
  bodyRemaining_ = n;
  state_ = n == 0 ? State::AfterFixedBody : State::FixedBody;
  return true;
}

void StompParser::Finish(std::vector<StompFrame>& out) {
  out.push_back(std::move(frame_));
  // A moved-from frame has unspecified contents, and the next one must start with no headers and
  // an empty body, whose size the limit check reads.
  frame_ = {};
  state_ = State::Idle;
}

// Adds no content-length itself: a body containing a NUL needs that header from the caller, or a
// parser stops at the first one.
std::string Serialize(const StompFrame& frame) {
  bool escaped = UsesEscapes(frame.command);
  std::string out;
  out.reserve(frame.command.size() + frame.body.size() + 64);
  out += frame.command;
  out += '\n';
  for (const auto& [name, value] : frame.headers) {
    if (escaped) {
      AppendEscaped(out, name);
      out += ':';
      AppendEscaped(out, value);
    } else {
      AppendPlain(out, name, true);
      out += ':';
      AppendPlain(out, value, false);
    }
    out += '\n';
  }
  out += '\n';
  out += frame.body;
  // The terminator is part of the string, so the result has to be sent by its size and not as a C
  // string.
  out += '\0';
  return out;
}

}  // namespace backend
