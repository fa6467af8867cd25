/*
 * Checks the process-wide Log through its two kinds of sink: a recording log that takes over for a
 * scope, and the default sink that writes to a file. Recording logs are installed by construction
 * and undone by destruction, so their scopes must nest. The file test has to finish its writers
 * and close the file before it reads the text back.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "engine/Log.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::ScopedRecordingLog;

TEST(LogTest, RecordingLogKeepsLevelsApart) {
  ScopedRecordingLog log;
  Log::Info("loading Home");
  Log::Warning("slow reply");
  Log::Error("join failed");
  Log::Write(LogLevel::Error, "second error");

  ASSERT_EQ(log->Lines().size(), 4u);
  EXPECT_EQ(log->Lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(log->Lines()[1].text, "slow reply");
  // Log::Error and Log::Write at the Error level end up in the same list, in the order they were
  // logged.
  EXPECT_EQ(log->Errors(), (std::vector<std::string>{"join failed", "second error"}));
  EXPECT_TRUE(log->Contains("slow"));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Home"));
  EXPECT_FALSE(log->Contains(LogLevel::Error, "Home"));
  log->Clear();
  EXPECT_TRUE(log->Lines().empty());
}

TEST(LogTest, ScopedLogsNestAndRestore) {
  ScopedRecordingLog outer;
  {
    ScopedRecordingLog inner;
    Log::Info("inner line");
    EXPECT_TRUE(inner->Contains("inner line"));
  }
  // Logged after the inner log is destroyed, so it arrives only if the outer one was put back as
  // the sink.
  Log::Info("outer line");
  EXPECT_FALSE(outer->Contains("inner line"));
  EXPECT_TRUE(outer->Contains("outer line"));
}

// The default sink writes whole lines to the log file even when two threads log at once.
TEST(LogTest, DefaultSinkWritesWholeLinesFromTwoThreads) {
  services_test::TempDir dir;
  std::string path = dir / "logs/client.log";
  // Keeps some 600 lines out of the test output. The switch is global, so it is turned on again
  // below.
  Log::SetEchoToStderr(false);
  Log::OpenFile(path);
  auto writer = [](char tag) {
    for (int i = 0; i < 300; ++i) Log::Warning(std::string(1, tag) + " line " + std::to_string(i));
  };
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();
  // Written after both joins, so it must be the last line, and the reading loop can use it as its
  // end mark.
  Log::Error("done");
  Log::CloseFile();
  Log::SetEchoToStderr(true);

  EXPECT_EQ(services_test::ModeOf(path), 0600u);
  std::istringstream in(services_test::ReadAll(path));
  std::string line;
  int count = 0;
  const std::regex shape(R"(\[W\] [ab] line \d+)");
  while (std::getline(in, line)) {
    if (line == "[E] done") break;
    ++count;
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
  }
  // Two threads of 300 lines each; the end mark is not counted. A torn or merged line would fail
  // the shape check or change this number.
  EXPECT_EQ(count, 600);
  EXPECT_EQ(line, "[E] done");
}

}  // namespace
