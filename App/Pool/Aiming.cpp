#include "Pool/Aiming.h"

#include <algorithm>
#include <cmath>

namespace PoolAim {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Vec3 Horizontal(Vec3 v) {
  return {v.x, 0, v.z};
}

// Clamp in which the lower bound wins when the bounds cross.
float ClampLowWins(float v, float low, float high) {
  return std::max(low, std::min(v, high));
}

// `v` turned by `degrees` about the unit axis `k` (right-handed).
Vec3 TurnAbout(Vec3 v, Vec3 k, float degrees) {
  const float a = degrees * kDegToRad;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return v * c + Vec3::Cross(k, v) * s + k * (Vec3::Dot(k, v) * (1.0f - c));
}

}  // namespace

float TurnDegrees(Vec2 delta, bool pressedRightOfBall, bool pressedAboveBall, float frameTime) {
  if (delta.x * delta.x + delta.y * delta.y < 1e-10f) return 0.0f;
  float v = 0.0f;
  if (std::fabs(delta.y) > std::fabs(delta.x)) {
    v = pressedAboveBall ? -delta.y : delta.y;
  } else {
    v = pressedRightOfBall ? delta.x : -delta.x;
  }
  return frameTime * 0.1f * v * std::fabs(v);
}

Vec3 TurnClockwise(Vec3 direction, float degrees) {
  // Screen-up is world -z, so clockwise on the screen is a negative turn about world +y.
  return engine::Quat::AngleAxis(-degrees, kUp) * direction;
}

float ClockwiseDegrees(Vec3 from, Vec3 to) {
  const float cross = from.x * to.z - from.z * to.x;
  const float dot = from.x * to.x + from.z * to.z;
  if (std::fabs(cross) < 1e-12f && std::fabs(dot) < 1e-12f) return 0.0f;
  return std::atan2(cross, dot) / kDegToRad;
}

Vec3 ClampBallInHand(Vec3 wanted, const BedMarkers& m, bool isBreakShot) {
  const float right = isBreakShot ? m.kitchenBottomRight.x : m.bedBottomRight.x;
  const float zLow = std::min(m.bedTopLeft.z, m.bedBottomRight.z);
  const float zHigh = std::max(m.bedTopLeft.z, m.bedBottomRight.z);
  return {ClampLowWins(wanted.x, m.bedTopLeft.x, right), wanted.y,
          ClampLowWins(wanted.z, zLow, zHigh)};
}

SpinPadReading ReadSpinPad(Vec3 local, float padRadius, float knobRadius, float snap) {
  Vec3 p = local;
  if (std::fabs(p.x) < snap) p.x = 0;
  if (std::fabs(p.y) < snap) p.y = 0;
  if (p.Length() > padRadius) p = p.Normalized() * padRadius;
  SpinPadReading r;
  r.strikePoint = p;
  if (padRadius > 0) {
    r.knob = p * (knobRadius / padRadius);
    r.spin = Vec2{p.x, p.y} / padRadius;
  }
  return r;
}

Vec2 SpinOffset(Vec2 padValue, float ballRadius) {
  return padValue * (ballRadius * 0.5f);
}

float NextElevation(float current, Vec2 movement) {
  float m = movement.Length();
  if (movement.y < 0) m = -m;
  return std::clamp(current + 0.1f * m, 0.0f, kMaxElevation);
}

std::string ElevationText(float degrees) {
  if (!std::isfinite(degrees)) return "0";
  const long whole = std::lround(degrees);
  return std::to_string(whole == 0 ? 0L : whole);
}

AimPicture PictureAim(Vec3 pivot, const AimHit& hit, float ballRadius, float trajectoryLength,
                      const TrajectoryCast& cast) {
  AimPicture a;
  a.ghost = hit.point + hit.normal * ballRadius;
  const Vec3 back = (pivot - a.ghost).Normalized();
  a.aimStart = pivot;
  a.aimEnd = a.ghost + back * ballRadius;
  if (hit.layer == kPocketLayer) return a;  // trajectory collapses at the origin

  Vec3 start;
  Vec3 direction;
  if (hit.layer == kRailLayer) {
    const Vec3 w = hit.point - pivot;
    direction = Vec3::Reflect(w, hit.normal).Normalized();
    start = a.ghost + direction * ballRadius;
  } else {
    direction = -hit.normal;
    start = hit.point;
  }
  a.trajectoryStart = start;
  std::optional<Vec3> end;
  if (cast) end = cast(start, direction, trajectoryLength);
  a.trajectoryEnd = end ? *end : start + direction * trajectoryLength;
  return a;
}

StrikeImpulse ComputeStrike(const StrikeSetup& s, float power) {
  const Vec3 aim = Horizontal(s.aim).Normalized();
  const Vec3 right = Vec3::Cross(aim, kUp);  // the ball's right as the shooter sees it
  Vec3 force = aim * (s.maxPower * power);
  const float strength = force.Length();

  // Behind the ball on the aim line, raised by the vertical spin, shifted by the side spin,
  // then onto the ball's surface.
  const Vec3 local = s.pivot - aim * s.ballRadius + kUp * s.spin.y + right * s.spin.x;
  Vec3 toLocal = local - s.ballCentre;
  if (toLocal.SqrLength() < 1e-18f) toLocal = -aim;
  const Vec3 contact = s.ballCentre + toLocal.Normalized() * s.ballRadius;

  if (s.elevation >= s.minElevationForSwerve && s.spin.x != 0.0f) force = aim * s.maxForceForSwerve;

  const Vec3 direction = (force + s.pivot - contact).Normalized();
  // A raised butt points the tip down into the ball: tilt about the ball's right axis.
  const Vec3 impulse = TurnAbout(direction * strength, right, -s.elevation);
  return {impulse, contact};
}

}  // namespace PoolAim
