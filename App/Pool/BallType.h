#pragma once

#include <cstdint>

// What a pool ball is. The table reports balls by it and the referee judges by it; the values
// are fixed because event data and logs carry them as plain integers.
enum class BallType : std::int32_t {
  Cue = 0,
  Eight = 1,
  Solid = 2,
  Stripe = 3,
};
