/*
 * Turns each log event into one escaped line and hands it to the installed sink, or else stamps it
 * with UTC time and level and appends it to the log file. Standard error takes the line when no
 * file is set or the append throws. Sink and file settings are process-wide, so a change applies
 * from the next event on. Text from outside goes through LogSafe first, while repeated refusals
 * are counted in a tally and logged as one warning.
 */
#include "backend/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

#include "Files.h"

namespace backend {
namespace {

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

struct LogFile {
  std::string path;
  std::int64_t maxBytes = 0;
  int kept = 0;
};

LogFile& File() {
  static LogFile file;
  return file;
}

// Appends `c` to `out`, escaped when it is a control character (or, with `backslash`, a
// backslash).
void AppendEscaped(std::string& out, char c, bool backslash) {
  // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20, so
  // UTF-8 text would come out as hex escapes.
  auto u = static_cast<unsigned char>(c);
  if (c == '\\' && backslash) {
    out += "\\\\";
  } else if (c == '\n') {
    out += "\\n";
  } else if (c == '\r') {
    out += "\\r";
  } else if (c == '\t') {
    out += "\\t";
  } else if (u < 0x20 || u == 0x7F) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[u >> 4];
    out += kHex[u & 0xF];
  } else {
    out += c;
  }
}

void Write(LogLevel level, std::string_view raw) {
  // The last guard: whatever a caller passed, one event stays one line.
  std::string line;
  line.reserve(raw.size());
  // Backslashes stay as they are, since LogSafe may have doubled them already.
  for (char c : raw) AppendEscaped(line, c, false);
  if (Sink()) {
    Sink()(level, line);
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  const char* tag = level == LogLevel::Info      ? "info"
                    : level == LogLevel::Warning ? "warn"
                                                 : "error";
  std::string text = std::string(stamp) + " [" + tag + "] " + std::string(line) + "\n";
  if (!File().path.empty()) {
    try {
      AppendRolling(File().path, text, File().maxBytes, File().kept);
      return;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "log file: %s\n", e.what());
    }
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string LogSafe(std::string_view text, std::size_t maxBytes) {
  std::size_t cut = std::min(text.size(), maxBytes);
  // Backs up to the start of a UTF-8 character so none is split: a two-byte character at bytes 4
  // and 5 with a limit of 5 moves the cut to 4. The limit counts input bytes, so escapes and the
  // dots can exceed it.
  if (cut < text.size())
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string out;
  out.reserve(cut + 8);
  for (char c : text.substr(0, cut)) AppendEscaped(out, c, true);
  if (cut < text.size()) out += "...";
  return out;
}

void LogInfo(std::string_view line) {
  Write(LogLevel::Info, line);
}
void LogWarning(std::string_view line) {
  Write(LogLevel::Warning, line);
}
void LogError(std::string_view line) {
  Write(LogLevel::Error, line);
}

void SetLogFile(const std::string& path, std::int64_t maxBytes, int kept) {
  File() = LogFile{path, maxBytes, kept};
  try {
    MakePrivateDirs(ParentOf(path));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "log file: %s\n", e.what());
  }
}

void RefusalTally::Count(std::string_view reason) {
  for (auto& [text, count] : counts_)
    if (text == reason) {
      ++count;
      return;
    }
  counts_.emplace_back(std::string(reason), 1);
}

void RefusalTally::Report(std::string_view subject) {
  if (counts_.empty()) return;
  std::string line(subject);
  line += ": ";
  for (std::size_t i = 0; i < counts_.size(); ++i)
    line += (i ? ", " : "") + std::to_string(counts_[i].second) + " " + counts_[i].first;
  // Emptied so that the next report covers only later refusals.
  counts_.clear();
  LogWarning(line);
}

LogSink SetLogSink(LogSink sink) {
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace backend
