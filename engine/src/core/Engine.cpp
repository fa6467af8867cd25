#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "engine/Device.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/WebSocket.h"
#include "engine/WebView.h"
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
  double lastPresent = -1e9;  // real time of the last presented frame
};

// A screen that changed this recently is likely to change again (an animation between its
// steps, a spinner): the loop keeps its full pace until it has been still this long.
constexpr double kStillBeforeWaiting = 0.5;
// Longest wait without a known wake: timers polled in Update are seen within it.
constexpr double kLongestWait = 0.1;
// Open transfers and connections are pumped at least this often while the loop waits.
constexpr double kNetworkPoll = 0.004;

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
  const std::string sceneBefore = w.activeSceneName();
  const GameObject* rootBefore = w.roots().empty() ? nullptr : w.roots().front().get();
  w.ApplyPendingLoad();
  // A screen loaded just now has not started: drawn now, it would show its placeholder texts
  // ("Player", "₹0") for a frame. It is first drawn in the next frame, after its Start.
  const bool justLoaded = w.activeSceneName() != sceneBefore ||
                          (w.roots().empty() ? nullptr : w.roots().front().get()) != rootBefore;
  if (s.platform && !justLoaded && s.platform->Render())
    s.lastPresent = Time::realtimeSinceStartupAsDouble();
  if (Device::QuitRequested()) keepRunning = false;
  return keepRunning;
}

double Engine::IdleWaitSeconds() {
  const EngineState& s = S();
  if (!s.platform) return 0;
  if (Time::realtimeSinceStartupAsDouble() - s.lastPresent < kStillBeforeWaiting) return 0;
  double wait = kLongestWait;
  // A shown web page takes its events (input, loads, script messages) in the frame loop.
  if (Http::ActiveTransfers() > 0 || net::ActiveConnections() > 0 || WebView::OpenPages() > 0)
    wait = kNetworkPoll;
  return std::max(0.0, std::min(wait, detail::SecondsToNextRoutineWake()));
}

void Engine::Run(int fps, const std::function<bool()>& keepGoing) {
  using clock = std::chrono::steady_clock;
  const auto frame = std::chrono::microseconds(1'000'000 / (fps > 0 ? fps : 60));
  auto next = clock::now();
  while ((!keepGoing || keepGoing()) && RunFrame()) {
    next += frame;
    const double idle = IdleWaitSeconds();
    // Nothing changed: sleep in the window system until input arrives or the wake is due.
    if (idle > 0 && S().platform && S().platform->WaitForEvents(idle)) {
      next = clock::now();
      continue;
    }
    const auto now = clock::now();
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
  s.lastPresent = -1e9;
}

}  // namespace engine
