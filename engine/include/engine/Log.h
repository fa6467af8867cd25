#pragma once
// Debug log with three levels. Lines go to standard error and the log file; a test can
// install a recording sink. The bearer token, request bodies and reply texts never belong here.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Replaces the sink; nullptr restores the default (standard error plus the log file when
  // one was opened). Returns the previous sink so a scope can put it back.
  static std::shared_ptr<LogSink> SetSink(std::shared_ptr<LogSink> sink);
  // Opens (appends to) a log file that the default sink writes beside standard error.
  static void OpenFile(const std::string& path);
  static void CloseFile();
  // Silences the default sink's standard-error copy (tests and headless runs keep it quiet).
  static void SetEchoToStderr(bool echo);
};

// Keeps every line in memory; tests read it back and fail on unexpected errors.
class RecordingLog : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view line) override;
  const std::vector<Line>& Lines() const { return lines_; }
  std::vector<std::string> Errors() const;
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

// Installs a RecordingLog for the lifetime of the object and restores the previous sink.
class ScopedRecordingLog {
 public:
  ScopedRecordingLog();
  ~ScopedRecordingLog();
  ScopedRecordingLog(const ScopedRecordingLog&) = delete;
  ScopedRecordingLog& operator=(const ScopedRecordingLog&) = delete;
  RecordingLog& log() { return *log_; }
  RecordingLog* operator->() { return log_.get(); }

 private:
  std::shared_ptr<RecordingLog> log_;
  std::shared_ptr<LogSink> previous_;
};

}  // namespace engine
