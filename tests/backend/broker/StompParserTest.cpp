// The broker's STOMP framing: one byte stream must give the same frames however the network
// splits it, the grammar's corners (escapes, CR LF, heart-beats, content-length bodies with
// NUL) must be read right, and broken or oversize input must stop the parser with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "backend/Stomp.h"

namespace backend_test {
namespace {

using backend::StompError;
using backend::StompFrame;
using backend::StompParser;
using namespace std::string_literals;

// Cuts byte streams into pieces, feeds them to a parser and checks what came out, then checks the
// writing side against exact bytes and by parsing its output back. An Outcome records the three
// things compared after a run: the frames finished, the reason for a stop and whether a frame was
// left half read. ParsePieces fills it from a fresh parser, and ParseWhole is the same with a
// single piece. The table of StreamCases goes through whole, byte-by-byte and random splits, while
// the other tests take refusals, limits and partial frames one at a time.
struct Outcome {
  std::vector<StompFrame> frames;
  StompError error = StompError::None;
  bool inFrame = false;
};

// Feed's result is ignored on purpose of the comparison: pieces after a failure are still fed, so
// the outcome matches the unsplit stream only if a stopped parser drops them. Frames finished
// before the failure stay in the list.
Outcome ParsePieces(const std::vector<std::string_view>& pieces) {
  StompParser parser;
  Outcome out;
  for (std::string_view piece : pieces) parser.Feed(piece, out.frames);
  out.error = parser.error();
  out.inFrame = parser.InFrame();
  return out;
}

Outcome ParseWhole(std::string_view stream) {
  return ParsePieces({stream});
}

// Cuts `stream` at `cuts` random places (pieces may be empty).
std::vector<std::string_view> RandomSplit(std::string_view stream, std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> cutCount(1, 6);
  // The upper bound is included, so a cut may fall at the very end and leave an empty last piece.
  std::uniform_int_distribution<std::size_t> at(0, stream.size());
  std::vector<std::size_t> cuts(cutCount(rng));
  for (std::size_t& c : cuts) c = at(rng);
  // Sorting keeps c - from from wrapping below zero, as both are unsigned. Cuts 3, 3 and 8 in a
  // 10-byte stream give pieces of 3, 0, 5 and 2 bytes.
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t c : cuts) {
    pieces.push_back(stream.substr(from, c - from));
    from = c;
  }
  pieces.push_back(stream.substr(from));
  return pieces;
}

// A body holding NUL has to be passed as a std::string, with the s suffix: a bare literal would
// end at its first NUL.
StompFrame Frame(std::string command, std::vector<std::pair<std::string, std::string>> headers,
                 std::string body = "") {
  return StompFrame{std::move(command), std::move(headers), std::move(body)};
}

// The frames are those finished before any error, so a case can expect both frames and a reason to
// stop.
struct StreamCase {
  const char* name;
  std::string stream;
  std::vector<StompFrame> frames;
  StompError error = StompError::None;
};

std::vector<StreamCase> StreamCases() {
  const std::string subscribe = "SUBSCRIBE\nid:sub-0\ndestination:/topic/game/7\n\n\0"s;
  const StompFrame subscribed =
      Frame("SUBSCRIBE", {{"id", "sub-0"}, {"destination", "/topic/game/7"}});
  // In the row with content-length 5, the count covers a, NUL, b, NUL and c, so only the NUL after
  // c ends the frame. In the row with content-length 2, the c stands where the NUL must be, hence
  // MissingNul.
  return {
      {"the client's CONNECT, whose host keeps its colon",
       "CONNECT\naccept-version:1.2\nhost:localhost:8443\nAuthorization:Bearer ab12\n\n\0"s,
       {Frame("CONNECT", {{"accept-version", "1.2"},
                          {"host", "localhost:8443"},
                          {"Authorization", "Bearer ab12"}})}},
      {"CONNECT headers are not unescaped",
       "CONNECT\nlogin:a\\cb\\n\n\n\0"s,
       {Frame("CONNECT", {{"login", "a\\cb\\n"}})}},
      {"escapes in a name and a value",
       "SEND\ndestination:/app/game/1/move\nk\\cey:a\\nb\\\\c\\rd\n\n{}\0"s,
       {Frame("SEND", {{"destination", "/app/game/1/move"}, {"k:ey", "a\nb\\c\rd"}}, "{}")}},
      {"CR LF line ends",
       "SUBSCRIBE\r\nid:sub-0\r\ndestination:/topic/game/7\r\n\r\n\0"s,
       {subscribed}},
      {"heart-beats around and between joined frames",
       "\n\r\n\n" + subscribe + "\n\r\n" + subscribe + "\n",
       {subscribed, subscribed}},
      {"content-length body holding NULs, then more frames",
       "SEND\ncontent-length:5\n\na\0b\0c\0\n"s + subscribe,
       {Frame("SEND", {{"content-length", "5"}}, "a\0b\0c"s), subscribed}},
      {"zero content-length",
       "SEND\ncontent-length:0\n\n\0"s,
       {Frame("SEND", {{"content-length", "0"}})}},
      {"a repeated header is kept in order; an empty value is a value",
       "SEND\nfoo:1\nfoo:2\nbar:\n\nx\0"s,
       {Frame("SEND", {{"foo", "1"}, {"foo", "2"}, {"bar", ""}}, "x")}},
      {"a multi-byte body survives every cut",
       "SEND\n\n\xC3\xA9\xE2\x82\xB9\0"s,
       {Frame("SEND", {}, "\xC3\xA9\xE2\x82\xB9")}},
      {"frames before a broken one still come out",
       subscribe + "SEND\nnocolon\n\n\0"s,
       {subscribed},
       StompError::BadHeader},
      {"a body longer than its content-length",
       "SEND\ncontent-length:2\n\nabc\0"s,
       {},
       StompError::MissingNul},
      {"a CR between frames without LF",
       subscribe + "\rSEND\n\n\0"s,
       {subscribed},
       StompError::BadEol},
  };
}

TEST(StompParserTest, EverySplitOfAStreamGivesTheSameFrames) {
  // The fixed seed repeats the same splits on every run, so a failing trial number can be run
  // again.
  std::mt19937 rng(20260101);
  for (const StreamCase& c : StreamCases()) {
    SCOPED_TRACE(c.name);
    Outcome whole = ParseWhole(c.stream);
    EXPECT_EQ(whole.frames, c.frames);
    EXPECT_EQ(whole.error, c.error) << backend::Describe(whole.error);
    // This holds for the broken streams too: a parser that stopped on an error does not report a
    // frame in progress.
    EXPECT_FALSE(whole.inFrame);

    std::vector<std::string_view> bytes;
    // Single bytes part CR from LF, a backslash from its escape letter and the bytes of one
    // character. The explicit length of 1 keeps the NULs, and the views stay valid because
    // c.stream outlives them.
    for (std::size_t i = 0; i < c.stream.size(); ++i) bytes.push_back({&c.stream[i], 1});
    Outcome byByte = ParsePieces(bytes);
    EXPECT_EQ(byByte.frames, c.frames) << "one byte at a time";
    EXPECT_EQ(byByte.error, c.error);

    for (int trial = 0; trial < 300; ++trial) {
      std::vector<std::string_view> pieces = RandomSplit(c.stream, rng);
      Outcome split = ParsePieces(pieces);
      // ASSERT ends the test at the first bad split instead of reporting up to 300 alike.
      ASSERT_EQ(split.frames, c.frames) << "trial " << trial;
      ASSERT_EQ(split.error, c.error) << "trial " << trial;
    }
  }
}

TEST(StompParserTest, MalformedFramesStopTheParserWithAReason) {
  struct Case {
    std::string stream;
    StompError error;
  };
  // Some rows turn on one byte. Of two CRs before the LF, one belongs to the line end and the
  // other is left in the command. The blank in "content-length: 1" is not skipped, so the value is
  // no number.
  const std::vector<Case> cases = {
      {"send\n\n\0"s, StompError::BadCommand},
      {"SE ND\n\n\0"s, StompError::BadCommand},
      {"SEND\r\r\n\n\0"s, StompError::BadCommand},
      {"SEND\n:value\n\n\0"s, StompError::BadHeader},
      {"SEND\nname-only\n\n\0"s, StompError::BadHeader},
      {"SEND\na\rb:c\n\n\0"s, StompError::BadHeader},
      {"SEND\nfoo:a\\tb\n\n\0"s, StompError::BadEscape},
      {"SEND\nfoo:ends-in\\\n\n\0"s, StompError::BadEscape},
      {"SEND\ncontent-length:-1\n\n\0"s, StompError::BadContentLength},
      {"SEND\ncontent-length:1x\n\nx\0"s, StompError::BadContentLength},
      {"SEND\ncontent-length:\n\n\0"s, StompError::BadContentLength},
      {"SEND\ncontent-length: 1\n\nx\0"s, StompError::BadContentLength},
      {"SEND\ncontent-length:0\n\nx\0"s, StompError::MissingNul},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    Outcome out = ParseWhole(c.stream);
    EXPECT_TRUE(out.frames.empty());
    EXPECT_EQ(out.error, c.error) << backend::Describe(out.error);
  }
}

TEST(StompParserTest, AStoppedParserTakesNothingMore) {
  StompParser parser;
  std::vector<StompFrame> frames;
  // The command is refused at its line end, with no header or NUL sent yet.
  EXPECT_FALSE(parser.Feed("BAD COMMAND\n", frames));
  // A well-formed frame does not revive the parser, and the first reason is kept.
  EXPECT_FALSE(parser.Feed("SEND\n\nok\0"s, frames));
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(parser.error(), StompError::BadCommand);
}

TEST(StompParserTest, LimitsAreEnforcedBeforeTheBytesAreKept) {
  const std::size_t maxBody = 64 * 1024;
  // Exactly at the limits is fine, with and without content-length.
  {
    std::string body(maxBody, 'a');
    // The NUL is added as a char, since adding the literal "\0" would append nothing. The 65536 in
    // the text is maxBody written out, so the two must change together.
    Outcome out =
        ParseWhole("SEND\n\n" + body + '\0' + "SEND\ncontent-length:65536\n\n" + body + '\0');
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.frames[0].body.size(), maxBody);
    EXPECT_EQ(out.frames[1].body.size(), maxBody);
    EXPECT_EQ(out.error, StompError::None);
  }
  // A declared length over the limit is refused before any body byte arrives, also one that
  // would overflow a 64-bit count.
  for (std::string length : {"65537", "99999999999999999999999999"}) {
    SCOPED_TRACE(length);
    // The 26-digit length must count as too large, not as a malformed number.
    Outcome out = ParseWhole("SEND\ncontent-length:" + length + "\n\n");
    EXPECT_EQ(out.error, StompError::BodyTooLarge);
  }
  // A body that never ends fails as soon as it passes the limit, not when its NUL comes.
  EXPECT_EQ(ParseWhole("SEND\n\n" + std::string(maxBody + 1, 'a')).error, StompError::BodyTooLarge);
  // A header block that never ends fails once it passes 8 KiB, even without a line break.
  EXPECT_EQ(ParseWhole("SEND\nh:" + std::string(8 * 1024, 'x')).error, StompError::HeaderTooLarge);
  // The command line counts towards the header limit, so 8193 letters fail on size before a line
  // end allows any check of the command.
  EXPECT_EQ(ParseWhole(std::string(8 * 1024 + 1, 'A')).error, StompError::HeaderTooLarge);
  // Every line here is short, so only the sum can break the limit: 5 bytes and 2047 lines of 4
  // make 8193, one over 8192.
  std::string manyHeaders = "SEND\n";
  while (manyHeaders.size() < 8 * 1024) manyHeaders += "a:b\n";
  EXPECT_EQ(ParseWhole(manyHeaders + "\n\0"s).error, StompError::HeaderTooLarge);
  // Smaller limits of the caller's own apply.
  StompParser small(backend::StompLimits{16, 4});
  std::vector<StompFrame> frames;
  // The command and header take 10 of the 16 bytes allowed, and the body is exactly at its limit
  // of 4.
  EXPECT_TRUE(small.Feed("SEND\na:b\n\nabcd\0"s, frames));
  EXPECT_FALSE(small.Feed("SEND\n\nabcde", frames));
  EXPECT_EQ(small.error(), StompError::BodyTooLarge);
  EXPECT_EQ(frames.size(), 1u);
}

TEST(StompParserTest, InFrameTellsAPartialFrameFromHeartBeats) {
  StompParser parser;
  std::vector<StompFrame> frames;
  parser.Feed("\n\r\n", frames);
  EXPECT_FALSE(parser.InFrame());
  parser.Feed("SEND\ndestination:/app/game/1/move\n\n{\"a\":", frames);
  EXPECT_TRUE(parser.InFrame());
  // The NUL closes the frame, and the line feed after it is a heart-beat that must not open
  // another.
  parser.Feed("1}\0\n"s, frames);
  EXPECT_FALSE(parser.InFrame());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, "{\"a\":1}");
}

TEST(StompSerializeTest, EscapesHeadersExceptInConnectedFrames) {
  StompFrame message =
      Frame("MESSAGE", {{"destination", "/topic/game/1"}, {"k:x", "a\nb\\c\r"}}, "{\"a\":1}");
  EXPECT_EQ(backend::Serialize(message),
            "MESSAGE\ndestination:/topic/game/1\nk\\cx:a\\nb\\\\c\\r\n\n{\"a\":1}\0"s);

  // CONNECTED is never escaped; a line break would end the header, so it becomes a blank.
  StompFrame connected = Frame("CONNECTED", {{"version", "1.2"}, {"server", "a:b\nc"}});
  // The colon in a:b stays as it is.
  EXPECT_EQ(backend::Serialize(connected), "CONNECTED\nversion:1.2\nserver:a:b c\n\n\0"s);
}

TEST(StompSerializeTest, WhatItWritesParsesBackToTheSameFrame) {
  // The ERROR body needs its content-length, or its inner NUL would end the frame after one byte.
  // The CONNECTED values hold no line break, because one would come back as a blank and the frames
  // would differ.
  const std::vector<StompFrame> frames = {
      Frame("MESSAGE",
            {{"destination", "/topic/game/3"}, {"odd\\name", "x:y\nz\r\\"}, {"empty", ""}}, "{}"),
      Frame("ERROR", {{"message", "bad"}, {"content-length", "3"}}, "a\0b"s),
      Frame("RECEIPT", {{"receipt-id", "77"}}),
      Frame("CONNECTED", {{"version", "1.2"}, {"heart-beat", "0,0"}}),
  };
  std::string stream;
  // The added line feed reads as a heart-beat, so the frames must also survive being joined that
  // way.
  for (const StompFrame& f : frames) stream += backend::Serialize(f) + "\n";
  Outcome out = ParseWhole(stream);
  EXPECT_EQ(out.error, StompError::None);
  EXPECT_EQ(out.frames, frames);
}

}  // namespace
}  // namespace backend_test
