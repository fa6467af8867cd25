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
#include "support/StubBackend.h"
#include "support/TempAssets.h"

namespace contest_flow_test {

using testing_support::Envelope;
using testing_support::Ok;
using testing_support::ReceivedRequest;
using testing_support::Refused;
using testing_support::TestReply;
using testing_support::TlsTestServer;

// Screens the flow opens; each is a stand-in unless the test loads the real one. The game
// scene "TicTacToe" is left out on purpose: a game whose scene is not built yet.
inline const std::vector<std::string>& NeighbourScreens() {
  static const std::vector<std::string> names = {
      "Home", "GameType",       "ContestsList", "Waiting", "MatchComplite", "Setting",  "Wallet",
      "Ludo", "SnakeAndLadder", "Pool",         "Chess",   "InternetError", "AppUpdate"};
  return names;
}

class ContestFlowTest : public testing_support::ScreenTest {
 protected:
  // `screen` is the real scene under test.
  void SetUpFor(const std::string& screen) {
    GlobalData::Reset();
    assets_.Make({screen}, NeighbourScreens());

    ASSERT_TRUE(backend_.Start());
    testing_support::StubBackend::SignIn(7, "Asha", "bearer-of-asha", 150.5f);
  }

  void TearDown() override {
    ScreenTest::TearDown();
    GlobalData::Reset();
    backend_.Stop();
    assets_.Remove();
  }

  // The screens' timers move on with the network.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    return RunFramesUntil(done, ClockMoving(), maxFrames);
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

  std::string Path(std::size_t request) const { return backend_.Path(request); }

  bool Logged(std::string_view text) const { return log_().Contains(text); }

  // With QV_SCREENSHOT_DIR set, draws the screen into <dir>/<name>.png for a person to look at.
  void Snapshot(const std::string& name) {
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') return;
    EXPECT_TRUE(engine::RenderToPng(std::string(dir) + "/" + name + ".png"));
  }

  testing_support::StubBackend backend_;
  TlsTestServer& server = backend_.server;

 private:
  const engine::RecordingLog& log_() const { return const_cast<ContestFlowTest*>(this)->log(); }
  testing_support::TempAssets assets_;
};

}  // namespace contest_flow_test
