// Triangles of an Image: plain, rounded, outlined, sliced and filled shapes.
//
// A shape is a set of convex pieces (the whole rounded rectangle, or the quads of an outline
// ring or of the soft edge). A fill cuts every piece with half-planes: one for a horizontal or
// vertical fill, two per wedge of at most 180 degrees for a radial one, so every cut piece
// stays convex and becomes a triangle fan. Colour and texture position are carried through
// the cuts, so a cut sprite shows the matching part of its picture.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/UI.h"
#include "ui/UiInternal.h"

namespace engine {
namespace {

using Poly = std::vector<UiVertex>;

constexpr float kFeather = 1.0f;  // soft edge of rounded shapes, in screen pixels

struct HalfPlane {
  Vec2 normal;  // keeps points p with dot(normal, p - at) >= 0
  Vec2 at;
  float Side(Vec2 p) const { return normal.x * (p.x - at.x) + normal.y * (p.y - at.y); }
};

UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
          {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
           mix(a.color.a, b.color.a)},
          {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)}};
}

Poly Cut(const Poly& in, const HalfPlane& h) {
  Poly out;
  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n; ++i) {
    const UiVertex& a = in[i];
    const UiVertex& b = in[(i + 1) % n];
    const float sa = h.Side(a.position), sb = h.Side(b.position);
    if (sa >= 0) out.push_back(a);
    if ((sa >= 0) != (sb >= 0)) out.push_back(Lerp(a, b, sa / (sa - sb)));
  }
  return out;
}

void Fan(UiMesh& mesh, const Poly& p) {
  if (p.size() < 3) return;
  const int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), p.begin(), p.end());
  for (int i = 1; i + 1 < static_cast<int>(p.size()); ++i)
    mesh.Triangle(base, base + i, base + i + 1);
}

// Outline of a rectangle with rounded corners, counter-clockwise from the lower-left corner.
// `segments` points per corner, so outlines of one shape at different sizes pair up.
std::vector<Vec2> RoundedOutline(const Rect& r, float radius, int segments) {
  std::vector<Vec2> pts;
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                           {r.x + r.width - radius, r.y + radius},
                           {r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius}};
  const float starts[4] = {180, 270, 0, 90};
  for (int c = 0; c < 4; ++c) {
    for (int s = 0; s <= segments; ++s) {
      const float deg = starts[c] + 90.0f * static_cast<float>(s) / static_cast<float>(segments);
      const float rad = deg * std::numbers::pi_v<float> / 180.0f;
      pts.push_back({centres[c].x + radius * std::cos(rad), centres[c].y + radius * std::sin(rad)});
    }
  }
  return pts;
}

Rect Inset(const Rect& r, float d) {
  return {r.x + d, r.y + d, std::max(0.0f, r.width - 2 * d), std::max(0.0f, r.height - 2 * d)};
}

}  // namespace

Rect ui::FitAspect(const Rect& r, float aspect) {
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    return {r.x + (r.width - w) / 2, r.y, w, r.height};
  }
  const float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

void Image::BuildMesh(UiMesh& mesh, const Rect& rectIn, const Color& tint, Vec2 tex) const {
  if (rectIn.width <= 0 || rectIn.height <= 0) return;
  const bool textured = tex.x > 0 && tex.y > 0;
  Rect r = rectIn;
  if (preserveAspect && textured && type != ImageType::Sliced) r = ui::FitAspect(r, tex.x / tex.y);

  auto colourAt = [&](Vec2 p) {
    if (!gradient) return tint;
    const float t = std::clamp((p.y - r.y) / r.height, 0.0f, 1.0f);
    const Color g{gradientBottom.r + (gradientTop.r - gradientBottom.r) * t,
                  gradientBottom.g + (gradientTop.g - gradientBottom.g) * t,
                  gradientBottom.b + (gradientTop.b - gradientBottom.b) * t,
                  gradientBottom.a + (gradientTop.a - gradientBottom.a) * t};
    return Color{g.r * tint.r, g.g * tint.g, g.b * tint.b, g.a * tint.a};
  };
  auto vertex = [&](Vec2 p, float alphaScale = 1.0f) {
    Color c = colourAt(p);
    c.a *= alphaScale;
    return UiVertex{p, c, {(p.x - r.x) / r.width, 1.0f - (p.y - r.y) / r.height}};
  };

  // Nine-slice: corners keep their size, edges stretch one way, the middle both.
  if (type == ImageType::Sliced && textured) {
    float l = borderLeft * borderScale, b = borderBottom * borderScale;
    float rr = borderRight * borderScale, t = borderTop * borderScale;
    if (l + rr > r.width && l + rr > 0) {
      const float k = r.width / (l + rr);
      l *= k;
      rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
      const float k = r.height / (b + t);
      b *= k;
      t *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    const float us[4] = {0, borderLeft / tex.x, 1 - borderRight / tex.x, 1};
    const float vs[4] = {1, 1 - borderBottom / tex.y, borderTop / tex.y, 0};
    const int base = static_cast<int>(mesh.vertices.size());
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        mesh.Add({xs[i], ys[j]}, colourAt({xs[i], ys[j]}), {us[i], vs[j]});
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const int a = base + j * 4 + i;
        mesh.Triangle(a, a + 1, a + 5);
        mesh.Triangle(a, a + 5, a + 4);
      }
    }
    return;
  }

  // The convex pieces of the shape.
  std::vector<Poly> pieces;
  const float radius = std::clamp(cornerRadius, 0.0f, std::min(r.width, r.height) / 2);
  const int segments = radius <= 0 ? 1 : std::clamp(static_cast<int>(radius / 3), 4, 48);
  const bool soft = radius > 0;
  auto ring = [&](const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, float aOut,
                  float aIn) {
    for (std::size_t i = 0; i < outer.size(); ++i) {
      const std::size_t k = (i + 1) % outer.size();
      pieces.push_back({vertex(outer[i], aOut), vertex(outer[k], aOut), vertex(inner[k], aIn),
                        vertex(inner[i], aIn)});
    }
  };
  const auto outline = RoundedOutline(r, radius, segments);
  if (outlineWidth > 0 && outlineWidth < std::min(r.width, r.height) / 2) {
    const float w = outlineWidth;
    const auto inner = RoundedOutline(Inset(r, w), std::max(0.0f, radius - w), segments);
    ring(outline, inner, 1, 1);
    if (soft) {
      ring(RoundedOutline(Inset(r, -kFeather), radius + kFeather, segments), outline, 0, 1);
      ring(inner,
           RoundedOutline(Inset(r, w + kFeather), std::max(0.0f, radius - w - kFeather), segments),
           1, 0);
    }
  } else {
    Poly body;
    for (Vec2 p : outline) body.push_back(vertex(p));
    pieces.push_back(std::move(body));
    if (soft) ring(RoundedOutline(Inset(r, -kFeather), radius + kFeather, segments), outline, 0, 1);
  }

  // The regions a fill keeps; each is a list of half-planes.
  std::vector<std::vector<HalfPlane>> regions;
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (type != ImageType::Filled || amount >= 1.0f) {
    regions.push_back({});
  } else if (amount <= 0.0f) {
    return;
  } else if (fillMethod == FillMethod::Horizontal) {
    const bool fromRight = fillOrigin == 1;
    const float cut = fromRight ? r.x + r.width * (1 - amount) : r.x + r.width * amount;
    regions.push_back({HalfPlane{{fromRight ? 1.0f : -1.0f, 0}, {cut, 0}}});
  } else if (fillMethod == FillMethod::Vertical) {
    const bool fromTop = fillOrigin == 1;
    const float cut = fromTop ? r.y + r.height * (1 - amount) : r.y + r.height * amount;
    regions.push_back({HalfPlane{{0, fromTop ? 1.0f : -1.0f}, {0, cut}}});
  } else {
    // Angles counter-clockwise from +x (y up); the origin names where the fill starts.
    static constexpr float kOrigin[4] = {270, 0, 90, 180};  // bottom, right, top, left
    const float origin = kOrigin[std::clamp(fillOrigin, 0, 3)];
    const float sweep = 360.0f * amount;
    const float from = fillClockwise ? origin - sweep : origin;
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    const int wedges = sweep > 180.0f ? 2 : 1;
    for (int k = 0; k < wedges; ++k) {
      const float a0 = (from + sweep * static_cast<float>(k) / static_cast<float>(wedges)) *
                       std::numbers::pi_v<float> / 180.0f;
      const float a1 = (from + sweep * static_cast<float>(k + 1) / static_cast<float>(wedges)) *
                       std::numbers::pi_v<float> / 180.0f;
      const Vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
      regions.push_back({HalfPlane{{-d0.y, d0.x}, c}, HalfPlane{{d1.y, -d1.x}, c}});
    }
  }

  for (const auto& region : regions) {
    for (const Poly& piece : pieces) {
      Poly p = piece;
      for (const HalfPlane& h : region) {
        if (p.size() < 3) break;
        p = Cut(p, h);
      }
      Fan(mesh, p);
    }
  }
}

}  // namespace engine
