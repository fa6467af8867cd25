/*
 * Checks where settings come from and which source wins, how unusable files and values are
 * reported, and where the user and asset folders resolve. The fixture points QV_SETTINGS_FILE at a
 * path in a fresh temporary folder, and tests that need a file write one there. Settings are
 * process-wide state, so they are cleared and reloaded around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

using engine::LogLevel;
using engine::ScopedRecordingLog;
using engine::Settings;
using services_test::ScopedEnv;
using services_test::TempDir;

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest()
      : settingsFile(dir / "settings.json"), fileEnv("QV_SETTINGS_FILE", settingsFile.c_str()) {
    Settings::ClearAll();
    Settings::Reload();
  }
  // Runs before the members are destroyed, so the folder and the variable still exist here.
  // Without the clear, values set in code would carry over into the next test.
  ~SettingsTest() override {
    Settings::ClearAll();
    Settings::Reload();
  }
  // Can be called repeatedly in one test: each call replaces the whole file, and the reload makes
  // later lookups see the new content.
  void UseFile(const std::string& json) {
    services_test::WriteAll(settingsFile, json);
    Settings::Reload();
  }

  // Declaration order matters: the path is built from the folder, and the variable from the path.
  TempDir dir;
  std::string settingsFile;
  ScopedEnv fileEnv;
};

TEST_F(SettingsTest, CodeThenEnvironmentThenFileThenDefault) {
  UseFile(R"({"api.host-name": "file-host", "only.file": "from-file"})");
  // The variable name is the key in upper case with dots and dashes as underscores, after QV_:
  // api.host-name becomes QV_API_HOST_NAME.
  ScopedEnv env("QV_API_HOST_NAME", "env-host");
  Settings::Set("api.host-name", "code-host");

  EXPECT_EQ(Settings::Get("api.host-name"), "code-host");
  Settings::Clear("api.host-name");
  EXPECT_EQ(Settings::Get("api.host-name"), "env-host");
  ::unsetenv("QV_API_HOST_NAME");
  EXPECT_EQ(Settings::Get("api.host-name"), "file-host");
  EXPECT_EQ(Settings::Get("only.file"), "from-file");
  EXPECT_EQ(Settings::Get("absent", "fallback"), "fallback");
  EXPECT_EQ(Settings::Find("absent"), std::nullopt);

  // An empty value set in code still wins over the file: it is a value, not an absence.
  Settings::Set("only.file", "");
  EXPECT_EQ(Settings::Get("only.file", "fallback"), "");
}

TEST_F(SettingsTest, BrokenFilesAreIgnoredWithOneWarning) {
  const std::string cases[] = {
      "{\"a\": ",                                       // cut short
      "[\"a\", \"b\"]",                                 // not an object
      "\xff\xfe not json",                              // not text at all
      std::string(5000, '[') + std::string(5000, ']'),  // deep nesting
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    UseFile(text);
    // Recording starts after the reload and still has to catch the warning, so the file is read at
    // the first lookup. The second lookup must not add another line.
    ScopedRecordingLog log;
    EXPECT_EQ(Settings::Get("a", "d"), "d");
    EXPECT_EQ(Settings::Get("b", "d"), "d");
    EXPECT_EQ(log->Lines().size(), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, settingsFile));
  }
}

TEST_F(SettingsTest, NonStringValuesAreSkippedAndNamed) {
  UseFile(R"({"port": 8443, "nested": {"deep": {"x": "y"}}, "host": "h"})");
  ScopedRecordingLog log;
  EXPECT_EQ(Settings::Get("host"), "h");
  EXPECT_EQ(Settings::Get("port", "none"), "none");
  EXPECT_EQ(Settings::Find("nested"), std::nullopt);
  // Both skipped keys share a single warning.
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "port"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "nested"));
}

TEST_F(SettingsTest, MissingFileIsSilent) {
  ScopedRecordingLog log;
  EXPECT_EQ(Settings::Get("a", "d"), "d");
  EXPECT_TRUE(log->Lines().empty());
}

TEST_F(SettingsTest, GetIntAcceptsOnlyWholeNumbers) {
  struct Case {
    const char* text;
    int expected;
    bool warns;
  };
  // The empty string is a value that is no number, so it warns, unlike the absent key below.
  // 99999999999 does not fit a 32-bit int.
  const Case cases[] = {{"42", 42, false}, {"-7", -7, false},        {"4x", 5, true}, {"", 5, true},
                        {" 1", 5, true},   {"99999999999", 5, true}, {"1.5", 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings::Set("window.width", c.text);
    ScopedRecordingLog log;
    EXPECT_EQ(Settings::GetInt("window.width", 5), c.expected);
    EXPECT_EQ(log->Contains(LogLevel::Warning, "window.width"), c.warns);
  }
  EXPECT_EQ(Settings::GetInt("absent", 9), 9);
}

TEST_F(SettingsTest, UserFoldersFollowXdgAndArePrivate) {
  // Keeps the fallback folders inside the temporary folder, away from the real home.
  ScopedEnv home("HOME", dir.path().c_str());
  {
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
    EXPECT_EQ(engine::UserDataDir(), dir / "data/quorvantis");
    EXPECT_EQ(engine::UserConfigDir(), dir / "config/quorvantis");
    // ModeOf gives nullopt for a missing path, so this also proves that the call created the
    // folder.
    EXPECT_EQ(services_test::ModeOf(dir / "data/quorvantis"), 0700u);
    EXPECT_EQ(services_test::ModeOf(dir / "config/quorvantis"), 0700u);
  }
  // Unset or relative variables fall back to the home folder.
  ScopedEnv data("XDG_DATA_HOME", "relative/data");
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(engine::UserDataDir(), dir / ".local/share/quorvantis");
  EXPECT_EQ(engine::UserConfigDir(), dir / ".config/quorvantis");
  EXPECT_EQ(services_test::ModeOf(dir / ".local/share/quorvantis"), 0700u);
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(SettingsTest, AssetsDirCanBeMoved) {
  EXPECT_FALSE(engine::AssetsDir().empty());
  // Set after a first call, so the folder must be looked up again, not remembered.
  Settings::Set("assets.dir", dir.path());
  EXPECT_EQ(engine::AssetsDir(), dir.path());
}

}  // namespace
