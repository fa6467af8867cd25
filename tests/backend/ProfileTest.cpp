/*
 * A player signs in before each test, then reads and renames their own profile through the API.
 * Renames go through the update call and are read back with a separate profile request, so the
 * tests see what was stored and not just what the update answered. Accepted names must come back
 * trimmed, and refused ones must leave the earlier name in place.
 */
#include "BackendFixture.h"

namespace backend_test {
namespace {

class ProfileTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    user_ = SignIn("919876543210");
  }
  std::string Path(const char* leaf) { return "users/" + std::to_string(user_.id) + "/" + leaf; }
  Reply Rename(const std::string& name) {
    return Send("PUT", Path("update"), Body({{"name", name}}), user_.token);
  }
  std::string StoredName() { return Send("GET", Path("profile"), "", user_.token).data()["name"]; }

  SignedIn user_;
};

TEST_F(ProfileTest, ProfileAnswersTheUserWithTheTokenTheRequestPresented) {
  Reply r = Send("GET", Path("profile"), "", user_.token);
  ASSERT_TRUE(r.status()) << r.message();
  EXPECT_EQ(r.data()["id"], user_.id);
  EXPECT_EQ(r.data()["token"], user_.token);
  // The player signed in with 919876543210; the profile shows the number without the leading 91.
  EXPECT_EQ(r.data()["mobileNumber"], "9876543210");
  EXPECT_EQ(r.data()["isNewUser"], false);
  // The exact count makes a field added to the profile fail here until the test is changed with
  // it.
  EXPECT_EQ(r.data().size(), 11u);
}

TEST_F(ProfileTest, AcceptedNamesAreStoredTrimmed) {
  struct Case {
    const char* sent;
    const char* stored;
  };
  // The client's text field ends every text with a zero-width space (U+200B).
  const Case cases[] = {
      {"Alice\u200B", "Alice"},
      {"  Bob Marley \u200B", "Bob Marley"},
      {"A", "A"},
      {"\u0930\u093E\u0939\u0941\u0932", "\u0930\u093E\u0939\u0941\u0932"},  // Devanagari
      {"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD"},  // Tamil, with virama
      {"Jos\u00E9", "Jos\u00E9"},
      {"a.b_c-d 9", "a.b_c-d 9"},
      {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvwxyz1234"},  // 30
      {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9",
       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"},  // 30 characters, 60 bytes
  };
  // The limit of 30 counts characters after trimming, so thirty accented letters pass although
  // they take 60 bytes. Combining vowel signs and the virama are accepted after a letter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Reply r = Rename(c.sent);
    ASSERT_TRUE(r.status()) << r.message();
    EXPECT_EQ(r.data()["name"], c.stored);
    EXPECT_EQ(r.data()["token"], user_.token);
    EXPECT_EQ(StoredName(), c.stored);
  }
}

TEST_F(ProfileTest, RefusedNamesLeaveTheStoredNameAlone) {
  // Gives the refused names something to overwrite; the check after the loop would catch any of
  // them being stored.
  ASSERT_TRUE(Rename("Keep").status());
  struct Case {
    const char* sent;
    const char* message;
  };
  const char* kLength = "Name must be 1 to 30 characters";
  const char* kChars = "Name can only have letters, digits, spaces, '.', '_' and '-'";
  // Trimming comes before the length check, so a name of nothing but spaces, a no-break space and
  // a zero-width space counts as empty and gets the length message.
  const Case cases[] = {
      {"", kLength},
      {"\u200B", kLength},
      {"   \u00A0\u200B", kLength},
      {"abcdefghijklmnopqrstuvwxyz12345", kLength},  // 31
      {"a\"b", kChars},
      {"a\\b", kChars},
      {"<script>", kChars},
      {"tab\there", kChars},
      {"line\nbreak", kChars},
      {"smile\U0001F600", kChars},
      {"\u0301acute first", kChars},  // a combining mark with no letter before it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Reply r = Rename(c.sent);
    EXPECT_EQ(r.http, 200);
    EXPECT_FALSE(r.status());
    EXPECT_EQ(r.message(), c.message);
    EXPECT_TRUE(r.data().is_object());
  }
  EXPECT_EQ(StoredName(), "Keep");
}

TEST_F(ProfileTest, AnUpdateWithoutANameIsMalformed) {
  // A missing field is a malformed request with HTTP 400, whereas an empty name is a refused value
  // and answers 200.
  Reply r = Send("PUT", Path("update"), R"({"nickname":"x"})", user_.token);
  EXPECT_EQ(r.http, 400);
  EXPECT_FALSE(r.status());
  EXPECT_EQ(r.message(), "Missing field: name");
}

}  // namespace
}  // namespace backend_test
