/*
 * Computes rack places, respot points, ball-to-ball sweeps and the break's speed split from plain
 * values, keeping no state. FindRespot draws on RingCandidates through SearchRings and leaves the
 * question of free room to the caller's isFree; SplitBreak takes its directions from DirectionOf.
 */
#include "Pool/TableGeometry.h"

#include <cmath>
#include <numbers>

using engine::Vec3;

namespace table_geometry {

Vec3 RackSpot(Vec3 eight, float radius, int i) {
  // 0.8660254 is the sine of 60 degrees: rows of touching balls lie that share of a diameter
  // apart. For a radius of 0.028575 the step is about 0.0496, and neighbours in adjacent rows have
  // centres about 0.0573 apart, just over the 0.05715 diameter.
  const float columnStep = 2.0f * radius * 0.8660254f + 0.0001f;
  const float halfStep = radius + 0.0001f;
  // The index is not checked; i must be 0 to 13.
  const RackSlot s = kRackSlots[static_cast<std::size_t>(i)];
  return {eight.x + static_cast<float>(s.column) * columnStep, eight.y,
          eight.z + static_cast<float>(s.halfStep) * halfStep};
}

std::vector<Vec3> RingCandidates(Vec3 pos, float radius, int ring) {
  std::vector<Vec3> out;
  // Ring 0 would have no points and would divide by zero below.
  if (ring < 1) return out;
  const int count = 4 * ring;
  const int stepDegrees = 360 / count;
  const float distance = static_cast<float>(ring) * radius / 3.0f;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double a = static_cast<double>(i * stepDegrees) * std::numbers::pi / 180.0;
    out.push_back({pos.x + distance * static_cast<float>(std::sin(a)), pos.y,
                   pos.z + distance * static_cast<float>(std::cos(a))});
  }
  return out;
}

bool BedArea::Contains(Vec3 p) const {
  // On the standard bed a centre may lie up to 1.241425 from the middle along x and 0.606425 along
  // z, limits included. Height is ignored.
  return std::fabs(p.x - center.x) <= length / 2 - radius &&
         std::fabs(p.z - center.z) <= width / 2 - radius;
}

namespace {
std::optional<Vec3> SearchRings(Vec3 pos, const BedArea& bed, int ringLimit,
                                const std::function<bool(Vec3)>& isFree) {
  for (int k = 1; k <= ringLimit; ++k)
    for (const Vec3& c : RingCandidates(pos, bed.radius, k))
      if (bed.Contains(c) && isFree(c)) return c;
  return std::nullopt;
}
}  // namespace

std::optional<Vec3> FindRespot(Vec3 pos, Vec3 defaultSpot, const BedArea& bed, int ringLimit,
                               const std::function<bool(Vec3)>& isFree) {
  if (bed.Contains(pos) && isFree(pos)) return pos;
  if (auto near = SearchRings(pos, bed, ringLimit, isFree)) return near;
  if (bed.Contains(defaultSpot) && isFree(defaultSpot)) return defaultSpot;
  // Around the default spot the rings go on until they have left the whole bed behind.
  const float diagonal = std::hypot(bed.length, bed.width);
  const int allRings = static_cast<int>(std::ceil(3.0f * diagonal / bed.radius));
  return SearchRings(defaultSpot, bed, allRings, isFree);
}

bool SweepMeets(Vec3 from, Vec3 velocity, Vec3 other, float radius, float maxDistance) {
  const float speed = velocity.Length();
  if (speed <= 1e-5f) return false;
  const Vec3 d = velocity / speed;
  const Vec3 toOther = other - from;
  const float along = Vec3::Dot(toOther, d);
  if (along <= 0) return false;  // moving away from it (or past it)
  const float reach = 2 * radius;
  const float gap2 = Vec3::Dot(toOther, toOther) - along * along;  // squared miss distance
  // A path that would just graze the other ball does not count as a meeting.
  if (gap2 >= reach * reach) return false;
  // Distance travelled until the two surfaces meet (0 when they touch already).
  const float travel = along - std::sqrt(reach * reach - gap2);
  // With radius 1 and the other ball 5 straight ahead, travel is 5 - 2 = 3. Overlapping balls give
  // a negative travel, which passes for a maxDistance of 0 or more.
  return travel <= maxDistance;
}

Vec3 DirectionOf(Vec3 v) {
  const float speed = v.Length();
  return speed <= 1e-5f ? Vec3{} : v / speed;
}

BreakSplit SplitBreak(Vec3 cueVelocity, Vec3 objectVelocity, float boost) {
  // Speeds 1 and 5 with boost 0.1 give s = 6.6, so the cue ball leaves at 0.99 and the object ball
  // at 5.61.
  const float s = (1 + boost) * (cueVelocity.Length() + objectVelocity.Length());
  return {DirectionOf(cueVelocity) * (0.15f * s), DirectionOf(objectVelocity) * (0.85f * s)};
}

}  // namespace table_geometry
