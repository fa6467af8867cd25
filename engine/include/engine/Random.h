#pragma once
// Random numbers behind an injectable source, so rules and computer opponents are testable.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniformly distributed value in [0, 1).
  virtual double Next01() = 0;
};

class Random {
 public:
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static double Value();                                        // [0, 1)
  static void SetSource(std::shared_ptr<RandomSource> source);  // nullptr: the default
  static void Seed(std::uint64_t seed);                         // reseeds the default source
};

// A source that replays fixed values in [0, 1) (repeating the last one); tests use it.
class SequenceRandom : public RandomSource {
 public:
  explicit SequenceRandom(std::vector<double> values);
  double Next01() override;

 private:
  std::vector<double> values_;
  std::size_t next_ = 0;
};

}  // namespace engine
