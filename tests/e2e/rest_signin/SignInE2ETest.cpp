// A player signs in through the real stand-in over HTTPS, the certificate verified against
// the stand-in's generated authority: the client asks for a one-time password, reads it from
// the stand-in's SMS outbox, verifies it, stores the returned user record and fetches the
// profile with the token it was given.
#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/API/Models.h"
#include "Coman/UserDataManager/UserDataManager.h"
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

// The screen that makes the calls, as the login and one-time-password screens do.
class SignInFlow : public engine::Component {
 public:
  // Path of the file LastCode reads; the test sets it before Run starts.
  std::string outbox;
  std::string number = "9876543210";
  // Empty until a call reports a failure. The tests stop waiting on either this or `done`.
  std::string error;
  bool done = false;
  int profileId = 0;
  std::string profileName;

  // Makes three calls in turn, each awaited before the next. The calls report through handlers,
  // not a return value, so `ok` is cleared before each of the first two and a call that leaves it
  // false ends the routine with `done` still false.
  engine::Routine Run() {
    ok = false;
    auto onError = [this](const std::string& e) { error = e; };
    auto sent = [this](const APIResponse<EmptyDataModel>&) { ok = true; };
    // Bodies are built outside the coroutine: GCC 12 cannot keep an initializer list's array
    // in a coroutine frame.
    std::string sendBody = SendBody();
    co_await APIManager::Instance->Post<EmptyDataModel>(APIEndpoints::SendOtp(), sendBody, sent,
                                                        onError);
    if (!ok) co_return;

    // Read after the send has succeeded, since the code is looked up in what that request left in
    // the outbox.
    std::string code = LastCode();
    ok = false;
    auto verified = [this](const APIResponse<UserDataModel>& r) {
      if (r.data) {
        // Must happen before the profile request, which is given no token here and depends on the
        // stored record.
        UserDataManager::SaveUserData(*r.data);
        ok = true;
      }
    };
    std::string verifyBody = VerifyBody(code);
    co_await APIManager::Instance->Post<UserDataModel>(APIEndpoints::VerifyOtp(), verifyBody,
                                                       verified, onError);
    if (!ok) co_return;

    auto profile = [this](const APIResponse<UserDataModel>& r) {
      if (r.data) {
        profileId = r.data->id;
        profileName = r.data->name;
      }
    };
    co_await APIManager::Instance->Get<UserDataModel>(APIEndpoints::GetUserProfile(), profile,
                                                      onError, false);
    // Reached even when the profile call fails, so `done` alone does not mean success; the test
    // also checks that `error` is empty.
    done = true;
  }

 private:
  bool ok = false;  // the last call's success handler ran (a member: routines take no references)

  // The number goes out with its prefix, here 919876543210. VerifyBody and the pattern in LastCode
  // build the same form, and the three must agree.
  std::string SendBody() const {
    return engine::JsonStringObject({{"mobileNumber", "91" + number}, {"deviceUID", "e2e-device"}});
  }
  std::string VerifyBody(const std::string& code) const {
    return engine::JsonStringObject(
        {{"mobileNumber", "91" + number}, {"otp", code}, {"firebaseToken", "e2e-device"}});
  }
  // Reads the whole outbox and keeps the last match, so with two codes for this number the later
  // line wins. A file that cannot be opened, or one with no match, gives an empty string.
  std::string LastCode() const {
    std::ifstream in(outbox);
    std::string code;
    // After the number come one or more non-digits, then six digits: "919876543210: 123456" gives
    // 123456. Other digits standing between the two would prevent the match.
    const std::regex line("91" + number + R"(\D+([0-9]{6}))");
    for (std::string l; std::getline(in, l);) {
      std::smatch m;
      if (std::regex_search(l, m, line)) code = m[1].str();
    }
    return code;
  }
};

class SignInE2ETest : public backend_test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    engine::Engine::Shutdown();
    engine::Time::SetClock(nullptr);
    engine::Time::Reset();
    engine::PlayerPrefs::OpenInMemory();
    engine::SecureStore::OpenInMemory();
    engine::Device::SetBackend(nullptr);
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    // Settings are process-wide, so a later test would otherwise inherit this server's port and
    // authority.
    engine::Settings::Clear("http.caFile");
    engine::Settings::Clear("backend.host");
    BackendTest::TearDown();
  }
  // Asks `done` once more after the loop, so a result that arrives in the last permitted frame
  // still counts. With a sleep of at least 1 ms per frame, the default limit is 20 seconds or
  // more.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  engine::ScopedRecordingLog clientLog_;
};

TEST_F(SignInE2ETest, SignsInAndFetchesTheProfileOverVerifiedHttps) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  backend_test::RunningServer server(app(), tls);
  engine::Settings::Set("http.caFile", tls.caCert);
  // The port is read from the running server, so this has to follow its construction.
  engine::Settings::Set("backend.host", "127.0.0.1:" + std::to_string(server.port()));

  // Run goes through APIManager::Instance, so the component is created before the routine starts.
  engine::GameObject::Create("Services")->AddComponent<APIManager>();
  auto* flow = engine::GameObject::Create("Screen")->AddComponent<SignInFlow>();
  flow->outbox = settings_.outboxPath;
  flow->StartRoutine(flow->Run());
  // Waiting on the error as well ends the test at once on a failure, and the next line then prints
  // the message.
  ASSERT_TRUE(RunUntil([&] { return flow->done || !flow->error.empty(); }));
  ASSERT_TRUE(flow->error.empty()) << flow->error;

  EXPECT_TRUE(UserDataManager::GetIsLogin());
  EXPECT_GT(UserDataManager::GetUserId(), 0);
  // The two ids come from different replies: the stored one from the verification, the other from
  // the profile.
  EXPECT_EQ(flow->profileId, UserDataManager::GetUserId());
  EXPECT_FALSE(flow->profileName.empty());
  const std::string token = UserDataManager::GetToken();
  EXPECT_GE(token.size(), 32u);
  EXPECT_FALSE(clientLog_->Contains(token)) << "the token reached the client's log";
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("UDD-User-token"));
}

TEST_F(SignInE2ETest, AnUntrustedCertificateEndsInTheErrorHandler) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  backend_test::RunningServer server(app(), tls);
  // A second authority, generated in its own directory. The client trusts this one while the
  // server presents a certificate from the first, so verification fails.
  backend::TlsFiles stranger = backend::EnsureCertificates(settings_.dataDir + "/other");
  engine::Settings::Set("http.caFile", stranger.caCert);
  engine::Settings::Set("backend.host", "127.0.0.1:" + std::to_string(server.port()));

  engine::GameObject::Create("Services")->AddComponent<APIManager>();
  auto* flow = engine::GameObject::Create("Screen")->AddComponent<SignInFlow>();
  flow->outbox = settings_.outboxPath;
  flow->StartRoutine(flow->Run());
  ASSERT_TRUE(RunUntil([&] { return flow->done || !flow->error.empty(); }));
  // The very first call fails, so Run returns before a code is read or a user record is saved.
  EXPECT_FALSE(flow->error.empty());
  EXPECT_FALSE(UserDataManager::GetIsLogin());
}

}  // namespace
