/*
 * Checks how PlayerPrefs keeps typed values in memory and moves them to an SQLite file. Changes
 * are visible to reads at once but reach the disk only through Save, and opening a store drops
 * whatever was not saved. The tests therefore save, reopen and read again to tell the file's
 * contents from those in memory. Others make the file unusable or locked to see what Save reports,
 * and one checks that SecureStore's values stay out of the file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SecureStore.h"

namespace {

using engine::LogLevel;
using engine::PlayerPrefs;
using engine::ScopedRecordingLog;
using services_test::TempDir;

// Both stores are global, so each test ends by switching them to memory. TearDown runs before the
// members are destroyed, so the stores have left the temporary folder by then.
class PrefsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    PlayerPrefs::OpenInMemory();
    engine::SecureStore::OpenInMemory();
  }
  TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in that order.
  std::string file = dir / "prefs.sqlite3";
};

TEST_F(PrefsTest, SavedValuesSurviveReopen) {
  ASSERT_TRUE(PlayerPrefs::Open(file));
  // Text with quotes, an embedded NUL and non-ASCII must come back byte for byte.
  using namespace std::string_literals;
  // The s suffix keeps the text after the NUL; a plain literal would end there when turned into a
  // string. The last three bytes are the rupee sign in UTF-8.
  const std::string awkward = "it's \"x\"; DROP TABLE prefs;--\0tail \xE2\x82\xB9"s;
  // The smallest int, written as a subtraction because 2147483648 does not fit in an int before
  // the minus is applied.
  PlayerPrefs::SetInt("UDD-User-id", -2147483647 - 1);
  PlayerPrefs::SetFloat("UDD-User-availableWalletBalance", 0.1f);
  PlayerPrefs::SetString("UDD-User-name", awkward);
  PlayerPrefs::SetString("empty", "");
  ASSERT_TRUE(PlayerPrefs::Save());

  // Moving to an empty memory store first makes sure that the values read below come from the
  // file.
  PlayerPrefs::OpenInMemory();
  EXPECT_FALSE(PlayerPrefs::HasKey("UDD-User-id"));
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_EQ(PlayerPrefs::GetInt("UDD-User-id"), -2147483647 - 1);
  // An exact comparison on purpose: the stored form must give back the very same float.
  EXPECT_EQ(PlayerPrefs::GetFloat("UDD-User-availableWalletBalance"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString("UDD-User-name"), awkward);
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  // A stored empty string is a value, so the default must not take its place.
  EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
  EXPECT_EQ(PlayerPrefs::Path(), file);
}

TEST_F(PrefsTest, UnsavedChangesAreLostOnReopen) {
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::SetInt("kept", 1);
  PlayerPrefs::SetInt("doomed", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // One of each kind of change is left unsaved: an overwrite, a new key and a deletion. Opening
  // the same file again must undo all three.
  PlayerPrefs::SetInt("kept", 2);
  PlayerPrefs::SetString("new", "x");
  PlayerPrefs::DeleteKey("doomed");

  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("new"));
  EXPECT_TRUE(PlayerPrefs::HasKey("doomed"));
}

TEST_F(PrefsTest, WrongTypeReadsAsDefaultAlsoAfterReopen) {
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::SetInt("i", 7);
  PlayerPrefs::SetFloat("f", 2.5f);
  PlayerPrefs::SetString("s", "12");
  ASSERT_TRUE(PlayerPrefs::Save());

  // The same checks run on the values in memory and then on those read back, so the file has to
  // keep each value's type as well.
  for (bool reopened : {false, true}) {
    if (reopened) {
      ASSERT_TRUE(PlayerPrefs::Open(file));
    }
    SCOPED_TRACE(reopened ? "after reopen" : "in memory");
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), 7);
    // Values are not converted between types: the int 7 read as a float gives the default and not
    // 7.0, and the text "12" below is not parsed as a number.
    EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
  }
  // Setting another type replaces the key's type.
  PlayerPrefs::SetString("i", "now text");
  EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetInt("c", 3);
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::DeleteKey("a");
  // Deleting a key that does not exist must not upset the Save that follows.
  PlayerPrefs::DeleteKey("never-there");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));

  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("after", 4);  // a key set after DeleteAll must survive the clearing
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  // This key was never deleted by name, so only DeleteAll can have taken it out of the file.
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 4);
}

TEST_F(PrefsTest, CorruptFileGivesAnEmptyStoreAndIsLeftAlone) {
  // These bytes do not start with SQLite's file header, so the file cannot be read as a database.
  const std::string garbage(4096, '\x5a');
  services_test::WriteAll(file, garbage);
  ScopedRecordingLog log;
  EXPECT_FALSE(PlayerPrefs::Open(file));
  EXPECT_EQ(log->Errors().size(), 1u);
  EXPECT_TRUE(log->Contains(LogLevel::Error, file));

  // After the failed Open the store still works in memory for the rest of the run.
  PlayerPrefs::SetInt("x", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
  EXPECT_FALSE(PlayerPrefs::Save());  // nothing can reach the disk, and the caller is told
  EXPECT_EQ(services_test::ReadAll(file), garbage);
}

TEST_F(PrefsTest, MissingFolderIsAnOpenError) {
  ScopedRecordingLog log;
  // Open does not create missing parent folders.
  EXPECT_FALSE(PlayerPrefs::Open(dir / "no/such/folder/prefs.sqlite3"));
  EXPECT_EQ(log->Errors().size(), 1u);
  PlayerPrefs::SetString("still", "works");
  EXPECT_EQ(PlayerPrefs::GetString("still"), "works");
}

TEST_F(PrefsTest, NothingOpenedUsesAQuietMemoryStore) {
  ScopedRecordingLog log;
  PlayerPrefs::SetInt("k", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
  // With no file asked for there is nothing to fail, so Save succeeds here, unlike after a failed
  // Open.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(log->Lines().empty());
}

// While another connection holds the write lock, Save fails as a whole and keeps the changes
// pending; once the lock is gone a second Save writes all of them.
TEST_F(PrefsTest, FailedSaveWritesNothingAndCanBeRetried) {
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::SetInt("first", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("first", 2);
  PlayerPrefs::SetInt("second", 2);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock right away. A plain BEGIN would wait for the first write and
  // leave Save free to succeed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    ScopedRecordingLog log;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log->Errors().size(), 1u);
  }
  sqlite3_stmt* count = nullptr;
  // Read through the connection that holds the lock: the value is still 1 from the first Save, so
  // the failed one left no trace in the file.
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT int_value FROM prefs WHERE key = 'first'", -1, &count,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 1);
  // The statement has to be finalized before the close, as sqlite3_close refuses while one is
  // open. The rollback in between releases the lock.
  sqlite3_finalize(count);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Nothing is set again before this call, so both values can only come from the changes kept
  // since the failed Save.
  EXPECT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_EQ(PlayerPrefs::GetInt("first"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("second"), 2);
}

TEST_F(PrefsTest, SecretsNeverReachThePreferenceFile) {
  ASSERT_TRUE(PlayerPrefs::Open(file));
  engine::SecureStore::OpenFile(dir / "secrets");
  const std::string token = "tok-5ecret-0123456789abcdef";
  ASSERT_TRUE(engine::SecureStore::Set("UDD-User-token", token));
  PlayerPrefs::SetString("UDD-User-name", "Asha");
  ASSERT_TRUE(PlayerPrefs::Save());

  // In write-ahead mode SQLite may hold committed rows in the -wal file for a while, so both files
  // are searched.
  std::string bytes = services_test::ReadAll(file) + services_test::ReadAll(file + "-wal");
  EXPECT_NE(bytes.find("Asha"), std::string::npos);  // the check can see stored text at all
  EXPECT_EQ(bytes.find(token), std::string::npos);
  EXPECT_FALSE(PlayerPrefs::HasKey("UDD-User-token"));
}

}  // namespace
