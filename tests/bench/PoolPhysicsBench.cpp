// Speed of the pool ball solver (Google Benchmark): how many times faster than real time a full
// break is simulated until every ball rests, and the time of one fixed step with sixteen balls,
// while they break up from the rack and while they all roll. It reports figures and never
// fails on them; build it optimised (a Release tree) for numbers that mean something:
//   pool_physics_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "support/physics/PoolRig.h"

namespace {

using engine::Physics;
using engine::Rigidbody;
using engine::Vec3;
using pool_rig::kR;

constexpr float kStep = 0.02f;  // the engine's fixed step

pool_rig::Rack NewBreak(float speed) {
  engine::Engine::Shutdown();
  pool_rig::MakeTable();
  pool_rig::Rack rack = pool_rig::MakeRack();
  Rigidbody* cue = rack.cue;
  cue->AddImpulseAtPosition({cue->mass * speed, 0, 0.0005f * cue->mass},
                            cue->position() + Vec3{-kR * 0.8f, kR * 0.2f, 0});
  return rack;
}

// Sixteen balls spread over the table, each rolling a different way at 1.5 m/s.
std::vector<Rigidbody*> NewRolling() {
  engine::Engine::Shutdown();
  pool_rig::MakeTable();
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 16; ++i) {
    const int column = i % 4, row = i / 4;
    const float x = -0.9f + 0.6f * static_cast<float>(column);
    const float z = -0.45f + 0.3f * static_cast<float>(row);
    Rigidbody* b = pool_rig::MakeBall({x, kR, z});
    const float a = static_cast<float>(i) * 2.4f;
    const Vec3 v = Vec3{std::cos(a), 0, std::sin(a)} * 1.5f;
    b->SetVelocity(v);
    b->SetAngularVelocity(Vec3::Cross({0, 1, 0}, v) / kR);
    balls.push_back(b);
  }
  return balls;
}

void BreakToRest(benchmark::State& state) {
  const float speed = static_cast<float>(state.range(0));
  double simulated = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const pool_rig::Rack rack = NewBreak(speed);
    const std::vector<Rigidbody*> balls = rack.all();
    state.ResumeTiming();
    int n = 0;
    while (!pool_rig::AllAsleep(balls) && n < 6000) {
      Physics::Simulate(kStep);
      ++n;
    }
    simulated += static_cast<double>(n) * kStep;
    steps += n;
  }
  // Simulated seconds per second of wall time: how many times faster than real time.
  state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["sim_s_per_break"] =
      benchmark::Counter(simulated / static_cast<double>(state.iterations()));
  state.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  engine::Engine::Shutdown();
}
BENCHMARK(BreakToRest)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

// One fixed step, timed alone, on a scene set up anew (untimed) every 50 steps.
template <class Setup>
void TimeSteps(benchmark::State& state, Setup setup) {
  int n = 50;
  for (auto _ : state) {
    if (n == 50) {
      state.PauseTiming();
      setup();
      n = 0;
      state.ResumeTiming();
    }
    Physics::Simulate(kStep);
    ++n;
  }
  engine::Engine::Shutdown();
}

// The first second of a break, the busiest part.
void StepDuringBreak(benchmark::State& state) {
  TimeSteps(state, [] { NewBreak(12); });
}
BENCHMARK(StepDuringBreak)->Unit(benchmark::kMicrosecond);

void StepSixteenRolling(benchmark::State& state) {
  TimeSteps(state, [] { NewRolling(); });
}
BENCHMARK(StepSixteenRolling)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
