#pragma once
// Screen tests of a game screen on the fake clock. The scene under test is loaded from a
// private assets folder that holds the real scene and resources beside empty "Home" and
// "MatchComplite" screens, so the leave and result paths end on a screen that does nothing
// by itself. The signed-in user is id 12; the back-end host points at a port nothing listens
// on unless a test starts a server of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Settings.h"
#include "support/ScreenTest.h"
#include "support/TempAssets.h"

namespace match_screen_test {

inline constexpr int kUserId = 12;

// Saves the picture where QV_SCREENSHOT_DIR points (a developer looking at the screen).
inline void KeepScreenshot(const std::string& name) {
  if (const char* dir = std::getenv("QV_SCREENSHOT_DIR")) {
    engine::RenderToPng(std::string(dir) + "/" + name + ".png");
  }
}

class MatchScreenFixture : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    const std::vector<std::string> standIns = {"Home", "MatchComplite"};
    assets_.Make(testing_support::TempAssets::RealScenesBut(standIns), standIns,
                 R"({"objects": []})", testScenes);
    engine::Settings::Set("backend.host", "127.0.0.1:9");
    engine::Settings::Set("audio.backend", "silent");
    engine::Audio::Shutdown();
    GlobalData::Reset();
    GameEvents::OnGameUpdate.Clear();
    UserDataModel user;
    user.id = kUserId;
    user.name = "Asha";
    user.token = "tok-screen-test";
    UserDataManager::SaveUserData(user);
    engine::Random::Seed(7);
    // Whatever the channel makes of the closed port is not what these tests look at.
    ExpectErrorLog("Socket error");
  }

  void TearDown() override {
    ScreenTest::TearDown();
    engine::Random::SetSource(nullptr);
    engine::Settings::Clear("backend.host");
    engine::Settings::Clear("http.caFile");
    engine::Audio::Shutdown();
    engine::Settings::Clear("audio.backend");
    GameEvents::OnGameUpdate.Clear();
    GlobalData::Reset();
    assets_.Remove();
  }

  // Scenes from tests/assets a fixture wants beside the real ones (set in its constructor).
  std::vector<std::string> testScenes;

  // Opens a game screen in a mode and lets the 3-second countdown run out.
  void OpenPastCountdown(const char* scene, SelectedGameType mode, int session = 0) {
    GlobalData::SelectedGameType = mode;
    GlobalData::CurrentGameSessionId = session;
    LoadScene(scene);
    Run(3.1, 0.05);
  }

  // The log lines that start with `prefix`, in order.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : log().Lines())
      if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
    return out;
  }
  int CountLines(const std::string& text) {
    int n = 0;
    for (const auto& line : log().Lines())
      if (line.text == text) ++n;
    return n;
  }
  // How often the screen's sound holder played `name`.
  int Sounds(const std::string& name) { return CountLines("Sound: " + name); }
  // The 2-second message shown now, or "".
  std::string Message() {
    return Find("MessagePrefab/0/0/0") != nullptr ? TextOf("MessagePrefab/0/0/0") : "";
  }
  // A die that throws `throws` in order, then ones.
  static std::function<int(int, int)> ScriptedDie(std::vector<int> throws) {
    auto left = std::make_shared<std::deque<int>>(throws.begin(), throws.end());
    return [left](int, int) {
      if (left->empty()) return 1;
      const int d = left->front();
      left->pop_front();
      return d;
    };
  }

 private:
  testing_support::TempAssets assets_;
};

}  // namespace match_screen_test
