// The channel's frame texts, message classification, body extraction and the joining of
// received pieces, without any socket.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Coman/StompWebSocket/StompFrames.h"

using namespace std::string_literals;

namespace {

TEST(StompFramesTest, FramesAreWrittenByteForByte) {
  EXPECT_EQ(StompFrames::ConnectFrame("127.0.0.1:8443", "tok-1"),
            "CONNECT\naccept-version:1.2\nhost:127.0.0.1:8443\nAuthorization:Bearer tok-1\n\n\0"s);
  // Without a token the frame is the plain STOMP one.
  EXPECT_EQ(StompFrames::ConnectFrame("games.example", ""),
            "CONNECT\naccept-version:1.2\nhost:games.example\n\n\0"s);
  EXPECT_EQ(StompFrames::SubscribeFrame(1234),
            "SUBSCRIBE\nid:sub-0\ndestination:/topic/game/1234\n\n\0"s);
  EXPECT_EQ(StompFrames::SendFrame("/app/game/1234/move", R"({"position":4,"symbol":"O"})"),
            "SEND\ndestination:/app/game/1234/move\ncontent-type:application/json\n\n"
            "{\"position\":4,\"symbol\":\"O\"}\0"s);
}

TEST(StompFramesTest, SendFramesCannotBeBrokenByTheirContent) {
  // A destination cannot add headers or end the header block.
  EXPECT_EQ(
      StompFrames::SendFrame("/a\nreceipt:1\\x:y\r", "{}"),
      "SEND\ndestination:/a\\nreceipt\\c1\\\\x\\cy\\r\ncontent-type:application/json\n\n{}\0"s);
  // A NUL would end the frame early at the broker: such a payload is not sent at all.
  EXPECT_EQ(StompFrames::SendFrame("/app/game/1/move", "{\"a\":\"\0\"}"s), std::nullopt);
  EXPECT_EQ(StompFrames::SendFrame("/app/game/1/move", ""),
            "SEND\ndestination:/app/game/1/move\ncontent-type:application/json\n\n\0"s);
}

TEST(StompFramesTest, ConnectHeaderValuesWithLineBreaksOrNulAreUnsafe) {
  EXPECT_TRUE(StompFrames::IsSafeConnectHeaderValue("127.0.0.1:8443"));
  EXPECT_TRUE(StompFrames::IsSafeConnectHeaderValue(""));
  EXPECT_TRUE(StompFrames::IsSafeConnectHeaderValue("a:b c=="));
  EXPECT_FALSE(StompFrames::IsSafeConnectHeaderValue("tok\nlogin:admin"));
  EXPECT_FALSE(StompFrames::IsSafeConnectHeaderValue("tok\r"));
  EXPECT_FALSE(StompFrames::IsSafeConnectHeaderValue("tok\0x"s));
}

TEST(StompFramesTest, ExtractJsonTakesTheTextAfterTheFirstBlankLine) {
  struct Case {
    std::string message, body;
  };
  const Case cases[] = {
      {"MESSAGE\ndestination:/topic/game/7\n\n{\"a\":1}\0"s, "{\"a\":1}"},
      {"MESSAGE\nx:y\n\n{\"a\":1}\0\0\0\0"s, "{\"a\":1}"},  // every trailing NUL goes
      {"MESSAGE\nx:y\n\n{\"a\":1}"s, "{\"a\":1}"},          // no NUL at all
      {"MESSAGE\ndestination:/topic/game/7\0"s, ""},        // no blank line
      {"MESSAGE\n\n"s, ""},
      {"MESSAGE\nx:y\n\n\0\0"s, ""},
      {""s, ""},
      // Only the first blank line counts, and nothing else is trimmed.
      {"MESSAGE\n\n line\n\nmore \n\0"s, " line\n\nmore \n"},
      {"MESSAGE\n\n\r\n{}\0"s, "\r\n{}"},
      {"MESSAGE\n\na\0b\0"s, "a\0b"s},  // a NUL inside stays
      {"\n\n\n{}"s, "\n{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.message));
    EXPECT_EQ(StompFrames::ExtractJson(c.message), c.body);
  }
}

TEST(StompFramesTest, MessagesAreToldApartByTheirFirstWord) {
  using StompFrames::Command;
  struct Case {
    std::string message;
    Command command;
  };
  const Case cases[] = {
      {"CONNECTED\nversion:1.2\n\n\0"s, Command::Connected},
      {"CONNECTED"s, Command::Connected},
      {"MESSAGE\n\n{}\0"s, Command::Message},
      {"ERROR\nmessage:no\n\nno\0"s, Command::Other},
      {"RECEIPT\nreceipt-id:1\n\n\0"s, Command::Other},
      {"\n"s, Command::Other},  // a heart-beat
      {""s, Command::Other},
      {"CONNECT\n\n\0"s, Command::Other},
      {"message\n\n{}\0"s, Command::Other},
      {" MESSAGE\n\n{}\0"s, Command::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.message));
    EXPECT_EQ(StompFrames::Classify(c.message), c.command);
  }
}

TEST(StompFramesTest, Utf8IsCheckedStrictly) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xE2\x82\xB9 100 caf\xC3\xA9 \xE2\x99\x9E \xF0\x9F\x8E\xB2", true},  // ₹ é ♞ 🎲
      {"\xF4\x8F\xBF\xBF", true},                                            // U+10FFFF
      {"\0"s, true},
      {"\xE2\x82", false},          // cut short
      {"\x82", false},              // continuation without a lead
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xFF", false},
      {"ok\xC3(", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(StompFrames::IsValidUtf8(c.text), c.valid);
  }
}

TEST(StompFramesTest, PiecesAreJoinedIntoWholeMessages) {
  StompFrames::MessageAssembler assembler;
  // "₹" split after its first byte: joined before anything looks at the text.
  EXPECT_EQ(assembler.Piece("MESSAGE\n\n\xE2", false), std::nullopt);
  EXPECT_EQ(assembler.Piece("\x82\xB9", false), std::nullopt);
  EXPECT_EQ(assembler.Piece("", false), std::nullopt);
  std::optional<std::string> whole = assembler.Piece("!\0"s, true);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, "MESSAGE\n\n\xE2\x82\xB9!\0"s);
  EXPECT_TRUE(StompFrames::IsValidUtf8(*whole));
  // The next message starts empty; an empty message is one empty, ending piece.
  EXPECT_EQ(assembler.Piece("", true), std::optional<std::string>(""));
  EXPECT_EQ(assembler.Piece("CONNECTED", true), std::optional<std::string>("CONNECTED"));
  EXPECT_FALSE(assembler.overflowed());
}

TEST(StompFramesTest, AnOversizeMessageIsDroppedWholeAndTheNextOneArrives) {
  constexpr std::size_t kMax = StompFrames::MessageAssembler::kMaxMessageBytes;
  StompFrames::MessageAssembler assembler;
  const std::string half(kMax / 2, 'a');
  EXPECT_EQ(assembler.Piece(half, false), std::nullopt);
  EXPECT_EQ(assembler.Piece(half, false), std::nullopt);  // exactly at the limit: still kept
  EXPECT_EQ(assembler.pendingBytes(), kMax);
  EXPECT_EQ(assembler.Piece("b", false), std::nullopt);  // one byte over
  EXPECT_EQ(assembler.pendingBytes(), 0u);
  EXPECT_EQ(assembler.Piece(half, true), std::nullopt);  // the rest of it is dropped too
  EXPECT_TRUE(assembler.overflowed());
  EXPECT_EQ(assembler.Piece("MESSAGE\n\n{}", true), std::optional<std::string>("MESSAGE\n\n{}"));
  EXPECT_FALSE(assembler.overflowed());

  StompFrames::MessageAssembler exact;
  std::optional<std::string> full = exact.Piece(std::string(kMax, 'c'), true);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), kMax);
}

// ---- Splitting the received stream into frames --------------------------------------------

using StompFrames::Frame;
using StompFrames::FrameSplitter;

// The frames of `stream` fed in pieces of `pieceSize` bytes.
std::vector<Frame> Split(std::string_view stream, std::size_t pieceSize,
                         std::size_t* dropped = nullptr) {
  FrameSplitter splitter;
  std::vector<Frame> frames;
  std::size_t lost = 0;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
    lost += splitter.Feed(stream.substr(at, pieceSize), frames);
  }
  if (dropped) *dropped = lost;
  return frames;
}

// Commands and bodies, one "COMMAND|body" text a frame.
std::vector<std::string> Shown(const std::vector<Frame>& frames) {
  std::vector<std::string> out;
  for (const Frame& f : frames) out.push_back(f.command + "|" + f.body);
  return out;
}

TEST(StompFramesTest, TheStreamSplitsIntoTheSameFramesWhereverTheMessagesEnd) {
  // Heart-beats between frames, a NUL-plus-line-feed ending, a body with a NUL inside that its
  // content-length covers, a carriage return before the line feeds, trailing NULs, and a
  // frame whose NUL comes before any blank line.
  const std::string stream =
      "\n\nCONNECTED\nversion:1.2\nheart-beat:0,0\n\n\0\n"
      "MESSAGE\ndestination:/topic/game/7\nmessage-id:1\n\n{\"a\":1}\0\n"
      "MESSAGE\ncontent-length:8\nmessage-id:2\n\n{\"b\"\0:2}\0"
      "MESSAGE\r\nmessage-id:3\r\n\r\n{\"c\":3}\0\0\0"
      "\n"
      "MESSAGE\ndestination:/topic/game/7\0"
      "RECEIPT\nreceipt-id:9\n\n\0"s;
  const std::vector<std::string> expected = {
      "CONNECTED|",        "MESSAGE|{\"a\":1}", "MESSAGE|{\"b\"\0:2}"s,
      "MESSAGE|{\"c\":3}", "MESSAGE|",          "RECEIPT|"};
  for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
    SCOPED_TRACE("pieces of " + std::to_string(piece) + " bytes");
    std::size_t dropped = 0;
    std::vector<Frame> frames = Split(stream, piece, &dropped);
    ASSERT_EQ(Shown(frames), expected);
    EXPECT_EQ(dropped, 0u);
    EXPECT_EQ(frames[1].Header("destination"), std::optional<std::string>("/topic/game/7"));
    EXPECT_EQ(frames[2].Header("message-id"), std::optional<std::string>("2"));
    EXPECT_EQ(frames[3].Header("message-id"), std::optional<std::string>("3"));
    EXPECT_EQ(frames[4].Header("destination"), std::optional<std::string>("/topic/game/7"));
  }
}

TEST(StompFramesTest, TwoFramesInOneMessageAndAFrameLeftHalfWay) {
  FrameSplitter splitter;
  std::vector<Frame> frames;
  EXPECT_EQ(splitter.Feed("MESSAGE\n\n{}\0MESSAGE\n\n[]\0MESSAGE\nid:4\n\n{\"x\""s, frames), 0u);
  EXPECT_EQ(Shown(frames), (std::vector<std::string>{"MESSAGE|{}", "MESSAGE|[]"}));
  EXPECT_GT(splitter.pendingBytes(), 0u);
  splitter.Feed(":1}\0"s, frames);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2].body, "{\"x\":1}");
  EXPECT_EQ(splitter.pendingBytes(), 0u);
  // A connection that ends mid-frame leaves nothing behind for the next one.
  splitter.Feed("MESSAGE\n\n{\"lost\"", frames);
  splitter.Reset();
  splitter.Feed("MESSAGE\n\n{\"new\":1}\0"s, frames);
  EXPECT_EQ(frames.back().body, "{\"new\":1}");
}

TEST(StompFramesTest, BrokenOrOversizeFramesAreDroppedAndReadingGoesOn) {
  constexpr std::size_t kMax = FrameSplitter::kMaxFrameBytes;
  struct Case {
    const char* what;
    std::string stream;
  } cases[] = {
      {"a body longer than its content-length", "MESSAGE\ncontent-length:2\n\n{}xx\0"s},
      {"a content-length over the limit",
       "MESSAGE\ncontent-length:" + std::to_string(kMax + 1) + "\n\n{}\0"s},
      {"a frame that grows past the limit", "MESSAGE\n\n" + std::string(kMax + 10, 'x') + "\0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t piece : {std::size_t{1} << 16, c.stream.size()}) {
      FrameSplitter splitter;
      std::vector<Frame> frames;
      std::size_t dropped = 0;
      for (std::size_t at = 0; at < c.stream.size(); at += piece) {
        dropped += splitter.Feed(std::string_view(c.stream).substr(at, piece), frames);
      }
      dropped += splitter.Feed("MESSAGE\n\n{\"next\":1}\0"s, frames);
      EXPECT_EQ(dropped, 1u);
      EXPECT_EQ(Shown(frames), (std::vector<std::string>{"MESSAGE|{\"next\":1}"}));
      EXPECT_EQ(splitter.pendingBytes(), 0u);
    }
  }
  // A content-length that is not a number is no length: the body runs to its NUL.
  EXPECT_EQ(Shown(Split("MESSAGE\ncontent-length:x\n\n{}\0"s, 64)),
            (std::vector<std::string>{"MESSAGE|{}"}));
}

TEST(StompFramesTest, ReconnectPausesGrowToHalfAMinute) {
  const double expected[] = {1, 2, 4, 8, 16, 30, 30, 30};
  for (int attempt = 0; attempt < 8; ++attempt) {
    EXPECT_EQ(StompFrames::ReconnectPauseSeconds(attempt), expected[attempt]) << attempt;
  }
  EXPECT_EQ(StompFrames::ReconnectPauseSeconds(1000), 30);
}

}  // namespace
