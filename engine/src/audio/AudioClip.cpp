#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "audio/AudioBackend.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// Sound files are read whole to find their length; game clips are a few kilobytes, so a file
// far beyond this is not one of ours and is refused rather than read into memory.
constexpr std::uintmax_t kMaxClipBytes = 32u * 1024u * 1024u;

struct Format {
  double length = 0;
  int frequency = 0;
  int channels = 0;
};

using Bytes = std::vector<unsigned char>;

std::uint16_t U16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint64_t U64(const Bytes& b, std::size_t at) {
  return static_cast<std::uint64_t>(U32(b, at)) |
         (static_cast<std::uint64_t>(U32(b, at + 4)) << 32);
}
bool Tag(const Bytes& b, std::size_t at, std::string_view tag) {
  return at + tag.size() <= b.size() && std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}

// RIFF WAVE: walks the chunks for "fmt " and "data". A data chunk that claims more bytes than
// the file holds (a truncated file, or a header written before the size was known) counts as
// long as what is there, which is also what a decoder plays.
std::optional<Format> ParseWav(const Bytes& b, std::string& error) {
  if (!Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  bool haveFmt = false;
  std::uint16_t encoding = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  std::optional<std::uint64_t> dataBytes;
  std::uint64_t pos = 12;
  while (pos + 8 <= b.size() && !(haveFmt && dataBytes)) {
    std::size_t at = static_cast<std::size_t>(pos);
    std::uint64_t len = U32(b, at + 4);
    std::uint64_t body = pos + 8;
    std::uint64_t available = b.size() - body;
    if (Tag(b, at, "fmt ")) {
      if (len < 16 || available < 16) {
        error = "its format chunk is too short";
        return std::nullopt;
      }
      std::size_t f = static_cast<std::size_t>(body);
      encoding = U16(b, f);
      channels = U16(b, f + 2);
      rate = U32(b, f + 4);
      blockAlign = U16(b, f + 12);
      bits = U16(b, f + 14);
      haveFmt = true;
    } else if (Tag(b, at, "data")) {
      dataBytes = len < available ? len : available;
    }
    pos = body + len + (len & 1);  // chunks are padded to an even size
  }
  if (!haveFmt || !dataBytes) {
    error = haveFmt ? "it has no data chunk" : "it has no format chunk";
    return std::nullopt;
  }
  constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
  if (encoding != kPcm && encoding != kFloat && encoding != kExtensible) {
    error = "its encoding " + std::to_string(encoding) + " is not PCM";
    return std::nullopt;
  }
  if (channels == 0 || channels > 8 || rate == 0 || rate > 384000 || bits == 0 || bits % 8 != 0 ||
      blockAlign != channels * (bits / 8)) {
    error = "its format fields are inconsistent";
    return std::nullopt;
  }
  std::uint64_t frames = *dataBytes / blockAlign;
  if (frames == 0) {
    error = "it holds no sound";
    return std::nullopt;
  }
  return Format{static_cast<double>(frames) / rate, static_cast<int>(rate), channels};
}

// Ogg Vorbis or Opus: the rate and channels come from the identification header in the first
// page, the length from the granule position (the sample count) of the stream's last page.
std::optional<Format> ParseOgg(const Bytes& b, std::string& error) {
  constexpr std::size_t kPageHeader = 27;
  if (!Tag(b, 0, "OggS") || b.size() < kPageHeader || b[4] != 0) {
    error = "not an Ogg file";
    return std::nullopt;
  }
  std::uint32_t serial = U32(b, 14);
  std::size_t body = kPageHeader + b[26];
  std::uint32_t rate = 0;
  int channels = 0;
  std::uint64_t preSkip = 0;
  if (Tag(b, body, "\x01vorbis") && body + 16 <= b.size()) {
    channels = b[body + 11];
    rate = U32(b, body + 12);
  } else if (Tag(b, body, "OpusHead") && body + 12 <= b.size()) {
    channels = b[body + 9];
    preSkip = U16(b, body + 10);
    rate = 48000;  // Opus granule positions always count 48 kHz samples
  } else {
    error = "its stream is neither Vorbis nor Opus";
    return std::nullopt;
  }
  if (rate == 0 || channels == 0) {
    error = "its identification header is inconsistent";
    return std::nullopt;
  }
  // The last page of the stream that ends a packet carries the total sample count. A granule
  // position of -1 means no packet ends on that page, so look further back.
  for (std::size_t at = b.size() >= kPageHeader ? b.size() - kPageHeader : 0; at > 0; --at) {
    if (!Tag(b, at, "OggS") || b[at + 4] != 0 || U32(b, at + 14) != serial) continue;
    std::uint64_t granule = U64(b, at + 6);
    if (granule == ~std::uint64_t{0}) continue;
    if (granule <= preSkip) break;
    return Format{static_cast<double>(granule - preSkip) / rate, static_cast<int>(rate), channels};
  }
  error = "no page gives its length";
  return std::nullopt;
}

bool ReadFile(const std::filesystem::path& file, Bytes& out, std::string& error) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "its size cannot be read";
    return false;
  }
  if (size > kMaxClipBytes) {
    error = "it is larger than " + std::to_string(kMaxClipBytes / (1024 * 1024)) + " MiB";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  out.resize(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
    error = "it cannot be read";
    return false;
  }
  return true;
}

// A clip name is one file name inside Sounds/: anything that could step elsewhere is refused.
bool SafeName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  return name.find("..") == std::string_view::npos;
}

const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

}  // namespace

const std::string& AudioClip::name() const {
  return data_ ? data_->name : EmptyString();
}
const std::string& AudioClip::path() const {
  return data_ ? data_->path : EmptyString();
}

AudioClip AudioClip::Load(std::string_view name) {
  // The name as a log line may show it: cut short, control characters replaced.
  std::string shown(name.substr(0, 80));
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  if (!SafeName(name)) {
    Log::Warning("audio clip '" + shown + "' refused: a clip name is a plain file name");
    return {};
  }
  std::string base = ResourcePath("Sounds/" + std::string(name));
  if (base.empty()) {
    Log::Warning("audio clip '" + shown + "' refused: not a resource path");
    return {};
  }
  for (const char* ext : {".wav", ".ogg"}) {
    std::filesystem::path file(base + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    Bytes bytes;
    std::string error;
    std::optional<Format> format;
    if (ReadFile(file, bytes, error))
      format = std::string_view(ext) == ".wav" ? ParseWav(bytes, error) : ParseOgg(bytes, error);
    if (!format) {
      Log::Warning("audio clip '" + shown + "' is unusable (" + file.filename().string() +
                   "): " + error);
      return {};
    }
    AudioClip clip;
    auto data = std::make_shared<Data>();
    data->name = std::string(name);
    data->path = file.string();
    data->length = format->length;
    data->frequency = format->frequency;
    data->channels = format->channels;
    clip.data_ = std::move(data);
    // Decode now, at scene start, so the first play does not wait for the disk.
    audio::System::Get().backend().Prepare(clip);
    return clip;
  }
  Log::Warning("audio clip '" + shown + "' not found (Sounds/" + shown + ".wav or .ogg)");
  return {};
}

}  // namespace engine
