/*
 * Turns the current state of the cue stick, the cue ball and the controller into one triangle
 * mesh. PopulateMesh appends its layers in painting order: the marks for a ball in hand, the guide
 * lines with the ghost ball, then the stick's shadow and the stick, so that later layers cover
 * earlier ones. World points go through the table view's TableProjection, which keeps the overlay
 * in line with the cloth and the balls drawn there. Nothing is kept between calls.
 */
#include "Pool/PoolOverlay.h"

#include <cmath>

#include <engine/Scene.h>

#include "Pool/CueBall.h"
#include "Pool/CueStick.h"
#include "Pool/GameController.h"
#include "Pool/MeshShapes.h"
#include "Pool/PoolCasts.h"

QV_REGISTER_COMPONENT(PoolOverlay);

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// Alpha is multiplied, not replaced: a colour alpha of 0.85 with a factor of 0.25 under an opaque
// tint gives about 0.21.
Color Faded(Color c, float alpha, const Color& tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * alpha * tint.a};
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}

}  // namespace

void PoolOverlay::Serialize(engine::Fields& f) {
  Graphic::Serialize(f);
  f("view", view);
  f("cueStick", cueStick);
  f("controller", controller);
  f("stickLength", stickLength);
}

void PoolOverlay::PopulateMesh(engine::UiMesh& mesh, const engine::Rect& /*rect*/,
                               const Color& tint) const {
  using namespace PoolShapes;
  const PoolTableView* table = view.get();
  const CueStick* stick = cueStick.get();
  // Without the table there is no projection, and without the stick there is nothing to read. A
  // missing controller only drops the marks for a ball in hand.
  if (table == nullptr || stick == nullptr) return;
  const TableProjection p = table->Projection();
  const float radius = PoolCasts::BallRadius() * p.scale;

  // Ball in hand: the kitchen lights up before a break, and a ring marks the ball to pick up.
  if (const GameController* c = controller.get(); c != nullptr && c->BallInHand()) {
    const CueBall* cue = stick->cueBall.get();
    if (cue != nullptr) {
      const PoolAim::BedMarkers m = c->Markers();
      if (cue->IsBreaked()) {
        const Vec2 a = p.ToScreen({m.bedTopLeft.x, 0, m.bedTopLeft.z});
        const Vec2 b = p.ToScreen({m.kitchenBottomRight.x, 0, m.bedBottomRight.z});
        // The box grows by one ball radius to the left, downwards and upwards, while its right
        // edge stays on the larger x, where the line below is drawn. With x from 100 to 300 and a
        // radius of 10, it starts at 90 and is 210 wide, so it still ends at 300.
        const engine::Rect kitchen{std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius,
                                   std::fabs(b.x - a.x) + radius,
                                   std::fabs(b.y - a.y) + 2 * radius};
        RoundedRect(mesh, kitchen, 6, Faded({1, 1, 1, 0.07f}, 1, tint),
                    Faded({1, 1, 1, 0.07f}, 1, tint));
        Line(mesh, {kitchen.x + kitchen.width, kitchen.y},
             {kitchen.x + kitchen.width, kitchen.y + kitchen.height}, 2,
             Faded({1, 1, 1, 0.35f}, 1, tint));
      }
      const Vec2 at = p.ToScreen(cue->gameObject().WorldPosition());
      Ring(mesh, at, radius * 1.9f, 3, Faded({1, 1, 1, 0.85f}, 1, tint));
      // Four ticks at 45, 135, 225 and 315 degrees, starting at 2.2 radii so that they stay clear
      // of the ring at 1.9.
      for (int i = 0; i < 4; ++i) {
        const float a = 0.785398f + 1.570796f * static_cast<float>(i);
        const Vec2 d{std::cos(a), std::sin(a)};
        Line(mesh, at + d * (radius * 2.2f), at + d * (radius * 2.9f), 3,
             Faded({1, 1, 1, 0.85f}, 1, tint));
      }
    }
  }

  // Guide lines and the ghost ball, while the aim is shown.
  const PoolLine* aim = stick->aimLine.get();
  if (aim != nullptr && aim->isActiveAndEnabled()) {
    const Vec2 a = p.ToScreen(aim->GetPosition(0));
    const Vec2 b = p.ToScreen(aim->GetPosition(1));
    Line(mesh, a, b, aim->width, Faded(aim->color, 0.25f, tint), Faded(aim->color, 1, tint));
    if (const engine::GameObject* ghost = stick->ghostBall.get()) {
      const Vec2 g = p.ToScreen(ghost->WorldPosition());
      Disc(mesh, g, radius, Faded({1, 1, 1, 0.18f}, 1, tint));
      Ring(mesh, g, radius, 2.5f, Faded(aim->color, 1, tint));
    }
  }
  const PoolLine* path = stick->trajectoryLine.get();
  if (path != nullptr && path->isActiveAndEnabled()) {
    const Vec3 s = path->GetPosition(0);
    const Vec3 e = path->GetPosition(1);
    // The limit is on the squared length, so it stands for a distance of 0.00001 world units.
    if ((e - s).SqrLength() > 1e-10f) {  // collapsed when the aim ends in a pocket
      if (path->dashed) {
        DashedLine(mesh, p.ToScreen(s), p.ToScreen(e), path->width, 10, 7,
                   Faded(path->color, 1, tint));
      } else {
        Line(mesh, p.ToScreen(s), p.ToScreen(e), path->width, Faded(path->color, 1, tint),
             Faded(path->color, 0.3f, tint));
      }
    }
  }

  // The cue stick from its tip backwards along its own axis (foreshortened when raised).
  if (!stick->modelShown() || stick->alpha() <= 0) return;
  const float alpha = stick->alpha();
  const Vec3 tip = stick->TipPosition();
  // The stick's local -X axis runs from the tip towards the butt.
  const Vec3 back = stick->gameObject().WorldRotation() * Vec3{-1, 0, 0};
  const Vec2 t = p.ToScreen(tip);
  const Vec2 butt = p.ToScreen(tip + back * stickLength);
  const Vec2 dir = butt - t;
  const float len = dir.Length();
  // A stick seen almost end on has no usable direction, and the division by len below needs a
  // length above zero. This also ends the method for a stickLength of 0, before ferrule divides by
  // it.
  if (len < 1) return;
  const Vec2 n = Vec2{-dir.y, dir.x} / len;
  const float tipW = 0.0065f * p.scale, buttW = 0.015f * p.scale;
  // These are half widths, laid off on both sides of the axis. At u = 0.5 the value is 0.01075
  // times the scale, so the stick is 0.0215 world units wide there.
  auto width = [&](float u) { return tipW + (buttW - tipW) * u; };
  // Shadow first, then the stick in sections: ferrule, maple shaft, dark wrap, butt.
  const Vec2 shadow{0.01f * p.scale, -0.014f * p.scale};
  auto section = [&](float u0, float u1, Color c0, Color c1, Vec2 offset) {
    const Vec2 a = Lerp(t, butt, u0) + offset;
    const Vec2 b = Lerp(t, butt, u1) + offset;
    const Vec2 q[4] = {a + n * width(u0), b + n * width(u1), b - n * width(u1), a - n * width(u0)};
    // Taken before the four vertices are added, because triangles index into the whole mesh, which
    // already holds the earlier layers.
    const int base = static_cast<int>(mesh.vertices.size());
    mesh.Add(q[0], Faded(c0, alpha, tint));
    mesh.Add(q[1], Faded(c1, alpha, tint));
    mesh.Add(q[2], Faded(c1, alpha, tint));
    mesh.Add(q[3], Faded(c0, alpha, tint));
    mesh.Triangle(base, base + 1, base + 2);
    mesh.Triangle(base, base + 2, base + 3);
  };
  section(0, 1, {0, 0, 0, 0.3f}, {0, 0, 0, 0.3f}, shadow);
  // A fixed length of 0.02 as a share of the stick, about 0.0167 at the default 1.2. The first two
  // sections so keep their length on a stick of another size, while the bounds from 0.62 on scale
  // with it.
  const float ferrule = 0.02f / stickLength;
  section(0, ferrule, Color::FromHex("#3A6EA5"), Color::FromHex("#3A6EA5"), {});
  section(ferrule, 2 * ferrule, Color::FromHex("#F4F1E8"), Color::FromHex("#F4F1E8"), {});
  section(2 * ferrule, 0.62f, Color::FromHex("#EBCF9B"), Color::FromHex("#C99652"), {});
  section(0.62f, 0.66f, Color::FromHex("#1C1C1C"), Color::FromHex("#1C1C1C"), {});
  section(0.66f, 0.9f, Color::FromHex("#7A2E1E"), Color::FromHex("#5A1E12"), {});
  section(0.9f, 1.0f, Color::FromHex("#151515"), Color::FromHex("#151515"), {});
}
