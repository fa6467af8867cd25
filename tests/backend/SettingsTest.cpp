#include <gtest/gtest.h>

#include <map>

#include "backend/Settings.h"

namespace backend_test {
namespace {

// The lookup captures env by reference and callers often pass a temporary map, so it may be used
// only while ParseSettings runs.
std::optional<backend::Settings> Parse(const std::vector<std::string>& args,
                                       const std::map<std::string, std::string>& env,
                                       std::string& error) {
  return backend::ParseSettings(
      args,
      [&env](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        // The cast to optional is needed because nullopt and a plain string share no common type
        // for the two arms. A name missing from the map gives nullopt, while one set to "" gives
        // an empty string, so the parser can tell them apart.
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
      },
      error);
}

TEST(SettingsTest, FlagsOverrideTheEnvironmentWhichOverridesTheDefaults) {
  std::string error;
  auto defaults = Parse({}, {{"HOME", "/home/p"}}, error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->port, 8443);
  EXPECT_EQ(defaults->minAppVersion, "0.1");
  // Without XDG_DATA_HOME the folder is built below HOME. The database and outbox paths are
  // compared with dataDir itself, so they must follow wherever it points.
  EXPECT_EQ(defaults->dataDir, "/home/p/.local/share/quorvantis-backend");
  EXPECT_EQ(defaults->dbPath, defaults->dataDir + "/backend.sqlite3");
  EXPECT_EQ(defaults->outboxPath, defaults->dataDir + "/sms-outbox.txt");

  // HOME stays set beside XDG_DATA_HOME, so the expected "/xdg/..." shows that the latter wins
  // when both are present.
  std::map<std::string, std::string> env = {{"HOME", "/home/p"},
                                            {"XDG_DATA_HOME", "/xdg"},
                                            {"QV_BACKEND_PORT", "9000"},
                                            {"QV_BACKEND_MIN_APP_VERSION", "0.3"}};
  auto fromEnv = Parse({}, env, error);
  ASSERT_TRUE(fromEnv) << error;
  EXPECT_EQ(fromEnv->port, 9000);
  EXPECT_EQ(fromEnv->minAppVersion, "0.3");
  EXPECT_EQ(fromEnv->dataDir, "/xdg/quorvantis-backend");

  // The same env goes in again, so three flags compete with a variable: port 0 against 9000,
  // version 1.0.2 against 0.3, and folder /d against /xdg.
  auto fromFlags = Parse({"--port", "0", "--min-app-version", "1.0.2", "--data-dir", "/d",
                          "--outbox", "/o.txt", "--welcome-bonus", "12.5"},
                         env, error);
  ASSERT_TRUE(fromFlags) << error;
  // Zero has to count as a given value; a parser that took 0 for "not set" would return 9000 here.
  EXPECT_EQ(fromFlags->port, 0);
  EXPECT_EQ(fromFlags->minAppVersion, "1.0.2");
  EXPECT_EQ(fromFlags->dbPath, "/d/backend.sqlite3");
  // An explicit outbox path replaces the one derived from the folder, while dbPath still follows
  // --data-dir.
  EXPECT_EQ(fromFlags->outboxPath, "/o.txt");
  // The flag takes whole units with decimals and the field holds hundredths: 12.5 becomes 12 * 100
  // + 50 = 1250, so a single decimal digit counts as tens.
  EXPECT_EQ(fromFlags->welcomeBonusPaise, 1250);
}

TEST(SettingsTest, LimitsHaveTheirDefaultsAndFlags) {
  std::string error;
  auto defaults = Parse({}, {{"HOME", "/h"}}, error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->signIn.resendSeconds, 30);
  EXPECT_EQ(defaults->signIn.sendsPerHour, 5);
  EXPECT_EQ(defaults->signIn.wrongPerHour, 10);
  EXPECT_EQ(defaults->signIn.lockMinutes, 60);
  EXPECT_EQ(defaults->connections.total, 4096);
  EXPECT_EQ(defaults->connections.perAddress, 64);
  EXPECT_EQ(defaults->connections.gameConnectionsPerUser, 8);
  EXPECT_EQ(defaults->connections.handshakeSeconds, 10);
  EXPECT_EQ(defaults->connections.headerSeconds, 10);
  // An empty path is the default, so no log file is named unless --log-file is given.
  EXPECT_EQ(defaults->logPath, "");

  auto set = Parse({"--max-connections-per-address", "2", "--otp-sends-per-minute", "7",
                    "--log-max-bytes", "4096", "--log-file", "/l.log"},
                   {{"HOME", "/h"}}, error);
  ASSERT_TRUE(set) << error;
  EXPECT_EQ(set->connections.perAddress, 2);
  EXPECT_EQ(set->signIn.sendsPerMinute, 7);
  EXPECT_EQ(set->logMaxBytes, 4096);
  EXPECT_EQ(set->logPath, "/l.log");
}

TEST(SettingsTest, BadValuesAreRefusedWithAReason) {
  // The first list spells out its type because the loop's element type is deduced from it; the
  // others convert to it. The cases cover 65536, one above the largest 16-bit port, trailing
  // letters, a flag without its value, a third decimal that hundredths cannot hold, a limit of
  // zero and an unknown flag.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--port", "65536"},
                                               {"--port", "-1"},
                                               {"--port", "80x"},
                                               {"--port"},
                                               {"--min-app-version", "v1"},
                                               {"--welcome-bonus", "1.234"},
                                               {"--max-connections", "0"},
                                               {"--otp-resend-seconds", "ten"},
                                               {"--header-timeout-seconds"},
                                               {"--verbose"}}) {
    // Some lists hold just the flag, so args[1] may be read only after the size check.
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    // Declared inside the loop, so a non-empty text must come from this parse and not from the
    // case before.
    std::string error;
    EXPECT_FALSE(Parse(args, {{"HOME", "/h"}}, error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // A variable's value is checked like a flag's: "http" is no port number, and the parse fails
  // instead of falling back to the default.
  EXPECT_FALSE(Parse({}, {{"HOME", "/h"}, {"QV_BACKEND_PORT", "http"}}, error));
}

TEST(SettingsTest, TheTestOnlyLudoOptionsAreOffByDefaultAndCheckedWhenGiven) {
  std::string error;
  auto defaults = Parse({}, {{"HOME", "/home/p"}}, error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_TRUE(defaults->test.ludoDice.empty());
  EXPECT_FALSE(defaults->test.ludoDiceSeed);
  EXPECT_TRUE(defaults->test.ludoStart.empty());

  auto set = Parse({"--test-ludo-dice", "6,1,3", "--test-ludo-dice-seed", "42", "--test-ludo-start",
                    "57,57,57,56"},
                   {{"HOME", "/home/p"}}, error);
  ASSERT_TRUE(set) << error;
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(set->test.ludoDice, (std::vector<int>{6, 1, 3}));
  EXPECT_EQ(set->test.ludoDiceSeed, 42u);
  // 57 is the highest value accepted here: 58 is refused below, and so are four entries of 57,
  // which is why the last one is 56.
  EXPECT_EQ(set->test.ludoStart, (std::vector<int>{57, 57, 57, 56}));

  // Dice outside 1 to 6, an empty item between two commas, a negative seed, three start entries
  // where four are needed, and a flag without its value.
  const std::vector<std::string> bad[] = {
      {"--test-ludo-dice", "7"},         {"--test-ludo-dice", "6,,1"},
      {"--test-ludo-dice", "0"},         {"--test-ludo-dice-seed", "-1"},
      {"--test-ludo-start", "1,2,3"},    {"--test-ludo-start", "57,57,57,57"},
      {"--test-ludo-start", "0,0,0,58"}, {"--test-ludo-dice"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.back());
    // The string is shared by the whole loop, so without clearing it an old reason would satisfy
    // the check below.
    error.clear();
    EXPECT_FALSE(Parse(args, {{"HOME", "/home/p"}}, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(SettingsTest, TheTestOnlySnakesAndLaddersOptionsAreOffByDefaultAndCheckedWhenGiven) {
  std::string error;
  auto defaults = Parse({}, {{"HOME", "/home/p"}}, error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_TRUE(defaults->test.salDice.empty());
  EXPECT_FALSE(defaults->test.salDiceSeed);
  EXPECT_TRUE(defaults->test.salStart.empty());

  auto set =
      Parse({"--test-sal-dice", "4,2", "--test-sal-dice-seed", "7", "--test-sal-start", "49,45"},
            {{"HOME", "/home/p"}}, error);
  ASSERT_TRUE(set) << error;
  EXPECT_EQ(set->test.salDice, (std::vector<int>{4, 2}));
  EXPECT_EQ(set->test.salDiceSeed, 7u);
  // The order of the two entries matters: 49,45 is accepted here and 45,49 is refused below.
  EXPECT_EQ(set->test.salStart, (std::vector<int>{49, 45}));
  // The two games keep separate options, so setting one game's must leave the other's empty.
  EXPECT_TRUE(set->test.ludoDice.empty());
  EXPECT_TRUE(set->test.ludoStart.empty());

  // The first cases are a die above 6, a seed that is no number, a single entry where two are
  // needed, and two equal entries. In "0,50" the second entry is one above the 49 accepted
  // earlier.
  const std::vector<std::string> bad[] = {
      {"--test-sal-dice", "7"},      {"--test-sal-dice-seed", "x"},
      {"--test-sal-start", "49"},    {"--test-sal-start", "49,49"},
      {"--test-sal-start", "0,50"},  {"--test-sal-start", "0,17"},  // a snake's head
      {"--test-sal-start", "45,49"},  // the opening would capture on 45
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.back());
    error.clear();
    EXPECT_FALSE(Parse(args, {{"HOME", "/home/p"}}, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace backend_test
