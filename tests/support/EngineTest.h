#pragma once
// Base fixture for engine-level tests: a clean world, a fake clock, a recording log and an
// in-memory preference store, all restored afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SecureStore.h"
#include "engine/Time.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Shutdown();
    clock_ = std::make_shared<engine::FakeClock>();
    engine::Time::SetClock(clock_);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::PlayerPrefs::OpenInMemory();
    engine::SecureStore::OpenInMemory();
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    engine::Time::SetClock(nullptr);
    engine::Time::Reset();
  }

  // One frame of `dt` seconds on every clock.
  void Frame(double dt = 1.0 / 60.0) {
    clock_->AdvanceFrame(dt);
    engine::Engine::RunFrame();
  }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  // How the fake clock moves while RunFramesUntil waits on sockets, transfers or server
  // threads: standing (every timer of the screen holds still) or by a step each frame.
  struct ClockMode {
    double step;
  };
  static constexpr ClockMode kClockStanding{0.0};
  static constexpr ClockMode ClockMoving(double step = 1.0 / 60.0) { return {step}; }

  // Frames, each followed by a 1 ms sleep so that real time passes for the network, until
  // `done` holds. The bound only turns a hang into a failure.
  bool RunFramesUntil(const std::function<bool()>& done, ClockMode clockMode,
                      int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !done(); ++i) RunRealFrame(clockMode);
    return done();
  }
  // `n` such frames, whatever happens in them.
  void RunRealFrames(int n, ClockMode clockMode) {
    for (int i = 0; i < n; ++i) RunRealFrame(clockMode);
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

  engine::FakeClock& clock() { return *clock_; }
  engine::RecordingLog& log() { return log_.log(); }

 private:
  void RunRealFrame(ClockMode clockMode) {
    Frame(clockMode.step);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::shared_ptr<engine::FakeClock> clock_;
  engine::ScopedRecordingLog log_;
};

}  // namespace testing_support
