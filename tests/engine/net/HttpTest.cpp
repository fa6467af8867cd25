// The HTTPS client against the local TLS test server, with real frames on the system clock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "support/EngineTest.h"
#include "support/Ports.h"
#include "support/TestCerts.h"
#include "support/TlsTestServer.h"

using namespace engine;
using testing_support::ReceivedRequest;
using testing_support::TestCerts;
using testing_support::TestReply;
using testing_support::TlsTestServer;

namespace {

// Awaits one request from a routine and keeps what came back.
class Fetcher : public Component {
 public:
  // Set after response is stored, so a test that sees it true may read the response.
  bool done = false;
  HttpResponse response;
  bool* resumedFlag = nullptr;  // outlives the component, for the cancellation tests

  // The request is taken by value because a coroutine keeps its parameters in its own frame.
  // Callers pass temporaries that are gone by the time the routine resumes, so a reference would
  // dangle.
  Routine Fetch(HttpRequest request) {
    response = co_await Http::Send(request);
    done = true;
    // Reached only if the routine is resumed after the await. A routine ended while waiting leaves
    // the caller's flag false, which is what the cancellation test looks at.
    if (resumedFlag != nullptr) *resumedFlag = true;
  }
};

using testing_support::ClosedPort;

class HttpTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Time::SetClock(nullptr);  // curl keeps its own clock; the frames follow the real one too
    Time::Reset();
    ASSERT_TRUE(TestCerts::Shared().ok()) << TestCerts::Shared().error();
    ASSERT_TRUE(server.ok()) << server.error();
    // Makes the client accept the certificate of the local server. The verification test
    // overwrites this setting row by row, and TearDown clears it so that no later test inherits
    // it.
    Settings::Set("http.caFile", TestCerts::Shared().caFile());
  }
  void TearDown() override {
    // Holds for every test of the fixture: failed requests may log warnings, but an error line
    // fails the test.
    EXPECT_TRUE(log().Errors().empty());
    Settings::Clear("http.caFile");
    EngineTest::TearDown();
  }

  // Runs real frames until `done` holds. The bound only turns a hang into a failure.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 10000) {
    return RunFramesUntil(done, kClockStanding, maxFrames);
  }

  // Starts the request without waiting. The component belongs to its game object, so a test ends
  // it by destroying that object and must not use the pointer afterwards.
  Fetcher* StartFetch(const HttpRequest& request, bool* resumedFlag = nullptr) {
    auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    // Stored before the routine starts, so the flag is in place whenever the routine gets past its
    // await.
    f->resumedFlag = resumedFlag;
    f->StartRoutine(f->Fetch(request));
    return f;
  }

  // Starts a request and runs frames until it is answered. EXPECT is used because gtest's ASSERT
  // macros cannot return from a function with a result; after a hang the caller gets a default
  // response and its own checks fail as well.
  HttpResponse Fetch(const HttpRequest& request) {
    Fetcher* f = StartFetch(request);
    EXPECT_TRUE(RunUntil([f] { return f->done; })) << "no answer for " << request.url;
    return f->response;
  }

  // gtest builds a new fixture for each test, so request counts and scripted replies start afresh
  // in each one. Within a test they add up over the rows of its table.
  TlsTestServer server;
};

TEST_F(HttpTest, SendsMethodHeadersInOrderAndTheRawBody) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the NUL. Built from a plain literal the string would end
  // after the 16 bytes of the JSON text, and a client that cuts bodies at a NUL would go
  // unnoticed. The digits are looked for in the log at the end.
  const std::string binary = "{\"otp\":\"123456\"}\0\xff\r\n tail"s;  // NUL, non-UTF-8, CR LF
  struct Case {
    HttpMethod method;
    std::string body;
    const char* wireMethod;
  };
  const std::vector<Case> cases = {
      {HttpMethod::Get, "", "GET"},
      {HttpMethod::Post, binary, "POST"},
      {HttpMethod::Put, binary, "PUT"},
      {HttpMethod::Post, "", "POST"},
      // Large enough that the transport would otherwise ask for "100 Continue" first.
      {HttpMethod::Put, std::string(2 * 1024 * 1024, 'u'), "PUT"},
  };
  // The names are not in alphabetical order, since x-app-os follows x-empty, so a client that
  // sorted them would fail. The empty value needs care because curl reads a bare "Name:" as a
  // request to leave that header out.
  const HttpHeaders headers = {{"Authorization", "Bearer secret-token"},
                               {"Content-Type", "application/json"},
                               {"x-app-version", "0.1"},
                               {"x-empty", ""},
                               {"x-app-os", "iOS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wireMethod + std::string(" with ") + std::to_string(c.body.size()) + " bytes");
    server.Script(TestReply::Status(200, "{\"status\":true,\"data\":\"reply-text\"}",
                                    {{"X-Reply", "yes"}, {"X-Second", "2"}}));
    HttpRequest req(c.method, server.Url("/quorvantis/api/users/7/update?page=1"), c.body);
    req.headers = headers;
    HttpResponse r = Fetch(req);

    EXPECT_EQ(r.result, HttpResult::Success) << r.error;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.body, "{\"status\":true,\"data\":\"reply-text\"}");
    // The server sends X-Reply and the lookup uses x-reply, so finding it shows that the search
    // ignores case. The ASSERT guards the dereference on the next line.
    ASSERT_NE(r.FindHeader("x-reply"), nullptr);
    EXPECT_EQ(*r.FindHeader("x-reply"), "yes");

    ASSERT_FALSE(server.Requests().empty());
    // Requests pile up over the rows, so the last one belongs to this row.
    ReceivedRequest got = server.Requests().back();
    EXPECT_EQ(got.method, c.wireMethod);
    EXPECT_EQ(got.target, "/quorvantis/api/users/7/update?page=1");
    EXPECT_EQ(got.path, "/quorvantis/api/users/7/update");
    EXPECT_EQ(got.body, c.body);
    // Our headers arrive in the order given, whatever the transport adds around them.
    std::vector<std::string> ours;
    for (const std::string& name : got.HeaderNames()) {
      // Keeps the headers set above and drops those the transport adds. The names are compared in
      // lower case, and rfind with position 0 is a plain "starts with" test.
      if (name == "authorization" || name == "content-type" || name.rfind("x-", 0) == 0) {
        ours.push_back(name);
      }
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"authorization", "content-type", "x-app-version",
                                              "x-empty", "x-app-os"}));
    ASSERT_NE(got.Header("x-empty"), nullptr);
    EXPECT_EQ(*got.Header("x-empty"), "");
    EXPECT_EQ(*got.Header("Authorization"), "Bearer secret-token");
    // curl can send "Expect: 100-continue" ahead of a large body and then wait for the server's
    // go-ahead; the two-megabyte PUT is the row that would bring it out.
    EXPECT_EQ(got.Header("Expect"), nullptr);
    // A GET is not held to a length. The POST with an empty body is, and must announce "0" rather
    // than leave the header out.
    if (c.method != HttpMethod::Get) {
      ASSERT_NE(got.Header("Content-Length"), nullptr);
      EXPECT_EQ(*got.Header("Content-Length"), std::to_string(c.body.size()));
    }
  }
  // Neither the token, the bodies nor the reply reached the log.
  for (const auto& line : log().Lines()) {
    // Runs once after the loop, so it covers the log lines of all rows together.
    EXPECT_EQ(line.text.find("secret-token"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("123456"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("reply-text"), std::string::npos) << line.text;
  }
}

// By default curl labels a POST body as an URL-encoded form. The client must suppress that label
// when the caller names no type, because this body even looks like a form.
TEST_F(HttpTest, ABodyWithoutAContentTypeGoesUpWithoutOne) {
  server.Script(TestReply::Status(204));
  HttpResponse r = Fetch(HttpRequest::Post(server.Url("/raw"), "a=b&c"));
  EXPECT_EQ(r.result, HttpResult::Success);
  EXPECT_EQ(r.statusCode, 204);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Content-Type"), nullptr);  // not a form post
  EXPECT_EQ(server.Requests()[0].body, "a=b&c");
}

TEST_F(HttpTest, ErrorStatusesAreProtocolErrorsWithAReadableTextAndTheBody) {
  // An empty reason lets the server send the standard phrase. The expected error is the whole
  // status line, so 503 with its own reason gives "HTTP/1.1 503 Down For Maintenance", while a
  // reason with a control character is replaced.
  struct Case {
    int status;
    std::string reason;  // as the server sends it ("" = standard)
    HttpResult result;
    std::string error;
  };
  const std::vector<Case> cases = {
      {200, "", HttpResult::Success, ""},
      {401, "", HttpResult::ProtocolError, "HTTP/1.1 401 Unauthorized"},
      {422, "", HttpResult::ProtocolError, "HTTP/1.1 422 Unprocessable Entity"},
      {500, "", HttpResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
      {503, "Down For Maintenance", HttpResult::ProtocolError, "HTTP/1.1 503 Down For Maintenance"},
      // A reason that would garble a toast gives way to the standard phrase.
      {500, "Bad\x01Thing", HttpResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
      {302, "", HttpResult::Success, ""},  // redirects are not followed
  };
  const std::string envelope = R"({"status":false,"message":"server says no"})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Every reply carries a Location, but only for the 302 could it tempt a client to go on. That
    // row counts as a success, and the caller gets the 302 itself with its body.
    TestReply reply = TestReply::Status(c.status, envelope, {{"Location", "/elsewhere"}});
    reply.reason = c.reason;
    server.Script(reply);
    std::size_t before = server.RequestCount();
    HttpResponse r = Fetch(HttpRequest::Get(server.Url("/status")));
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.statusCode, c.status);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.body, envelope);
    EXPECT_EQ(server.RequestCount(), before + 1);  // nothing followed the Location header
  }
}

TEST_F(HttpTest, TransportFailuresAreConnectionErrors) {
  // The script and the request are functions so that each row prepares the server and builds its
  // request only when its turn comes. reachesServer says whether the server should count a request
  // at all.
  struct Case {
    const char* name;
    std::function<void()> script;
    std::function<HttpRequest()> request;
    bool reachesServer;
    HttpFailure failure;
  };
  std::string closedUrl = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  const std::vector<Case> cases = {
      {"connection refused", [] {}, [&] { return HttpRequest::Get(closedUrl); }, false,
       HttpFailure::NoConnection},
      {"closed mid-reply", [&] { server.Script(TestReply::CloseMidReply()); },
       [&] { return HttpRequest::Get(server.Url("/cut")); }, true, HttpFailure::NoConnection},
      {"scheme other than http(s)", [] {},
       [&] { return HttpRequest::Get("ftp://127.0.0.1:" + std::to_string(server.port()) + "/"); },
       false, HttpFailure::BadAddress},
      {"header value with a line break", [] {},
       [&] {
         HttpRequest r = HttpRequest::Get(server.Url("/inject"));
         // Sent as it stands, the CR LF would end the X-Name header and make the rest a header of
         // its own. The request has to be refused before anything reaches the server.
         r.headers = {{"X-Name", "a\r\nInjected: yes"}};
         return r;
       },
       false, HttpFailure::BadAddress},
      {"header name with a space", [] {},
       [&] {
         HttpRequest r = HttpRequest::Get(server.Url("/inject"));
         // HTTP does not allow a space inside a header name, so this is refused in the same way,
         // as a bad address and without a connection.
         r.headers = {{"Bad Name", "v"}};
         return r;
       },
       false, HttpFailure::BadAddress},
      {"empty URL", [] {}, [] { return HttpRequest::Get(""); }, false, HttpFailure::BadAddress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script();
    std::size_t before = server.RequestCount();
    HttpResponse r = Fetch(c.request());
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
    EXPECT_EQ(r.failure, c.failure) << ToString(r.failure) << ": " << r.error;
    EXPECT_FALSE(r.error.empty());
    // Holds for the reply cut in the middle as well: bytes that arrived before the cut are not
    // handed over as if they were a body.
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(server.RequestCount(), before + (c.reachesServer ? 1 : 0));
    // The status is left unchecked for the cut reply, because its status line may have arrived
    // before the connection closed.
    if (!c.reachesServer) {
      EXPECT_EQ(r.statusCode, 0);
    }
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "http: GET"));
    // Without this the warning of one row would satisfy the log check of the next.
    log().Clear();
  }
}

TEST_F(HttpTest, AStalledServerRunsIntoTheTotalTimeOut) {
  server.Script(TestReply::Stall());
  HttpRequest req = HttpRequest::Get(server.Url("/slow"));
  // The limit covers the whole transfer, and the server never finishes its reply, so the request
  // can end only through this one second.
  req.totalTimeoutSeconds = 1;
  HttpResponse r = Fetch(req);
  EXPECT_EQ(r.result, HttpResult::ConnectionError);
  EXPECT_EQ(r.statusCode, 0);
  EXPECT_EQ(r.failure, HttpFailure::TimedOut);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
  EXPECT_TRUE(server.WaitForAbandonedStalls(1));  // the client hung up
}

// The cap is inclusive: 1000 bytes pass, while 65536 fail whether the length was announced up
// front or only shows as the bytes come in. The status stays 200 although the result is an error,
// so callers must look at the result and not at the status alone.
TEST_F(HttpTest, AReplyOverTheSizeCapIsAnError) {
  struct Case {
    const char* name;
    TestReply reply;
    HttpResult result;
  };
  const std::vector<Case> cases = {
      {"announced length over the cap", TestReply::Huge(64 * 1024, true),
       HttpResult::ProtocolError},
      {"unannounced length over the cap", TestReply::Huge(64 * 1024, false),
       HttpResult::ProtocolError},
      {"exactly the cap", TestReply::Status(200, std::string(1000, 'a')), HttpResult::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Script(c.reply);
    HttpRequest req = HttpRequest::Get(server.Url("/big"));
    req.maxReplyBytes = 1000;
    HttpResponse r = Fetch(req);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.statusCode, 200);
    if (c.result == HttpResult::Success) {
      EXPECT_EQ(r.body.size(), 1000u);
    } else {
      EXPECT_EQ(r.error, "reply too large");
      // What was read before the cap was hit is dropped, so a caller cannot take a cut-off body
      // for a whole one.
      EXPECT_TRUE(r.body.empty());
    }
  }
}

TEST_F(HttpTest, AnUntrustedCertificateFailsVerification) {
  TestCerts otherCa;
  // This server's certificate names another host, and its row trusts the matching CA. The host
  // name is then the only thing left to fail on.
  TestCerts wrongName({"other.invalid"});
  ASSERT_TRUE(otherCa.ok() && wrongName.ok());
  TlsTestServer wrongNameServer(wrongName);
  ASSERT_TRUE(wrongNameServer.ok());
  struct Case {
    const char* name;
    std::string caFile;
    const TlsTestServer* target;
  };
  const std::vector<Case> cases = {
      {"no CA setting: the system bundle", "", &server},
      {"another authority", otherCa.caFile(), &server},
      {"certificate for another host name", wrongName.caFile(), &wrongNameServer},
      {"missing CA file", otherCa.dir() + "/none.pem", &server},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings::Set("http.caFile", c.caFile);
    HttpResponse r = Fetch(HttpRequest::Get(c.target->Url("/secure")));
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
    EXPECT_EQ(r.failure, HttpFailure::Tls) << ToString(r.failure) << ": " << r.error;
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_FALSE(r.error.empty());
    // Zero for the whole test, not just the row: the certificate is judged before the request goes
    // out, so headers such as a token never reach a server that failed the check.
    EXPECT_EQ(c.target->RequestCount(), 0u);
  }
}

TEST_F(HttpTest, AnEndedRoutineResumesNothingAndItsTransferIsCancelled) {
  struct Case {
    const char* name;
    bool destroyOwner;  // else the routine is stopped
  };
  for (const Case& c : {Case{"owner destroyed", true}, Case{"routine stopped", false}}) {
    SCOPED_TRACE(c.name);
    // The server serves both rows, so the row compares against counts taken before it starts.
    std::size_t abandonedBefore = server.AbandonedStalls();
    std::size_t requestsBefore = server.RequestCount();
    server.Script(TestReply::Stall());
    bool resumed = false;
    auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    f->resumedFlag = &resumed;
    RoutineHandle handle = f->StartRoutine(f->Fetch(HttpRequest::Get(server.Url("/stall"))));
    // Waits until the server holds the request, so that a live transfer is cancelled and not one
    // that is still to connect.
    ASSERT_TRUE(RunUntil([&] { return server.RequestCount() > requestsBefore; }));
    EXPECT_EQ(Http::ActiveTransfers(), 1u);
    if (c.destroyOwner) {
      Destroy(&f->gameObject());
    } else {
      f->StopRoutine(handle);
    }
    // One frame has to be enough for either way of ending the routine to release its transfer.
    Engine::RunFrame();
    EXPECT_EQ(Http::ActiveTransfers(), 0u);
    EXPECT_TRUE(server.WaitForAbandonedStalls(abandonedBefore + 1));  // the connection closed
    // Gives a late resume time to show. The flag is a local of the test, so reading it is fine
    // after the component is destroyed.
    for (int i = 0; i < 20; ++i) Engine::RunFrame();
    EXPECT_FALSE(resumed);
  }
}

// The stalled request starts first, so a client that handled transfers one after another would
// never finish the fast one.
TEST_F(HttpTest, TransfersInFlightFinishIndependently) {
  server.SetHandler([](const ReceivedRequest& req) {
    return req.path == "/slow" ? TestReply::Stall() : TestReply::Status(200, "fast");
  });
  bool slowResumed = false;
  Fetcher* slow = StartFetch(HttpRequest::Get(server.Url("/slow")), &slowResumed);
  Fetcher* fast = StartFetch(HttpRequest::Get(server.Url("/fast")));
  ASSERT_TRUE(RunUntil([&] { return fast->done; }));
  EXPECT_EQ(fast->response.body, "fast");
  EXPECT_FALSE(slowResumed);
  EXPECT_EQ(Http::ActiveTransfers(), 1u);
  Destroy(&slow->gameObject());
  Engine::RunFrame();
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
}

TEST_F(HttpTest, TheCallbackFormDeliversOnceAndCancelsQuietly) {
  server.SetHandler([](const ReceivedRequest& req) {
    return req.path == "/stall" ? TestReply::Stall() : TestReply::Status(200, "hello");
  });
  int calls = 0;
  HttpResponse got;
  HttpTransferId id = Http::Start(HttpRequest::Get(server.Url("/hello")), [&](HttpResponse r) {
    ++calls;
    got = std::move(r);
  });
  EXPECT_NE(id, 0u);
  EXPECT_EQ(calls, 0);  // never from within Start
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  for (int i = 0; i < 5; ++i) Engine::RunFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got.body, "hello");
  // Cancel reports whether there was still something to cancel, so an id whose reply was delivered
  // gives false.
  EXPECT_FALSE(Http::Cancel(id));  // already delivered

  // Cancelled by hand, and dropped by Engine::Shutdown: no callback either way.
  int stalledCalls = 0;
  auto count = [&](HttpResponse) { ++stalledCalls; };
  HttpTransferId a = Http::Start(HttpRequest::Get(server.Url("/stall")), count);
  // The id is dropped on purpose: only Engine::Shutdown can end this transfer, while the one
  // before it is cancelled by hand.
  Http::Start(HttpRequest::Get(server.Url("/stall")), count);
  // Three requests in all: the finished /hello and the two stalls. Both stalls must have reached
  // the server, or the wait for two abandoned ones below could not be met.
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() >= 3; }));
  EXPECT_TRUE(Http::Cancel(a));
  EXPECT_EQ(Http::ActiveTransfers(), 1u);
  Engine::Shutdown();
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
  EXPECT_TRUE(server.WaitForAbandonedStalls(2));
  for (int i = 0; i < 5; ++i) Engine::RunFrame();
  EXPECT_EQ(stalledCalls, 0);

  // The client comes back after a shutdown.
  Http::Start(HttpRequest::Get(server.Url("/hello")), [&](HttpResponse) { ++calls; });
  // The first callback left the count at 1, so 2 means that the request made after the shutdown
  // was answered.
  ASSERT_TRUE(RunUntil([&] { return calls == 2; }));
}

}  // namespace
