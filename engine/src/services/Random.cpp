#include "engine/Random.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace engine {
namespace {

class DefaultSource : public RandomSource {
 public:
  DefaultSource() : engine_(FromDevice()) {}
  // The top 53 bits scaled into [0, 1): every result is exact and 1.0 cannot occur.
  double Next01() override { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

 private:
  static std::mt19937_64 FromDevice() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    return std::mt19937_64(seq);
  }

  std::mt19937_64 engine_;
};

struct RandomState {
  DefaultSource fallback;
  std::shared_ptr<RandomSource> source;
};

RandomState& State() {
  static RandomState state;
  return state;
}

// One draw from the current source, clamped to [0, 1) so an injected source that strays
// (1.0, a negative value, NaN) can never push a result out of its range.
double Draw() {
  RandomState& s = State();
  double v = s.source ? s.source->Next01() : s.fallback.Next01();
  if (!(v >= 0.0)) return 0.0;  // also catches NaN
  if (v >= 1.0) return std::nextafter(1.0, 0.0);
  return v;
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The span can exceed INT_MAX (e.g. INT_MIN..INT_MAX), so work in 64 bits.
  std::int64_t span = static_cast<std::int64_t>(maxExclusive) - minInclusive;
  auto offset = static_cast<std::int64_t>(Draw() * static_cast<double>(span));
  if (offset >= span) offset = span - 1;
  return static_cast<int>(minInclusive + offset);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (std::isnan(minInclusive) || std::isnan(maxInclusive)) return minInclusive;
  double t;
  {
    // Here 1.0 is allowed: the upper bound is part of the range.
    RandomState& s = State();
    t = s.source ? s.source->Next01() : s.fallback.Next01();
    if (!(t >= 0.0)) t = 0.0;
    if (t > 1.0) t = 1.0;
  }
  double lo = minInclusive;
  double hi = maxInclusive;
  double v = lo + (hi - lo) * t;
  // Rounding to float must not leave the range (a reversed range counts from min to max).
  double bottom = std::fmin(lo, hi);
  double top = std::fmax(lo, hi);
  v = std::fmin(std::fmax(v, bottom), top);
  return static_cast<float>(v);
}

double Random::Value() {
  return Draw();
}

void Random::SetSource(std::shared_ptr<RandomSource> source) {
  State().source = std::move(source);
}

void Random::Seed(std::uint64_t seed) {
  State().fallback.Seed(seed);
}

SequenceRandom::SequenceRandom(std::vector<double> values) : values_(std::move(values)) {}

double SequenceRandom::Next01() {
  if (values_.empty()) return 0.0;
  double v = values_[next_];
  if (next_ + 1 < values_.size()) ++next_;
  return v;
}

}  // namespace engine
