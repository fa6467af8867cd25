#include "backend/Log.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

namespace backend {
namespace {

LogSink& Sink() {
  static LogSink sink;
  return sink;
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
  std::fprintf(stderr, "%s [%s] %.*s\n", stamp, tag, static_cast<int>(line.size()), line.data());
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

LogSink SetLogSink(LogSink sink) {
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace backend
