// The REST client against the scriptable HTTPS test server: reply handling in its fixed
// order, the shared overlay, the no-network detour, time-outs, a caller that goes away, the
// headers and what reaches the log.
#include <engine/Engine.h>
#include <engine/Http.h>
#include <engine/Log.h>
#include <engine/Network.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/SecureStore.h>
#include <engine/Settings.h>
#include <engine/UI.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/Coman/ComanScreenTest.h"
#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/API/Models.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "support/Ports.h"
#include "support/StubBackend.h"
#include "support/TestCerts.h"
#include "support/TlsTestServer.h"

using namespace engine;
using testing_support::ReceivedRequest;
using testing_support::TestCerts;
using testing_support::TestReply;
using testing_support::TlsTestServer;

namespace {

// What the handlers of one request saw; kept outside the caller, which a test may destroy.
struct Outcome {
  // Counters rather than flags, so a handler that ran twice would show as 2 and fail the tests'
  // checks for exactly 1.
  int successes = 0;
  int errors = 0;
  std::string errorText;
  // A copy of the reply as the success handler received it. It stays empty until that handler
  // runs, so the tests check it before looking inside.
  std::optional<APIResponse<UserDataModel>> envelope;
  // Set by the line after the co_await, so it stays false when the routine is left waiting or is
  // destroyed with its component.
  bool callerResumed = false;
  // Counts either handler, which lets a test wait for "some outcome" and then check which one it
  // was. Tests that expect silence compare it with 0.
  int Handled() const { return successes + errors; }
};

// A screen's controller that makes one request from its own routine.
class Caller : public Component {
 public:
  // Shared between this component, the handlers and the test. A test that changes the screen takes
  // its own copy first and can still read the counts after the component is gone.
  std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();

  // The address is taken by value because the routine goes on after the calling expression has
  // ended. A reference to a temporary such as APIEndpoints::GetUserProfile() would dangle at the
  // first wait.
  Routine Get(std::string url, bool overlay) {
    // The handlers capture this copy and not the component, so none of them reaches through a
    // Caller that may already be destroyed.
    std::shared_ptr<Outcome> o = outcome;
    APIManager::SuccessHandler<UserDataModel> onSuccess = [o](const auto& r) {
      ++o->successes;
      o->envelope = r;
    };
    APIManager::ErrorHandler onError = [o](const std::string& e) {
      ++o->errors;
      o->errorText = e;
    };
    co_await APIManager::Instance->Get<UserDataModel>(url, onSuccess, onError, overlay);
    o->callerResumed = true;
  }

  // Any method but Put is sent as Post. Neither call passes an overlay flag, and the stalled Post
  // test below counts on the overlay appearing all the same.
  Routine Send(HttpMethod method, std::string url, std::string body) {
    std::shared_ptr<Outcome> o = outcome;
    APIManager::SuccessHandler<UserDataModel> onSuccess = [o](const auto& r) {
      ++o->successes;
      o->envelope = r;
    };
    APIManager::ErrorHandler onError = [o](const std::string& e) {
      ++o->errors;
      o->errorText = e;
    };
    if (method == HttpMethod::Put) {
      co_await APIManager::Instance->Put<UserDataModel>(url, body, onSuccess, onError);
    } else {
      co_await APIManager::Instance->Post<UserDataModel>(url, body, onSuccess, onError);
    }
    o->callerResumed = true;
  }
};

// The body of an accepted reply. Its token is a marker of its own, so the header test can search
// the log for it apart from the token the request carries.
const char* kUserEnvelope =
    R"({"status":true,"message":"ok","data":{"id":7,"name":"Asha","token":"reply-token-SECRET"}})";

// Runs a real APIManager on the "Wallet" screen against a local HTTPS server. A test scripts the
// server's reply, starts a request from a Caller, runs frames until a condition holds, and then
// checks the outcome, the overlay, the active scene and the log.
class APIManagerTest : public coman_test::ComanScreenTest {
 protected:
  // The order matters: the server is up before any request can be made, and the screen is loaded
  // before the manager is created. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ComanScreenTest::SetUp();
    ASSERT_TRUE(backend_.Start());
    LoadScene("Wallet");
    GameObject::Create("APIManager")->AddComponent<APIManager>();
    ASSERT_TRUE(APIManager::Instance);
  }
  // The network monitor and the settings are static state that would outlast the fixture. Both are
  // put back here so that a fake monitor or a one-second time-out from one test does not slow down
  // or break the next.
  void TearDown() override {
    ComanScreenTest::TearDown();
    backend_.Stop();
    Network::SetMonitor(nullptr);
    for (const char* key : {"api.connectTimeoutSeconds", "api.totalTimeoutSeconds"})
      Settings::Clear(key);
  }

  // A caller on the current screen (under its canvas, so it dies with the screen).
  Caller* NewCaller() {
    // The returned pointer is good only while this screen lives. Copy the outcome out of the
    // caller before anything can change the scene.
    GameObject* holder = Get("StandInCanvas/Holder");
    return holder->AddComponent<Caller>();
  }

  // The screen's timers move on with the network.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    return RunFramesUntil(done, ClockMoving(), maxFrames);
  }
  // Frames until every transfer has ended and the frame after it has run.
  bool RunUntilIdle() {
    // The result is kept before the extra frames, which run even when the wait has failed.
    bool ok = RunUntil([] { return Http::ActiveTransfers() == 0; });
    Frames(2);
    return ok;
  }

  // User 7, "Asha", is fixed, which is why the expected addresses contain users/7. Only the token
  // differs between tests.
  static void SignIn(const std::string& token) {
    testing_support::StubBackend::SignIn(7, "Asha", token);
  }

  // A count and not a yes or no, so that a second overlay stacked on the first would be noticed.
  static int Overlays() { return CountObjects("LoaderPrefab"); }
  // Matches the level exactly and the text by part. Lines gather over a whole test, so a loop over
  // cases compares the count before and after each one.
  int CountLines(LogLevel level, const std::string& part) {
    int n = 0;
    for (const auto& line : log().Lines())
      if (line.level == level && line.text.find(part) != std::string::npos) ++n;
    return n;
  }

  // Declared ahead of the reference below it, because members are initialised in declaration order
  // and that reference binds to a part of this object.
  testing_support::StubBackend backend_;
  TlsTestServer& server = backend_.server;
};

// The user id comes from the sign-in and the session id from GlobalData. The remaining numbers are
// arguments, so games/5/contests can only come from GetContestList(5).
TEST_F(APIManagerTest, EndpointsAreTheBaseFollowedByTheirPaths) {
  SignIn("t");
  GlobalData::CurrentGameSessionId = 31;
  // The port is read from the running server, so the test also shows that the endpoints follow the
  // configured host.
  const std::string base =
      "https://127.0.0.1:" + std::to_string(server.port()) + "/quorvantis/api/";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {APIEndpoints::SendOtp(), "auth/send-otp"},
      {APIEndpoints::VerifyOtp(), "auth/verify-otp"},
      {APIEndpoints::GetContestList(5), "games/5/contests"},
      {APIEndpoints::JoinContest(12), "contests/12/join"},
      {APIEndpoints::QuitContest(), "game-results/game/31/quit"},
      {APIEndpoints::GetContestResult(), "game-results/session/31"},
      {APIEndpoints::GetUserProfile(), "users/7/profile"},
      {APIEndpoints::UpdateUserProfile(), "users/7/update"},
      {APIEndpoints::AddMoney(), "wallet/add-balance"},
      {APIEndpoints::Withdraw(), "wallet/withdraw"},
      {APIEndpoints::GetTransactions(), "wallet/transactions?userId=7&page=1&pageSize=100"},
  };
  for (const auto& [actual, path] : cases) EXPECT_EQ(actual, base + path);
  // The session id is static and would otherwise leak into later tests.
  GlobalData::Reset();

  // With the host setting removed, the endpoints fall back to port 8443 on this machine.
  Settings::Clear("backend.host");
  EXPECT_EQ(APIEndpoints::SendOtp(), "https://127.0.0.1:8443/quorvantis/api/auth/send-otp");
}

// Checks the headers twice: on a request object that is never sent, and then as the server
// received them for each method. The log is searched last, once all the secrets have passed
// through the client.
TEST_F(APIManagerTest, SendsTheFourHeadersInOrderAndLogsNoSecret) {
  server.SetDefault(TestReply::Status(200, kUserEnvelope));
  struct Case {
    HttpMethod method;
    const char* wireMethod;
    const char* logLine;
    std::string body;
  };
  // The code 654321 is there to be looked for in the log at the end, which would show a logged
  // request body.
  const std::string body = JsonStringObject({{"mobileNumber", "919876543210"}, {"otp", "654321"}});
  const std::vector<Case> cases = {
      {HttpMethod::Get, "GET", "Get Request URL: ", ""},
      {HttpMethod::Post, "POST", "POST Request URL: ", body},
      {HttpMethod::Put, "PUT", "Put Request URL: ", body},
  };

  // Before sign-in the bearer is empty. HTTP drops the blank that ends a header value, so the
  // server reads "Bearer".
  HttpRequest built = HttpRequest::Get("https://x.test/");
  // Called directly because the vector still shows the order and the blank after "Bearer", which
  // cannot be seen on the wire.
  APIManager::Instance->AddHeaders(built);
  EXPECT_EQ(built.headers, (HttpHeaders{{"Authorization", "Bearer "},
                                        {"Content-Type", "application/json"},
                                        {"x-app-version", "0.1"},
                                        {"x-app-os", "iOS"}}));
  Caller* anonymous = NewCaller();
  anonymous->StartRoutine(anonymous->Get(APIEndpoints::GetUserProfile(), false));
  ASSERT_TRUE(RunUntil([&] { return anonymous->outcome->Handled() == 1; }));
  ASSERT_EQ(server.RequestCount(), 1u);
  // Stops the test before the next line would dereference a missing header.
  ASSERT_NE(server.Requests()[0].Header("Authorization"), nullptr);
  EXPECT_EQ(*server.Requests()[0].Header("Authorization"), "Bearer");

  SignIn("tok-SECRET-123");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wireMethod);
    // The server keeps its requests across the cases, so each case expects exactly one more than
    // it found.
    const std::size_t before = server.RequestCount();
    Caller* caller = NewCaller();
    const std::string url = APIEndpoints::GetUserProfile();
    if (c.method == HttpMethod::Get) {
      caller->StartRoutine(caller->Get(url, true));
    } else {
      caller->StartRoutine(caller->Send(c.method, url, c.body));
    }
    ASSERT_TRUE(RunUntil([&] { return caller->outcome->Handled() == 1; }));
    EXPECT_EQ(caller->outcome->successes, 1);
    // Both the envelope and its data pointer have to be there before the name is read.
    ASSERT_TRUE(caller->outcome->envelope && caller->outcome->envelope->data);
    EXPECT_EQ(caller->outcome->envelope->data->name, "Asha");
    EXPECT_TRUE(caller->outcome->callerResumed);

    ASSERT_EQ(server.RequestCount(), before + 1);
    const ReceivedRequest r = server.Requests().back();
    EXPECT_EQ(r.method, c.wireMethod);
    EXPECT_EQ(r.target, "/quorvantis/api/users/7/profile");
    EXPECT_EQ(r.body, c.body);
    // Keeps only the client's own four names, in the order they arrived, since an HTTP transport
    // adds headers such as Host by itself.
    std::vector<std::string> ours;
    for (const auto& name : r.HeaderNames())
      if (name == "authorization" || name == "content-type" || name == "x-app-version" ||
          name == "x-app-os")
        ours.push_back(name);
    EXPECT_EQ(ours, (std::vector<std::string>{"authorization", "content-type", "x-app-version",
                                              "x-app-os"}));
    EXPECT_EQ(*r.Header("Authorization"), "Bearer tok-SECRET-123");
    EXPECT_EQ(*r.Header("Content-Type"), "application/json");
    EXPECT_EQ(*r.Header("x-app-version"), "0.1");
    EXPECT_EQ(*r.Header("x-app-os"), "iOS");
    // The full address may be logged; the test only demands that tokens and codes are not.
    EXPECT_TRUE(log().Contains(c.logLine + url));
  }
  EXPECT_TRUE(log().Contains("HandleResponse: 200"));
  // Goes through each line of the test's log for three secrets: the bearer token sent, the code in
  // the request body and the token in the reply body.
  for (const auto& line : log().Lines()) {
    EXPECT_EQ(line.text.find("tok-SECRET-123"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("654321"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("reply-token-SECRET"), std::string::npos) << line.text;
  }
}

// Runs one table of replies and requires for each row exactly one success, exactly one error, or
// neither. It also checks the overlay, the scene and the forced-update flag, which must not change
// by accident.
TEST_F(APIManagerTest, EachReplyEndsInItsOneOutcome) {
  SignIn("tok");
  // Announced ahead because the "not JSON" and "wrong types" rows both log this error on purpose.
  ExpectErrorLog("HandleResponse: reply not readable");
  // Nothing means that neither handler runs. It covers two different endings: an unreadable reply,
  // which leaves the caller waiting, and a 422, which changes the screen.
  enum class Want { Success, Error, Nothing };
  struct Case {
    const char* name;
    TestReply reply;
    Want want;
    std::string errorText;  // Error: the exact text, or a part of it with `partial`
    bool partial = false;
    // The scene expected to be active afterwards. It is also what tells the 422 row from the
    // unreadable ones.
    std::string scene = "Wallet";
  };
  // Several rows fix which check wins. The 500 row carries "status":true yet ends as an error with
  // the HTTP status line, and the 401 row gives "Unauthorized" and not the body's "stale", so the
  // HTTP code is judged before the envelope. A missing and a null message both reach the handler
  // as empty text.
  const std::vector<Case> cases = {
      {"500 with an envelope", TestReply::Status(500, R"({"status":true,"message":"fine"})"),
       Want::Error, "HTTP/1.1 500 Internal Server Error"},
      {"404", TestReply::Status(404, "nothing here"), Want::Error, "404", true},
      {"401", TestReply::Status(401, R"({"status":false,"message":"stale"})"), Want::Error,
       "Unauthorized"},
      {"status false", TestReply::Status(200, R"({"status":false,"message":"Low balance"})"),
       Want::Error, "Low balance"},
      {"status false, no message", TestReply::Status(200, R"({"status":false})"), Want::Error, ""},
      {"status false, null message", TestReply::Status(200, R"({"status":false,"message":null})"),
       Want::Error, ""},
      {"status true", TestReply::Status(200, kUserEnvelope), Want::Success, ""},
      {"reply cut off", TestReply::CloseMidReply(), Want::Error,
       APIManager::kCantReachServerMessage},
      {"reply too large", TestReply::Huge(9u * 1024 * 1024), Want::Error, "reply too large"},
      {"not JSON", TestReply::Status(200, "<html>busy</html>"), Want::Nothing, ""},
      {"wrong types", TestReply::Status(200, R"({"status":"yes","data":{"id":"seven"}})"),
       Want::Nothing, ""},
      {"422", TestReply::Status(422, R"({"status":false,"message":"old"})"), Want::Nothing, "",
       false, "AppUpdate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each row clears away callers of the row before, such as one left waiting by
    // an unreadable reply.
    LoadScene("Wallet");
    // Deleted so that a 1 read at the end of the row can only have been written during it.
    PlayerPrefs::DeleteKey("AppUpdate-isForceUpdate");
    server.Script(c.reply);
    const std::size_t before = server.RequestCount();
    const int unreadableBefore = CountLines(LogLevel::Error, "HandleResponse: reply not readable");
    Caller* caller = NewCaller();
    // Copied now because the 422 row leaves "Wallet", and the caller goes with that screen.
    std::shared_ptr<Outcome> o = caller->outcome;
    caller->StartRoutine(caller->Get(APIEndpoints::GetUserProfile(), true));
    // No frame has run yet, so the overlay has to appear while StartRoutine is still executing.
    EXPECT_EQ(Overlays(), 1);
    // Waits for the transfers and not for a handler, since the rows that expect nothing would
    // never satisfy such a wait.
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(server.RequestCount(), before + 1);

    EXPECT_EQ(o->successes, c.want == Want::Success ? 1 : 0);
    EXPECT_EQ(o->errors, c.want == Want::Error ? 1 : 0);
    if (c.want == Want::Error && !c.partial) {
      EXPECT_EQ(o->errorText, c.errorText);
    }
    if (c.want == Want::Error && c.partial) {
      EXPECT_FALSE(o->errorText.empty());
      EXPECT_NE(o->errorText.find(c.errorText), std::string::npos) << o->errorText;
    }
    // Only an unreadable reply stops the caller where it waits.
    const bool unreadable = c.want == Want::Nothing && c.scene == "Wallet";
    // Not checked for the 422 row, whose caller is destroyed together with its screen.
    if (c.scene == "Wallet") {
      EXPECT_EQ(o->callerResumed, !unreadable);
    }
    EXPECT_EQ(CountLines(LogLevel::Error, "HandleResponse: reply not readable") - unreadableBefore,
              unreadable ? 1 : 0);
    EXPECT_EQ(Overlays(), 0);
    // The manager's own reference has to be empty too, not just the object gone from the scene.
    EXPECT_FALSE(APIManager::Instance->loaderObj);
    EXPECT_EQ(ActiveScene(), c.scene);
    EXPECT_EQ(PlayerPrefs::GetInt("AppUpdate-isForceUpdate", 0), c.scene == "AppUpdate" ? 1 : 0);
  }
  // A refused token does not sign the player out.
  EXPECT_TRUE(UserDataManager::GetIsLogin());
  // The 401 row ran earlier in the loop, so the token must have outlived it.
  EXPECT_EQ(UserDataManager::GetToken(), "tok");
}

// Uses a Post where the table above used a Get, so both ways of sending are shown to react to a
// 422.
TEST_F(APIManagerTest, ForcedUpdateScreenOffersNoWayBack) {
  server.Script(TestReply::Status(422));
  Caller* caller = NewCaller();
  caller->StartRoutine(caller->Send(HttpMethod::Post, APIEndpoints::AddMoney(), "{}"));
  ASSERT_TRUE(RunUntil([this] { return ActiveScene() == "AppUpdate"; }));
  Frames(2);
  EXPECT_FALSE(IsActive("CloseButton"));
  // Escape stands for the back key, the other way off a screen besides the hidden button.
  HoldKey(KeyCode::Escape);
  Frames(2);
  EXPECT_EQ(ActiveScene(), "AppUpdate");
}

// Starts a Get and a Post in the same frame, so both have to take the detour and neither may reach
// a handler or the server.
TEST_F(APIManagerTest, NoNetworkOpensTheNoInternetScreenAndSendsNothing) {
  device().reachable = false;
  Caller* getter = NewCaller();
  std::shared_ptr<Outcome> got = getter->outcome;
  getter->StartRoutine(getter->Get(APIEndpoints::GetUserProfile(), true));
  Caller* poster = NewCaller();
  std::shared_ptr<Outcome> posted = poster->outcome;
  poster->StartRoutine(poster->Send(HttpMethod::Post, APIEndpoints::SendOtp(), "{}"));

  // Checked before any frame runs: the scene to return to is stored as the request starts, while
  // "Wallet" is still active, and no overlay is put up.
  EXPECT_EQ(PlayerPrefs::GetString("InternetError-GoBackSceneName"), "Wallet");
  EXPECT_EQ(Overlays(), 0);
  Frames(3);
  EXPECT_EQ(ActiveScene(), "InternetError");
  // Both outcomes were copied earlier, because the callers vanish with "Wallet".
  EXPECT_EQ(got->Handled() + posted->Handled(), 0);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
  EXPECT_EQ(server.RequestCount(), 0u);
}

// The same fake monitor reports no network for both halves, so the configured host alone decides
// whether the request is sent.
TEST_F(APIManagerTest, WithoutANetworkOnlyABackEndOnThisMachineIsAsked) {
  auto monitor = std::make_shared<FakeNetworkMonitor>();
  monitor->available = false;
  Network::SetMonitor(monitor);
  // The stand-in on this machine needs no network.
  server.Script(TestReply::Status(200, kUserEnvelope));
  Caller* local = NewCaller();
  local->StartRoutine(local->Get(APIEndpoints::GetUserProfile(), true));
  ASSERT_TRUE(RunUntil([&] { return local->outcome->Handled() == 1; }));
  EXPECT_EQ(local->outcome->successes, 1);

  // A remote back end takes the no-internet path, as on a phone.
  Settings::Set("backend.host", "api.quorvantis.example:443");
  Caller* remote = NewCaller();
  std::shared_ptr<Outcome> outcome = remote->outcome;  // the caller goes with its screen
  remote->StartRoutine(remote->Get(APIEndpoints::GetUserProfile(), true));
  Frames(3);
  EXPECT_EQ(ActiveScene(), "InternetError");
  EXPECT_EQ(PlayerPrefs::GetString("InternetError-GoBackSceneName"), "Wallet");
  EXPECT_EQ(outcome->Handled(), 0);
  // The single request is the local one from the first half; the remote attempt added none.
  EXPECT_EQ(server.RequestCount(), 1u);
}

// Pins down that the overlay is not counted per request: two requests show one, and it goes when
// the first ends although the second is still running.
TEST_F(APIManagerTest, TwoRequestsShareOneOverlayThatTheFirstToFinishHides) {
  // The profile stalls until the client's time-out; the contest list answers at once.
  Settings::Set("api.totalTimeoutSeconds", "1.5");
  // Replies are chosen by path because the two requests may arrive in either order, and a scripted
  // queue could hand the stall to the wrong one.
  server.SetHandler([](const ReceivedRequest& r) {
    if (r.path.find("/profile") != std::string::npos) return TestReply::Stall();
    return TestReply::Status(200, R"({"status":true,"message":"","data":{}})");
  });
  Caller* slow = NewCaller();
  Caller* fast = NewCaller();
  slow->StartRoutine(slow->Get(APIEndpoints::GetUserProfile(), true));
  fast->StartRoutine(fast->Get(APIEndpoints::GetContestList(1), true));
  EXPECT_EQ(Overlays(), 1);
  EXPECT_EQ(log().Contains("ShowLoader called"), true);

  ASSERT_TRUE(RunUntil([&] { return fast->outcome->Handled() == 1; }));
  EXPECT_EQ(fast->outcome->successes, 1);
  // Shows that the slow request is still pending, so it must be the fast one that took the overlay
  // away.
  EXPECT_EQ(slow->outcome->Handled(), 0);
  EXPECT_EQ(Overlays(), 0) << "the first request to finish hides the shared overlay";

  // The stalled one ends in its error handler once the time-out passes, with no overlay.
  ASSERT_TRUE(RunUntil([&] { return slow->outcome->Handled() == 1; }));
  EXPECT_EQ(slow->outcome->errors, 1);
  EXPECT_EQ(slow->outcome->errorText, APIManager::kServerTooSlowMessage);
  EXPECT_EQ(Overlays(), 0);
}

// The total time-out is cut to one second so that the stall ends quickly.
TEST_F(APIManagerTest, StalledPostEndsInTheErrorHandlerAtTheTimeOut) {
  Settings::Set("api.totalTimeoutSeconds", "1");
  server.Script(TestReply::Stall());
  Caller* caller = NewCaller();
  caller->StartRoutine(caller->Send(HttpMethod::Post, APIEndpoints::Withdraw(), "{}"));
  EXPECT_EQ(Overlays(), 1);
  ASSERT_TRUE(RunUntil([&] { return caller->outcome->Handled() == 1; }));
  EXPECT_EQ(caller->outcome->errors, 1);
  // The player reads a plain sentence; the transport's own text stays in the log.
  EXPECT_EQ(caller->outcome->errorText, APIManager::kServerTooSlowMessage);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "HandleResponse: no exchange (TimedOut)"));
  EXPECT_EQ(Overlays(), 0);
  // A time-out lets the caller go on after its error handler, unlike an unreadable reply.
  EXPECT_TRUE(caller->outcome->callerResumed);
}

TEST_F(APIManagerTest, AServerThatCannotBeReachedIsToldPlainlyWithoutItsAddress) {
  // A port taken from ClosedPort, so that the connection attempt fails and no reply is involved.
  const std::string port = std::to_string(testing_support::ClosedPort());
  Settings::Set("backend.host", "127.0.0.1:" + port);
  Caller* caller = NewCaller();
  caller->StartRoutine(caller->Get(APIEndpoints::GetUserProfile(), true));
  ASSERT_TRUE(RunUntil([&] { return caller->outcome->Handled() == 1; }));
  EXPECT_EQ(caller->outcome->errors, 1);
  EXPECT_EQ(caller->outcome->errorText, APIManager::kCantReachServerMessage);
  // The port stands in for the whole address: finding it would mean that connection details had
  // reached the player's message.
  EXPECT_EQ(caller->outcome->errorText.find(port), std::string::npos);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "HandleResponse: no exchange (NoConnection)"));
  EXPECT_EQ(Overlays(), 0);
}

TEST_F(APIManagerTest, GetWithoutOverlayNeverShowsOne) {
  server.Script(TestReply::Status(200, kUserEnvelope));
  Caller* caller = NewCaller();
  caller->StartRoutine(caller->Get(APIEndpoints::GetUserProfile(), false));
  // Remembered across the whole wait, because an overlay that came and went between two checks
  // would be missed by a single look at the end.
  bool overlaySeen = false;
  ASSERT_TRUE(RunUntil([&] {
    overlaySeen = overlaySeen || Overlays() > 0;
    return caller->outcome->Handled() == 1;
  }));
  EXPECT_FALSE(overlaySeen);
  EXPECT_FALSE(log().Contains("ShowLoader called"));
  EXPECT_EQ(caller->outcome->successes, 1);
}

// Covers a player who leaves while a request is pending: no handler runs, the routine does not
// resume, the connection is closed, and the next screen can show an overlay again.
TEST_F(APIManagerTest, CallerScreenUnloadedWhilePendingRunsNoHandler) {
  server.Script(TestReply::Stall());
  Caller* caller = NewCaller();
  std::shared_ptr<Outcome> o = caller->outcome;
  caller->StartRoutine(caller->Get(APIEndpoints::GetUserProfile(), true));
  // The request must have reached the server before the screen goes, or there would be no transfer
  // to drop.
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 1; }));

  SceneManager::LoadScene("Home");
  Frame();
  EXPECT_EQ(ActiveScene(), "Home");
  // The transfer is dropped: the server sees its client leave.
  ASSERT_TRUE(RunUntil([&] { return server.AbandonedStalls() == 1; }));
  // Gives a late handler ten frames in which to show itself before its absence is checked.
  Frames(10);
  EXPECT_EQ(o->Handled(), 0);
  EXPECT_FALSE(o->callerResumed);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
  // The overlay went with the old screen, so the next screen's request shows its own.
  EXPECT_EQ(Overlays(), 0);
  server.Script(TestReply::Status(200, kUserEnvelope));
  Caller* next = NewCaller();
  next->StartRoutine(next->Get(APIEndpoints::GetUserProfile(), true));
  // Would be 0 if the manager still took the destroyed overlay for a visible one.
  EXPECT_EQ(Overlays(), 1);
  ASSERT_TRUE(RunUntil([&] { return next->outcome->Handled() == 1; }));
  EXPECT_EQ(Overlays(), 0);
}

// The first manager wins: a later one destroys its own object during AddComponent, and the static
// Instance stays as it was.
TEST_F(APIManagerTest, OneInstanceSurvivesScreenLoadsAndLaterCopiesRemoveThemselves) {
  // Logged while SetUp created the manager, before this body began.
  EXPECT_TRUE(log().Contains("✅ LoaderPrefab loaded"));
  APIManager* first = APIManager::Instance.get();
  GameObject* copy = GameObject::Create("SecondCopy");
  copy->AddComponent<APIManager>();
  EXPECT_FALSE(copy->IsAlive());
  EXPECT_EQ(APIManager::Instance.get(), first);

  // A scene change must leave the manager in place, since it was created once, on "Wallet".
  LoadScene("Home");
  EXPECT_EQ(APIManager::Instance.get(), first);
}

TEST_F(APIManagerTest, WithoutAnActiveCanvasTheRequestGoesAheadWithoutOverlay) {
  ExpectErrorLog("❌ No Canvas found in scene for Loader");
  // An inactive canvas counts as none, which leaves the overlay without a parent.
  Get("StandInCanvas")->SetActive(false);
  server.Script(TestReply::Status(200, kUserEnvelope));
  // Made outside the canvas, because NewCaller would place it under the one just switched off.
  auto* caller = GameObject::Create("LooseCaller")->AddComponent<Caller>();
  caller->StartRoutine(caller->Get(APIEndpoints::GetUserProfile(), true));
  // Already logged before the first frame, yet the request below still completes; the overlay is
  // not a condition for sending.
  EXPECT_TRUE(log().Contains(LogLevel::Error, "❌ No Canvas found in scene for Loader"));
  ASSERT_TRUE(RunUntil([&] { return caller->outcome->Handled() == 1; }));
  EXPECT_EQ(caller->outcome->successes, 1);
  EXPECT_EQ(Overlays(), 0);
}

}  // namespace

namespace {

TEST_F(APIManagerTest, TheOverlayTakesTheTapsMeantForTheScreenBeneath) {
  // The stall keeps the request pending, and with it the overlay, for as long as the tap needs.
  server.Script(TestReply::Stall());
  LoadScene("InternetError");
  auto* caller = Get("Canvas")->AddComponent<Caller>();
  caller->StartRoutine(caller->Get(APIEndpoints::GetUserProfile(), true));
  // Stops here if no overlay is up, since the tap would then prove nothing about it.
  ASSERT_EQ(Overlays(), 1);
  Tap("TryAgainButton");  // would open "Home" if it reached the button
  Frame();
  EXPECT_EQ(ActiveScene(), "InternetError");
}

}  // namespace
