#pragma once
// A pool ball's picture as seen from straight above, shaded from its orientation: for each
// pixel of the disc the sphere's normal is turned into the ball's own frame and coloured by
// what is painted there (the group colour, the stripe band, the two white number spots with
// their digits), then lit. So a rolling ball shows its number and stripe turning with it.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Render.h"

namespace PoolLook {

// The standard colour of a ball number (0 the cue ball, 8 the black, 9-15 the stripes of 1-7).
engine::Color BallColor(int number);
inline bool IsStripe(int number) {
  return number >= 9 && number <= 15;
}

// What is painted on the ball at `local` (a unit vector in the ball's own frame), before light.
// The number spots sit on the ball's local +y and -y poles, the stripe band round its equator.
engine::Color PaintAt(int number, engine::Vec3 local);

// Where each ball's paint sits on it: the spots' axis tilted off the ball's local +y by an
// angle of its own, so a freshly racked set looks as real balls lie (bands and numbers at
// different turns) rather than all with their numbers straight up.
engine::Quat PaintFrame(int number);

// Shades a square picture of `size` pixels (the disc fills it) of ball `number` turned by
// `orientation` (ball frame to world), with every alpha multiplied by `alpha`.
void ShadeBall(engine::Picture& out, int size, int number, engine::Quat orientation,
               float alpha = 1.0f);

}  // namespace PoolLook
