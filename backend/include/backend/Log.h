#pragma once
// The back end's own log: one line per event on standard error, or into a sink a test installs.
// One-time codes, tokens and request bodies are never passed to it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace backend {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void LogInfo(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// Sends the lines to `path` in place of standard error, rolled over at `maxBytes` with `kept`
// old files (see AppendRolling); an empty path goes back to standard error. A line that
// cannot be written goes to standard error with the reason.
void SetLogFile(const std::string& path, std::int64_t maxBytes, int kept);

// Replaces the sink (an empty function restores standard error); returns the previous one.
LogSink SetLogSink(LogSink sink);

}  // namespace backend
