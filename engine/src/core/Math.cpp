/*
 * Does quaternion rotation with angles in degrees, and parses hex colours. Euler and EulerAngles
 * rely on the same Y * X * Z order, so a change to one needs the matching change in the other. In
 * a product the right-hand rotation applies first.
 */
#include "engine/Math.h"

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // A quaternion holds half the angle: 90 degrees about Y gives sine and cosine of 45, so y and w
  // are both about 0.707.
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Rotates about Z, then X, then Y (the order that keeps yaw independent of roll).
  return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): Y * X * Z order.
  float sinx = 2.0f * (w * x - y * z);
  float ex;
  // Rounding can push sinx slightly past 1, where asin would return NaN.
  if (sinx >= 1.0f) {
    ex = 90.0f;
  } else if (sinx <= -1.0f) {
    ex = -90.0f;
  } else {
    ex = std::asin(sinx) * kRadToDeg;
  }
  float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
  float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  // atan2 and asin give negative angles too; -90 is returned as 270.
  auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates v with two cross products instead of two full quaternion products; this holds for unit
// quaternions.
Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

Color Color::FromHex(const char* hex) {
  if (hex == nullptr || hex[0] != '#') return {};
  std::size_t len = std::strlen(hex + 1);
  // Anything but six or eight hex digits after the # yields the default Color.
  if (len != 6 && len != 8) return {};
  for (std::size_t i = 1; i <= len; ++i) {
    char c = hex[i];
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!ok) return {};
  }
  auto byte = [&](int i) {
    char buf[3] = {hex[1 + i * 2], hex[2 + i * 2], 0};
    return static_cast<float>(std::strtol(buf, nullptr, 16)) / 255.0f;
  };
  // "#FF8000" gives 1, 128 / 255 = 0.502 and 0, with alpha 1 as no fourth pair is present.
  return {byte(0), byte(1), byte(2), len == 8 ? byte(3) : 1.0f};
}

}  // namespace engine
