// libFuzzer target for the broker's STOMP parser. The input is a raw byte stream as a client
// could send it. Besides crashes, leaks and undefined behaviour it checks three properties:
//   - cutting the stream into pieces (one byte each, or runs of a length taken from the input)
//     gives the same frames and the same error as feeding it whole;
//   - after an error the parser takes nothing more;
//   - every frame it returns, once serialized, parses back to the same frame.
// Small limits run beside the default ones, so short inputs reach the oversize paths too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Stomp.h"

namespace {

using backend::StompError;
using backend::StompFrame;
using backend::StompLimits;
using backend::StompParser;

void Require(bool condition) {
  if (!condition) std::abort();
}

struct Result {
  std::vector<StompFrame> frames;
  StompError error = StompError::None;

  bool operator==(const Result&) const = default;
};

Result Parse(std::string_view stream, std::size_t pieceSize, StompLimits limits) {
  StompParser parser(limits);
  Result result;
  bool broken = false;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
    std::size_t before = result.frames.size();
    bool intact = parser.Feed(stream.substr(at, pieceSize), result.frames);
    if (broken) Require(!intact && result.frames.size() == before);
    broken = broken || !intact;
  }
  result.error = parser.error();
  Require((result.error == StompError::None) == !broken);
  Require(backend::Describe(result.error) != nullptr);
  return result;
}

void CheckRoundTrip(const std::vector<StompFrame>& frames) {
  // Escaping can make a frame longer than the limits it arrived under.
  StompLimits roomy{1 << 20, 1 << 20};
  for (const StompFrame& frame : frames) {
    Result again = Parse(backend::Serialize(frame), 1 << 20, roomy);
    Require(again.error == StompError::None);
    Require(again.frames.size() == 1 && again.frames[0] == frame);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view stream(reinterpret_cast<const char*>(data), size);
  std::size_t run = 1;
  for (std::uint8_t byte : stream.substr(0, 16)) run = run * 31 + byte;
  run = run % 29 + 2;

  for (StompLimits limits : {StompLimits{}, StompLimits{48, 24}}) {
    Result whole = Parse(stream, size == 0 ? 1 : size, limits);
    Require(Parse(stream, 1, limits) == whole);
    Require(Parse(stream, run, limits) == whole);
    CheckRoundTrip(whole.frames);
  }
  return 0;
}
