/*
 * Checks that SecureStore keeps secrets in private files, refuses names that could leave its
 * folder and never logs a secret. The backend is chosen by an Open call and then shared by the
 * static Set, Get and Remove, so each test opens the one it needs first. Switching to the memory
 * store and back shows what really lies on disk. Failures are read from a recording log as well as
 * from the return values.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/SecureStore.h"

namespace {

using engine::LogLevel;
using engine::ScopedRecordingLog;
using engine::SecureStore;
using services_test::ModeOf;
using services_test::TempDir;

// A distinctive text, so that searching the log for it cannot match by accident.
const std::string kToken = "tok-9f8e7d6c5b4a-secret";

class SecureStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { SecureStore::OpenInMemory(); }
  TempDir dir;
  // Only a path: the fixture does not create it. Tests rely on this to start with no folder, with
  // one open to everybody, or with a plain file in its place.
  std::string secrets = dir / "secure";
};

TEST_F(SecureStoreTest, FileBackendIsPrivateAndSurvivesReopen) {
  SecureStore::OpenFile(secrets);
  ASSERT_TRUE(SecureStore::Set("UDD-User-token", kToken));
  EXPECT_EQ(ModeOf(secrets), 0700u);
  EXPECT_EQ(ModeOf(secrets + "/UDD-User-token"), 0600u);
  ASSERT_TRUE(SecureStore::Set("UDD-User-token", kToken + "-2"));  // replaced whole
  // The temporary file of each write is gone: only the secret itself is in the folder.
  std::vector<std::string> entries;
  // Each secret is a file named after its key, so one key must leave exactly one entry even after
  // two writes.
  for (const auto& e : std::filesystem::directory_iterator(secrets)) {
    entries.push_back(e.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"UDD-User-token"});

  SecureStore::OpenInMemory();
  // The stores do not share contents: the memory store knows nothing of the secret in the file.
  EXPECT_EQ(SecureStore::Get("UDD-User-token"), std::nullopt);
  SecureStore::OpenFile(secrets);
  EXPECT_EQ(SecureStore::Get("UDD-User-token"), kToken + "-2");

  EXPECT_TRUE(SecureStore::Remove("UDD-User-token"));
  EXPECT_EQ(SecureStore::Get("UDD-User-token"), std::nullopt);
  EXPECT_TRUE(SecureStore::Remove("UDD-User-token"));  // nothing left to remove is fine
}

TEST_F(SecureStoreTest, LooseExistingFolderIsClosedBeforeWriting) {
  std::filesystem::create_directories(secrets);
  // Stands for a folder made earlier with wide permissions. Set has to narrow it to the owner, not
  // just create new folders correctly.
  std::filesystem::permissions(secrets, std::filesystem::perms::all);
  SecureStore::OpenFile(secrets);
  ASSERT_TRUE(SecureStore::Set("a", "b"));
  EXPECT_EQ(ModeOf(secrets), 0700u);
}

TEST_F(SecureStoreTest, UnsafeNamesAreRefusedEverywhere) {
  SecureStore::OpenFile(secrets);
  // The explicit length of 5 keeps the NUL inside the name; without it the string would be plain
  // "nul". The name of 129 characters is one over the limit, and 128 is accepted below.
  const std::string cases[] = {"",          ".",
                               "..",        "../escape",
                               "a/b",       "/abs",
                               ".hidden",   std::string("nul\0x", 5),
                               "tab\tname", std::string(129, 'n')};
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    // A new log for each name, so a warning about an earlier name cannot satisfy the check.
    ScopedRecordingLog log;
    EXPECT_FALSE(SecureStore::Set(name, kToken));
    EXPECT_EQ(SecureStore::Get(name), std::nullopt);
    EXPECT_FALSE(SecureStore::Remove(name));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "refused"));
  }
  // Nothing landed beside the folder or inside it.
  EXPECT_FALSE(std::filesystem::exists(dir / "escape"));
  // Either outcome is fine: the folder may never have been made, or it may exist with nothing in
  // it.
  EXPECT_TRUE(!std::filesystem::exists(secrets) || std::filesystem::is_empty(secrets));

  SecureStore::OpenInMemory();  // the memory store applies the same rule
  ScopedRecordingLog log;
  EXPECT_FALSE(SecureStore::Set("../x", kToken));
  EXPECT_TRUE(SecureStore::Set(std::string(128, 'n'), kToken));
}

TEST_F(SecureStoreTest, FailuresAreLoggedWithoutTheSecret) {
  // A plain file at the folder's path means the folder cannot be made, so the write has to fail.
  services_test::WriteAll(secrets, "a file where the folder should be");
  ScopedRecordingLog log;
  SecureStore::OpenFile(secrets);
  EXPECT_FALSE(SecureStore::Set("UDD-User-token", kToken));
  EXPECT_EQ(SecureStore::Get("UDD-User-token"), std::nullopt);
  EXPECT_FALSE(log->Errors().empty());
  // Looks at lines of every level, not only the errors.
  for (const auto& line : log->Lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos);
}

// With no session bus, or one that does not answer, the private file is used at once, and the
// user is warned a single time per process.
TEST_F(SecureStoreTest, DefaultFallsBackToThePrivateFile) {
  ScopedRecordingLog log;
  {
    // The variable is changed only around OpenDefault. The backend chosen there stays in use after
    // the scope ends.
    services_test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    SecureStore::OpenDefault(secrets);
  }
  EXPECT_EQ(SecureStore::CurrentKind(), SecureStore::Kind::File);
  ASSERT_TRUE(SecureStore::Set("UDD-User-token", kToken));
  // The file holds the bare secret, with no line end or wrapping added.
  EXPECT_EQ(services_test::ReadAll(secrets + "/UDD-User-token"), kToken);

  {
    // Names a socket inside the temporary folder that nothing has created, so connecting to it
    // fails.
    services_test::ScopedEnv deadBus("DBUS_SESSION_BUS_ADDRESS",
                                     ("unix:path=" + dir.path() + "/no-bus").c_str());
    SecureStore::OpenDefault(secrets);
  }
  EXPECT_EQ(SecureStore::CurrentKind(), SecureStore::Kind::File);
  EXPECT_EQ(SecureStore::Get("UDD-User-token"), kToken);

  int warnings = 0;
  for (const auto& line : log->Lines()) {
    // The comparison adds 1 for a matching line and 0 otherwise. The log covers both OpenDefault
    // calls, so the second fallback must stay silent. A test that fell back earlier in the same
    // process would use up the warning and leave 0 here.
    warnings += line.text == "secure storage: no Secret Service, using a private file";
  }
  EXPECT_EQ(warnings, 1);
}

}  // namespace
