// The drawn graphics in drawing order, with the alpha, clipping and tap gating of their
// canvases, groups and masks. The renderer and the event system read the same list, so what
// the player sees on top is what a tap reaches.
#include <algorithm>

#include "ui/UiInternal.h"

namespace engine::ui {
namespace {

struct Ctx {
  Node node;
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  Rect clip;
  bool raycasts = true;  // the layer canvas takes taps
};

struct Layer {
  GameObject* root;
  int order;
  int sequence;
};

bool Live(const GameObject& o) {
  return o.IsAlive() && o.activeSelf();
}

// A canvas switched off hides its subtree.
bool CanvasOff(const GameObject& o) {
  const Canvas* c = o.GetComponent<Canvas>();
  return c != nullptr && !c->enabled();
}

Ctx Descend(const Ctx& parent, const GameObject& o) {
  Ctx c = parent;
  c.node = ChildNode(parent.node, o);
  if (const auto* g = o.GetComponent<CanvasGroup>(); g != nullptr && g->enabled()) {
    if (g->ignoreParentGroups) {
      c.alpha = g->alpha;
      c.blocks = g->blocksRaycasts;
    } else {
      c.alpha *= g->alpha;
      c.blocks = c.blocks && g->blocksRaycasts;
    }
  }
  if (const auto* m = o.GetComponent<RectMask2D>(); m != nullptr && m->enabled()) {
    const Rect r = c.node.screen();
    c.clip = c.clipped ? Intersect(c.clip, r) : r;
    c.clipped = true;
  }
  return c;
}

void FindLayers(GameObject& o, bool insideCanvas, std::vector<Layer>& out) {
  if (!Live(o) || CanvasOff(o)) return;
  const Canvas* c = o.GetComponent<Canvas>();
  if (c != nullptr && (!insideCanvas || c->overrideSorting))
    out.push_back({&o, c->sortingOrder, static_cast<int>(out.size())});
  for (const auto& ch : o.children()) FindLayers(*ch, insideCanvas || c != nullptr, out);
}

void Walk(const GameObject& o, const Ctx& ctx, bool isLayerRoot, std::vector<Item>& out) {
  if (!isLayerRoot) {
    if (const Canvas* c = o.GetComponent<Canvas>(); c != nullptr && c->overrideSorting) return;
  }
  for (const auto& comp : o.components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (g == nullptr || !g->IsAlive() || !g->enabled()) continue;
    Item it;
    it.graphic = g;
    it.rect = ctx.node.screen();
    it.alpha = ctx.alpha;
    it.clipped = ctx.clipped;
    it.clip = ctx.clip;
    it.raycastable = ctx.raycasts && ctx.blocks && g->raycastTarget;
    out.push_back(it);
  }
  for (const auto& ch : o.children()) {
    if (!Live(*ch) || CanvasOff(*ch)) continue;
    Walk(*ch, Descend(ctx, *ch), false, out);
  }
}

}  // namespace

std::vector<Item> CollectItems() {
  std::vector<Layer> layers;
  World& w = World::Get();
  auto roots = w.roots();
  for (const auto& r : roots) FindLayers(*r, false, layers);
  auto persistent = w.persistentRoots();
  for (const auto& r : persistent) FindLayers(*r, false, layers);
  std::stable_sort(layers.begin(), layers.end(),
                   [](const Layer& a, const Layer& b) { return a.order < b.order; });

  std::vector<Item> items;
  for (const Layer& layer : layers) {
    // The layer's context comes down from the top of its chain (groups and masks above a
    // nested canvas still apply to it).
    std::vector<const GameObject*> chain;
    for (const GameObject* p = layer.root; p != nullptr; p = p->parent()) chain.push_back(p);
    Ctx ctx;
    ctx.node = Node{ScreenRect(), Xf{}};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) ctx = Descend(ctx, **it);
    if (const auto* gr = layer.root->GetComponent<GraphicRaycaster>(); gr != nullptr)
      ctx.raycasts = gr->enabled();
    Walk(*layer.root, ctx, true, items);
  }
  return items;
}

}  // namespace engine::ui
