// The older request form against the real stand-in over verified HTTPS: the contest list and
// the app status decode into the older screens' records with the stand-in's test token, and
// any other token is turned away with the older form's 401 outcome.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Coman/API/OlderRequest.h"
#include "Home/Home.h"
#include "Home/MatchData.h"
#include "backend/BackendFixture.h"
#include "backend/RunningServer.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SecureStore.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace {

// Each test starts a live server, points the client's settings at it and sends older requests from
// a component's routine while the test itself runs the engine's frames. The first test stores the
// token the server was configured with and decodes the replies; the second stores other tokens and
// expects no reply and a cleared login flag. The settings must be in place before a request is
// sent, and they outlive a test, so the fixture clears them afterwards.
constexpr const char* kOlderToken = "e2e-older-token";

// A missing reply alone is ambiguous: with `done` false the request is still running, with `done`
// true it ended without a reply, as a refused token does.
struct Outcome {
  bool done = false;
  std::optional<std::string> reply;
};

// A screen that sends one older request from its own routine. The outcome is kept apart from
// it: a 401 opens another screen, which ends this one.
class OlderCaller : public engine::Component {
 public:
  std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();

  engine::Routine Send(std::string path, OlderQuery query) {
    // This copy lives in the coroutine's frame, so the writes after the await do not go through
    // `this`.
    std::shared_ptr<Outcome> o = outcome;
    OlderRequest request(std::move(path), std::move(query), "Home");
    o->reply = co_await SendOlderRequest(std::move(request));
    o->done = true;
  }
};

class OlderCallsE2ETest : public backend_test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    settings_.test.olderToken = kOlderToken;
    // Configured as text; the first test expects it back as the number 0.2.
    settings_.olderLatestVersion = "0.2";
    engine::Engine::Shutdown();
    engine::Time::SetClock(nullptr);
    engine::Time::Reset();
    engine::PlayerPrefs::OpenInMemory();
    engine::SecureStore::OpenInMemory();
    engine::Device::SetBackend(nullptr);
  }
  void TearDown() override {
    // The engine goes down first, while the settings and the base fixture its objects may use are
    // still there.
    engine::Engine::Shutdown();
    engine::Settings::Clear("http.caFile");
    engine::Settings::Clear("older.apiBaseUrl");
    BackendTest::TearDown();
  }

  std::optional<std::string> Send(std::string path, OlderQuery query = {}) {
    auto* caller = engine::GameObject::Create("Screen")->AddComponent<OlderCaller>();
    // Taken before the routine starts, because `caller` may be destroyed during the frames below
    // and must not be touched after them.
    std::shared_ptr<Outcome> outcome = caller->outcome;
    caller->StartRoutine(caller->Send(std::move(path), std::move(query)));
    // The sleep makes the limit at least 20 seconds. A timeout returns no reply, just like a
    // refusal, so the check on `done` is what tells the two apart.
    for (int i = 0; i < 20000 && !outcome->done; ++i) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(outcome->done);
    return outcome->reply;
  }

  void Serve(backend_test::RunningServer& server, const backend::TlsFiles& tls) {
    engine::Settings::Set("http.caFile", tls.caCert);
    engine::Settings::Set("older.apiBaseUrl", "https://127.0.0.1:" + std::to_string(server.port()) +
                                                  "/quorvantis/older");
  }
  engine::ScopedRecordingLog clientLog_;
};

TEST_F(OlderCallsE2ETest, TheStandInsOlderRepliesDecodeIntoTheOlderRecords) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  backend_test::RunningServer server(app(), tls);
  Serve(server, tls);
  ASSERT_TRUE(engine::SecureStore::Set(older_request::kTokenName, kOlderToken));

  std::optional<std::string> list = Send("ContextList", {{"gameId", "3"}});
  ASSERT_TRUE(list);
  engine::JsonResult<MatchData> contests = engine::FromJson<MatchData>(*list);
  ASSERT_TRUE(contests.ok()) << contests.error;
  ASSERT_TRUE(contests.value.status);
  // An empty list would let the loop below pass without checking a single contest.
  ASSERT_FALSE(contests.value.data.empty());
  for (const MatchData::Data& c : contests.value.data) {
    EXPECT_EQ(c.gameId, 3);
    EXPECT_GT(c.contextId, 0);
    EXPECT_TRUE(c.gameSize == 2 || c.gameSize == 4);
    EXPECT_FALSE(c.category.empty());
    EXPECT_TRUE(c.time.ends_with(" Min"));
    EXPECT_FALSE(c.prizeDetail.empty());
  }

  std::optional<std::string> status = Send("Token/AppStatus");
  ASSERT_TRUE(status);
  engine::JsonResult<Home::AppStatusApiData> app =
      engine::FromJson<Home::AppStatusApiData>(*status);
  ASSERT_TRUE(app.ok()) << app.error;
  EXPECT_TRUE(app.value.status);
  EXPECT_FLOAT_EQ(app.value.data.latestVersion, 0.2f);
  EXPECT_FALSE(clientLog_->Contains(kOlderToken)) << "the token reached the client's log";
}

TEST_F(OlderCallsE2ETest, AnotherTokenIsRefusedAndSignsThePlayerOut) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  backend_test::RunningServer server(app(), tls);
  Serve(server, tls);
  for (const char* token : {"", "not-the-test-token"}) {
    SCOPED_TRACE(token);
    ASSERT_TRUE(engine::SecureStore::Set(older_request::kTokenName, token));
    // Set again for both tokens, so the 0 read afterwards comes from this request and not from the
    // pass before.
    engine::PlayerPrefs::SetInt("UDD-User-isLogin", 1);
    EXPECT_FALSE(Send("Token/AppStatus"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UDD-User-isLogin"), 0);
    EXPECT_TRUE(clientLog_->Contains("-------------------------- no   -error status 401"));
  }
}

}  // namespace
