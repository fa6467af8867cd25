// The older calls under their own prefix: the older token check, the contest list in the older
// record layout, referral codes, the app status, and the settings behind them.
#include "BackendFixture.h"
#include "backend/Settings.h"

namespace backend_test {
namespace {

constexpr const char* kOlderToken = "older-test-token-123";

// Switches the older calls on by setting a test token, and sends requests to them under their own
// path prefix.
class OlderTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    settings_.test.olderToken = kOlderToken;
  }

  // Builds the request by hand because these calls have another prefix and take their token in
  // x-token. A null token leaves the header out, while "" sends it empty; the two are different
  // cases for the token check.
  Reply Older(const std::string& target, const char* token = kOlderToken,
              const std::string& method = "GET") {
    backend::Request r;
    r.method = method;
    r.target = "/quorvantis/older/" + target;
    if (token != nullptr) r.headers.emplace_back("x-token", token);
    r.headers.emplace_back("x-app-version", "0.1");
    r.headers.emplace_back("x-app-os", "iOS");
    return Parse(app().Handle(r));
  }
};

TEST_F(OlderTest, OnlyTheTestTokenOpensTheOlderCalls) {
  SignedIn u = SignIn("919876543210");
  // The referral code need not belong to anyone: a refused code still answers HTTP 200, so the
  // token alone decides between 401 and 200 here.
  for (const std::string target :
       {"ContextList?gameId=3", "ApplyReferralCode?referralCode=ABCDEFGH", "Token/AppStatus"}) {
    SCOPED_TRACE(target);
    // The near misses are one character short, one character long and in the other letter case, so
    // a comparison by prefix or without regard to case would fail. The last one is a valid sign-in
    // token of the current calls.
    for (const char* token : {static_cast<const char*>(nullptr), "", "older-test-token-12",
                              "older-test-token-1234", "OLDER-TEST-TOKEN-123", u.token.c_str()}) {
      SCOPED_TRACE(token == nullptr ? "<no header>" : token);
      Reply r = Older(target, token);
      EXPECT_EQ(r.http, 401);
      EXPECT_FALSE(r.status());
      EXPECT_EQ(r.message(), "Unauthorized");
    }
    EXPECT_EQ(Older(target).http, 200);
  }
  // The older token opens nothing of the current calls either.
  backend::Request r;
  r.method = "GET";
  r.target = "/quorvantis/api/games/3/contests";
  r.headers.emplace_back("x-token", kOlderToken);
  EXPECT_EQ(app().Handle(r).status, 401);
}

TEST_F(OlderTest, WithoutATestTokenEveryOlderCallIsRefused) {
  // With no token configured, an empty header equals the empty setting. A plain comparison would
  // let it in, so an empty setting has to mean that the calls are closed.
  settings_.test.olderToken.clear();
  EXPECT_EQ(Older("Token/AppStatus", "").http, 401);
  EXPECT_EQ(Older("Token/AppStatus", kOlderToken).http, 401);
}

TEST_F(OlderTest, TheContestListComesInTheOlderRecordLayout) {
  Reply r = Older("ContextList?gameId=3");
  ASSERT_EQ(r.http, 200);
  ASSERT_TRUE(r.status()) << r.message();
  const Json list = r.data();
  ASSERT_TRUE(list.is_array());
  ASSERT_FALSE(list.empty());
  bool fourSeats = false;
  for (const Json& c : list) {
    std::vector<std::string> keys;
    for (auto& [key, value] : c.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"entryPrice", "time", "second", "gameId", "contextId",
                                              "gameSize", "category", "bonus", "totalPrize",
                                              "prizeDetail"}));
    EXPECT_EQ(c["gameId"], 3);
    // Whole minutes by integer division: 180 seconds must read "3 Min".
    EXPECT_EQ(c["time"], std::to_string(c["second"].get<int>() / 60) + " Min");
    const int size = c["gameSize"];
    double total = 0;
    int winners = 0;
    // The total and the category text are worked out again from the prize list, so the three
    // fields cannot drift apart. Prizes of 0 add no winner: four seats with prizes 30 and 0 give
    // "4 Players - 1 Winner".
    for (const Json& prize : c["prizeDetail"]) {
      total += prize.get<double>();
      if (prize.get<double>() > 0) ++winners;
    }
    EXPECT_DOUBLE_EQ(c["totalPrize"].get<double>(), total);
    EXPECT_EQ(c["category"], std::to_string(size) + " Players - " + std::to_string(winners) +
                                 (winners == 1 ? " Winner" : " Winners"));
    fourSeats = fourSeats || size == 4;
  }
  EXPECT_TRUE(fourSeats) << "Ludo has four-seat tables";

  // An unknown, an unreadable and an absent game all get the same answer: HTTP 200 with a false
  // status and an empty array as data, not an object or null.
  for (const std::string bad : {"ContextList?gameId=9", "ContextList?gameId=x", "ContextList"}) {
    SCOPED_TRACE(bad);
    Reply refused = Older(bad);
    EXPECT_EQ(refused.http, 200);
    EXPECT_FALSE(refused.status());
    EXPECT_EQ(refused.message(), "Invalid game");
    EXPECT_EQ(refused.data(), Json::array());
  }
}

TEST_F(OlderTest, AReferralCodeIsAcceptedOnlyWhenAPlayerHasIt) {
  SignedIn u = SignIn("919876543210");
  const std::string code =
      Send("GET", "users/" + std::to_string(u.id) + "/profile", "", u.token).data()["referralCode"];
  // The length matters to the cases below, where any other length gets a message of its own.
  ASSERT_EQ(code.size(), 8u);
  Reply accepted = Older("ApplyReferralCode?referralCode=" + code);
  EXPECT_TRUE(accepted.status());
  EXPECT_EQ(accepted.message(), "Referral code applied");

  struct Case {
    std::string query, message;
  };
  // The second query decodes to ZZ'OR'1=, which is exactly 8 characters. It therefore passes the
  // length check and must be turned down as an unknown code, with its quotes taken as plain text.
  for (const Case& c : {Case{"referralCode=ZZZZZZZZ", "Invalid referral code"},
                        Case{"referralCode=ZZ%27OR%271%3D", "Invalid referral code"},
                        Case{"referralCode=ABC", "Please enter an 8 character referral code"},
                        Case{"", "Please enter an 8 character referral code"}}) {
    SCOPED_TRACE(c.query);
    Reply r = Older("ApplyReferralCode?" + c.query);
    EXPECT_EQ(r.http, 200);
    EXPECT_FALSE(r.status());
    EXPECT_EQ(r.message(), c.message);
  }
}

TEST_F(OlderTest, TheAppStatusAnnouncesTheConfiguredVersions) {
  settings_.olderLatestVersion = "0.2";
  Reply r = Older("Token/AppStatus");
  ASSERT_TRUE(r.status());
  // The setting is text, but the reply carries the version as a number.
  EXPECT_DOUBLE_EQ(r.data()["latestVersion"].get<double>(), 0.2);
  EXPECT_DOUBLE_EQ(r.data()["minimumVersion"].get<double>(), 0.1);
}

TEST_F(OlderTest, UnknownPathsAndOtherMethodsAreRefusedBeforeTheTokenCheck) {
  // Both the path and the method are tried with the valid token, so the codes below come from the
  // route. "health" exists under the current prefix but not under this one.
  EXPECT_EQ(Older("Token/Other").http, 404);
  EXPECT_EQ(Older("health").http, 404);
  Reply post = Older("Token/AppStatus", kOlderToken, "POST");
  EXPECT_EQ(post.http, 405);
  EXPECT_FALSE(post.status());
}

TEST_F(OlderTest, SettingsTakeTheTokenAndTheLatestVersion) {
  // Stands in for the process environment, so variables set on the machine running the test cannot
  // change the result.
  auto env = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "QV_BACKEND_TEST_OLDER_TOKEN") return "from-env";
    return std::nullopt;
  };
  std::string error;
  auto s = backend::ParseSettings({"--older-latest-version", "0.3"}, env, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->test.olderToken, "from-env");
  EXPECT_EQ(s->olderLatestVersion, "0.3");
  auto none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(backend::ParseSettings({}, none, error)->test.olderToken, "");
  // A version in three parts is no single number, which is the form the app status sends. A token
  // with a blank or a line break is refused at start.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--older-latest-version", "1.2.3"},
        std::vector<std::string>{"--older-latest-version", "abc"},
        std::vector<std::string>{"--test-older-token", "has blank"},
        std::vector<std::string>{"--test-older-token", "line\nbreak"}}) {
    SCOPED_TRACE(bad[1]);
    EXPECT_FALSE(backend::ParseSettings(bad, none, error));
  }
}

}  // namespace
}  // namespace backend_test
