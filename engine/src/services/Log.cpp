#include "engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "services/PrivateFiles.h"

namespace engine {
namespace {

// Lives for the whole process (never destroyed), so a line logged from a static destructor or
// a late background thread still finds it.
struct LogState {
  std::mutex sinkMutex;  // guards `sink`
  std::shared_ptr<LogSink> sink;

  std::mutex writeMutex;  // guards the default sink's outputs
  std::FILE* file = nullptr;
  bool echo = true;
};

LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "[I] ";
    case LogLevel::Warning:
      return "[W] ";
    case LogLevel::Error:
      return "[E] ";
  }
  return "[?] ";
}

void WriteLine(std::FILE* out, LogLevel level, std::string_view line) {
  std::fputs(Prefix(level), out);
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

void DefaultWrite(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.writeMutex);
  if (s.echo) WriteLine(stderr, level, line);
  if (s.file) WriteLine(s.file, level, line);
}

}  // namespace

void Log::Info(std::string_view line) {
  Write(LogLevel::Info, line);
}
void Log::Warning(std::string_view line) {
  Write(LogLevel::Warning, line);
}
void Log::Error(std::string_view line) {
  Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
  std::shared_ptr<LogSink> sink;
  {
    LogState& s = State();
    std::lock_guard lock(s.sinkMutex);
    sink = s.sink;
  }
  if (sink) {
    sink->Write(level, line);
  } else {
    DefaultWrite(level, line);
  }
}

std::shared_ptr<LogSink> Log::SetSink(std::shared_ptr<LogSink> sink) {
  LogState& s = State();
  std::lock_guard lock(s.sinkMutex);
  std::swap(s.sink, sink);
  return sink;
}

void Log::OpenFile(const std::string& path) {
  std::string error;
  std::string dir = files::ParentDir(path);
  if (!dir.empty() && !files::MakeDirs(dir, 0700, error)) {
    Warning("log: cannot open the log file: " + error);
    return;
  }
  // The log can carry phone numbers and user names: readable by the user alone.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  if (!file) {
    int err = errno;
    if (fd >= 0) ::close(fd);
    Warning("log: cannot open the log file " + path + ": " + std::strerror(err));
    return;
  }
  LogState& s = State();
  std::lock_guard lock(s.writeMutex);
  if (s.file) std::fclose(s.file);
  s.file = file;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.writeMutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log::SetEchoToStderr(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.writeMutex);
  s.echo = echo;
}

void RecordingLog::Write(LogLevel level, std::string_view line) {
  lines_.push_back(Line{level, std::string(line)});
}

std::vector<std::string> RecordingLog::Errors() const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    if (l.level == LogLevel::Error) out.push_back(l.text);
  }
  return out;
}

bool RecordingLog::Contains(std::string_view text) const {
  for (const Line& l : lines_) {
    if (l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

bool RecordingLog::Contains(LogLevel level, std::string_view text) const {
  for (const Line& l : lines_) {
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

ScopedRecordingLog::ScopedRecordingLog()
    : log_(std::make_shared<RecordingLog>()), previous_(Log::SetSink(log_)) {}

ScopedRecordingLog::~ScopedRecordingLog() {
  Log::SetSink(previous_);
}

}  // namespace engine
