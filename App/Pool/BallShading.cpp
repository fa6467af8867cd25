#include "Pool/BallShading.h"

#include <algorithm>
#include <cmath>

namespace PoolLook {
namespace {

using engine::Color;
using engine::Quat;
using engine::Vec3;

// Digits 0-9 as 3 x 5 cells, rows from the top, bit 2 the left column.
constexpr std::uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

constexpr float kSpotCos = 0.79f;     // the spots reach about 38 degrees from the poles
constexpr float kStripeHalf = 0.55f;  // the band covers |y| below this
constexpr float kCell = 0.105f;       // one digit cell on the spot's tangent plane
const Color kWhite{0.97f, 0.96f, 0.92f};
const Color kInk{0.08f, 0.08f, 0.08f};

// Whether the number's digits cover (u, v) on a spot's tangent plane (u right, v up).
bool Inked(int number, float u, float v) {
  const int count = number >= 10 ? 2 : 1;
  const float width = kCell * (count == 2 ? 7.0f : 3.0f);
  const float height = kCell * 5.0f;
  const int col = static_cast<int>(std::floor((u + width / 2) / kCell));
  const int row = static_cast<int>(std::floor((height / 2 - v) / kCell));
  if (u < -width / 2 || v > height / 2 || col < 0 || row < 0 || row > 4) return false;
  int digit = number % 10;
  int c = col;
  if (count == 2) {
    if (col < 3) {
      digit = number / 10;
    } else if (col == 3) {
      return false;  // the gap between the digits
    } else {
      c = col - 4;
    }
  }
  if (c > 2) return false;
  return ((kDigits[digit][row] >> (2 - c)) & 1) != 0;
}

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Color BallColor(int number) {
  static const Color kGroup[7] = {
      Color::FromHex("#F5C518"),  // 1 yellow
      Color::FromHex("#1F4FB4"),  // 2 blue
      Color::FromHex("#D32F2F"),  // 3 red
      Color::FromHex("#5E2A8C"),  // 4 purple
      Color::FromHex("#F57C00"),  // 5 orange
      Color::FromHex("#1E7B34"),  // 6 green
      Color::FromHex("#7B1E1E"),  // 7 maroon
  };
  if (number == 8) return Color::FromHex("#151515");
  if (number >= 1 && number <= 7) return kGroup[number - 1];
  if (IsStripe(number)) return kGroup[number - 9];
  return kWhite;
}

Color PaintAt(int number, Vec3 local) {
  if (number <= 0 || number > 15) return kWhite;
  if (std::fabs(local.y) >= kSpotCos) {
    // Each spot's digits read upright when its pole faces the viewer with the ball unturned
    // (top pole) or turned half over about x (bottom pole).
    const float u = local.x;
    const float v = local.y > 0 ? -local.z : local.z;
    return Inked(number, u, v) ? kInk : kWhite;
  }
  if (IsStripe(number) && std::fabs(local.y) >= kStripeHalf) return kWhite;
  return BallColor(number);
}

Quat PaintFrame(int number) {
  if (number <= 0 || number > 15) return {};
  const float tilt = 28.0f + static_cast<float>((number * 37) % 34);  // 28 .. 61 degrees
  const float azimuth = static_cast<float>((number * 97) % 360);
  const Quat around = Quat::AngleAxis(azimuth, {0, 1, 0});
  return around * Quat::AngleAxis(tilt, {1, 0, 0});
}

void ShadeBall(engine::Picture& out, int size, int number, Quat orientation, float alpha) {
  size = std::max(size, 1);
  out.width = out.height = size;
  out.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  const Quat toBall = (orientation * PaintFrame(number)).Inverse();
  const Vec3 light = Vec3{-0.35f, 1.0f, -0.45f}.Normalized();  // from the screen's top-left
  const Vec3 half = (light + Vec3{0, 1, 0}).Normalized();
  const float r = static_cast<float>(size) * 0.5f;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Screen position in -1 .. 1 with y up; screen-up is world -z.
      const float sx = (static_cast<float>(px) + 0.5f - r) / r;
      const float sy = (r - static_cast<float>(py) - 0.5f) / r;
      const float d2 = sx * sx + sy * sy;
      const float edge = std::clamp((1.0f - std::sqrt(d2)) * r + 0.5f, 0.0f, 1.0f);
      if (edge <= 0.0f) continue;
      const Vec3 normal{sx, std::sqrt(std::max(0.0f, 1.0f - d2)), -sy};
      const Color paint = PaintAt(number, toBall * normal);
      const float diffuse = 0.45f + 0.55f * std::max(0.0f, Vec3::Dot(normal, light));
      const float spec = 0.55f * std::pow(std::max(0.0f, Vec3::Dot(normal, half)), 60.0f);
      std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                   static_cast<std::size_t>(px)) *
                                  4];
      p[0] = Byte(paint.r * diffuse + spec);
      p[1] = Byte(paint.g * diffuse + spec);
      p[2] = Byte(paint.b * diffuse + spec);
      p[3] = Byte(edge * alpha);
    }
  }
}

}  // namespace PoolLook
