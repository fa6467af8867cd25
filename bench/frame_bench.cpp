// Frame cost of each built screen in a real window on SDL's software renderer.
//
// For every screen: load it, let it settle, then time 240 frames paced at 60 a second (the
// median and the 99th percentile of the time RunFrame takes, drawing and presenting included)
// and measure the CPU the process uses while the screen sits in the client's own frame loop for
// a few seconds. Run it under a display (Xvfb) with SDL_RENDER_DRIVER=software, as
// tools/frame-bench.sh does. It reports figures and never fails on them.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Pool/CueStick.h"
#include "Pool/GameController.h"
#include "Pool/GameEvent.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SecureStore.h"
#include "engine/Settings.h"
#include "engine/UI.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Frames at the client's pace, each timed.
std::vector<double> TimedFrames(int count) {
  std::vector<double> ms;
  const auto frame = std::chrono::microseconds(1'000'000 / 60);
  auto next = Clock::now();
  for (int i = 0; i < count; ++i) {
    const auto t0 = Clock::now();
    engine::Engine::RunFrame();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    next += frame;
    if (next > Clock::now()) std::this_thread::sleep_until(next);
  }
  return ms;
}

// The share of one core the process uses while the client's frame loop runs for `seconds`.
double IdleCpu(double seconds) {
  auto t0 = Clock::now();
  double limit = 1.0;  // the screen settles first
  const auto keepGoing = [&] {
    return std::chrono::duration<double>(Clock::now() - t0).count() < limit;
  };
  engine::Engine::Run(60, keepGoing);
  limit = seconds;
  const double cpu0 = CpuSeconds();
  t0 = Clock::now();
  engine::Engine::Run(60, keepGoing);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  return (CpuSeconds() - cpu0) / wall;
}

void PrepareFor(const std::string& scene) {
  GlobalData::Reset();
  GlobalData::SelectedGameIndex = 4;  // tic-tac-toe
  GlobalData::SelectedGameType = SelectedGameType::PlayWithAI;
  if (scene == "MatchComplite") GlobalData::GameResultTTT = GameResultTTT::XWin;
  if (scene == "Pool") {
    GlobalData::SelectedGameIndex = GameName::EightBallPool;
    GlobalData::SelectedGameType = SelectedGameType::PlayOffline;
  }
}

// The pool screen during a break: once the rack is ready, a full-power strike straight at the
// rack, then the frames while the balls run, every one drawn as the balls move.
void PoolBreak() {
  auto* controller = engine::FindObjectOfType<GameController>();
  auto* stick = engine::FindObjectOfType<CueStick>();
  if (controller == nullptr || stick == nullptr) {
    std::printf("%-14s has no cue stick\n", "Pool break");
    return;
  }
  for (int i = 0; i < 60 * 10 && !controller->CanStrike(); ++i) TimedFrames(1);
  GameEvent::Named("cueBallStrikeBegan").Raise();
  controller->Struck();
  stick->Strike(1.0f);
  GameEvent::Named("cueBallStrikeFinished").Raise();
  const std::vector<double> ms = TimedFrames(240);
  std::printf("%-14s %10.2f %10.2f %10.2f %10s  %s\n", "Pool break", Percentile(ms, 0.5),
              Percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()), "(max)",
              "4 s from the strike");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / ("qv-bench-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  engine::Settings::Set("data.dir", scratch.string());
  engine::Settings::Set("backend.host", "127.0.0.1:9");  // nothing listens: screens stay put
  engine::PlayerPrefs::Open((scratch / "prefs.db").string());
  engine::SecureStore::OpenFile((scratch / "secrets").string());
  engine::Device::SetBackend(std::make_shared<engine::DesktopDevice>(scratch.string()));

  UserDataModel user;
  user.id = 7;
  user.name = "Asha";
  user.token = "bench-token";
  user.availableWalletBalance = 150.5f;
  UserDataManager::SaveUserData(user);

  std::vector<std::string> scenes = {"Splash",        "Login",        "OTP",           "Home",
                                     "GameType",      "ContestsList", "Waiting",       "TicTacToe",
                                     "MatchComplite", "AppUpdate",    "InternetError", "Pool"};
  if (argc > 1) scenes.assign(argv + 1, argv + argc);

  std::string error;
  auto platform = engine::MakeSdlPlatform("frame bench", &error);
  if (!platform) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  engine::Engine::SetPlatform(platform);
  engine::EventSystem::Install();

  std::printf("%-14s %10s %10s %10s %10s  %s\n", "screen", "median ms", "p99 ms", "drawn p99",
              "idle core", "shown at the end");
  for (const std::string& scene : scenes) {
    PrepareFor(scene);
    if (!engine::SceneManager::LoadSceneNow(scene)) {
      std::printf("%-14s could not be loaded\n", scene.c_str());
      continue;
    }
    TimedFrames(60);  // settle: first textures, fonts, layout
    const std::vector<double> natural = TimedFrames(240);
    // The same frames with every one drawn, as while something animates.
    engine::Settings::Set("render.redrawEveryFrame", "1");
    const std::vector<double> drawn = TimedFrames(240);
    engine::Settings::Clear("render.redrawEveryFrame");
    const double idle = IdleCpu(3.0);
    std::printf("%-14s %10.2f %10.2f %10.2f %9.1f%%  %s\n", scene.c_str(), Percentile(natural, 0.5),
                Percentile(natural, 0.99), Percentile(drawn, 0.99), idle * 100.0,
                engine::SceneManager::GetActiveSceneName().c_str());
    std::fflush(stdout);
    if (scene == "Pool") PoolBreak();
  }
  engine::Engine::Shutdown();
  engine::Engine::SetPlatform(nullptr);
  fs::remove_all(scratch);
  return 0;
}
