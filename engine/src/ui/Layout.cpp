// Rectangles of UI objects: anchors, pivot, size, scale, and the vertical list's arrangement.
#include <algorithm>
#include <cmath>

#include "engine/Device.h"
#include "ui/UiInternal.h"

namespace engine {

Rect ScreenRect() {
  return {0, 0, static_cast<float>(Device::ScreenWidth()),
          static_cast<float>(Device::ScreenHeight())};
}

namespace ui {
namespace {

// Returns null both when the component is missing and when it is switched off, so callers treat a
// disabled component as if it were not there.
template <class T>
T* Enabled(const GameObject& o) {
  T* t = o.GetComponent<T>();
  return (t != nullptr && t->enabled()) ? t : nullptr;
}

// Measuring and placing both filter children through this test. They have to agree: a child
// counted in one and skipped in the other would shift its siblings or end up with an empty slot.
bool TakesPart(const GameObject& child) {
  if (!child.IsAlive() || !child.activeSelf()) return false;
  if (auto* le = Enabled<LayoutElement>(child)) return !le->ignoreLayout;
  return true;
}

// Height an object has of itself along y inside `available` (no group deciding it).
float NaturalHeight(const GameObject& o, float available) {
  // With anchors from 0 to 1, `available` 200 and sizeDelta -20, the height is 180. When both
  // anchors coincide, the first term vanishes and sizeDelta alone is the height.
  const RectTransform& r = o.rect();
  return (r.anchorMax.y - r.anchorMin.y) * available + r.sizeDelta.y;
}
float NaturalWidth(const GameObject& o, float available) {
  const RectTransform& r = o.rect();
  return (r.anchorMax.x - r.anchorMin.x) * available + r.sizeDelta.x;
}

// Declared ahead because measuring is recursive: ListHeight asks ChildHeight, which comes back to
// PreferredHeight for a nested group.
float PreferredHeight(const GameObject& o, float available);
float PreferredWidth(const GameObject& o, float available);

// The fitter's size for `o` along one axis, or `current` when it does not fit that axis.
float Fitted(ContentSizeFitter::FitMode mode, float current, float preferred) {
  return mode == ContentSizeFitter::FitMode::Unconstrained ? current : preferred;
}

// Height a vertical group gives one of its children.
float ChildHeight(const GameObject& ch, const VerticalLayoutGroup& g, float available) {
  float h = g.childControlHeight ? PreferredHeight(ch, available) : NaturalHeight(ch, available);
  if (auto* fit = Enabled<ContentSizeFitter>(ch))
    h = Fitted(fit->verticalFit, h, PreferredHeight(ch, available));
  return h;
}

// Height of the stacked children of a vertical group (padding included).
float ListHeight(const GameObject& o, const VerticalLayoutGroup& g, float available) {
  // Padding 10 + 10 and three children of 30 with spacing 5 give 20 + 90 + 10 = 120.
  float total = static_cast<float>(g.paddingTop + g.paddingBottom);
  int n = 0;
  for (const auto& ch : o.children()) {
    if (!TakesPart(*ch)) continue;
    total += ChildHeight(*ch, g, available);
    ++n;
  }
  if (n > 1) total += g.spacing * static_cast<float>(n - 1);
  return total;
}

// Children are stacked, so the widest one decides rather than the sum. A group without
// participating children is as wide as its padding.
float ListWidth(const GameObject& o, const VerticalLayoutGroup& g, float available) {
  float widest = 0;
  for (const auto& ch : o.children())
    if (TakesPart(*ch)) widest = std::max(widest, PreferredWidth(*ch, available));
  return widest + static_cast<float>(g.paddingLeft + g.paddingRight);
}

float PreferredHeight(const GameObject& o, float available) {
  // An enabled LayoutElement outranks the group on the same object. A negative preferred size
  // means "not set"; zero is a real size and collapses the object.
  if (auto* le = Enabled<LayoutElement>(o); le != nullptr && le->preferredHeight >= 0)
    return le->preferredHeight;
  if (auto* g = Enabled<VerticalLayoutGroup>(o)) return ListHeight(o, *g, available);
  return NaturalHeight(o, available);
}

float PreferredWidth(const GameObject& o, float available) {
  if (auto* le = Enabled<LayoutElement>(o); le != nullptr && le->preferredWidth >= 0)
    return le->preferredWidth;
  if (auto* g = Enabled<VerticalLayoutGroup>(o)) return ListWidth(o, *g, available);
  return NaturalWidth(o, available);
}

// Where the vertical group on `parent` puts `child`.
Rect SlotIn(const GameObject& parent, const VerticalLayoutGroup& g, const GameObject& child,
            const Rect& parentRect) {
  // y grows upward, so the bottom padding moves the origin while the top padding only shortens the
  // height.
  const Rect inner{parentRect.x + static_cast<float>(g.paddingLeft),
                   parentRect.y + static_cast<float>(g.paddingBottom),
                   parentRect.width - static_cast<float>(g.paddingLeft + g.paddingRight),
                   parentRect.height - static_cast<float>(g.paddingTop + g.paddingBottom)};
  struct Entry {
    const GameObject* o;
    float h;
  };
  // All heights are gathered before anything is placed, because the starting edge and the
  // expansion share depend on the total.
  std::vector<Entry> entries;
  float total = 0;
  for (const auto& ch : parent.children()) {
    if (!TakesPart(*ch)) continue;
    const float h = ChildHeight(*ch, g, inner.height);
    entries.push_back({ch.get(), h});
    total += h;
  }
  // The size is unsigned, so without the check an empty list would wrap around at size() - 1.
  const float gaps = entries.size() > 1 ? g.spacing * static_cast<float>(entries.size() - 1) : 0;
  float spare = inner.height - total - gaps;
  float extraEach = 0;
  // With 300 inside, two children of 100 and spacing 20, 80 is left over and each child grows to
  // 140. Clearing `spare` then stops the alignment below from shifting a list that already fills
  // the space.
  if (g.childForceExpandHeight && g.childControlHeight && spare > 0 && !entries.empty()) {
    extraEach = spare / static_cast<float>(entries.size());
    spare = 0;
  }
  // The alignment value counts row by row: 5 gives row 1 and column 2, which is middle right.
  const int a = static_cast<int>(g.childAlignment);
  const int row = a / 3;  // 0 upper, 1 middle, 2 lower
  const int col = a % 3;  // 0 left, 1 centre, 2 right
  float top = inner.y + inner.height;
  // When the children do not fit, `spare` is negative and the list stays pinned to the top edge,
  // overflowing at the bottom for every alignment.
  if (spare > 0) top -= row == 1 ? spare / 2 : (row == 2 ? spare : 0);
  for (const Entry& e : entries) {
    const float h = e.h + extraEach;
    if (e.o == &child) {
      float w = (g.childControlWidth || g.childForceExpandWidth) ? inner.width
                                                                 : NaturalWidth(child, inner.width);
      // The fitter is applied last, so it overrides a width the group would have stretched.
      if (auto* fit = Enabled<ContentSizeFitter>(child))
        w = Fitted(fit->horizontalFit, w, PreferredWidth(child, inner.width));
      float x = inner.x;
      if (col == 1) x += (inner.width - w) / 2;
      if (col == 2) x += inner.width - w;
      return {x, top - h, w, h};
    }
    top -= h + g.spacing;
  }
  return {};
}

}  // namespace

// Two opposite corners are mapped and then sorted, so a negative scale, which swaps them, still
// yields a rectangle with non-negative size.
Rect Xf::Apply(const Rect& r) const {
  Vec2 a = Apply(Vec2{r.x, r.y});
  Vec2 b = Apply(Vec2{r.x + r.width, r.y + r.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Rectangles that do not overlap give a zero size, never a negative one: spans 0 to 10 and 20 to
// 30 give x 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool IsRootCanvas(const GameObject& o) {
  if (o.GetComponent<Canvas>() == nullptr) return false;
  for (const GameObject* p = o.parent(); p != nullptr; p = p->parent())
    if (p->GetComponent<Canvas>() != nullptr) return false;
  return true;
}

// An enabled group on the parent takes precedence over the child's own anchors, sizeDelta and
// position. A child that ignores layout falls through to the anchor rules.
Rect LocalRectIn(const GameObject& o, const Rect& parentRect) {
  if (const GameObject* p = o.parent(); p != nullptr && TakesPart(o))
    if (auto* g = Enabled<VerticalLayoutGroup>(*p)) return SlotIn(*p, *g, o, parentRect);
  const RectTransform& r = o.rect();
  const Vec2 aMin{parentRect.x + r.anchorMin.x * parentRect.width,
                  parentRect.y + r.anchorMin.y * parentRect.height};
  const Vec2 aMax{parentRect.x + r.anchorMax.x * parentRect.width,
                  parentRect.y + r.anchorMax.y * parentRect.height};
  Vec2 size = (aMax - aMin) + r.sizeDelta;
  if (auto* fit = Enabled<ContentSizeFitter>(o)) {
    size.x = Fitted(fit->horizontalFit, size.x, PreferredWidth(o, parentRect.width));
    size.y = Fitted(fit->verticalFit, size.y, PreferredHeight(o, parentRect.height));
  }
  // The pivot point comes from the anchors and not from the fitted size, so a fitted object grows
  // away from its pivot: with pivot.y at 1 the top edge stays put and the bottom moves down.
  const Vec2 pivotAt{aMin.x + (aMax.x - aMin.x) * r.pivot.x + r.anchoredPosition.x,
                     aMin.y + (aMax.y - aMin.y) * r.pivot.y + r.anchoredPosition.y};
  return {pivotAt.x - size.x * r.pivot.x, pivotAt.y - size.y * r.pivot.y, size.x, size.y};
}

// A root canvas starts afresh from the screen, whatever rectangle or scale its parents have.
// Elsewhere the scale goes into `xf` and leaves `local` unscaled, so scaling an object does not
// change how its children are laid out.
Node ChildNode(const Node& parent, const GameObject& child) {
  if (IsRootCanvas(child)) return {ScreenRect(), Xf{}};
  Node n;
  n.local = LocalRectIn(child, parent.local);
  const RectTransform& r = child.rect();
  const Vec3& s = child.transform().localScale;
  const Vec2 pivotAt{n.local.x + n.local.width * r.pivot.x, n.local.y + n.local.height * r.pivot.y};
  n.xf = parent.xf.Then(Xf::ScaleAbout(pivotAt, s.x, s.y));
  return n;
}

// Each rectangle depends on its parent's, so the chain is collected upward and resolved from the
// root down. Nothing is cached: every call sees current values but repeats the work, including
// measuring siblings in vertical groups.
Node NodeOf(const GameObject& o) {
  std::vector<const GameObject*> chain;
  for (const GameObject* p = &o; p != nullptr; p = p->parent()) chain.push_back(p);
  Node n{ScreenRect(), Xf{}};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) n = ChildNode(n, **it);
  return n;
}

}  // namespace ui

Rect ScreenRectOf(const GameObject& object) {
  return ui::NodeOf(object).screen();
}

}  // namespace engine
