/*
 * Checks how UserDataManager splits a signed-in user between two stores: the record goes to
 * PlayerPrefs and the token to SecureStore. SaveUserData writes both and signs the user in, the
 * getters read them back, and ClearUserData empties both. A token found in the preferences is
 * moved to protected storage by GetToken and dropped by SaveUserData. Most tests run on in-memory
 * stores; the file tests put the preferences on disk to search the bytes written. Both stores are
 * global, so the fixture replaces them before and after each test.
 */
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/SecureStore.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "Coman/API/Models.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "Coman/UserDataManager/UserDataManager.h"

namespace {

using engine::PlayerPrefs;
using engine::SecureStore;

// A distinctive text, so that finding it in a log line or in file bytes can only mean the token
// itself was written there.
constexpr const char* kToken = "tok-Zq81-very-secret";

// No field is left at zero, empty or false, so one that SaveUserData loses cannot pass for stored.
// 150.75 and 20.0 are exact in a float, which lets the tests compare balances with EXPECT_EQ.
UserDataModel SampleUser() {
  UserDataModel u;
  u.id = 42;
  u.userName = "user42";
  u.name = "Asha";
  u.mobileNumber = "9876543210";
  u.countryCode = "91";
  u.token = kToken;
  u.referralCode = "REF42";
  u.availableWalletBalance = 150.75f;
  u.availableCoinBalance = 20.0f;
  u.isNewUser = true;
  u.profilePicture = "https://img.example/p42.png";
  return u;
}

class UserDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::OpenInMemory();
    SecureStore::OpenInMemory();
  }
  void TearDown() override {
    PlayerPrefs::OpenInMemory();
    SecureStore::OpenInMemory();
  }
  // Looks only at lines recorded so far, so call it last in a test. It searches for both the
  // sample token and the plain one used by the move tests.
  void ExpectTokenNeverLogged() {
    for (const auto& line : log_->Lines()) {
      EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find("old-plain-token"), std::string::npos) << line.text;
    }
  }
  engine::ScopedRecordingLog log_;
};

TEST_F(UserDataManagerTest, FreshInstallDefaults) {
  EXPECT_FALSE(UserDataManager::GetIsLogin());
  EXPECT_FALSE(UserDataManager::GetIsNewUser());
  EXPECT_EQ(UserDataManager::GetUserId(), 0);
  // "Player" stands in for an absent key only; a name stored as empty text reads back as empty.
  EXPECT_EQ(UserDataManager::GetName(), "Player");
  EXPECT_EQ(UserDataManager::GetToken(), "");
  EXPECT_EQ(UserDataManager::GetAvailableWalletBalance(), 0.0f);
  EXPECT_EQ(UserDataManager::GetAvailableCoinBalance(), 0.0f);
  EXPECT_EQ(UserDataManager::GetMobileNumberWithCountryCode(), "");
  EXPECT_EQ(UserDataManager::GetReferalCode(), "");
  EXPECT_EQ(UserDataManager::GetProfilePictureUrl(), "");
}

TEST_F(UserDataManagerTest, SaveUserDataStoresTheWholeRecordAndSignsIn) {
  UserDataManager::SaveUserData(SampleUser());

  EXPECT_TRUE(UserDataManager::GetIsLogin());
  EXPECT_TRUE(UserDataManager::GetIsNewUser());
  EXPECT_EQ(UserDataManager::GetUserId(), 42);
  EXPECT_EQ(UserDataManager::GetName(), "Asha");
  EXPECT_EQ(UserDataManager::GetToken(), kToken);
  EXPECT_EQ(UserDataManager::GetReferalCode(), "REF42");
  EXPECT_EQ(UserDataManager::GetAvailableWalletBalance(), 150.75f);
  EXPECT_EQ(UserDataManager::GetAvailableCoinBalance(), 20.0f);
  EXPECT_EQ(UserDataManager::GetMobileNumberWithCountryCode(), "91 9876543210");
  EXPECT_EQ(UserDataManager::GetProfilePictureUrl(), "https://img.example/p42.png");
  EXPECT_EQ(PlayerPrefs::GetString(PlayerPrefsKeys::userName), "user42");

  // The token lives in protected storage only.
  EXPECT_EQ(SecureStore::Get("UDD-User-token").value_or("<none>"), kToken);
  EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsKeys::token));

  // Guards the indexes below: size() is unsigned, so with a single line size() - 2 would wrap
  // round to a huge index.
  ASSERT_GE(log_->Lines().size(), 2u);
  const auto& lines = log_->Lines();
  EXPECT_EQ(lines[lines.size() - 2].text, "SaveUserData passed name  Asha");
  EXPECT_EQ(lines[lines.size() - 1].text, "SaveUserData saved name Asha");
  ExpectTokenNeverLogged();
}

// A second save must replace the first completely. If empty fields were skipped, user 42's token
// or referral code would remain under the new record.
TEST_F(UserDataManagerTest, EveryFieldIsWrittenAsReceivedEmptyValuesIncluded) {
  UserDataManager::SaveUserData(SampleUser());
  UserDataModel second;  // all empty or zero, the token included
  UserDataManager::SaveUserData(second);

  EXPECT_EQ(UserDataManager::GetToken(), "");  // the next request carries "Bearer "
  EXPECT_EQ(UserDataManager::GetUserId(), 0);
  EXPECT_EQ(UserDataManager::GetName(), "");  // stored empty, so not the "Player" default
  EXPECT_EQ(UserDataManager::GetReferalCode(), "");
  EXPECT_EQ(UserDataManager::GetAvailableWalletBalance(), 0.0f);
  EXPECT_FALSE(UserDataManager::GetIsNewUser());
  // The fallback of -1 tells a stored 0 from a missing key, which GetIsNewUser would report as
  // false in both cases.
  EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefsKeys::isNewUser, -1), 0);
  // Both parts are present but empty, so only the joining space is left. On a fresh install the
  // number's key is absent and the result is "".
  EXPECT_EQ(UserDataManager::GetMobileNumberWithCountryCode(), " ");
  EXPECT_TRUE(UserDataManager::GetIsLogin());
}

// The mobile number's key alone decides whether there is a result. With "91" and no number the
// result is ""; with a number and no country code the code counts as empty and the space stays,
// giving " 9876543210".
TEST_F(UserDataManagerTest, MobileNumberWithCountryCode) {
  struct Case {
    const char* countryCode;  // nullptr: key absent
    const char* mobileNumber;
    const char* expected;
  };
  const Case cases[] = {
      {"91", "9876543210", "91 9876543210"},
      {"91", nullptr, ""},
      {nullptr, "9876543210", " 9876543210"},
      {nullptr, nullptr, ""},
      {"", "", " "},
  };
  for (const auto& c : cases) {
    // Without this, a key set by one case would still be there for a case that needs it absent.
    PlayerPrefs::DeleteAll();
    if (c.countryCode) PlayerPrefs::SetString(PlayerPrefsKeys::countryCode, c.countryCode);
    if (c.mobileNumber) PlayerPrefs::SetString(PlayerPrefsKeys::mobileNumber, c.mobileNumber);
    EXPECT_EQ(UserDataManager::GetMobileNumberWithCountryCode(), c.expected)
        << (c.countryCode ? c.countryCode : "<absent>") << " / "
        << (c.mobileNumber ? c.mobileNumber : "<absent>");
  }
}

// 2 and -1 are there to catch a test for non-zero: the getters must compare with 1.
TEST_F(UserDataManagerTest, FlagsCountOnlyWhenExactlyOne) {
  struct Case {
    int stored;
    bool expected;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
    PlayerPrefs::SetInt(PlayerPrefsKeys::isLogin, c.stored);
    PlayerPrefs::SetInt(PlayerPrefsKeys::isNewUser, c.stored);
    EXPECT_EQ(UserDataManager::GetIsLogin(), c.expected) << c.stored;
    EXPECT_EQ(UserDataManager::GetIsNewUser(), c.expected) << c.stored;
  }
  // A flag stored as text is no flag.
  PlayerPrefs::SetString(PlayerPrefsKeys::isLogin, "1");
  EXPECT_FALSE(UserDataManager::GetIsLogin());
}

// The new name is local: it touches no other field, and the next SaveUserData overwrites it with
// the name in the record.
TEST_F(UserDataManagerTest, UpdateNameChangesOnlyTheNameUntilTheNextRefresh) {
  UserDataManager::SaveUserData(SampleUser());
  UserDataManager::UpdateName("Ravi");
  EXPECT_EQ(UserDataManager::GetName(), "Ravi");
  EXPECT_EQ(UserDataManager::GetUserId(), 42);
  EXPECT_EQ(UserDataManager::GetToken(), kToken);
  EXPECT_EQ(UserDataManager::GetReferalCode(), "REF42");
  EXPECT_EQ(UserDataManager::GetAvailableWalletBalance(), 150.75f);

  UserDataManager::SaveUserData(SampleUser());  // profile refresh: the server's name wins
  EXPECT_EQ(UserDataManager::GetName(), "Asha");
}

// The shared_ptr overload accepts null. It must return before writing anything, because a save
// also sets the login flag and would sign in a user without a record.
TEST_F(UserDataManagerTest, AbsentReplyRecordStoresNothing) {
  UserDataManager::SaveUserData(std::shared_ptr<UserDataModel>());
  EXPECT_FALSE(UserDataManager::GetIsLogin());
  EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsKeys::id));
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "SaveUserData skipped"));
}

TEST_F(UserDataManagerTest, ClearUserDataRemovesTheRecordAndTheToken) {
  UserDataManager::SaveUserData(SampleUser());
  PlayerPrefs::SetString("WebViewPageName", "terms");  // another screen's key survives
  UserDataManager::ClearUserData();

  // The token's key is in the list too, so a plain copy in the preferences would also fail the
  // check.
  for (const char* key :
       {PlayerPrefsKeys::id, PlayerPrefsKeys::userName, PlayerPrefsKeys::name,
        PlayerPrefsKeys::mobileNumber, PlayerPrefsKeys::countryCode, PlayerPrefsKeys::token,
        PlayerPrefsKeys::referralCode, PlayerPrefsKeys::isNewUser, PlayerPrefsKeys::profilePicture,
        PlayerPrefsKeys::availableWalletBalance, PlayerPrefsKeys::availableCoinBalance,
        PlayerPrefsKeys::isLogin}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  }
  // SecureStore is separate from the preferences, so deleting preference keys does not remove the
  // token; ClearUserData has to remove it there as well.
  EXPECT_FALSE(SecureStore::Get("UDD-User-token").has_value());
  EXPECT_EQ(UserDataManager::GetToken(), "");
  EXPECT_FALSE(UserDataManager::GetIsLogin());
  EXPECT_EQ(PlayerPrefs::GetString("WebViewPageName"), "terms");
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Info, "ClearUserData User logged out"));
  EXPECT_TRUE(log_->Errors().empty());
}

// The read itself does the move: the first GetToken returns the plain copy, stores it in
// SecureStore and deletes the preference key. The second call finds no plain copy and must give
// the same text.
TEST_F(UserDataManagerTest, PlainTextTokenFromAnOlderInstallIsMovedOnce) {
  PlayerPrefs::SetString(PlayerPrefsKeys::token, "old-plain-token");
  PlayerPrefs::Save();

  EXPECT_EQ(UserDataManager::GetToken(), "old-plain-token");
  EXPECT_EQ(SecureStore::Get("UDD-User-token").value_or("<none>"), "old-plain-token");
  EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsKeys::token));
  EXPECT_EQ(UserDataManager::GetToken(), "old-plain-token");  // now from protected storage
  ExpectTokenNeverLogged();
}

// GetToken can fall back to a plain copy when protected storage holds empty text. If SaveUserData
// left the old copy in place, that fallback would bring back a token the server has just replaced
// with an empty one.
TEST_F(UserDataManagerTest, SaveUserDataDropsALeftoverPlainTextToken) {
  PlayerPrefs::SetString(PlayerPrefsKeys::token, "old-plain-token");
  UserDataModel fresh = SampleUser();
  fresh.token = "";
  UserDataManager::SaveUserData(fresh);
  // The server's empty token wins over the stale plain copy, which is gone.
  EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsKeys::token));
  EXPECT_EQ(UserDataManager::GetToken(), "");
}

// Protected storage that holds what it was given and then refuses every write.
class RefusingSecrets final : public engine::SecretBackend {
 public:
  explicit RefusingSecrets(std::string kept) : kept_(std::move(kept)) {}
  // Ignores the key and returns a filled optional even when the kept text is empty. The second
  // case below therefore gives GetToken an empty secret, not an absent one, and it must still
  // reach the plain copy.
  std::optional<std::string> Get(std::string_view) override { return kept_; }
  bool Set(std::string_view, std::string_view) override { return false; }
  bool Remove(std::string_view) override { return false; }

 private:
  std::string kept_;
};

// A save whose token write is refused must change nothing. Otherwise user 42's record would sit
// beside the token of user 7, or the only copy of the old token would be lost.
TEST_F(UserDataManagerTest, AFailedTokenStoreKeepsTheTokenAndRecordThatWereThere) {
  struct Case {
    const char* what;
    std::string secureCopy;  // what protected storage holds ("" = nothing)
    std::string plainCopy;   // an older installation's preference copy ("" = none)
  } cases[] = {
      {"a token in protected storage", "old-secure-token", ""},
      {"a plain copy from an older installation", "", "old-plain-token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::OpenInMemory();
    // Id 7 differs from the sample's 42, so the check below shows which record is stored after the
    // refused save.
    PlayerPrefs::SetInt(PlayerPrefsKeys::id, 7);
    PlayerPrefs::SetInt(PlayerPrefsKeys::isLogin, 1);
    if (!c.plainCopy.empty()) PlayerPrefs::SetString(PlayerPrefsKeys::token, c.plainCopy);
    SecureStore::SetBackend(std::make_unique<RefusingSecrets>(c.secureCopy));

    EXPECT_FALSE(UserDataManager::SaveUserData(SampleUser()));
    // The first case expects "old-secure-token". The second expects "old-plain-token", which also
    // shows that the plain copy is kept when moving it to protected storage fails.
    EXPECT_EQ(UserDataManager::GetToken(), c.secureCopy.empty() ? c.plainCopy : c.secureCopy);
    EXPECT_EQ(UserDataManager::GetUserId(), 7);
    EXPECT_NE(UserDataManager::GetName(), "Asha");
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Error,
                               "SaveUserData could not write the token to protected storage"));
  }
  ExpectTokenNeverLogged();
}

// SQLite may hold recent writes in a side file such as prefs.sqlite3-wal, so reading the main file
// alone could miss them. The files are joined in no fixed order, which does not matter when
// searching for a short text.
std::string ReadAllFilesStartingWith(const std::filesystem::path& base) {
  std::string bytes;
  for (const auto& entry : std::filesystem::directory_iterator(base.parent_path())) {
    // rfind with position 0 can match only at the start of the name, so this is a prefix test.
    if (entry.path().filename().string().rfind(base.filename().string(), 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

class UserDataManagerFileTest : public UserDataManagerTest {
 protected:
  // The base SetUp opens both stores in memory; Open then switches only the preferences to a file,
  // and SecureStore stays in memory.
  void SetUp() override {
    UserDataManagerTest::SetUp();
    // The process id and test name keep test processes running at the same time out of each
    // other's directories. The remove_all below clears leftovers of an earlier run that had the
    // same id.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv-udm-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    prefsFile_ = dir_ / "prefs.sqlite3";
    ASSERT_TRUE(PlayerPrefs::Open(prefsFile_.string()));
  }
  void TearDown() override {
    UserDataManagerTest::TearDown();  // closes the file before it is removed
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::filesystem::path prefsFile_;
};

TEST_F(UserDataManagerFileTest, TokenNeverReachesThePreferenceFile) {
  UserDataManager::SaveUserData(SampleUser());
  UserDataManager::UpdateName("Ravi");

  const std::string bytes = ReadAllFilesStartingWith(prefsFile_);
  // The record itself is in the file (so the search below looks at the right bytes)...
  EXPECT_NE(bytes.find("REF42"), std::string::npos);
  EXPECT_NE(bytes.find("UDD-User-isLogin"), std::string::npos);
  // ...and the token is not.
  EXPECT_EQ(bytes.find(kToken), std::string::npos);

  // It survives a restart through protected storage alone.
  ASSERT_TRUE(PlayerPrefs::Open(prefsFile_.string()));
  // Only the preferences were reopened. The login flag and "Ravi" come back from the file, while
  // the token comes from SecureStore, which was left as it was.
  EXPECT_TRUE(UserDataManager::GetIsLogin());
  EXPECT_EQ(UserDataManager::GetName(), "Ravi");
  EXPECT_EQ(UserDataManager::GetToken(), kToken);
}

TEST_F(UserDataManagerFileTest, MovedPlainTextTokenIsGoneFromThePreferenceFile) {
  PlayerPrefs::SetString(PlayerPrefsKeys::token, "old-plain-token");
  ASSERT_TRUE(PlayerPrefs::Save());
  // Confirms that the plain token really was in the file; without this, the checks after the move
  // could pass on a token that was never saved.
  ASSERT_NE(ReadAllFilesStartingWith(prefsFile_).find("old-plain-token"), std::string::npos);

  EXPECT_EQ(UserDataManager::GetToken(), "old-plain-token");

  // No Save is called here after the move, so GetToken itself has to make the deletion last beyond
  // a reopening.
  ASSERT_TRUE(PlayerPrefs::Open(prefsFile_.string()));  // what the next run sees
  EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsKeys::token));
  EXPECT_EQ(UserDataManager::GetToken(), "old-plain-token");
  ExpectTokenNeverLogged();
}

// Deleting a key leaves its old bytes in SQLite's write-ahead log and free pages, so a moved
// token can still be read from the disk. Enable once the preference store wipes deleted data
// (secure_delete plus a truncating checkpoint on Save).
TEST_F(UserDataManagerFileTest, MovedPlainTextTokenBytesAreWipedFromDisk) {
  PlayerPrefs::SetString(PlayerPrefsKeys::token, "old-plain-token");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(UserDataManager::GetToken(), "old-plain-token");
  EXPECT_EQ(ReadAllFilesStartingWith(prefsFile_).find("old-plain-token"), std::string::npos);
}

}  // namespace
