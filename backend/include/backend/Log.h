#pragma once
// The back end's own log: one line per event on standard error, or into a sink a test installs.
// One-time codes, tokens and request bodies are never passed to it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void LogInfo(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// Client text (a key, a path, a header value, a reason that quotes one) as it may stand in a
// log line: control characters, DEL and backslashes escaped ("\n", "\r", "\t", "\\",
// "\x1b"), and cut after `maxBytes` at a character boundary with "..." after it, so no client
// can write a line that looks like the stand-in's own. Every log line that carries client text
// passes it through here.
std::string LogSafe(std::string_view clientText, std::size_t maxBytes = 160);

// Sends the lines to `path` in place of standard error, rolled over at `maxBytes` with `kept`
// old files (see AppendRolling); an empty path goes back to standard error. A line that
// cannot be written goes to standard error with the reason.
void SetLogFile(const std::string& path, std::int64_t maxBytes, int kept);

// Counts refusals by reason and reports them together in one warning when asked (the server
// asks once a minute), so a flood of refused connections cannot flood the log.
class RefusalTally {
 public:
  void Count(std::string_view reason);
  // Logs "<subject>: 3 <reason>, 1 <other reason>" in the order the reasons first came, when
  // anything was counted since the last report, and starts counting afresh.
  void Report(std::string_view subject);

 private:
  std::vector<std::pair<std::string, std::int64_t>> counts_;
};

// Replaces the sink (an empty function restores standard error); returns the previous one.
LogSink SetLogSink(LogSink sink);

}  // namespace backend
