#pragma once
// Shared inside the UI code and the renderer: rectangle transforms, the ordered list of drawn
// graphics, and scene-file helpers.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace engine::ui {

// Axis-aligned scale and translation: screen = s * p + t.
struct Xf {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
  Rect Apply(const Rect& r) const;
  // This after `inner`.
  Xf Then(const Xf& inner) const {
    return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
  }
  static Xf ScaleAbout(Vec2 p, float scaleX, float scaleY) {
    return {scaleX, scaleY, p.x - scaleX * p.x, p.y - scaleY * p.y};
  }
};

// An object's rectangle in its own unscaled space, and the transform from there to the screen.
struct Node {
  Rect local;
  Xf xf;
  Rect screen() const { return xf.Apply(local); }
};

bool IsRootCanvas(const GameObject& o);
// The rectangle of `o` inside its parent's rectangle `parentRect` (both unscaled), honouring a
// layout group on the parent and a size fitter on `o`.
Rect LocalRectIn(const GameObject& o, const Rect& parentRect);
Node NodeOf(const GameObject& o);
// The node of a child given its parent's node.
Node ChildNode(const Node& parent, const GameObject& child);

// One graphic to draw, in drawing order.
struct Item {
  Graphic* graphic = nullptr;
  Rect rect;        // screen pixels
  float alpha = 1;  // canvas group alpha
  bool clipped = false;
  Rect clip;  // screen pixels, when clipped
  bool raycastable = false;
};
// Every enabled graphic of every enabled canvas, bottom first.
std::vector<Item> CollectItems();

Rect Intersect(const Rect& a, const Rect& b);
// The largest rectangle of width / height `aspect` centred in `r` (a picture kept unstretched).
Rect FitAspect(const Rect& r, float aspect);

// Enum properties by name or by number.
template <class E>
void ReadEnum(Fields& f, std::string_view key, E& value,
              std::initializer_list<std::pair<std::string_view, E>> names) {
  if (const auto* raw = f.Raw(key); raw != nullptr && raw->is_string()) {
    const auto& text = raw->template get_ref<const std::string&>();
    for (const auto& [name, e] : names) {
      if (name == text) {
        value = e;
        return;
      }
    }
    Log::Error("UI property '" + std::string(key) + "' has no value named '" + text + "'");
    return;
  }
  f(key, value);
}

extern const std::initializer_list<std::pair<std::string_view, TextAnchor>> kAnchorNames;

}  // namespace engine::ui
