/*
 * Turns a shape description into a block of ARGB pixels on the CPU, and packs the same description
 * into a byte string for comparing shapes. The rasteriser works out one colour per row, then a
 * coverage between 0 and 1 per pixel from signed distances. Rounded corners, the ring and the fill
 * cut reduce that coverage in turn, and it ends up in the alpha only, so colours are not
 * premultiplied. No state is kept between calls.
 */
#include "render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine::render {
namespace {

// Signed distance from a point to a rounded rectangle centred at the origin (half sizes hx,
// hy): negative inside.
float RoundedDistance(float px, float py, float hx, float hy, float r) {
  // Measures to the rectangle shrunk by r, then takes r off again, which rounds the corners. With
  // half sizes 10, r 4 and the point (10, 0), qx is 4 and qy is -6, so the result is 4 + 0 - 4 =
  // 0: on the edge.
  const float qx = std::abs(px) - (hx - r), qy = std::abs(py) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Share of a pixel inside an edge at signed distance d (negative inside), one pixel soft.
float Cover(float d) {
  // A pixel centre right on the edge gets 0.5; half a pixel inside gives 1, half a pixel outside
  // gives 0.
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Positive when b lies counter-clockwise from a, with y up.
float Cross(float ax, float ay, float bx, float by) {
  return ax * by - ay * bx;
}

// The direction (dx, dy) must have length 1. Behind the start of the ray the nearest point is the
// origin itself. For the ray (1, 0), the point (3, 2) is 2 away.
float DistanceToRay(float px, float py, float dx, float dy) {
  const float along = px * dx + py * dy;
  if (along <= 0) return std::sqrt(px * px + py * py);
  return std::abs(px * dy - py * dx);
}

}  // namespace

std::string ShapeSpec::Key() const {
  std::string k;
  // Appends raw bytes. The fields have fixed sizes and the flags come before the optional parts,
  // so no separators are needed.
  auto put = [&k](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(width);
  put(height);
  put(radius);
  put(outline);
  put(gradient);
  for (float c : {tint.r, tint.g, tint.b, tint.a}) put(c);
  // Gradient colours and fill settings count only when in use, so shapes that differ in ignored
  // fields share a key.
  if (gradient) {
    for (float c : {top.r, top.g, top.b, top.a, bottom.r, bottom.g, bottom.b, bottom.a}) put(c);
  }
  put(fill);
  if (fill) {
    put(fillMethod);
    put(fillOrigin);
    put(fillClockwise);
    put(fillAmount);
  }
  return k;
}

ShapePixels RasteriseShape(const ShapeSpec& s) {
  ShapePixels out;
  const int w = std::max(0, s.width), h = std::max(0, s.height);
  out.argb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  // An empty shape returns no pixels and keeps `opaque` false.
  if (w == 0 || h == 0) return out;
  const float hx = static_cast<float>(w) / 2, hy = static_cast<float>(h) / 2;
  // A 40 x 20 shape with radius 50 gets 10, half its shorter side.
  const float r = std::clamp(s.radius, 0.0f, std::min(hx, hy));
  // An outline that reaches the middle leaves no hole, so the shape is drawn solid.
  const bool ring = s.outline > 0 && s.outline < std::min(hx, hy);
  // The inner corner is tighter by the outline's width, which keeps the ring even: radius 8 with
  // outline 3 gives 5.
  const float ir = std::max(0.0f, r - s.outline);
  const float amount = std::clamp(s.fillAmount, 0.0f, 1.0f);

  // The radial fill's wedge: counter-clockwise from `from` over `sweep` degrees (y up).
  static constexpr float kOrigin[4] = {270, 0, 90, 180};  // bottom, right, top, left
  const float sweep = 360.0f * amount;
  const float originDeg = kOrigin[std::clamp(s.fillOrigin, 0, 3)];
  // A quarter fill clockwise from the top has sweep 90 and origin 90, so the wedge runs from 0 to
  // 90 degrees: the upper right quarter.
  const float from = s.fillClockwise ? originDeg - sweep : originDeg;
  const float toRad = std::numbers::pi_v<float> / 180.0f;
  const float d0x = std::cos(from * toRad), d0y = std::sin(from * toRad);
  const float d1x = std::cos((from + sweep) * toRad), d1y = std::sin((from + sweep) * toRad);

  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    const float py = hy - (static_cast<float>(y) + 0.5f);  // y up from the centre
    Color c{1, 1, 1, 1};
    if (s.gradient) {
      // Runs from 1 in the top row to 0 in the bottom one; a single row takes the top colour and
      // avoids dividing by zero.
      const float t = h > 1 ? 1.0f - static_cast<float>(y) / static_cast<float>(h - 1) : 1.0f;
      c = {s.bottom.r + (s.top.r - s.bottom.r) * t, s.bottom.g + (s.top.g - s.bottom.g) * t,
           s.bottom.b + (s.top.b - s.bottom.b) * t, s.bottom.a + (s.top.a - s.bottom.a) * t};
    }
    c = {c.r * s.tint.r, c.g * s.tint.g, c.b * s.tint.b, c.a * s.tint.a};
    const auto rgb =
        (static_cast<std::uint32_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255)) << 16) |
        (static_cast<std::uint32_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255)) << 8) |
        static_cast<std::uint32_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    std::uint32_t* row = out.argb.data() + static_cast<std::ptrdiff_t>(y) * w;
    // The source is read without a size check, so it must hold w * h * 4 bytes.
    const std::uint8_t* src =
        s.source != nullptr ? s.source + static_cast<std::ptrdiff_t>(y) * w * 4 : nullptr;
    for (int x = 0; x < w; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) - hx;
      float cover = r > 0 ? Cover(RoundedDistance(px, py, hx, hy, r)) : 1.0f;
      if (ring && cover > 0)
        cover = std::max(
            0.0f, cover - Cover(RoundedDistance(px, py, hx - s.outline, hy - s.outline, ir)));
      if (s.fill && cover > 0) {
        switch (s.fillMethod) {
          case FillMethod::Horizontal: {
            // The cut may fall inside a pixel: width 10 at 0.25 gives 2.5, so columns 0 and 1 stay
            // whole, column 2 gets half and the rest nothing.
            const float cut = static_cast<float>(w) * amount;
            const float fx = static_cast<float>(x);
            cover *= s.fillOrigin == 1
                         ? std::clamp(fx + 1 - (static_cast<float>(w) - cut), 0.0f, 1.0f)
                         : std::clamp(cut - fx, 0.0f, 1.0f);
            break;
          }
          case FillMethod::Vertical: {
            // Rows count downwards, so origin 1 keeps the top rows and other origins keep the
            // bottom ones.
            const float cut = static_cast<float>(h) * amount;
            const float fy = static_cast<float>(y);
            cover *= s.fillOrigin == 1
                         ? std::clamp(cut - fy, 0.0f, 1.0f)
                         : std::clamp(fy + 1 - (static_cast<float>(h) - cut), 0.0f, 1.0f);
            break;
          }
          case FillMethod::Radial360: {
            // Inside the wedge from ray 0 counter-clockwise to ray 1: within both half-planes
            // of a wedge up to half a turn, outside the opposite wedge of a larger one.
            const bool after0 = Cross(d0x, d0y, px, py) >= 0;
            const bool before1 = Cross(px, py, d1x, d1y) >= 0;
            // A sweep of 270 leaves out only the 90 degrees that fail both tests, hence the "or".
            const bool inside = sweep <= 180.0f ? after0 && before1 : after0 || before1;
            const float edge =
                std::min(DistanceToRay(px, py, d0x, d0y), DistanceToRay(px, py, d1x, d1y));
            cover *=
                inside ? std::clamp(0.5f + edge, 0.0f, 1.0f) : std::clamp(0.5f - edge, 0.0f, 1.0f);
            break;
          }
        }
      }
      if (src != nullptr) {
        const std::uint8_t* p = src + static_cast<std::ptrdiff_t>(x) * 4;
        auto channel = [](std::uint8_t v, float k) {
          return static_cast<std::uint32_t>(
              std::lround(static_cast<float>(v) * std::clamp(k, 0.0f, 1.0f)));
        };
        // The picture's own alpha is scaled by tint and coverage, and its RGBA bytes are reordered
        // to ARGB.
        const std::uint32_t alpha = channel(p[3], c.a * cover);
        if (alpha != 255) opaque = false;
        row[x] = (alpha << 24) | (channel(p[0], c.r) << 16) | (channel(p[1], c.g) << 8) |
                 channel(p[2], c.b);
        continue;
      }
      const auto alpha =
          static_cast<std::uint32_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * cover * 255.0f));
      if (alpha != 255) opaque = false;
      row[x] = (alpha << 24) | rgb;
    }
  }
  out.opaque = opaque;
  return out;
}

}  // namespace engine::render
