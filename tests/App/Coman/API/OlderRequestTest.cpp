// The older request form against the scriptable HTTPS test server: which bases send nothing,
// the joined address and its encoded query, the headers in their order (an empty token header
// included), no redirect followed, what each status does, and what never reaches the log.
#include "Coman/API/OlderRequest.h"

#include <engine/Http.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/SecureStore.h>
#include <engine/Settings.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Ports.h"
#include "support/ScreenTest.h"
#include "support/StubBackend.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::TestReply;

namespace {

struct Outcome {
  bool finished = false;
  std::optional<std::string> reply;
};

// A screen's controller that sends one older request from its own routine.
class OlderCaller : public Component {
 public:
  std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();

  Routine Send(std::string path, OlderQuery query, Prefab loader) {
    std::shared_ptr<Outcome> o = outcome;
    OlderRequest request(std::move(path), std::move(query), "MatchList");
    request.loader = std::move(loader);
    request.loaderParent = gameObject().ref();
    o->reply = co_await SendOlderRequest(std::move(request));
    o->finished = true;
  }
};

class OlderRequestTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    assets_.Make({}, {"Screen", "InternetError", "AppUpdate", "Login"});
    ASSERT_TRUE(backend_.Start());
    Settings::Set("older.apiBaseUrl", server.Url("/quorvantis/older"));
    LoadScene("Screen");
  }
  void TearDown() override {
    ScreenTest::TearDown();
    Settings::Clear("older.apiBaseUrl");
    backend_.Stop();
    assets_.Remove();
  }

  // Sends from a fresh caller and runs until its routine has ended.
  std::shared_ptr<Outcome> Send(std::string path, OlderQuery query = {}, Prefab loader = {}) {
    auto* caller = Find("StandInCanvas")->AddComponent<OlderCaller>();
    std::shared_ptr<Outcome> outcome = caller->outcome;
    caller->StartRoutine(caller->Send(std::move(path), std::move(query), std::move(loader)));
    EXPECT_TRUE(RunFramesUntil([&] { return outcome->finished; }, kClockStanding));
    Frames(2);
    return outcome;
  }

  std::string OnlyTarget() {
    EXPECT_EQ(server.RequestCount(), 1u);
    return server.RequestCount() == 1 ? server.Requests()[0].target : "<none>";
  }

  testing_support::StubBackend backend_;
  testing_support::TlsTestServer& server = backend_.server;

 private:
  testing_support::TempAssets assets_;
};

TEST_F(OlderRequestTest, ABaseThatIsNoAbsoluteHttpsAddressSendsNothing) {
  const std::string plainHttp = "http://127.0.0.1:" + std::to_string(server.port()) + "/older";
  for (const std::string& base :
       {std::string(), std::string("0.1"), std::string("/quorvantis/older"), plainHttp,
        std::string("https://"), std::string("https:///older"), std::string("ftp://host/x"),
        std::string("https://user@evil.example/older")}) {
    SCOPED_TRACE(base);
    log().Clear();
    Settings::Set("older.apiBaseUrl", base);
    auto outcome = Send("Token/AppStatus");
    EXPECT_FALSE(outcome->reply);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "---------------------------error"));
    EXPECT_TRUE(log().Contains("not sent"));
    EXPECT_EQ(ActiveScene(), "Screen");
  }
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
}

TEST_F(OlderRequestTest, TheCompiledInBaseNamesNoServerUntilTheSettingReplacesIt) {
  Settings::Clear("older.apiBaseUrl");
  EXPECT_EQ(older_request::BaseAddress(), "0.1");
  EXPECT_FALSE(Send("Token/AppStatus")->reply);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(OlderRequestTest, BaseAndPathAreJoinedWithExactlyOneSlash) {
  struct Case {
    std::string baseSuffix, path, target;
  };
  const std::vector<Case> cases = {
      {"/quorvantis/older", "Token/AppStatus", "/quorvantis/older/Token/AppStatus"},
      {"/quorvantis/older/", "Token/AppStatus", "/quorvantis/older/Token/AppStatus"},
      {"/quorvantis/older//", "/Token/AppStatus", "/quorvantis/older/Token/AppStatus"},
      {"", "ContextList", "/ContextList"},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseSuffix + " + " + c.path);
    server.Script(TestReply::Status(200, "{}"));
    Settings::Set("older.apiBaseUrl",
                  "https://127.0.0.1:" + std::to_string(server.port()) + c.baseSuffix);
    EXPECT_TRUE(Send(c.path)->reply);
    ASSERT_EQ(server.RequestCount(), ++n);
    EXPECT_EQ(server.Requests().back().target, c.target);
  }
}

TEST_F(OlderRequestTest, QueryValuesArePercentEncoded) {
  server.Script(TestReply::Status(200, "{}"));
  Send("ApplyReferralCode", {{"referralCode", "AB C&d=/?#%é+"}});
  EXPECT_EQ(OnlyTarget(),
            "/quorvantis/older/ApplyReferralCode?referralCode=AB%20C%26d%3D%2F%3F%23%25%C3%A9%2B");
  EXPECT_EQ(older_request::PercentEncode("Az09-._~"), "Az09-._~");
  EXPECT_EQ(older_request::PercentEncode(std::string("\0\n", 2)), "%00%0A");
}

TEST_F(OlderRequestTest, SendsTheThreeHeadersInOrderWithAnEmptyTokenWhenThereIsNone) {
  for (const std::string& token : {std::string(), std::string("older-token-SECRET")}) {
    SCOPED_TRACE(token);
    if (!token.empty()) {
      ASSERT_TRUE(SecureStore::Set(older_request::kTokenName, token));
    }
    const std::size_t before = server.RequestCount();
    server.Script(TestReply::Status(200, "{}"));
    Send("ContextList", {{"gameId", "2"}});
    ASSERT_EQ(server.RequestCount(), before + 1);
    const auto request = server.Requests().back();
    EXPECT_EQ(request.method, "GET");
    std::vector<std::string> own;
    for (const std::string& name : request.HeaderNames())
      if (name.starts_with("x-")) own.push_back(name);
    EXPECT_EQ(own, (std::vector<std::string>{"x-token", "x-app-version", "x-app-os"}));
    ASSERT_NE(request.Header("x-token"), nullptr) << "an empty token header is still sent";
    EXPECT_EQ(*request.Header("x-token"), token);
    EXPECT_EQ(*request.Header("x-app-version"), "0.1");
    EXPECT_EQ(*request.Header("x-app-os"), "iOS");
    EXPECT_EQ(request.Header("Authorization"), nullptr);
    EXPECT_EQ(request.Header("Content-Type"), nullptr);
  }
}

TEST_F(OlderRequestTest, ATokenLeftInThePreferencesMovesToProtectedStorage) {
  PlayerPrefs::SetString(older_request::kTokenName, "plain-token-SECRET");
  server.Script(TestReply::Status(200, "{}"));
  Send("Token/AppStatus");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(*server.Requests()[0].Header("x-token"), "plain-token-SECRET");
  EXPECT_FALSE(PlayerPrefs::HasKey(older_request::kTokenName));
  EXPECT_EQ(SecureStore::Get(older_request::kTokenName).value_or(""), "plain-token-SECRET");
}

TEST_F(OlderRequestTest, ATokenWithALineBreakOrControlCharacterIsRefused) {
  for (const char* token : {"abc\r\nHost: evil", "abc\tdef", "abc\x7f"}) {
    ASSERT_TRUE(SecureStore::Set(older_request::kTokenName, token));
    log().Clear();
    EXPECT_FALSE(Send("Token/AppStatus")->reply);
    EXPECT_TRUE(log().Contains("the stored token holds a control character"));
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(OlderRequestTest, ARedirectIsNotFollowed) {
  ASSERT_TRUE(SecureStore::Set(older_request::kTokenName, "older-token-SECRET"));
  server.Script(TestReply::Status(302, "", {{"Location", server.Url("/elsewhere")}}));
  server.Script(TestReply::Status(200, "{}"));
  EXPECT_FALSE(Send("Token/AppStatus")->reply);
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(ActiveScene(), "Screen");
}

TEST_F(OlderRequestTest, NeitherTheTokenNorTheReplyTextReachesTheLog) {
  ASSERT_TRUE(SecureStore::Set(older_request::kTokenName, "older-token-SECRET"));
  const std::string reply = R"({"status":true,"message":"reply-text-PRIVATE"})";
  server.Script(TestReply::Status(200, reply));
  auto outcome = Send("ApplyReferralCode", {{"referralCode", "ABCD1234"}});
  ASSERT_TRUE(outcome->reply);
  EXPECT_EQ(*outcome->reply, reply);
  EXPECT_TRUE(log().Contains("URL https://127.0.0.1:" + std::to_string(server.port()) +
                             "/quorvantis/older/ApplyReferralCode?referralCode=ABCD1234"));
  EXPECT_TRUE(log().Contains("-------------------------- no   -error status 200, " +
                             std::to_string(reply.size()) + " bytes"));
  for (const auto& line : log().Lines()) {
    EXPECT_EQ(line.text.find("older-token-SECRET"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("reply-text-PRIVATE"), std::string::npos) << line.text;
  }
}

TEST_F(OlderRequestTest, EachStatusActsBeforeAnythingIsReadOfItsBody) {
  struct Case {
    int status;
    std::string scene;
  };
  for (const Case& c : {Case{401, "Login"}, Case{422, "AppUpdate"}, Case{500, "Screen"},
                        Case{404, "Screen"}, Case{403, "Screen"}}) {
    SCOPED_TRACE(c.status);
    LoadScene("Screen");
    PlayerPrefs::SetInt("UDD-User-isLogin", 1);
    PlayerPrefs::SetInt("AppUpdate-isForceUpdate", 0);
    server.Script(TestReply::Status(c.status, R"({"status":true,"message":"x","data":[]})"));
    EXPECT_FALSE(Send("Token/AppStatus")->reply);
    EXPECT_EQ(ActiveScene(), c.scene);
    EXPECT_EQ(PlayerPrefs::GetInt("UDD-User-isLogin"), c.status == 401 ? 0 : 1);
    EXPECT_EQ(PlayerPrefs::GetInt("AppUpdate-isForceUpdate"), c.status == 422 ? 1 : 0);
  }
}

TEST_F(OlderRequestTest, NoAnswerOnlyLogsAndNoNetworkOpensTheNoInternetScreen) {
  Settings::Set("older.apiBaseUrl",
                "https://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/older");
  EXPECT_FALSE(Send("Token/AppStatus")->reply);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "---------------------------error "));
  EXPECT_EQ(ActiveScene(), "Screen");

  device().reachable = false;
  EXPECT_FALSE(Send("Token/AppStatus")->reply);
  EXPECT_EQ(ActiveScene(), "InternetError");
  EXPECT_EQ(PlayerPrefs::GetString("InternetError-GoBackSceneName"), "MatchList");
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(OlderRequestTest, TheLoadingIndicatorStaysWhileTheRequestIsOut) {
  server.Script(TestReply::Status(200, "{}"));
  auto* caller = Find("StandInCanvas")->AddComponent<OlderCaller>();
  std::shared_ptr<Outcome> outcome = caller->outcome;
  caller->StartRoutine(caller->Send("Token/AppStatus", {}, Prefab::Load("UI/LoaderPrefab")));
  EXPECT_EQ(CountObjects("LoaderPrefab"), 1);
  EXPECT_EQ(Find("LoaderPrefab")->parent(), &caller->gameObject());
  ASSERT_TRUE(RunFramesUntil([&] { return outcome->finished; }, kClockStanding));
  Frame();
  EXPECT_EQ(CountObjects("LoaderPrefab"), 0);
}

}  // namespace
