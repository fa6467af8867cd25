// Checks every request passes before it reaches an endpoint: size, app version, route,
// method, path numbers and the body's shape.
#include "BackendFixture.h"

namespace backend_test {
namespace {

using RequestTest = BackendTest;

TEST_F(RequestTest, MalformedBodiesAreBadRequests) {
  struct Case {
    std::string body;
    const char* message;
  };
  // A nested object or array gets a general message that names no field, while a number, null or
  // boolean is reported with its field. The byte 0xff is not valid UTF-8, so that body fails as
  // JSON. The last body nests 20000 arrays in about 40 KB: it stays under the size limit and must
  // be refused for its shape without exhausting the stack.
  const Case cases[] = {
      {"", "Request body is not valid JSON"},
      {"mobileNumber=919876543210", "Request body is not valid JSON"},
      {R"({"mobileNumber":"919876543210", "deviceUID":"d")", "Request body is not valid JSON"},
      {R"(["919876543210","d"])", "Request body must be a JSON object"},
      {R"("919876543210")", "Request body must be a JSON object"},
      {R"({"mobileNumber":919876543210, "deviceUID":"d"})",
       "Value of mobileNumber must be a string"},
      {R"({"mobileNumber":null, "deviceUID":"d"})", "Value of mobileNumber must be a string"},
      {R"({"mobileNumber":"919876543210", "deviceUID":true})",
       "Value of deviceUID must be a string"},
      {R"({"mobileNumber":"919876543210", "deviceUID":{"a":"b"}})",
       "Every value in the request body must be a string"},
      {R"({"mobileNumber":["919876543210"], "deviceUID":"d"})",
       "Every value in the request body must be a string"},
      {R"({"deviceUID":"d"})", "Missing field: mobileNumber"},
      {R"({"mobileNumber":"919876543210"})", "Missing field: deviceUID"},
      {"{\"mobileNumber\":\"91\xff\", \"deviceUID\":\"d\"}", "Request body is not valid JSON"},
      {"{\"a\":" + std::string(20000, '[') + std::string(20000, ']') + "}",
       "Every value in the request body must be a string"},
  };
  for (const Case& c : cases) {
    // Cut short so that a failure does not print the whole nested body.
    SCOPED_TRACE(c.body.substr(0, 80));
    Reply r = Send("POST", "auth/send-otp", c.body);
    EXPECT_EQ(r.http, 400);
    EXPECT_FALSE(r.status());
    EXPECT_EQ(r.message(), c.message);
  }
  // None of the refused bodies may have caused a code to be issued for the number.
  EXPECT_EQ(LastCode("919876543210"), "");
}

TEST_F(RequestTest, RoutesMethodsAndPathNumbers) {
  SignedIn u = SignIn("919876543210");
  std::string id = std::to_string(u.id);
  struct Case {
    const char* method;
    std::string path;
    int http;
  };
  // A known path with the wrong method gives 405, an unknown path 404; a trailing slash makes a
  // path unknown. User 0 is a readable number but not the signed-in player, hence 403, while -1,
  // an empty segment and a number too large to read are 400.
  const Case cases[] = {
      {"GET", "users/" + id + "/profile", 200},
      {"GET", "nothing", 404},
      {"GET", "users/" + id + "/profile/", 404},
      {"GET", "users/" + id, 404},
      {"GET", "", 404},
      {"DELETE", "users/" + id + "/profile", 405},
      {"GET", "auth/send-otp", 405},
      {"POST", "users/" + id + "/update", 405},
      {"GET", "users/abc/profile", 400},
      {"GET", "users/0/profile", 403},
      {"GET", "users/-1/profile", 400},
      {"GET", "users/99999999999/profile", 400},
      {"GET", "users//profile", 400},
      {"GET", "wallet/transactions", 400},  // no userId
      {"GET", "wallet/transactions?userId=%zz", 400},
  };
  // Sent with a valid token, so a 401 cannot hide the code under test.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    Reply r = Send(c.method, c.path, "", u.token);
    EXPECT_EQ(r.http, c.http);
    EXPECT_EQ(r.status(), c.http == 200);
  }
  // Built by hand to leave the API prefix, under which the other paths here are sent.
  backend::Request outside;
  outside.method = "GET";
  outside.target = "/other/api/health";
  EXPECT_EQ(app().Handle(outside).status, 404);

  backend::Request wrong;
  wrong.method = "PATCH";
  wrong.target = "/quorvantis/api/users/" + id + "/update";
  backend::Response r = app().Handle(wrong);
  EXPECT_EQ(r.status, 405);
  // A 405 must name the method that the path does take, and carry no other header.
  ASSERT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>("Allow", "PUT")));
}

TEST_F(RequestTest, BodiesOverSixtyFourKibibytesAreRefused) {
  // Without the padding the body is 48 bytes, so it comes to 65476 + 48 = 65524 bytes, 12 under
  // the limit. The second request adds 13 spaces to reach 65537, one byte over. Blanks between
  // JSON tokens change nothing, so size is the only difference between the two.
  std::string padding(64 * 1024 - 60, ' ');
  std::string fits = R"({"mobileNumber":"919876543210", "deviceUID":"d")" + padding + "}";
  ASSERT_LE(fits.size(), 64u * 1024);
  EXPECT_EQ(Send("POST", "auth/send-otp", fits).http, 200);
  Reply big = Send("POST", "auth/send-otp", fits + std::string(64 * 1024 - fits.size() + 1, ' '));
  EXPECT_EQ(big.http, 413);
  EXPECT_FALSE(big.status());
}

TEST_F(RequestTest, AnAppBelowTheMinimumVersionMustUpdate) {
  // Raised before the first request, so the sign-in below has to name version 1.2 itself.
  settings_.minAppVersion = "1.2";
  ASSERT_TRUE(Send("POST", "auth/send-otp",
                   Body({{"mobileNumber", "919876543210"}, {"deviceUID", "d"}}), "", "1.2")
                  .status());
  Reply in = Send("POST", "auth/verify-otp",
                  Body({{"mobileNumber", "919876543210"},
                        {"otp", LastCode("919876543210")},
                        {"firebaseToken", "d"}}),
                  "", "1.2");
  ASSERT_TRUE(in.status()) << in.message();
  std::string profile = "users/" + std::to_string(in.data()["id"].get<int>()) + "/profile";
  std::string token = in.data()["token"];

  struct Case {
    const char* version;  // nullptr: no header at all
    int http;
  };
  // Versions compare part by part as numbers: 1.10 is newer than 1.2 because 10 is more than 2.
  // Missing parts count as zero, so 1.2.0 equals 1.2 and plain 1 is too old. An empty or
  // unreadable version is a bad request, but a request without the header passes.
  const Case cases[] = {
      {"1.1.9", 422}, {"1.1", 422},      {"0.9", 422},   {"1", 422}, {"1.2", 200},
      {"1.2.0", 200}, {"1.10", 200},     {"2", 200},     {"", 400},  {"abc", 400},
      {"1..2", 400},  {"1.2-beta", 400}, {nullptr, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? c.version : "(none)");
    backend::Request r;
    r.method = "GET";
    r.target = "/quorvantis/api/" + profile;
    r.headers.emplace_back("Authorization", "Bearer " + token);
    if (c.version) r.headers.emplace_back("x-app-version", c.version);
    Reply reply = Parse(app().Handle(r));
    EXPECT_EQ(reply.http, c.http);
    EXPECT_EQ(reply.status(), c.http == 200);
  }
  // The update is asked for before anything else: even a signed-out old app must update.
  EXPECT_EQ(Send("POST", "auth/send-otp", "not json", "", "1.1").http, 422);
  // The token is missing as well, yet the answer is 422 and not 401.
  EXPECT_EQ(Send("GET", profile, "", "", "1.1").http, 422);
  // Start scripts probe the health endpoint without any header.
  Reply health = Send("GET", "health", "", "", "0.1");
  EXPECT_EQ(health.http, 200);
  EXPECT_EQ(health.body, Json::parse(R"({"status":true})"));
}

}  // namespace
}  // namespace backend_test
