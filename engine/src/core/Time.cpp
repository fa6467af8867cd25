/*
 * Keeps the engine's frame time in one lazily created state. BeginFrame samples the clock, derives
 * a real and a scaled delta and adds the scaled one to game time; the delta, game time and frame
 * getters return what it last stored. Real-time and Unix-time queries read the clock on each call
 * instead. Nothing here locks.
 */
#include "engine/Time.h"

#include <chrono>

namespace engine {

double SystemClock::RealSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::UnixMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {
struct TimeState {
  std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  // Members initialise in declaration order, so `clock` must stay above this line, and this one
  // above `lastReal`.
  double startReal = clock->RealSeconds();
  double lastReal = startReal;
  double game = 0;
  double delta = 0;
  double realDelta = 0;
  float fixedDelta = 0.02f;
  float scale = 1.0f;
  std::int64_t frame = 0;
};
TimeState& S() {
  static TimeState s;
  return s;
}
}  // namespace

float Time::time() {
  return static_cast<float>(S().game);
}
double Time::timeAsDouble() {
  return S().game;
}
float Time::deltaTime() {
  return static_cast<float>(S().delta);
}
float Time::unscaledDeltaTime() {
  return static_cast<float>(S().realDelta);
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
  return S().clock->RealSeconds() - S().startReal;
}
std::int64_t Time::UnixMillis() {
  return S().clock->UnixMillis();
}
float Time::fixedDeltaTime() {
  return S().fixedDelta;
}
void Time::SetFixedDeltaTime(float seconds) {
  if (seconds > 0) S().fixedDelta = seconds;
}
float Time::timeScale() {
  return S().scale;
}
void Time::SetTimeScale(float scale) {
  S().scale = scale < 0 ? 0 : scale;
}
std::int64_t Time::frameCount() {
  return S().frame;
}

void Time::SetClock(std::shared_ptr<Clock> clock) {
  TimeState& s = S();
  s.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
  // Clocks may count from different origins; moving both marks keeps that jump out of the next
  // delta. Game time and the frame count carry on.
  s.startReal = s.clock->RealSeconds();
  s.lastReal = s.startReal;
}

Clock& Time::clock() {
  return *S().clock;
}

void Time::BeginFrame() {
  TimeState& s = S();
  double now = s.clock->RealSeconds();
  s.realDelta = now - s.lastReal;
  if (s.realDelta < 0) s.realDelta = 0;
  s.lastReal = now;
  // The clock turns real time into a game step, which is then scaled: a step of 0.02 at scale 0.5
  // adds 0.01.
  double g = s.clock->GameDelta(s.realDelta, kMaxDelta);
  if (g < 0) g = 0;
  s.delta = g * s.scale;
  s.game += s.delta;
  ++s.frame;
}

void Time::Reset() {
  TimeState& s = S();
  s.startReal = s.clock->RealSeconds();
  s.lastReal = s.startReal;
  s.game = 0;
  s.delta = 0;
  s.realDelta = 0;
  s.scale = 1.0f;
  s.fixedDelta = 0.02f;
  s.frame = 0;
}

}  // namespace engine
