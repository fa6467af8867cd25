#pragma once
// The back end's own log: one line per event on standard error, or into a sink a test installs.
// One-time codes, tokens and request bodies are never passed to it.
#include <functional>
#include <string_view>

namespace backend {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void LogInfo(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// Replaces the sink (an empty function restores standard error); returns the previous one.
LogSink SetLogSink(LogSink sink);

}  // namespace backend
