// A vertically scrolling view: drag, inertia, the elastic or clamped edge, and the scroll bar.
#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "ui/UiInternal.h"

namespace engine {
namespace {

float Top(const Rect& r) {
  return r.y + r.height;
}

// Overscroll felt as resistance: the further past the edge, the less the content follows.
float Rubber(float overStretch, float viewSize) {
  // For a view of 400 and a stretch of 100, k is about 0.12 and the content goes about 48 past the
  // edge. k stays below 1, so the result never reaches the view's size.
  if (viewSize <= 0) return 0;
  const float k = 1 - 1 / ((std::fabs(overStretch) * 0.55f / viewSize) + 1);
  return k * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

}  // namespace

GameObject* ScrollRect::View() const {
  if (GameObject* v = viewport.get()) return v;
  return &gameObject();
}

void ScrollRect::Serialize(Fields& f) {
  f("content", content);
  f("viewport", viewport);
  f("horizontal", horizontal);
  f("vertical", vertical);
  ui::ReadEnum(f, "movementType", movementType,
               {{"Unrestricted", MovementType::Unrestricted},
                {"Elastic", MovementType::Elastic},
                {"Clamped", MovementType::Clamped}});
  f("elasticity", elasticity);
  f("inertia", inertia);
  f("decelerationRate", decelerationRate);
  f("verticalScrollbar", verticalScrollbar);
}

// The view clips what scrolls out of it (also when code sets the viewport later).
void ScrollRect::Awake() {
  EnsureMask();
}

// Adds the mask only when it is missing, so Update can call it each frame and catch a viewport
// that was replaced.
void ScrollRect::EnsureMask() {
  GameObject* v = View();
  if (v->GetComponent<RectMask2D>() == nullptr) v->AddComponent<RectMask2D>();
}

// Forgetting the last position keeps a move made while disabled from being read as drag speed.
void ScrollRect::OnEnable() {
  haveLast_ = false;
  SyncScrollbar();
}

void ScrollRect::OnDisable() {
  if (Scrollbar* sb = listenedScrollbar_.get()) sb->onValueChanged.Remove(scrollbarListener_);
  // Resetting this makes the next SyncScrollbar see a changed scrollbar and subscribe again.
  listenedScrollbar_.reset();
  scrollbarListener_ = 0;
  dragging_ = false;
  velocity_ = 0;
}

// 1 is the top and 0 the bottom; overscroll gives values outside that range. Content that fits has
// no scroll range to divide by, so it reports 1 or 0 depending on whether its top reaches the
// view's top, within half a pixel.
float ScrollRect::verticalNormalizedPosition() const {
  GameObject* c = content.get();
  if (c == nullptr) return 1;
  const Rect v = ScreenRectOf(*View());
  const Rect r = ScreenRectOf(*c);
  if (r.height <= v.height) return Top(r) >= Top(v) - 0.5f ? 1.0f : 0.0f;
  return (v.y - r.y) / (r.height - v.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
  GameObject* c = content.get();
  // clamp would let a NaN through, and it would then stick in the content's position.
  if (c == nullptr || !std::isfinite(n)) return;
  n = std::clamp(n, 0.0f, 1.0f);
  const Rect v = ScreenRectOf(*View());
  const Rect r = ScreenRectOf(*c);
  // Inverse of the getter: view bottom 100, height 400, content height 1000 and n = 1 want the
  // content's bottom at -500, which lines up both tops at 500. Short content goes to the top for
  // any n.
  const float wantBottom =
      r.height <= v.height ? Top(v) - r.height : v.y - n * (r.height - v.height);
  MoveContent(wantBottom - r.y);
  velocity_ = 0;
  SyncScrollbar();
}

// `dy` is in screen pixels: under a parent scale of 2, a move of 10 changes anchoredPosition by 5.
void ScrollRect::MoveContent(float dy) {
  GameObject* c = content.get();
  if (c == nullptr || dy == 0) return;
  // anchoredPosition is in the parent's units; the parent chain may be scaled.
  float scale = 1;
  if (c->parent() != nullptr) scale = ui::NodeOf(*c->parent()).xf.sy;
  if (scale == 0) return;
  c->rect().anchoredPosition.y += dy / scale;
}

// Signed distance past an edge, negative when the content's top hangs below the view's top,
// positive when its bottom rises above the view's bottom. Moving by the negated result puts it
// back on the edge.
float ScrollRect::Overshoot(float extra) const {
  GameObject* c = content.get();
  if (c == nullptr || movementType == MovementType::Unrestricted) return 0;
  const Rect v = ScreenRectOf(*View());
  Rect r = ScreenRectOf(*c);
  r.y += extra;
  if (r.height <= v.height) return Top(r) - Top(v);
  if (Top(r) < Top(v)) return Top(r) - Top(v);
  if (r.y > v.y) return r.y - v.y;
  return 0;
}

void ScrollRect::SyncScrollbar() {
  Scrollbar* sb = verticalScrollbar.get();
  if (sb != listenedScrollbar_.get()) {
    if (Scrollbar* old = listenedScrollbar_.get()) old->onValueChanged.Remove(scrollbarListener_);
    listenedScrollbar_ = verticalScrollbar;
    scrollbarListener_ = 0;
    // The listener holds only a weak reference, so the scrollbar neither keeps this view alive nor
    // calls into one that is gone.
    if (sb != nullptr && isActiveAndEnabled())
      scrollbarListener_ = sb->onValueChanged.Add([self = weak_from_this()](float v) {
        if (auto keep = self.lock(); keep != nullptr && keep->IsAlive())
          static_cast<ScrollRect&>(*keep).SetVerticalNormalizedPosition(v);
      });
  }
  GameObject* c = content.get();
  if (sb == nullptr || c == nullptr) return;
  const Rect v = ScreenRectOf(*View());
  const Rect r = ScreenRectOf(*c);
  sb->SetSize(r.height > 0 ? std::clamp(v.height / r.height, 0.0f, 1.0f) : 1.0f);
  // Set quietly, since a notification would reach SetVerticalNormalizedPosition through the
  // listener and zero the velocity in mid-glide.
  sb->SetValueWithoutNotify(std::clamp(verticalNormalizedPosition(), 0.0f, 1.0f));
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  GameObject* c = content.get();
  if (e.button != 0 || !vertical || c == nullptr) return;
  dragging_ = true;
  velocity_ = 0;
  // From the press on, so the list stays under the finger once the drag is recognised.
  dragStartPointer_ = e.pressPosition.y;
  dragStartContent_ = c->rect().anchoredPosition.y;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  GameObject* c = content.get();
  if (!dragging_ || c == nullptr) return;
  float scale = 1;
  if (c->parent() != nullptr) scale = ui::NodeOf(*c->parent()).xf.sy;
  if (scale == 0) return;
  // Computed from the drag's start rather than added per event, so the edge corrections below do
  // not pile up.
  c->rect().anchoredPosition.y = dragStartContent_ + (e.position.y - dragStartPointer_) / scale;
  const float over = Overshoot(0);
  if (over != 0) {
    if (movementType == MovementType::Clamped) {
      MoveContent(-over);
    } else if (movementType == MovementType::Elastic) {
      // Swaps the raw overshoot for the damped one: 100 past the edge in a view of 400 moves back
      // by about 52.
      MoveContent(Rubber(over, ScreenRectOf(*View()).height) - over);
    }
  }
  SyncScrollbar();
}

void ScrollRect::OnEndDrag(const PointerEventData& /*e*/) {
  // velocity_ is kept, and Update glides on with it.
  dragging_ = false;
}

void ScrollRect::Update() {
  EnsureMask();
  GameObject* c = content.get();
  if (c == nullptr) return;
  const float dt = Time::unscaledDeltaTime();
  const float before = ScreenRectOf(*c).y;
  if (!dragging_ && dt > 0) {
    const float over = Overshoot(0);
    if (movementType == MovementType::Elastic && over != 0) {
      // Spring back to the edge within about `elasticity` seconds.
      const float k = 1 - std::exp(-dt / std::max(0.01f, elasticity * 0.3f));
      // The exponential step never quite arrives, so the last half pixel is closed at once.
      MoveContent(std::fabs(over) < 0.5f ? -over : -over * k);
      velocity_ = 0;
    } else if (inertia && velocity_ != 0) {
      // Raising the rate to dt makes the slowdown independent of frame rate: at 0.25, one second
      // or two half seconds both leave a quarter of the speed.
      velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
      if (std::fabs(velocity_) < 1) velocity_ = 0;
      MoveContent(velocity_ * dt);
      if (movementType == MovementType::Clamped) {
        if (const float o = Overshoot(0); o != 0) {
          MoveContent(-o);
          velocity_ = 0;
        }
      }
    } else if (movementType == MovementType::Clamped && over != 0) {
      MoveContent(-over);  // the content shrank or the view grew
    }
  }
  const float now = ScreenRectOf(*c).y;
  if (dragging_ && inertia && haveLast_ && dt > 0) {
    const float seen = (now - lastContentY_) / dt;
    // Smoothed over frames: at dt 0.02 a fifth of the difference is taken. Holding the finger
    // still before release therefore lets the speed die away.
    velocity_ += (seen - velocity_) * std::min(1.0f, dt * 10);
  }
  lastContentY_ = now;
  haveLast_ = true;
  SyncScrollbar();
  if (now != before) onValueChanged.Invoke({0, verticalNormalizedPosition()});
}

}  // namespace engine
