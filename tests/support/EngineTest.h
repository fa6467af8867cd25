#pragma once
// Base fixture for engine-level tests: a clean world, a fake clock, a recording log and an
// in-memory preference store, all restored afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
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

  engine::FakeClock& clock() { return *clock_; }
  engine::RecordingLog& log() { return log_.log(); }

 private:
  std::shared_ptr<engine::FakeClock> clock_;
  engine::ScopedRecordingLog log_;
};

}  // namespace testing_support
