#pragma once
// The table's arithmetic, free of the engine's objects: where the rack puts the fourteen
// object balls, which points the respot search tries and in what order, whether a ball was
// moving into the ball it touched, and how the break shares its speed between the cue ball and
// the first ball it hits. The Table and Ball components feed these from the physics world.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace table_geometry {

// A regulation ball: 57.15 mm across.
inline constexpr float kBallRadius = 0.028575f;
// A nine-foot table's playing bed, cushion nose to cushion nose.
inline constexpr float kBedLength = 2.54f;  // along x
inline constexpr float kBedWidth = 1.27f;   // along z

// One placement of the rack: `column` -2 (the apex) .. 2 (the base of five), `halfStep` the
// offset across the table in half-ball steps.
struct RackSlot {
  int column;
  int halfStep;
};
// The fourteen slots in placement order; the middle of the row of three (0, 0) is the eight
// ball's and is not among them.
inline constexpr std::array<RackSlot, 14> kRackSlots = {{{-2, 0},
                                                         {-1, -1},
                                                         {0, -2},
                                                         {1, -3},
                                                         {2, -4},
                                                         {-1, 1},
                                                         {1, -1},
                                                         {2, -2},
                                                         {0, 2},
                                                         {1, 1},
                                                         {2, 0},
                                                         {1, 3},
                                                         {2, 2},
                                                         {2, 4}}};

// Where slot `i` lies for balls of `radius` with the eight ball at `eight`: columns are a
// touching row's depth apart and half-steps one radius, each with a tenth of a millimetre of air
// so that racked balls start apart.
engine::Vec3 RackSpot(engine::Vec3 eight, float radius, int i);

// The rack's groups: the group of slot `c` is the first group (solids when `firstIsSolids`)
// when c is even, so the two kinds alternate along the placement order.
inline bool SlotTakesSolid(int c, bool firstIsSolids) {
  return (c % 2 == 0) == firstIsSolids;
}

// The 4k points of respot ring k around `pos`: k * radius / 3 away, at whole-degree steps of
// 360 / 4k (90, 45, 30, 22, 18, ...) starting straight ahead along +z, turning towards +x.
std::vector<engine::Vec3> RingCandidates(engine::Vec3 pos, float radius, int ring);

// Where a ball's centre may lie on the bed: the bed rectangle (centred on `center`) shrunk by
// the ball's radius.
struct BedArea {
  engine::Vec3 center;
  float length = kBedLength;
  float width = kBedWidth;
  float radius = kBallRadius;
  bool Contains(engine::Vec3 p) const;
};

// The respot search. `isFree` tells whether a ball fits at a point. A free `pos` on the bed is
// kept. Otherwise the first free candidate on the bed of rings 1 .. ringLimit around `pos`;
// failing that the ball's `defaultSpot` when it is free, then the first free candidate on the
// bed of the rings around the default spot, out to where they leave the bed. Nothing when the
// whole search finds no room.
std::optional<engine::Vec3> FindRespot(engine::Vec3 pos, engine::Vec3 defaultSpot,
                                       const BedArea& bed, int ringLimit,
                                       const std::function<bool(engine::Vec3)>& isFree);

// Whether a ball of `radius` at `from` moving with `velocity` runs into a ball of the same
// radius at `other` within `maxDistance`: a sphere swept along the velocity against the other
// sphere. A ball that already touches the other counts when it moves towards it.
bool SweepMeets(engine::Vec3 from, engine::Vec3 velocity, engine::Vec3 other, float radius,
                float maxDistance);

// A velocity's direction, or the zero vector when its speed is 1e-5 or less.
engine::Vec3 DirectionOf(engine::Vec3 v);

// The break's speed share. The pair keeps its directions; their summed speed, raised by
// `boost` (drawn from 0 .. 0.1), goes 15 % to the cue ball and 85 % to the object ball.
struct BreakSplit {
  engine::Vec3 cue;
  engine::Vec3 object;
};
BreakSplit SplitBreak(engine::Vec3 cueVelocity, engine::Vec3 objectVelocity, float boost);

}  // namespace table_geometry
