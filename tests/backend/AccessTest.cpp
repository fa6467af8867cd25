/*
 * Sends the token-protected requests through the router and checks who may use them: a bad token
 * gets 401, a good token with another user's id gets 403, and a user's own token gets 200. One
 * table of requests, built for a given user id, serves these checks, so only the token or the id
 * changes between them. After the refusals, balances and names are read back to show that nothing
 * was written.
 */
#include "BackendFixture.h"

namespace backend_test {
namespace {

class AccessTest : public BackendTest {
 protected:
  void SetUp() override {
    // The base must run first: it sets the folder and file paths that the back end opens when the
    // first SignIn creates it.
    BackendTest::SetUp();
    me_ = SignIn("919876543210");
    other_ = SignIn("919111111111", "device-2");
  }

  struct Endpoint {
    std::string method, path, body;
  };
  // Every endpoint behind a token, each naming `user` where it names one.
  std::vector<Endpoint> Endpoints(std::int64_t user) {
    std::string id = std::to_string(user);
    return {
        {"GET", "users/" + id + "/profile", ""},
        {"PUT", "users/" + id + "/update", Body({{"name", "Mallory"}})},
        {"GET", "games/1/contests", ""},
        {"POST", "wallet/add-balance", Body({{"userId", id}, {"amount", "500"}})},
        {"POST", "wallet/withdraw", Body({{"userId", id}, {"amount", "100"}})},
        {"GET", "wallet/transactions?userId=" + id + "&page=1&pageSize=100", ""},
    };
  }

  SignedIn me_, other_;
};

TEST_F(AccessTest, AMissingUnknownOrStaleTokenIsUnauthorized) {
  constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;
  SignedIn expired = SignIn("919222222222");
  now_ += 15 * kDay;
  std::string retired = me_.token;
  // Signed in at day 15, this token is only 15 days old at day 30, so the reads at the end of the
  // test still work.
  me_ = SignIn("919876543210");  // the same device again: the first token is retired
  now_ += 15 * kDay;             // the third user's token has now lived its 30 days

  for (const std::string& token :
       {std::string(), std::string("not-a-token"), retired, std::string(64, 'a'), expired.token}) {
    for (const Endpoint& e : Endpoints(me_.id)) {
      SCOPED_TRACE(e.method + " " + e.path + " with token '" + token + "'");
      Reply r = Send(e.method, e.path, e.body, token);
      EXPECT_EQ(r.http, 401);
      EXPECT_FALSE(r.status());
      EXPECT_EQ(r.message(), "Unauthorized");
    }
  }
  // An accepted add-balance or withdraw would have moved the 100, and an accepted update would
  // have left the name "Mallory".
  EXPECT_DOUBLE_EQ(Balance(me_), 100.0);
  EXPECT_EQ(
      Send("GET", "users/" + std::to_string(me_.id) + "/profile", "", me_.token).data()["name"],
      "Player3210");
}

TEST_F(AccessTest, AHeaderWithoutTheBearerSchemeIsUnauthorized) {
  // Built by hand because Send puts "Bearer " before every token. The second try shows that the
  // case of the header name and scheme doesn't matter.
  backend::Request r;
  r.method = "GET";
  r.target = "/quorvantis/api/users/" + std::to_string(me_.id) + "/profile";
  r.headers = {{"Authorization", me_.token}};
  EXPECT_EQ(app().Handle(r).status, 401);
  r.headers = {{"authorization", "bearer " + me_.token}};
  EXPECT_EQ(app().Handle(r).status, 200);
}

TEST_F(AccessTest, AnotherUsersIdInPathBodyOrQueryIsForbidden) {
  for (const Endpoint& e : Endpoints(other_.id)) {
    if (e.path == "games/1/contests") continue;  // names no user
    SCOPED_TRACE(e.method + " " + e.path);
    Reply r = Send(e.method, e.path, e.body, me_.token);
    EXPECT_EQ(r.http, 403);
    EXPECT_FALSE(r.status());
    EXPECT_EQ(r.message(), "You can only use your own account");
  }
  EXPECT_DOUBLE_EQ(Balance(other_), 100.0);
  // No wallet request for this user was accepted, so the single entry dates from sign-in.
  EXPECT_EQ(TransactionCount(other_), 1u);
  EXPECT_EQ(Send("GET", "users/" + std::to_string(other_.id) + "/profile", "", other_.token)
                .data()["name"],
            "Player1111");
}

// The same requests succeed when id and token match, so the refusals above don't come from
// malformed requests.
TEST_F(AccessTest, EachTokenWorksForItsOwnUser) {
  for (const SignedIn& u : {me_, other_}) {
    for (const Endpoint& e : Endpoints(u.id)) {
      SCOPED_TRACE(e.method + " " + e.path);
      Reply r = Send(e.method, e.path, e.body, u.token);
      EXPECT_EQ(r.http, 200);
      EXPECT_TRUE(r.status()) << r.message();
    }
  }
}

}  // namespace
}  // namespace backend_test
