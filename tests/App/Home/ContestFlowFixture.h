#pragma once
// Fixture for the screens of the contest flow (game-mode chooser, contest list, waiting room,
// result screen): a scratch assets tree holding the real screen under test and every real
// template, beside stand-in screens for its neighbours that carry nothing but a canvas, so a
// test sees which screen was opened without running that screen. A scriptable HTTPS server
// plays the back end, and a player is signed in.
#include <engine/Engine.h>
#include <engine/GameObject.h>
#include <engine/Http.h>
#include <engine/Render.h>
#include <engine/Scene.h>
#include <engine/Settings.h>
#include <engine/UI.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "support/ScreenTest.h"
#include "support/TempAssets.h"
#include "support/TestCerts.h"
#include "support/TlsTestServer.h"

namespace contest_flow_test {

using testing_support::ReceivedRequest;
using testing_support::TestReply;
using testing_support::TlsTestServer;

// Screens the flow opens; each is a stand-in unless the test loads the real one. The game
// scenes "TicTacToe" and "Chess" are left out on purpose: a game whose scene is not built yet.
inline const std::vector<std::string>& NeighbourScreens() {
  static const std::vector<std::string> names = {
      "Home",   "GameType", "ContestsList",   "Waiting", "MatchComplite", "Setting",
      "Wallet", "Ludo",     "SnakeAndLadder", "Pool",    "InternetError", "AppUpdate"};
  return names;
}

class ContestFlowTest : public testing_support::ScreenTest {
 protected:
  // `screen` is the real scene under test.
  void SetUpFor(const std::string& screen) {
    GlobalData::Reset();
    assets_.Make({screen}, NeighbourScreens());

    ASSERT_TRUE(testing_support::TestCerts::Shared().ok())
        << testing_support::TestCerts::Shared().error();
    ASSERT_TRUE(server.ok()) << server.error();
    engine::Settings::Set("http.caFile", testing_support::TestCerts::Shared().caFile());
    engine::Settings::Set("backend.host", "127.0.0.1:" + std::to_string(server.port()));

    UserDataModel user;
    user.id = 7;
    user.name = "Asha";
    user.token = "bearer-of-asha";
    user.availableWalletBalance = 150.5f;
    UserDataManager::SaveUserData(user);
  }

  void TearDown() override {
    ScreenTest::TearDown();
    GlobalData::Reset();
    for (const char* key : {"http.caFile", "backend.host"}) engine::Settings::Clear(key);
    assets_.Remove();
  }

  // Real frames with a small fake-clock step until `done` holds; the bound only turns a hang
  // into a failure.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Frame(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Frames until every transfer has ended and the frames after it have run.
  bool RunUntilIdle() {
    bool ok = RunUntil([] { return engine::Http::ActiveTransfers() == 0; });
    Frames(3);
    return ok;
  }
  bool RunUntilRequests(std::size_t count) {
    return RunUntil([&] { return server.RequestCount() >= count; });
  }

  static std::string Envelope(const std::string& data, bool status = true,
                              const std::string& message = "Success") {
    return std::string(R"({"status":)") + (status ? "true" : "false") + R"(,"message":")" +
           message + R"(","data":)" + data + "}";
  }
  static TestReply Ok(const std::string& data) { return TestReply::Status(200, Envelope(data)); }
  static TestReply Refused(const std::string& message) {
    return TestReply::Status(200, Envelope("{}", false, message));
  }

  std::string Path(std::size_t request) const {
    auto all = server.Requests();
    return request < all.size() ? all[request].path : "<no request>";
  }

  // Live objects of this name anywhere, inactive ones too.
  static int CountObjects(std::string_view name) {
    int n = 0;
    engine::World::Get().ForEachObject(
        [&](engine::GameObject& o) {
          if (o.name() == name) ++n;
        },
        true);
    return n;
  }

  bool Logged(std::string_view text) const { return log_().Contains(text); }

  // With QV_SCREENSHOT_DIR set, draws the screen into <dir>/<name>.png for a person to look at.
  void Snapshot(const std::string& name) {
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') return;
    EXPECT_TRUE(engine::RenderToPng(std::string(dir) + "/" + name + ".png"));
  }

  TlsTestServer server;

 private:
  const engine::RecordingLog& log_() const { return const_cast<ContestFlowTest*>(this)->log(); }
  testing_support::TempAssets assets_;
};

}  // namespace contest_flow_test
