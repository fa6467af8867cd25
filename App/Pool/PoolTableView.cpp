/*
 * Draws the pool table from above and keeps one picture per ball in step with the ball objects.
 * Start collects the balls through FindBalls, which creates a child image for each, and Update
 * then lets SyncBall move, hide or re-shade those images. PopulateMesh builds the table itself and
 * takes the ball shadows from the image positions SyncBall has written. All of it depends on
 * Projection, the one mapping from world to screen, and on LookOfBall, the one reading of a ball's
 * state.
 */
#include "Pool/PoolTableView.h"

#include <algorithm>
#include <cmath>

#include <engine/Scene.h>

#include "Pool/Ball.h"
#include "Pool/BallShading.h"
#include "Pool/MeshShapes.h"

QV_REGISTER_COMPONENT(PoolTableView);

using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

const Color kWoodDark = Color::FromHex("#5A3217");
const Color kWoodLight = Color::FromHex("#8B5A2B");
const Color kCushion = Color::FromHex("#136A2F");
const Color kClothEdge = Color::FromHex("#18743A");
const Color kClothMiddle = Color::FromHex("#1F8A45");
const Color kPocket = Color::FromHex("#0B0B0B");
const Color kPocketRim = Color::FromHex("#2A2A2A");
const Color kSight = Color::FromHex("#EADFC4");

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Color Times(Color c, const Color& tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// Compares component by component with a tolerance of 0.0001. A quaternion and its negative
// describe the same turn but count as different here, which only leads to one more shading.
bool SameRotation(engine::Quat a, engine::Quat b) {
  return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
         std::fabs(a.z - b.z) < 1e-4f && std::fabs(a.w - b.w) < 1e-4f;
}

}  // namespace

void PoolTableView::Serialize(engine::Fields& f) {
  Graphic::Serialize(f);
  f("bedLength", bedLength);
  f("bedWidth", bedWidth);
  f("cushionWidth", cushionWidth);
  f("railWidth", railWidth);
  f("pocketRadius", pocketRadius);
  f("headStringX", headStringX);
  f("table", table);
}

// Fits the whole frame, rails included, into the object's screen rectangle and keeps its
// proportions by taking the smaller ratio. A frame of 2.8 by 1.5 in 1400 by 900 pixels allows 500
// or 600 pixels per unit, so 500 is used. The lower bound keeps the scale above zero when the
// rectangle is empty.
TableProjection PoolTableView::Projection() const {
  const Rect r = engine::ScreenRectOf(gameObject());
  const float outerL = bedLength + 2 * (cushionWidth + railWidth);
  const float outerW = bedWidth + 2 * (cushionWidth + railWidth);
  TableProjection p;
  p.centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  p.scale = std::max(1e-3f, std::min(r.width / outerL, r.height / outerW));
  return p;
}

void PoolTableView::Start() {
  FindBalls();
}

void PoolTableView::FindBalls() {
  balls_.clear();
  std::vector<engine::GameObject*> found;
  auto visit = [&found](engine::GameObject& o) {
    if (LookOfBall(o)) found.push_back(&o);
  };
  if (engine::GameObject* root = table.get()) {
    std::vector<engine::GameObject*> stack{root};
    // Walks the tree with an explicit stack. Children are pushed in reverse, so they are taken off
    // in their own order and each parent comes before its children.
    while (!stack.empty()) {
      engine::GameObject* o = stack.back();
      stack.pop_back();
      visit(*o);
      for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
        stack.push_back(it->get());
    }
  } else {
    engine::World::Get().ForEachObject(visit, true);
  }
  // The cue ball last, so it lies over a ball it touches; the others by number.
  std::stable_sort(found.begin(), found.end(), [](engine::GameObject* a, engine::GameObject* b) {
    // Everything in found has passed LookOfBall, so the optional holds a value here. The sort is
    // stable, so balls with equal numbers keep the order in which they were found.
    const int na = LookOfBall(*a)->number;
    const int nb = LookOfBall(*b)->number;
    return (na == 0 ? 99 : na) < (nb == 0 ? 99 : nb);
  });
  for (engine::GameObject* o : found) {
    BallPicture b;
    b.ball = o->ref();
    b.number = LookOfBall(*o)->number;
    engine::GameObject* pic =
        engine::GameObject::Create("Ball" + std::to_string(b.number), &gameObject());
    auto* image = pic->AddComponent<engine::Image>();
    // The pictures are only for show and must not catch taps meant for the table.
    image->raycastTarget = false;
    b.image = image->ref<engine::Image>();
    balls_.push_back(std::move(b));
  }
}

void PoolTableView::Update() {
  const TableProjection p = Projection();
  for (BallPicture& b : balls_) SyncBall(b, p);
}

void PoolTableView::SyncBall(BallPicture& b, const TableProjection& p) {
  engine::Image* image = b.image.get();
  engine::GameObject* ball = b.ball.get();
  if (image == nullptr) return;
  // A ball that is gone, or has no Ball component any more, gives an empty look, so its picture is
  // switched off instead of staying where it last was.
  const std::optional<BallLook> look = ball ? LookOfBall(*ball) : std::nullopt;
  const bool shown = look && look->visible && look->alpha > 0 && ball->activeInHierarchy();
  if (image->gameObject().activeSelf() != shown) image->gameObject().SetActive(shown);
  if (!shown) return;
  const Vec3 pos = ball->WorldPosition();
  // A radius of 0.028 at 500 pixels per unit gives 28 pixels on screen, and so a picture shaded at
  // 56.
  const float diameter = 2 * look->radius * p.scale;
  auto& rect = image->gameObject().rect();
  rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
  rect.pivot = {0.5f, 0.5f};
  // Anchors and pivot sit in the middle, so the position is an offset from the table's centre and
  // not a screen point.
  rect.anchoredPosition = p.ToScreen(pos) - p.centre;
  rect.sizeDelta = {diameter, diameter};
  // Shaded at twice the shown size and scaled down once, so the digits stay legible.
  const int size = std::clamp(static_cast<int>(std::lround(diameter * 2)), 8, 128);
  const engine::Quat q = ball->WorldRotation();
  // Shading is the costly step, so it is skipped while size, rotation and opacity still match the
  // picture. The rotation is compared with the last shaded one, not with the last frame's, so slow
  // rolling adds up until it passes the tolerance.
  if (size == b.shadedSize && SameRotation(q, b.shaded) && look->alpha == b.shadedAlpha) return;
  auto picture = std::make_shared<engine::Picture>();
  PoolLook::ShadeBall(*picture, size, b.number, q, look->alpha);
  image->picture = std::move(picture);
  b.shaded = q;
  b.shadedAlpha = look->alpha;
  b.shadedSize = size;
}

void PoolTableView::PopulateMesh(engine::UiMesh& mesh, const Rect& /*rect*/,
                                 const Color& tint) const {
  using namespace PoolShapes;
  const TableProjection p = Projection();
  const float s = p.scale;
  const Vec2 c = p.centre;
  const float hl = bedLength * 0.5f, hw = bedWidth * 0.5f;
  const float cush = cushionWidth, rail = railWidth;
  // Takes half extents in world units and returns a screen rectangle around the table's centre.
  // The layers below go from the largest to the smallest, so each leaves a border of the one
  // before it visible.
  auto box = [&](float halfL, float halfW) {
    return Rect{c.x - halfL * s, c.y - halfW * s, 2 * halfL * s, 2 * halfW * s};
  };

  // Rails: the wood frame, darker towards the bottom, with a thin light edge inside.
  RoundedRect(mesh, box(hl + cush + rail, hw + cush + rail), 0.07f * s, Times(kWoodDark, tint),
              Times(kWoodLight, tint));
  RoundedRect(mesh, box(hl + cush + 0.012f, hw + cush + 0.012f), 0.01f * s,
              Times(Color{0.16f, 0.09f, 0.04f}, tint), Times(Color{0.22f, 0.13f, 0.06f}, tint));
  // Cushions, then the cloth with a soft light in the middle.
  RoundedRect(mesh, box(hl + cush, hw + cush), 0.004f * s, Times(kCushion, tint),
              Times(kCushion, tint));
  const int cols = 16, rows = 8;
  // The cloth is a grid of 17 by 9 vertices, because a colour can change only between vertices.
  // Its indices start after the vertices of the frame and cushions.
  const int base = static_cast<int>(mesh.vertices.size());
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= cols; ++i) {
      const float u = static_cast<float>(i) / cols * 2 - 1;
      const float v = static_cast<float>(j) / rows * 2 - 1;
      // The distance from the middle, used to mix the two cloth colours: 0 in the centre, about
      // 0.89 at the middle of an edge, and cut to 1 in the corners, where it would be about 1.26.
      const float d = std::min(1.0f, std::sqrt(u * u * 0.8f + v * v * 0.8f));
      mesh.Add({c.x + u * hl * s, c.y + v * hw * s}, Times(Mix(kClothMiddle, kClothEdge, d), tint));
    }
  }
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      // The lower left vertex of a cell; a row holds cols + 1 = 17 vertices. For j = 1 and i = 2
      // it is base + 19, with base + 20 to its right, base + 36 above it and base + 37 diagonally
      // across.
      const int a = base + j * (cols + 1) + i;
      mesh.Triangle(a, a + 1, a + cols + 2);
      mesh.Triangle(a, a + cols + 2, a + cols + 1);
    }
  }
  // Head string and the two spots, faint.
  const Color faint = Times(Color{1, 1, 1, 0.16f}, tint);
  Line(mesh, p.ToScreen({headStringX, 0, -hw}), p.ToScreen({headStringX, 0, hw}), 2, faint);
  Disc(mesh, p.ToScreen({headStringX, 0, 0}), 3, faint);
  // The second spot mirrors the first across the middle of the table.
  Disc(mesh, p.ToScreen({-headStringX, 0, 0}), 3, faint);

  // Ball shadows on the cloth, towards the bottom right (the light is at the top left).
  for (const BallPicture& b : balls_) {
    const engine::Image* image = b.image.get();
    // A ball that SyncBall has hidden leaves no shadow.
    if (image == nullptr || !image->gameObject().activeSelf()) continue;
    const auto& r = image->gameObject().rect();
    // Offset and size follow the ball's diameter: for 50 pixels the shadow lies 6 to the right and
    // 7 down, with a radius of 26, and fades to nothing at its edge.
    const Vec2 at = c + r.anchoredPosition + Vec2{r.sizeDelta.x * 0.12f, -r.sizeDelta.x * 0.14f};
    Disc(mesh, at, r.sizeDelta.x * 0.52f, Times(Color{0, 0, 0, 0.35f}, tint),
         Times(Color{0, 0, 0, 0.0f}, tint));
  }

  // Six pockets: the corners sit on the corner of the cushions, the middles just past the rail.
  const float pr = pocketRadius * s;
  // Drawn after the shadows, so a pocket covers the shadow of a ball beside it. The points lie
  // outside the bed by a share of the cushion width, 0.35 at the corners and 0.6 in the middle.
  const Vec2 pockets[6] = {p.ToScreen({-hl - cush * 0.35f, 0, -hw - cush * 0.35f}),
                           p.ToScreen({0, 0, -hw - cush * 0.6f}),
                           p.ToScreen({hl + cush * 0.35f, 0, -hw - cush * 0.35f}),
                           p.ToScreen({-hl - cush * 0.35f, 0, hw + cush * 0.35f}),
                           p.ToScreen({0, 0, hw + cush * 0.6f}),
                           p.ToScreen({hl + cush * 0.35f, 0, hw + cush * 0.35f})};
  for (const Vec2& at : pockets) {
    // The larger disc goes first, so that a rim 0.012 units wide stays visible around the dark
    // one.
    Disc(mesh, at, pr + 0.012f * s, Times(kPocketRim, tint));
    Disc(mesh, at, pr, Times(Color{0.02f, 0.02f, 0.02f}, tint), Times(kPocket, tint));
  }
  // Sights on the rails: three between pockets on each long rail half, three on each short one.
  const float railMid = cush + rail * 0.5f;
  const float dot = 0.009f * s;
  // The steps are quarters of half the bed's length. Zero is left out because the middle pocket is
  // there.
  for (int k : {-3, -2, -1, 1, 2, 3}) {
    const float x = hl * static_cast<float>(k) / 4.0f;
    Disc(mesh, p.ToScreen({x, 0, -hw - railMid}), dot, Times(kSight, tint));
    Disc(mesh, p.ToScreen({x, 0, hw + railMid}), dot, Times(kSight, tint));
  }
  // The short rails have no middle pocket, so zero is included, with a sight halfway to each side.
  for (int k : {-1, 0, 1}) {
    const float z = hw * static_cast<float>(k) / 2.0f;
    Disc(mesh, p.ToScreen({-hl - railMid, 0, z}), dot, Times(kSight, tint));
    Disc(mesh, p.ToScreen({hl + railMid, 0, z}), dot, Times(kSight, tint));
  }
}

// The empty optional doubles as the test for what is a ball, which FindBalls uses to pick its
// objects. The look counts as visible only if the component is active and enabled and the ball
// itself reports that it is visible.
std::optional<BallLook> LookOfBall(const engine::GameObject& object) {
  const Ball* ball = object.GetComponent<Ball>();
  if (ball == nullptr) return std::nullopt;
  BallLook look;
  look.number = ball->GetNumber();
  look.visible = ball->isActiveAndEnabled() && ball->visible();
  look.alpha = ball->alpha();
  look.radius = Ball::Radius();
  return look;
}
