/*
 * Builds flat shapes as triangles appended to a UiMesh, with soft edges made of extra vertices
 * that fade to zero alpha over kFeather pixels. Indices start from the vertices already present,
 * so several shapes can share one mesh. Disc and Polygon only work out an outline and leave the
 * triangles to FanWithRim; RoundedRect builds the same layout itself because its colour changes
 * from point to point, and DashedLine is a row of Line calls.
 */
#include "Pool/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace PoolShapes {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kFeather = 1.0f;  // pixels of soft edge

Color Clear(Color c) {
  return {c.r, c.g, c.b, 0};
}

// About 0.8 corners per pixel of radius, within limits: radius 10 gives 12, 50 gives 40, and from
// 90 on it stays at 72.
int Segments(float radius) {
  return std::clamp(static_cast<int>(radius * 0.8f), 12, 72);
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}

// A closed outline filled from its centre, with a soft rim just outside it.
void FanWithRim(UiMesh& mesh, Vec2 centre, const std::vector<Vec2>& rim, Color inner, Color outer) {
  const int c = mesh.Add(centre, inner);
  const int n = static_cast<int>(rim.size());
  const int first = static_cast<int>(mesh.vertices.size());
  for (const Vec2& p : rim) mesh.Add(p, outer);
  const int firstSoft = static_cast<int>(mesh.vertices.size());
  for (const Vec2& p : rim) {
    // The soft point lies one pixel further out on the ray from the centre, so the outline must be
    // visible from the centre all round, as a convex one is. A point on the centre has no
    // direction and stays put.
    const Vec2 d = p - centre;
    const float l = d.Length();
    mesh.Add(l > 0 ? p + d * (kFeather / l) : p, Clear(outer));
  }
  for (int i = 0; i < n; ++i) {
    // The last point joins back to the first. Each edge gets three triangles, so 12 rim points
    // make 25 vertices and 36 triangles.
    const int j = (i + 1) % n;
    mesh.Triangle(c, first + i, first + j);
    mesh.Triangle(first + i, firstSoft + i, firstSoft + j);
    mesh.Triangle(first + i, firstSoft + j, first + j);
  }
}

}  // namespace

void Disc(UiMesh& mesh, Vec2 centre, float radius, Color inner, Color outer) {
  const int n = Segments(radius);
  std::vector<Vec2> rim;
  rim.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    rim.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  FanWithRim(mesh, centre, rim, inner, outer);
}

void Ring(UiMesh& mesh, Vec2 centre, float radius, float width, Color color) {
  const int n = Segments(radius);
  // Radius 20 and width 4 give a ring that is solid from 18 to 22 and fades out at 17 and 23.
  const float r0 = std::max(0.0f, radius - width * 0.5f);
  const float r1 = radius + width * 0.5f;
  const int base = static_cast<int>(mesh.vertices.size());
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    const Vec2 d{std::cos(a), std::sin(a)};
    mesh.Add(centre + d * (r0 - kFeather), Clear(color));
    mesh.Add(centre + d * r0, color);
    mesh.Add(centre + d * r1, color);
    mesh.Add(centre + d * (r1 + kFeather), Clear(color));
  }
  for (int i = 0; i < n; ++i) {
    // Four vertices per spoke, from the inside out; k walks the soft, solid and soft bands between
    // this spoke and the next.
    const int a = base + 4 * i;
    const int b = base + 4 * ((i + 1) % n);
    for (int k = 0; k < 3; ++k) {
      mesh.Triangle(a + k, b + k, b + k + 1);
      mesh.Triangle(a + k, b + k + 1, a + k + 1);
    }
  }
}

void Line(UiMesh& mesh, Vec2 a, Vec2 b, float width, Color colorA, Color colorB) {
  const Vec2 d = b - a;
  const float l = d.Length();
  if (l < 1e-4f) return;
  const Vec2 n = Vec2{-d.y, d.x} / l;
  const float h = width * 0.5f;
  const int base = static_cast<int>(mesh.vertices.size());
  // For width 4 these are -3, -2, 2 and 3. Only the long sides are softened; the ends are cut
  // square at a and b.
  const float offsets[4] = {-h - kFeather, -h, h, h + kFeather};
  for (float o : offsets) {
    const bool soft = std::fabs(o) > h;
    mesh.Add(a + n * o, soft ? Clear(colorA) : colorA);
    mesh.Add(b + n * o, soft ? Clear(colorB) : colorB);
  }
  for (int k = 0; k < 3; ++k) {
    const int i = base + 2 * k;
    mesh.Triangle(i, i + 1, i + 3);
    mesh.Triangle(i, i + 3, i + 2);
  }
}

void DashedLine(UiMesh& mesh, Vec2 a, Vec2 b, float width, float dash, float gap, Color color) {
  const float l = (b - a).Length();
  if (l < 1e-4f || dash <= 0) return;
  // A length of 25 with dash 6 and gap 4 gives ceil(2.5) = 3 dashes, starting at 0, 10 and 20; the
  // last would end at 26 and is cut at 25.
  const int count = static_cast<int>(std::ceil(l / (dash + gap)));
  for (int i = 0; i < count; ++i) {
    const float s = static_cast<float>(i) * (dash + gap);
    Line(mesh, Lerp(a, b, s / l), Lerp(a, b, std::min(s + dash, l) / l), width, color);
  }
}

void RoundedRect(UiMesh& mesh, const engine::Rect& r, float radius, Color bottom, Color top) {
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  std::vector<Vec2> rim;
  const int n = std::max(4, Segments(radius) / 4);
  // The order follows the angle used below: c = 0 covers 0 to 90 degrees around the corner with
  // the largest x and y. Both ends of an arc are included, so the straight sides run from one
  // arc's last point to the next one's first.
  const Vec2 corners[4] = {{r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius},
                           {r.x + radius, r.y + radius},
                           {r.x + r.width - radius, r.y + radius}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= n; ++i) {
      const float a =
          kPi * 0.5f * (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(n));
      rim.push_back(corners[c] + Vec2{std::cos(a), std::sin(a)} * radius);
    }
  }
  // Per-vertex colour from the height: a fan from the centre with the gradient on the rim.
  const Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  // The mean of both colours is what colorAt gives at half height, so the gradient runs evenly
  // through the centre.
  const int c = mesh.Add(centre, Color{(bottom.r + top.r) * 0.5f, (bottom.g + top.g) * 0.5f,
                                       (bottom.b + top.b) * 0.5f, (bottom.a + top.a) * 0.5f});
  const int first = static_cast<int>(mesh.vertices.size());
  auto colorAt = [&](float y) {
    const float t = r.height > 0 ? std::clamp((y - r.y) / r.height, 0.0f, 1.0f) : 0.0f;
    return Color{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                 bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
  };
  for (const Vec2& p : rim) mesh.Add(p, colorAt(p.y));
  const int firstSoft = static_cast<int>(mesh.vertices.size());
  for (const Vec2& p : rim) {
    const Vec2 d = p - centre;
    const float l = d.Length();
    mesh.Add(p + d * (kFeather / std::max(l, 1e-3f)), Clear(colorAt(p.y)));
  }
  const int count = static_cast<int>(rim.size());
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    mesh.Triangle(c, first + i, first + j);
    mesh.Triangle(first + i, firstSoft + i, firstSoft + j);
    mesh.Triangle(first + i, firstSoft + j, first + j);
  }
}

void Polygon(UiMesh& mesh, const Vec2* points, int count, Color color) {
  if (count < 3) return;
  Vec2 centre;
  // The mean of the corners lies inside a convex outline, which the fan relies on; the points must
  // come in order around it.
  for (int i = 0; i < count; ++i) centre = centre + points[i];
  centre = centre / static_cast<float>(count);
  FanWithRim(mesh, centre, std::vector<Vec2>(points, points + count), color, color);
}

}  // namespace PoolShapes
