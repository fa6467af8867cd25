#pragma once
// Time bases, all from one injectable clock:
//   game time      scaled, advances by the (clamped) frame time, stands still while paused
//   frame time     the game-time delta of this frame
//   real time      seconds since start-up, runs on while the app is in the background
//   wall clock     Unix milliseconds
//   fixed step     the physics step (game time)
#include <cmath>
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double RealSeconds() = 0;       // monotonic seconds since some start
  virtual std::int64_t UnixMillis() = 0;  // wall clock
  // The game-time delta for a frame whose real delta was `realDelta`.
  virtual double GameDelta(double realDelta, double maxDelta) {
    return realDelta < maxDelta ? realDelta : maxDelta;
  }
};

// The steady clock and the system clock.
class SystemClock : public Clock {
 public:
  double RealSeconds() override;
  std::int64_t UnixMillis() override;
};

// A clock that tests move by hand. Each base moves on its own: AdvanceFrame moves all three
// together (a normal frame), AdvanceReal and AdvanceWall move one (the background case: real
// and wall time jump while game time does not).
class FakeClock : public Clock {
 public:
  void AdvanceFrame(double seconds) {
    real_ += seconds;
    wall_ += std::llround(seconds * 1000.0);
    game_ += seconds;
  }
  void AdvanceReal(double seconds) { real_ += seconds; }
  void AdvanceWall(std::int64_t millis) { wall_ += millis; }
  void AdvanceGame(double seconds) { game_ += seconds; }
  void SetWall(std::int64_t millis) { wall_ = millis; }

  double RealSeconds() override { return real_; }
  std::int64_t UnixMillis() override { return wall_; }
  double GameDelta(double, double) override {
    double g = game_;
    game_ = 0;
    return g;
  }

 private:
  double real_ = 0;
  std::int64_t wall_ = 1'700'000'000'000;
  double game_ = 0;
};

class Time {
 public:
  static float time();  // game time in seconds
  static double timeAsDouble();
  static float deltaTime();          // this frame's game-time delta
  static float unscaledDeltaTime();  // this frame's real delta
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static std::int64_t UnixMillis();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::int64_t frameCount();

  static void SetClock(std::shared_ptr<Clock> clock);  // nullptr: the system clock
  static Clock& clock();
  // Engine internals: begin a frame, reset (tests).
  static void BeginFrame();
  static void Reset();
  static constexpr double kMaxDelta = 1.0 / 3.0;
};

}  // namespace engine
