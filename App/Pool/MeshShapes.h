#pragma once
// Filled shapes as triangles for the pool drawing: discs, rings, thick lines and rounded
// rectangles, each with a one-pixel soft edge so the software renderer's hard triangle edges
// do not show as stairs.
#include <engine/UI.h>

namespace PoolShapes {

using engine::Color;
using engine::UiMesh;
using engine::Vec2;

void Disc(UiMesh& mesh, Vec2 centre, float radius, Color inner, Color outer);
inline void Disc(UiMesh& mesh, Vec2 centre, float radius, Color color) {
  Disc(mesh, centre, radius, color, color);
}
void Ring(UiMesh& mesh, Vec2 centre, float radius, float width, Color color);
void Line(UiMesh& mesh, Vec2 a, Vec2 b, float width, Color colorA, Color colorB);
inline void Line(UiMesh& mesh, Vec2 a, Vec2 b, float width, Color color) {
  Line(mesh, a, b, width, color, color);
}
// A line drawn as dashes of `dash` pixels with gaps of `gap`.
void DashedLine(UiMesh& mesh, Vec2 a, Vec2 b, float width, float dash, float gap, Color color);
// A rectangle with rounded corners (y up), optionally with a vertical gradient.
void RoundedRect(UiMesh& mesh, const engine::Rect& r, float radius, Color bottom, Color top);
// A convex polygon (points in order) with one colour.
void Polygon(UiMesh& mesh, const Vec2* points, int count, Color color);

}  // namespace PoolShapes
