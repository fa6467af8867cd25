/*
 * Keeps the cue's elevation angle and draws it. A drag or a reset changes the angle, and both then
 * go through one step that turns the bar objects and raises the channel. The gauge holds no angle
 * of its own: it reads the controller's while building its mesh.
 */
#include "Pool/ElevationController.h"

#include <cmath>

#include <engine/Scene.h>

#include "Pool/Aiming.h"
#include "Pool/MeshShapes.h"

QV_REGISTER_COMPONENT(ElevationController);
QV_REGISTER_COMPONENT(ElevationGauge);

void ElevationController::Serialize(engine::Fields& f) {
  SerializeGameEvent(f, "elevationChange", elevationChange);
  f("angleBar", angleBar);
  f("angleBarBtn", angleBarBtn);
}

void ElevationController::OnDrag(const engine::PointerEventData& e) {
  currentAngle = PoolAim::NextElevation(currentAngle, e.delta);
  UpdateElevation();
}

void ElevationController::UpdateElevation() {
  const engine::Quat turn = engine::Quat::AngleAxis(currentAngle, {0, 0, 1});
  if (engine::GameObject* o = angleBarBtn.get()) o->transform().localRotation = turn;
  if (engine::GameObject* o = angleBar.get()) o->transform().localRotation = turn;
  // Raised last, when currentAngle and both objects already agree, so a listener that looks back
  // at the bar finds the new angle.
  if (elevationChange != nullptr) elevationChange->Raise(currentAngle);
}

void ElevationController::ResetElevation() {
  currentAngle = 0;
  // Announces the 0 as well, even when the angle was 0 before.
  UpdateElevation();
}

void ElevationGauge::Serialize(engine::Fields& f) {
  Graphic::Serialize(f);
  f("controller", controller);
}

void ElevationGauge::PopulateMesh(engine::UiMesh& mesh, const engine::Rect& r,
                                  const engine::Color& tint) const {
  using namespace PoolShapes;
  const float angle = controller ? controller->currentAngle : 0.0f;
  auto c = [&tint](engine::Color k) {
    return engine::Color{k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a};
  };
  // The ball near the right end on a strip of cloth, the cue coming from the left.
  const float ballR = r.height * 0.16f;
  // With a height of 100 the radius is 16 and the centre lies 38 above r.y, so the ball rests on
  // the strip's line at 22.
  const engine::Vec2 ball{r.x + r.width - ballR * 1.6f, r.y + r.height * 0.22f + ballR};
  Line(mesh, {r.x + 6, r.y + r.height * 0.22f}, {r.x + r.width - 6, r.y + r.height * 0.22f}, 3,
       c({0.12f, 0.5f, 0.23f, 1}));
  // Quarter arc of the 0 .. 45 degree range.
  const float arcR = r.width * 0.55f;
  for (int deg = 0; deg <= 45; deg += 15) {
    const float a = static_cast<float>(deg) * 3.14159265f / 180.0f;
    // The negated cosine points the ticks to the left, where the cue is: 0 degrees gives (-1, 0)
    // and 45 gives about (-0.71, 0.71).
    const engine::Vec2 d{-std::cos(a), std::sin(a)};
    Line(mesh, ball + d * (arcR - 8), ball + d * arcR, 2, c({1, 1, 1, 0.5f}));
  }
  Disc(mesh, ball, ballR, c({0.97f, 0.96f, 0.92f, 1}));
  const float a = angle * 3.14159265f / 180.0f;
  const engine::Vec2 back{-std::cos(a), std::sin(a)};
  // Starting 1.35 radii from the centre leaves a gap of 0.35 radius between ball and tip at every
  // angle.
  const engine::Vec2 tip = ball + back * (ballR * 1.35f);
  Line(mesh, tip, tip + back * (arcR * 0.95f), 6, c(engine::Color::FromHex("#EBCF9B")),
       c(engine::Color::FromHex("#7A2E1E")));
}

QV_REGISTER_EVENT_RESPONSE(ElevationController, ResetElevation);
