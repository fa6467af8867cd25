// Client text in the log: escaped and cut, so no request can write a line of its own.
#include "BackendFixture.h"

namespace backend_test {
namespace {

TEST(LogSafeTest, EscapesControlsAndBackslashesAndCutsAtACharacter) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string logged;
  };
  // The limit counts bytes of the text but never splits a character. Three two-byte letters with a
  // limit of 3 keep only the first letter, 2 bytes, because a third byte would be half of the
  // second. The dots come on top of the limit: 500 letters become 160 plus "...". A backslash is
  // doubled so that a typed \n cannot be mistaken for an escaped line break.
  for (const Case& c : {
           Case{"plain key", 160, "plain key"},
           Case{"a\nb\rc\td", 160, "a\\nb\\rc\\td"},
           Case{"\x1b[31mred\x7f", 160, "\\x1b[31mred\\x7f"},
           Case{std::string("nul\0byte", 8), 160, "nul\\x00byte"},
           Case{"back\\nslash", 160, "back\\\\nslash"},
           Case{"\xc3\xa9\xc3\xa9\xc3\xa9", 3, "\xc3\xa9..."},
           Case{std::string(500, 'k'), 160, std::string(160, 'k') + "..."},
       }) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(backend::LogSafe(c.text, c.max), c.logged);
  }
}

using ClientTextLogTest = BackendTest;

TEST_F(ClientTextLogTest, KeysPathsAndValuesWithLineBreaksAreLoggedEscaped) {
  const std::string forged = "\n2026-01-01T00:00:00Z [error] forged";
  struct Case {
    const char* name;
    std::string method, path, body;
    std::string expected;  // as it must stand in the line
  };
  // Each case brings a line break in by another way: percent-encoded in a query key, as a JSON
  // key, and raw in the path.
  for (const Case& c : {
           Case{"query key", "GET", "wallet/transactions?k%0Aforged=1&k%0Aforged=2", "",
                "Query parameter given twice: k\\nforged"},
           Case{"body key", "POST", "auth/send-otp", Json{{"key" + forged, 1}}.dump(),
                "Value of key\\n2026-01-01T00:00:00Z [error] forged must be a string"},
           Case{"path", "GET", "nothing" + forged, "",
                "/quorvantis/api/nothing\\n2026-01-01T00:00:00Z [error] forged -> 404"},
           Case{"path number", "GET", "users/1\r" + forged + "/profile", "",
                "Invalid number in path: 1\\r\\n2026"},
       }) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so the count below covers this one request.
    logLines_.clear();
    Send(c.method, c.path, c.body);
    ASSERT_EQ(logLines_.size(), 1u);
    const std::string& line = logLines_[0];
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
}

TEST_F(ClientTextLogTest, ALongKeyIsCutInTheLogButNotInTheReply) {
  std::string key(5000, 'k');
  Reply r = Send("POST", "auth/send-otp", Json{{key, 1}}.dump());
  EXPECT_EQ(r.http, 400);
  // The reply returns all 5000 letters; the shortening belongs to the log alone.
  EXPECT_EQ(r.message(), "Value of " + key + " must be a string");
  ASSERT_EQ(logLines_.size(), 1u);
  // 300 leaves room for the text around the shortened key.
  EXPECT_LT(logLines_[0].size(), 300u);
  EXPECT_NE(logLines_[0].find("kkk..."), std::string::npos);
}

}  // namespace
}  // namespace backend_test
