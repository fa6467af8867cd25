#include "engine/Routine.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "routine_internal.h"

namespace engine {
namespace detail {

namespace {
RoutineState* g_current = nullptr;
std::vector<std::weak_ptr<RoutineState>>& AllRoutines() {
  static std::vector<std::weak_ptr<RoutineState>> all;
  return all;
}
}  // namespace

RoutineState::~RoutineState() {
  DestroyFrames();
}

void RoutineState::DestroyFrames() {
  // Destroying the root destroys every nested routine too: each child's Routine/Task object
  // lives in its parent's frame.
  if (root) {
    auto r = root;
    root = {};
    leaf = {};
    r.destroy();
  }
  wait = WaitKind::Done;
  condition = nullptr;
}

RoutineState* CurrentRoutine() {
  return g_current;
}

double GameNow() {
  return Time::timeAsDouble();
}
double RealNow() {
  return Time::realtimeSinceStartupAsDouble();
}

void BeginWait(RoutineState* s, WaitKind kind, double until) {
  if (s == nullptr) return;
  s->wait = kind;
  s->until = until;
  s->frameStarted = Time::frameCount();
}

void AttachChild(PromiseBase& child, std::coroutine_handle<> childHandle,
                 std::coroutine_handle<> caller) {
  RoutineState* s = g_current;
  child.state = s;
  child.parent = caller;
  if (s != nullptr) {
    s->leaf = childHandle;
    s->wait = WaitKind::Immediate;
  }
}

void ReportRoutineError(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Log::Error(std::string("routine failed: ") + ex.what());
  } catch (...) {
    Log::Error("routine failed");
  }
}

void TimedWait::await_suspend(std::coroutine_handle<> h) noexcept {
  RoutineState* s = g_current;
  if (s == nullptr) return;
  s->leaf = h;
  double now = kind_ == WaitKind::RealTime ? RealNow() : GameNow();
  BeginWait(s, kind_, now + seconds_);
}

// Runs the routine's steps until it waits on something that is not ready, or ends.
void Step(RoutineState& s) {
  if (s.stopped || s.wait == WaitKind::Done) return;
  RoutineState* previous = g_current;
  g_current = &s;
  s.running = true;
  // Guard against a routine that never waits: a bounded number of immediate steps a frame.
  int budget = 1'000'000;
  while (!s.stopped && s.wait == WaitKind::Immediate && s.leaf && --budget > 0) {
    auto h = s.leaf;
    s.wait = WaitKind::NextFrame;  // replaced by whatever the step awaits next
    s.frameStarted = Time::frameCount();
    h.resume();
    if (h == s.root && h.done()) {
      // The root's final suspend set Done; report a failure that escaped it.
      if (s.rootPromise != nullptr && s.rootPromise->error) {
        ReportRoutineError(s.rootPromise->error);
        s.rootPromise->error = nullptr;
      }
      s.wait = WaitKind::Done;
    }
  }
  s.running = false;
  g_current = previous;
  if (s.stopped || s.wait == WaitKind::Done) s.DestroyFrames();
}

bool IsReady(const RoutineState& s) {
  if (s.stopped) return false;
  std::int64_t frame = Time::frameCount();
  switch (s.wait) {
    case WaitKind::Immediate:
      return true;
    case WaitKind::NextFrame:
      return frame > s.frameStarted;
    case WaitKind::GameTime:
      return frame > s.frameStarted && GameNow() >= s.until;
    case WaitKind::RealTime:
      return frame > s.frameStarted && RealNow() >= s.until;
    case WaitKind::Condition:
      return frame > s.frameStarted && s.condition && s.condition();
    case WaitKind::Done:
      return false;
  }
  return false;
}

std::shared_ptr<RoutineState> StartRoutineState(Routine routine, Component* owner) {
  auto s = std::make_shared<RoutineState>();
  Routine::Handle h = routine.Release();
  if (!h) return nullptr;
  h.promise().state = s.get();
  s->rootPromise = &h.promise();
  s->root = h;
  s->leaf = h;
  s->owner = owner;
  s->wait = WaitKind::Immediate;
  AllRoutines().push_back(s);
  Step(*s);
  return s;
}

void RunRoutines() {
  // Routines started during this pass already ran their first step; they wait for later
  // frames anyway, so a snapshot is exact.
  auto snapshot = AllRoutines();
  for (auto& w : snapshot) {
    auto s = w.lock();
    if (!s || s->stopped || s->wait == WaitKind::Done) continue;
    if (s->owner != nullptr && !s->owner->IsAlive()) continue;
    if (s->wait == WaitKind::Condition && s->condition) {
      if (Time::frameCount() <= s->frameStarted) continue;
      bool ready = false;
      RoutineState* previous = g_current;
      g_current = s.get();
      try {
        ready = s->condition();
      } catch (...) {
        Log::Error("routine wait condition failed; routine stopped");
        s->stopped = true;
      }
      g_current = previous;
      if (s->stopped) {
        s->DestroyFrames();
        continue;
      }
      if (!ready) continue;
      s->condition = nullptr;
      s->wait = WaitKind::Immediate;
    } else if (!IsReady(*s)) {
      continue;
    } else {
      s->wait = WaitKind::Immediate;
    }
    Step(*s);
  }
  auto& all = AllRoutines();
  std::erase_if(all, [](const std::weak_ptr<RoutineState>& w) {
    auto s = w.lock();
    return !s || s->stopped || s->wait == WaitKind::Done;
  });
}

double SecondsToNextRoutineWake() {
  double soonest = std::numeric_limits<double>::infinity();
  const float scale = Time::timeScale();
  for (const auto& w : AllRoutines()) {
    auto s = w.lock();
    if (!s || s->stopped || s->wait == WaitKind::Done) continue;
    if (s->owner != nullptr && !s->owner->IsAlive()) continue;
    switch (s->wait) {
      case WaitKind::RealTime:
        soonest = std::min(soonest, std::max(0.0, s->until - RealNow()));
        break;
      case WaitKind::GameTime:
        // Game time runs at the time scale; a paused game wakes no routine by itself.
        if (scale > 0) soonest = std::min(soonest, std::max(0.0, (s->until - GameNow()) / scale));
        break;
      default:
        return 0;  // the next frame, or a condition tested every frame
    }
  }
  return soonest;
}

void StopRoutineState(RoutineState& s) {
  s.stopped = true;
  if (!s.running) s.DestroyFrames();
}

void ClearAllRoutines() {
  AllRoutines().clear();
}

}  // namespace detail

void EndRoutine::await_suspend(std::coroutine_handle<> h) noexcept {
  detail::RoutineState* s = detail::CurrentRoutine();
  if (s == nullptr) return;
  s->leaf = h;
  s->stopped = true;  // the step loop destroys the frames once this step returns
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
  detail::RoutineState* s = detail::CurrentRoutine();
  if (s == nullptr) return;
  s->leaf = h;
  s->condition = std::move(condition_);
  detail::BeginWait(s, detail::WaitKind::Condition, 0);
}

bool RoutineHandle::running() const {
  auto s = s_.lock();
  return s && !s->stopped && s->wait != detail::WaitKind::Done;
}

}  // namespace engine
