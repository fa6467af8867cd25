#include "engine/Engine.h"

#include <chrono>
#include <map>
#include <thread>

#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "routine_internal.h"

namespace engine {
namespace {

struct EngineState {
  std::map<int, std::function<void()>> pumps;
  std::map<int, std::function<void()>> inputHooks;
  std::map<int, std::function<void(float)>> fixedHooks;
  int nextId = 0;
  std::shared_ptr<Platform> platform;
  double fixedAccumulator = 0;
};

EngineState& S() {
  static EngineState s;
  return s;
}

template <class Map>
void RunAll(const Map& m) {
  auto copy = m;
  for (auto& [id, fn] : copy) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("frame hook failed: ") + e.what());
    }
  }
}

}  // namespace

void LogHandlerFailure(const char* what) {
  Log::Error(std::string("handler failed: ") + what);
}

int Engine::AddPump(std::function<void()> pump) {
  int id = ++S().nextId;
  S().pumps[id] = std::move(pump);
  return id;
}
void Engine::RemovePump(int id) {
  S().pumps.erase(id);
}

int Engine::AddInputHook(std::function<void()> hook) {
  int id = ++S().nextId;
  S().inputHooks[id] = std::move(hook);
  return id;
}
void Engine::RemoveInputHook(int id) {
  S().inputHooks.erase(id);
}

int Engine::AddFixedStepHook(std::function<void(float)> hook) {
  int id = ++S().nextId;
  S().fixedHooks[id] = std::move(hook);
  return id;
}
void Engine::RemoveFixedStepHook(int id) {
  S().fixedHooks.erase(id);
}

void Engine::SetPlatform(std::shared_ptr<Platform> platform) {
  S().platform = std::move(platform);
}
Platform* Engine::platform() {
  return S().platform.get();
}

bool Engine::RunFrame() {
  EngineState& s = S();
  bool keepRunning = true;
  if (s.platform && !s.platform->PollEvents()) keepRunning = false;
  Time::BeginFrame();
  Input::BeginFrame();
  World& w = World::Get();
  // A screen loaded at the end of the last frame starts before this frame's taps and keys reach
  // it, so a tap in its first frame finds its buttons bound.
  w.RunStarts();
  RunAll(s.inputHooks);
  RunAll(s.pumps);
  // Components made by input handlers and network completions start before their first Update.
  w.RunStarts();
  w.RunUpdates();
  detail::RunRoutines();
  // Fixed steps follow game time; a long frame runs at most a few steps so it cannot spiral.
  s.fixedAccumulator += Time::deltaTime();
  float step = Time::fixedDeltaTime();
  int steps = 0;
  while (s.fixedAccumulator >= step && steps < 8) {
    s.fixedAccumulator -= step;
    ++steps;
    w.RunFixedUpdates();
    auto hooks = s.fixedHooks;
    for (auto& [id, fn] : hooks) fn(step);
  }
  if (steps == 8) s.fixedAccumulator = 0;
  w.FlushDestroys();
  w.ApplyPendingLoad();
  if (s.platform) s.platform->Render();
  if (Device::QuitRequested()) keepRunning = false;
  return keepRunning;
}

void Engine::Run(int fps) {
  using clock = std::chrono::steady_clock;
  auto frame = std::chrono::microseconds(1'000'000 / (fps > 0 ? fps : 60));
  auto next = clock::now();
  while (RunFrame()) {
    next += frame;
    auto now = clock::now();
    if (next > now) {
      std::this_thread::sleep_until(next);
    } else {
      next = now;
    }
  }
}

void Engine::Shutdown() {
  World::Get().Clear();
  detail::ClearAllRoutines();
  EngineState& s = S();
  s.pumps.clear();
  s.inputHooks.clear();
  s.fixedHooks.clear();
  s.fixedAccumulator = 0;
}

}  // namespace engine
