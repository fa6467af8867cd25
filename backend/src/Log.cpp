#include "backend/Log.h"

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

void Write(LogLevel level, std::string_view line) {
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
  counts_.clear();
  LogWarning(line);
}

LogSink SetLogSink(LogSink sink) {
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace backend
