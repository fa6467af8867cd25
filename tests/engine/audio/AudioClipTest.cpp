#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Settings.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v & 0xFF));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Put64(Bytes& b, std::uint64_t v) {
  Put32(b, static_cast<std::uint32_t>(v));
  Put32(b, static_cast<std::uint32_t>(v >> 32));
}
void PutTag(Bytes& b, const char* tag) {
  // Byte by byte: GCC 12 at -O2 falsely reports an overflow for a range insert here.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

// The fields of a WAV file a test may get wrong on purpose.
struct WavSpec {
  unsigned encoding = 1;
  unsigned channels = 1;
  std::uint32_t rate = 22050;
  unsigned bits = 16;
  int blockAlign = -1;  // -1: consistent with channels and bits
  std::uint32_t dataBytes = 22050 * 2;
  std::int64_t declaredData = -1;  // -1: dataBytes
  bool fmt = true;
  bool data = true;
  bool oddChunkFirst = false;  // an odd-sized chunk (padded) before "fmt "
  unsigned fmtSize = 16;
};

Bytes MakeWav(const WavSpec& s) {
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // readers must not rely on the RIFF size
  PutTag(b, "WAVE");
  if (s.oddChunkFirst) {
    PutTag(b, "LIST");
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and the pad byte
  }
  if (s.fmt) {
    PutTag(b, "fmt ");
    Put32(b, s.fmtSize);
    Bytes f;
    Put16(f, s.encoding);
    Put16(f, s.channels);
    Put32(f, s.rate);
    unsigned align =
        s.blockAlign >= 0 ? static_cast<unsigned>(s.blockAlign) : s.channels * s.bits / 8;
    Put32(f, s.rate * align);
    Put16(f, align);
    Put16(f, s.bits);
    f.resize(s.fmtSize, 0);
    b.insert(b.end(), f.begin(), f.end());
  }
  if (s.data) {
    PutTag(b, "data");
    Put32(b, s.declaredData >= 0 ? static_cast<std::uint32_t>(s.declaredData) : s.dataBytes);
    b.resize(b.size() + s.dataBytes, 0);
  }
  return b;
}

// One Ogg page carrying `packet` (the page CRC is left zero: the header is all that is read).
void PutOggPage(Bytes& b, std::uint8_t type, std::uint64_t granule, std::uint32_t serial,
                std::uint32_t seq, const Bytes& packet) {
  PutTag(b, "OggS");
  b.push_back(0);  // version
  b.push_back(type);
  Put64(b, granule);
  Put32(b, serial);
  Put32(b, seq);
  Put32(b, 0);  // CRC
  b.push_back(1);
  b.push_back(static_cast<unsigned char>(packet.size()));
  b.insert(b.end(), packet.begin(), packet.end());
}

// A Vorbis stream of `samples` samples at `rate`; its last page has no packet end (-1)
// unless `lastEndsPacket`, so the reader has to step back to the page before it.
Bytes MakeOgg(std::uint32_t rate, std::uint64_t samples, bool lastEndsPacket) {
  Bytes id = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  Put32(id, 0);     // version
  id.push_back(2);  // channels
  Put32(id, rate);
  id.resize(30, 0);
  Bytes audio(40, 0x55);
  audio[0] = 'O';  // a payload that looks like a capture pattern must not confuse the reader
  audio[1] = 'g';
  audio[2] = 'g';
  audio[3] = 'S';
  Bytes b;
  const std::uint32_t serial = 0x1234;
  PutOggPage(b, 0x02, 0, serial, 0, id);
  PutOggPage(b, 0x00, samples / 2, serial, 1, audio);
  if (lastEndsPacket) {
    PutOggPage(b, 0x04, samples, serial, 2, audio);
  } else {
    PutOggPage(b, 0x00, samples, serial, 2, audio);
    PutOggPage(b, 0x04, ~std::uint64_t{0}, serial, 3, audio);
  }
  return b;
}

class AudioClipTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Settings::Set("audio.backend", "silent");
    Audio::Shutdown();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Audio::Shutdown();
    Settings::Clear("audio.backend");
    Settings::Clear("assets.dir");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Points the assets at a scratch folder and writes a file under resources/.
  void Write(const std::string& relative, const Bytes& bytes) {
    if (dir_.empty()) {
      dir_ = std::filesystem::path(::testing::TempDir()) /
             ("qv-audio-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
      std::filesystem::remove_all(dir_);
      Settings::Set("assets.dir", dir_.string());
    }
    std::filesystem::path file = dir_ / "resources" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path dir_;
};

// The clips the games load by name: every one ships as a short mono WAV at 22050 Hz,
// and the tick is the loop of about a second the turn timer expects.
TEST_F(AudioClipTest, ShippedGameClipsLoadWithTheirLengths) {
  const char* names[] = {"Dice Roll SoundS", "tapUS",         "snakeBite", "Start",     "Home",
                         "MyTurn",           "TickTickSound", "One",       "Two",       "Three",
                         "SafeOnStarSound",  "checkmate",     "check",     "WrongMove", "BallHit",
                         "Pocket",           "CueHit",        "Rail"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    AudioClip clip = AudioClip::Load(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.name(), name);
    EXPECT_EQ(clip.frequency(), 22050);
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_GT(clip.length(), 0.03f);
    EXPECT_LE(clip.length(), 1.0f);
    // Frames = (file size - 44-byte header) / 2 bytes: the length is the header's, exactly.
    auto bytes = std::filesystem::file_size(clip.path());
    EXPECT_NEAR(clip.lengthAsDouble(), (static_cast<double>(bytes) - 44) / 2 / 22050, 1e-9);
    EXPECT_LT(bytes, 41u * 1024u);
  }
  EXPECT_NEAR(AudioClip::Load("TickTickSound").length(), 0.9f, 1e-4f);
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(AudioClipTest, LengthComesFromTheWavHeader) {
  struct Case {
    const char* name;
    WavSpec spec;
    double seconds;
  };
  WavSpec stereo;
  stereo.channels = 2;
  stereo.rate = 44100;
  stereo.dataBytes = 44100 * 4 / 4;  // a quarter second of 16-bit stereo
  WavSpec padded;
  padded.oddChunkFirst = true;
  padded.dataBytes = 11025 * 2;
  WavSpec extensible;
  extensible.encoding = 0xFFFE;
  extensible.fmtSize = 40;
  extensible.bits = 24;
  extensible.rate = 8000;
  extensible.dataBytes = 8000 * 3 * 2;
  WavSpec truncated;  // the header claims two seconds, the file holds one
  truncated.declaredData = 22050 * 2 * 2;
  const Case cases[] = {{"stereo", stereo, 0.25},
                        {"padded", padded, 0.5},
                        {"extensible", extensible, 2.0},
                        {"truncated", truncated, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string("Sounds/") + c.name + ".wav", MakeWav(c.spec));
    AudioClip clip = AudioClip::Load(c.name);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip.lengthAsDouble(), c.seconds, 1e-9);
    EXPECT_EQ(clip.frequency(), static_cast<int>(c.spec.rate));
    EXPECT_EQ(clip.channels(), static_cast<int>(c.spec.channels));
  }
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(AudioClipTest, MalformedWavGivesAnEmptyClipAndAWarning) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  WavSpec noData;
  noData.data = false;
  WavSpec noFmt;
  noFmt.fmt = false;
  WavSpec shortFmt;
  shortFmt.fmtSize = 12;
  WavSpec adpcm;
  adpcm.encoding = 2;
  WavSpec badAlign;
  badAlign.blockAlign = 0;  // would divide by zero if trusted
  WavSpec badRate;
  badRate.rate = 0;
  WavSpec silent;
  silent.dataBytes = 1;  // less than one frame
  Bytes cut = MakeWav(WavSpec{});
  cut.resize(30);  // inside the format chunk
  const Case cases[] = {{"text", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF WAVE"},
                        {"empty", {}, "not a RIFF WAVE"},
                        {"nodata", MakeWav(noData), "no data chunk"},
                        {"nofmt", MakeWav(noFmt), "no format chunk"},
                        {"shortfmt", MakeWav(shortFmt), "too short"},
                        {"cut", cut, "too short"},
                        {"adpcm", MakeWav(adpcm), "not PCM"},
                        {"badalign", MakeWav(badAlign), "inconsistent"},
                        {"badrate", MakeWav(badRate), "inconsistent"},
                        {"nosound", MakeWav(silent), "no sound"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string("Sounds/") + c.name + ".wav", c.bytes);
    log().Clear();
    AudioClip clip = AudioClip::Load(c.name);
    EXPECT_FALSE(clip);
    EXPECT_EQ(clip.length(), 0.0f);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, std::string("'") + c.name + "'"));
    EXPECT_TRUE(log().Contains(LogLevel::Warning, c.reason));
  }
}

TEST_F(AudioClipTest, OggLengthComesFromTheLastPageThatEndsAPacket) {
  Write("Sounds/direct.ogg", MakeOgg(44100, 44100 * 3 / 2, true));
  Write("Sounds/stepback.ogg", MakeOgg(32000, 32000 * 2, false));
  AudioClip direct = AudioClip::Load("direct");
  AudioClip stepback = AudioClip::Load("stepback");
  ASSERT_TRUE(direct);
  ASSERT_TRUE(stepback);
  EXPECT_NEAR(direct.lengthAsDouble(), 1.5, 1e-9);
  EXPECT_EQ(direct.frequency(), 44100);
  EXPECT_EQ(direct.channels(), 2);
  EXPECT_NEAR(stepback.lengthAsDouble(), 2.0, 1e-9);

  Bytes notVorbis = MakeOgg(44100, 100, true);
  notVorbis[28] = 'X';  // the identification packet's name
  Write("Sounds/strange.ogg", notVorbis);
  EXPECT_FALSE(AudioClip::Load("strange"));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "neither Vorbis nor Opus"));
}

TEST_F(AudioClipTest, WavIsPreferredOverOgg) {
  Write("Sounds/both.wav", MakeWav(WavSpec{}));  // 1 s
  Write("Sounds/both.ogg", MakeOgg(44100, 44100 * 3, true));
  EXPECT_NEAR(AudioClip::Load("both").lengthAsDouble(), 1.0, 1e-9);
}

TEST_F(AudioClipTest, MissingClipIsEmptyAndWarned) {
  AudioClip clip = AudioClip::Load("NoSuchSound");
  EXPECT_FALSE(clip);
  EXPECT_EQ(clip.length(), 0.0f);
  EXPECT_TRUE(clip.name().empty());
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "'NoSuchSound' not found"));
  EXPECT_TRUE(log().Errors().empty());
}

// A name is one file name in Sounds/: a file elsewhere in the resources stays out of reach,
// however the name tries to get there.
TEST_F(AudioClipTest, NamesThatLeaveTheSoundsFolderAreRefused) {
  Write("Secret.wav", MakeWav(WavSpec{}));
  Write("Sounds/Other/Inner.wav", MakeWav(WavSpec{}));
  Write("Sounds/Fine.wav", MakeWav(WavSpec{}));
  const std::string names[] = {"../Secret",   "..", "Other/Inner", "Other\\Inner",
                               "/tmp/Secret", "",   "Sub/../Fine", std::string("Fine\0x", 6)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    log().Clear();
    EXPECT_FALSE(AudioClip::Load(name));
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "refused"));
  }
  EXPECT_TRUE(AudioClip::Load("Fine"));
}

}  // namespace
