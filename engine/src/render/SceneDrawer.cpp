/*
 * Draws the collected UI items through an SDL renderer and repaints only what changed. Each Draw
 * fits the logical screen into the output, describes every visible item as bytes and bounds, and
 * compares these with the last drawn frame to find the areas to redraw. Images, shapes and text
 * lines are rasterised at output size once and kept as textures, keyed by all that affects their
 * pixels. Ages are counted in drawn frames, and Evict drops stale entries after drawing. The
 * textures belong to the renderer, so a drawer has to be destroyed before it.
 */
#include "render/SceneDrawer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "render/Shapes.h"
#include "ui/Utf8.h"

namespace engine::render {
namespace {

// Applied both to the size a text asks for and to the size after scaling to the output.
constexpr int kMaxFontSize = 512;
constexpr long kTextureLife = 180;  // drawn frames a cached texture survives unused
constexpr long kFillLife = 3;       // a shape cut by a moving fill is made anew each frame
// Shapes and plain images with a larger side are not drawn at all; for images drawn as a mesh, the
// resampled copy is clamped to this instead.
constexpr int kMaxSide = 4096;

std::uint8_t Byte(float v) {
  // Rounds instead of truncating, so 0.5 gives 128, and clamps first, because a colour outside
  // 0..1 would wrap around in a byte.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color Mul(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Each missing sprite or font is reported once per run, not once per frame.
bool FirstReport(const std::string& what) {
  // Shared by all drawers in the process. Callers prefix the text with its kind, such as "font:"
  // or "sprite:", so equal names of different kinds do not hide each other's reports.
  static std::set<std::string> reported;
  return reported.insert(what).second;
}

std::string FontPath(bool bold) {
  return bold ? Settings::Get("font.bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
              : Settings::Get("font.regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

// Appends values as raw bytes: two frames that describe themselves with the same bytes show
// the same picture.
struct Bytes {
  std::string& out;
  template <class T>
  Bytes& operator<<(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Pointers are written too, on purpose: a graphic's identity is part of what is drawn.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);  // NOLINT(bugprone-sizeof-expression)
    return *this;
  }
  // The length goes first so that neighbouring strings cannot run together: without it "ab" then
  // "c" would give the same bytes as "a" then "bc".
  Bytes& operator<<(const std::string& s) {
    *this << s.size();
    out += s;
    return *this;
  }
  Bytes& operator<<(const Rect& r) { return *this << r.x << r.y << r.width << r.height; }
  Bytes& operator<<(const Color& c) { return *this << c.r << c.g << c.b << c.a; }
};

Color TintOf(const ui::Item& item) {
  const Graphic& g = *item.graphic;
  // The alphas multiply through: a colour alpha of 0.8, a state tint of 0.5 and an item alpha of
  // 0.5 give 0.2.
  Color tint = Mul(g.color, g.stateTint);
  tint.a *= item.alpha;
  return tint;
}

bool Skipped(const ui::Item& item, const Color& tint) {
  const auto* text = dynamic_cast<const Text*>(item.graphic);
  // Text that shows a caret is kept even when its tint is invisible, because the caret is drawn in
  // its own colour.
  if (tint.a <= 0.002f && !(text != nullptr && text->showCaret)) return true;
  return item.clipped && (item.clip.width <= 0 || item.clip.height <= 0);
}

// Integer output pixels covering a float rectangle's rounded edges.
SDL_Rect Snap(const Rect& r) {
  // Both edges are rounded and the size is their difference, so rectangles that touch still touch
  // in pixels. From 10.4 with width 5.2 the edges are 10 and 16, and a neighbour starting at 15.6
  // begins at 16 as well.
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.width));
  const int y1 = static_cast<int>(std::lround(r.y + r.height));
  return {x0, y0, x1 - x0, y1 - y0};
}

// The size, tint and fill of an image's pixels; false when its fill shows nothing.
bool SpecFor(const Image& image, const SDL_Rect& dst, const Color& tint, ShapeSpec& spec) {
  spec.width = dst.w;
  spec.height = dst.h;
  spec.tint = tint;
  // A fill of 1 or more is left out of the spec, so a full image is cached like an ordinary one
  // and not with the short life of a moving fill.
  if (image.type == ImageType::Filled && image.fillAmount < 1.0f) {
    if (image.fillAmount <= 0.0f) return false;
    spec.fill = true;
    spec.fillMethod = image.fillMethod;
    spec.fillOrigin = image.fillOrigin;
    spec.fillClockwise = image.fillClockwise;
    spec.fillAmount = image.fillAmount;
  }
  return true;
}

}  // namespace

bool EnsureFontLibrary() {
  // A failed start is tried again at the next call, but logged just once.
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() != 0) {
    if (FirstReport("ttf-init"))
      Log::Error(std::string("text drawing unavailable: ") + TTF_GetError());
    return false;
  }
  return true;
}

// Uses the largest scale at which the whole logical screen fits, and centres it. 800x600 in an
// output of 1600x900 gives min(2, 1.5) = 1.5 and offsetX (1600 - 1200) / 2 = 200, with offsetY 0.
// All sizes are raised to at least 1, which keeps the divisions valid.
Viewport Viewport::Fit(int logicalW, int logicalH, int outputW, int outputH) {
  Viewport v;
  v.logicalW = std::max(1, logicalW);
  v.logicalH = std::max(1, logicalH);
  const float ow = static_cast<float>(std::max(1, outputW));
  const float oh = static_cast<float>(std::max(1, outputH));
  v.scale = std::min(ow / static_cast<float>(v.logicalW), oh / static_cast<float>(v.logicalH));
  v.offsetX = (ow - v.scale * static_cast<float>(v.logicalW)) / 2;
  v.offsetY = (oh - v.scale * static_cast<float>(v.logicalH)) / 2;
  return v;
}

// Logical y grows upwards and output y downwards, so the rectangle's top edge, y + height, becomes
// its output y. In a 600 high screen at scale 1.5 with offsetX 200, {0, 0, 100, 50} lands at x
// 200, y 825, 150 by 75.
Rect Viewport::ToOutput(const Rect& r) const {
  return {offsetX + r.x * scale, offsetY + (static_cast<float>(logicalH) - r.y - r.height) * scale,
          r.width * scale, r.height * scale};
}

Vec2 Viewport::ToOutput(Vec2 p) const {
  return {offsetX + p.x * scale, offsetY + (static_cast<float>(logicalH) - p.y) * scale};
}

// The exact reverse of the point conversion: with the same numbers, output (200, 825) gives back
// (0, 50), the rectangle's upper left corner.
Vec2 Viewport::FromOutput(float x, float y) const {
  return {(x - offsetX) / scale, static_cast<float>(logicalH) - (y - offsetY) / scale};
}

SceneDrawer::SceneDrawer(SDL_Renderer* renderer) : renderer_(renderer) {
  EnsureFontLibrary();
  SDL_RendererInfo info;
  // Partial redraws depend on this flag. If the renderer's info cannot be read, it is taken as not
  // retaining, and each drawn frame is drawn whole.
  retained_ =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SceneDrawer::~SceneDrawer() {
  // A sprite that failed to load is remembered with null pointers, hence the checks; entries in
  // the line, shape and scaled caches are stored only with a texture.
  for (auto& [k, t] : sprites_) {
    if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
    if (t.pixels != nullptr) SDL_FreeSurface(t.pixels);
  }
  for (auto& [k, p] : pictures_) {
    SDL_DestroyTexture(p.tex.texture);
    if (p.tex.pixels != nullptr) SDL_FreeSurface(p.tex.pixels);
  }
  for (auto* cache : {&lines_, &shapes_})
    for (auto& [k, t] : *cache) SDL_DestroyTexture(t.tex.texture);
  for (auto& [k, t] : scaled_) SDL_DestroyTexture(t.tex.texture);
  for (auto& [k, p] : stretched_) SDL_FreeSurface(p.pixels);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

SDL_Rect SceneDrawer::ClipRect(const Rect& c) const {
  const Rect o = view_.ToOutput(c);
  // Rounds outwards, unlike Snap, so a pixel that the clip covers in part is still drawn: 10.4 to
  // 15.6 becomes 10 to 16. The size stays at least 1; clips without any area were already dropped
  // by Skipped.
  const int x0 = static_cast<int>(std::floor(o.x));
  const int y0 = static_cast<int>(std::floor(o.y));
  const int x1 = static_cast<int>(std::ceil(o.x + o.width));
  const int y1 = static_cast<int>(std::ceil(o.y + o.height));
  return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

// Text is laid out in output pixels, so font sizes are scaled here instead of the finished text
// being stretched.
TextParams SceneDrawer::ParamsFor(const Text& text) const {
  const float s = view_.scale;
  auto scaled = [s](int size) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * s)), 1, kMaxFontSize);
  };
  TextParams params;
  params.fontSize = scaled(std::clamp(text.fontSize, 1, kMaxFontSize));
  // The smallest size may not exceed the normal one: at scale 1.5, fontSize 20 becomes 30, and a
  // minFontSize of 40 becomes 60 and is cut to 30.
  params.minFontSize = std::clamp(scaled(std::max(1, text.minFontSize)), 1, params.fontSize);
  params.wrap = text.wrap;
  params.shrinkToFit = text.shrinkToFit;
  params.lineSpacing =
      std::isfinite(text.lineSpacing) && text.lineSpacing > 0 ? text.lineSpacing : 1;
  return params;
}

// Fills description_ with the bytes of all visible items and entries_ with one record per item,
// whose begin and end mark its slice. Anything that changes how an item looks has to be written
// here, or ChangedAreas will miss the change and leave old pixels on screen.
void SceneDrawer::Describe(const std::vector<ui::Item>& items) {
  description_.clear();
  entries_.clear();
  customMeshes_.clear();
  Bytes out{description_};
  const Graphic* previous = nullptr;
  for (const ui::Item& item : items) {
    const Color tint = TintOf(item);
    if (Skipped(item, tint)) continue;
    Entry e;
    e.item = item;
    e.begin = description_.size();
    // The graphic below it is part of what it looks like (a reordering redraws it).
    out << item.graphic << previous << item.rect << tint << item.clipped;
    previous = item.graphic;
    if (item.clipped) out << item.clip;
    SDL_Rect bounds = Snap(view_.ToOutput(item.rect));
    if (const auto* i = dynamic_cast<const Image*>(item.graphic)) {
      out << i->sprite << i->picture.get() << i->type << i->fillMethod << i->fillOrigin
          << i->fillClockwise << i->fillAmount << i->preserveAspect << i->borderLeft
          << i->borderBottom << i->borderRight << i->borderTop << i->borderScale << i->cornerRadius
          << i->outlineWidth << i->gradient;
      if (i->picture) out << i->picture->width << i->picture->height << i->picture->rgba.data();
      if (i->gradient) out << i->gradientTop << i->gradientBottom;
    } else if (const auto* t = dynamic_cast<const Text*>(item.graphic)) {
      out << t->text << t->fontSize << t->alignment << t->bold << t->wrap << t->shrinkToFit
          << t->minFontSize << t->lineSpacing << t->showCaret;
      if (t->showCaret) out << t->caretColor;
      // Text that does not fit is drawn past its box: it may touch anything.
      const Rect box = view_.ToOutput(item.rect);
      // Has to use the same text, parameters and box as DrawText, so that the layout worked out
      // here is the one found in the cache when drawing.
      const TextParams params = ParamsFor(*t);
      if (Font(t->bold, params.fontSize) != nullptr &&
          !Layout(*t, utf8::ForDisplay(t->text), params, box.width, box.height).fits)
        e.everywhere = true;
    } else {
      // A graphic drawn by code: its triangles are what it shows.
      UiMesh& mesh = customMeshes_.emplace_back();
      // The mesh is built once per Draw and kept in customMeshes_, so the triangles drawn later
      // are the very ones compared here.
      item.graphic->PopulateMesh(mesh, item.rect, tint);
      e.mesh = customMeshes_.size() - 1;
      out << mesh.vertices.size();
      // Custom triangles may reach outside the item's rectangle, so the bounds come from the
      // vertices in output coordinates.
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const UiVertex& v : mesh.vertices) {
        out << v.position << v.color << v.uv;
        const Vec2 p = view_.ToOutput(v.position);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
      for (int index : mesh.indices) out << index;
      bounds = mesh.vertices.empty() ? SDL_Rect{0, 0, 0, 0} : Snap({x0, y0, x1 - x0, y1 - y0});
    }
    // Soft edges and glyphs reach a little past the rectangle.
    bounds = {bounds.x - 3, bounds.y - 3, bounds.w + 6, bounds.h + 6};
    if (item.clipped) {
      // Drawing is cut by the same ClipRect, so pixels outside it cannot change and need not count
      // towards the bounds.
      const SDL_Rect c = ClipRect(item.clip);
      SDL_Rect both{};
      bounds = SDL_IntersectRect(&bounds, &c, &both) ? both : SDL_Rect{0, 0, 0, 0};
    }
    e.bounds = bounds;
    e.end = description_.size();
    entries_.push_back(e);
  }
}

// The output areas whose pixels differ from the last drawn frame: the old and new places of
// every item that changed, appeared or went.
bool SceneDrawer::ChangedAreas(int outputW, int outputH, std::vector<SDL_Rect>& areas) const {
  areas.clear();
  const SDL_Rect screen{0, 0, outputW, outputH};
  auto add = [&](const Entry& e) {
    // Areas are cut to the output, and an item wholly off screen adds none.
    const SDL_Rect r = e.everywhere ? screen : e.bounds;
    SDL_Rect on{};
    if (SDL_IntersectRect(&r, &screen, &on)) areas.push_back(on);
  };
  // Items are matched by their graphic's address and not by position in the list, so adding one
  // item does not make all later ones look new.
  std::unordered_map<const Graphic*, std::size_t> before;
  for (std::size_t i = 0; i < lastEntries_.size(); ++i) before[lastEntries_[i].item.graphic] = i;
  std::vector<bool> seen(lastEntries_.size(), false);
  for (const Entry& e : entries_) {
    auto it = before.find(e.item.graphic);
    if (it == before.end()) {
      add(e);
      continue;
    }
    const Entry& old = lastEntries_[it->second];
    seen[it->second] = true;
    const std::string_view now(description_.data() + e.begin, e.end - e.begin);
    const std::string_view then(lastDescription_.data() + old.begin, old.end - old.begin);
    // The bytes hold logical values while the bounds are in output pixels, so both must agree. On
    // a difference the old and the new place are both redrawn, which also wipes what a moved item
    // left behind.
    if (now != then || old.bounds.x != e.bounds.x || old.bounds.y != e.bounds.y ||
        old.bounds.w != e.bounds.w || old.bounds.h != e.bounds.h) {
      add(e);
      add(old);
    }
  }
  for (std::size_t i = 0; i < lastEntries_.size(); ++i)
    if (!seen[i]) add(lastEntries_[i]);
  if (areas.empty()) return false;
  // A few areas: overlapping ones join, and many become their common bounding box.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < areas.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < areas.size() && !joined; ++j) {
        // Above 8 areas, any two are joined even if they lie apart, so ten separate ones shrink to
        // eight. The search starts over after each join because the grown area may now overlap
        // another; since a join removes one area, the loop ends.
        if (SDL_HasIntersection(&areas[i], &areas[j]) || areas.size() > 8) {
          SDL_UnionRect(&areas[i], &areas[j], &areas[i]);
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
    }
  }
  return true;
}

// Returns true only if something was drawn, and the caller presents the frame then. On false the
// last frame's records stay as they were, so the next call still compares with what is on screen.
bool SceneDrawer::Draw(int width, int height) {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return false;
  const Viewport view = Viewport::Fit(width, height, ow, oh);
  // A changed fit moves or resizes everything, so the whole output is redrawn instead of compared.
  if (view.scale != view_.scale || view.offsetX != view_.offsetX || view.offsetY != view_.offsetY ||
      view.logicalH != view_.logicalH)
    dirty_ = true;
  view_ = view;
  const std::vector<ui::Item> items = ui::CollectItems();
  Describe(items);
  if (Settings::Get("render.redrawEveryFrame") == "1") dirty_ = true;
  const bool changed = ChangedAreas(ow, oh, areas_);
  if (!dirty_ && !changed) return false;

  // Advances only on drawn frames, so a still screen does not age the caches.
  ++frame_;
  long area = 0;
  for (const SDL_Rect& r : areas_) area += static_cast<long>(r.w) * r.h;
  // Only the software renderer keeps the last frame's pixels to draw over.
  const bool whole = dirty_ || !retained_ || area * 2 > static_cast<long>(ow) * oh;
  // Above half of the output, one full pass replaces the partial ones: at 800x600 that is more
  // than 240000 changed pixels.
  if (whole) areas_.assign(1, SDL_Rect{0, 0, ow, oh});
  dirty_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const SDL_Rect& region : areas_) {
    region_ = &region;
    SDL_RenderSetClipRect(renderer_, &region);
    // The region is overwritten with opaque black, not blended, so nothing of the last frame
    // shines through the items drawn over it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &region);
    // FillRect draws with whatever mode is set, so blending has to be back on before the first
    // item.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const Entry& e : entries_) {
      // Every item touching the region is drawn again in list order, changed or not, because the
      // clearing removed its pixels as well.
      if (!e.everywhere && !SDL_HasIntersection(&e.bounds, &region)) continue;
      const Color tint = TintOf(e.item);
      SetClip(e.item.clipped, e.item.clip);
      if (const auto* image = dynamic_cast<const Image*>(e.item.graphic)) {
        DrawImage(*image, e.item.rect, tint);
      } else if (const auto* text = dynamic_cast<const Text*>(e.item.graphic)) {
        DrawText(*text, e.item.rect, tint);
      } else if (e.mesh < customMeshes_.size()) {
        DrawMesh(customMeshes_[e.mesh], nullptr);
      }
    }
  }
  // region_ points into areas_, so it is reset before that list is emptied.
  region_ = nullptr;
  if (whole) areas_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The frame just drawn becomes the one to compare with. Mesh indexes in lastEntries_ no longer
  // fit customMeshes_ after the next Describe, which is fine as long as only the bytes, bounds and
  // graphic of old entries are read.
  std::swap(description_, lastDescription_);
  std::swap(entries_, lastEntries_);
  Evict();
  return true;
}

void SceneDrawer::SetClip(bool clipped, const Rect& c) {
  // An item's clip is narrowed to the region being redrawn; otherwise it would paint over
  // neighbouring pixels that were not cleared. Without a region, a very large rectangle stands for
  // no limit.
  SDL_Rect r = region_ != nullptr ? *region_ : SDL_Rect{0, 0, 1 << 20, 1 << 20};
  if (clipped) {
    const SDL_Rect own = ClipRect(c);
    SDL_Rect both{};
    r = SDL_IntersectRect(&r, &own, &both) ? both : SDL_Rect{0, 0, 0, 0};
  }
  if (region_ == nullptr && !clipped) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_RenderSetClipRect(renderer_, &r);
}

void SceneDrawer::FillRect(const Rect& o, const Color& c) {
  const SDL_Rect r = Snap(o);
  if (r.w <= 0 || r.h <= 0) return;
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_RenderFillRect(renderer_, &r);
}

void SceneDrawer::DrawMesh(const UiMesh& mesh, SDL_Texture* texture) {
  if (mesh.indices.empty()) return;
  std::vector<SDL_Vertex> v;
  v.reserve(mesh.vertices.size());
  // Positions go from logical to output coordinates, while texture coordinates pass unchanged.
  // Without a texture the vertex colours alone are drawn.
  for (const UiVertex& u : mesh.vertices) {
    const Vec2 p = view_.ToOutput(u.position);
    v.push_back(
        SDL_Vertex{SDL_FPoint{p.x, p.y},
                   SDL_Color{Byte(u.color.r), Byte(u.color.g), Byte(u.color.b), Byte(u.color.a)},
                   SDL_FPoint{u.uv.x, u.uv.y}});
  }
  SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), mesh.indices.data(),
                     static_cast<int>(mesh.indices.size()));
}

// Draws the texture stored under the key and calls make only when there is none. The key has to
// include everything that affects the pixels, the size too, since a stored texture is stretched to
// dst. Transient entries get the short life, so a moving fill does not pile up one texture per
// step.
void SceneDrawer::CopyCached(const std::string& key, const SDL_Rect& dst,
                             const std::function<ShapePixels()>& make, bool transient) {
  auto it = shapes_.find(key);
  if (it == shapes_.end()) {
    const ShapePixels px = make();
    // A make that failed returns no pixels; nothing is drawn or stored then, and the next drawing
    // tries again.
    if (px.argb.size() != static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h)) return;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, dst.w, dst.h);
    if (t == nullptr) return;
    SDL_UpdateTexture(t, nullptr, px.argb.data(), dst.w * 4);
    // A fully opaque shape needs no blending: a plain copy is cheapest.
    SDL_SetTextureBlendMode(t, px.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    CachedTex entry;
    entry.tex = {t, dst.w, dst.h, nullptr};
    entry.life = transient ? kFillLife : kTextureLife;
    entry.opaque = px.opaque;
    it = shapes_.emplace(key, entry).first;
  }
  it->second.lastUsed = frame_;
  SDL_RenderCopy(renderer_, it->second.tex.texture, nullptr, &dst);
}

void SceneDrawer::DrawImage(const Image& image, const Rect& rectIn, const Color& tint) {
  const Tex* tex = nullptr;
  // A picture set at run time wins over the named sprite. If neither gives a texture, the image is
  // drawn as a coloured shape.
  if (image.picture) {
    tex = PictureTexture(image.picture);
  } else if (!image.sprite.empty()) {
    tex = SpriteTexture(image.sprite);
  }
  if (tex == nullptr) {
    DrawShape(image, rectIn, tint);
    return;
  }
  // The address that cached copies are filed under. For a picture it is the picture itself, the
  // same address by which DropResampled later finds them.
  const void* owner = image.picture ? static_cast<const void*>(image.picture.get()) : tex;
  // Corners, outlines, gradients and sliced borders need the mesh below; an image without them can
  // be prepared as finished pixels.
  const bool plain = image.cornerRadius <= 0 && image.outlineWidth <= 0 && !image.gradient &&
                     image.type != ImageType::Sliced;
  if (plain && tex->pixels != nullptr) {
    // Resampled to its shown size, tinted and cut by its fill once, then copied as it is.
    Rect r = rectIn;
    // Done before snapping, so the cached size already has the picture's proportions.
    if (image.preserveAspect && tex->w > 0 && tex->h > 0)
      r = ui::FitAspect(r, static_cast<float>(tex->w) / static_cast<float>(tex->h));
    const SDL_Rect dst = Snap(view_.ToOutput(r));
    if (dst.w <= 0 || dst.h <= 0 || dst.w > kMaxSide || dst.h > kMaxSide) return;
    ShapeSpec spec;
    if (!SpecFor(image, dst, tint, spec)) return;
    std::string key = "sprite";
    // The texture's address is part of the key as well, so a sprite or picture that got a new
    // texture does not match pixels made from the old one while both exist.
    Bytes{key} << owner << tex->texture;
    key += spec.Key();
    const SDL_Surface* source = tex->pixels;
    CopyCached(
        key, dst,
        [&spec, source] {
          ShapePixels px;
          SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, spec.width, spec.height, 32,
                                                            SDL_PIXELFORMAT_RGBA32);
          if (out == nullptr) return px;
          if (SDL_SoftStretchLinear(const_cast<SDL_Surface*>(source), nullptr, out, nullptr) == 0 &&
              out->pitch == spec.width * 4) {
            ShapeSpec withPixels = spec;
            withPixels.source = static_cast<const std::uint8_t*>(out->pixels);
            px = RasteriseShape(withPixels);
          }
          SDL_FreeSurface(out);
          return px;
        },
        spec.fill);
    return;
  }
  mesh_.Clear();
  image.BuildMesh(mesh_, rectIn, tint,
                  Vec2{static_cast<float>(tex->w), static_cast<float>(tex->h)});
  SDL_Texture* drawWith = tex->texture;
  // Prefers a copy already resampled to the shown size and keeps the original texture if none can
  // be made. Sliced images use the original, since their borders and middle are not stretched by
  // one common factor.
  if (image.type != ImageType::Sliced) {
    const Rect o = view_.ToOutput(rectIn);
    const int w = std::clamp(static_cast<int>(std::lround(o.width)), 1, kMaxSide);
    const int h = std::clamp(static_cast<int>(std::lround(o.height)), 1, kMaxSide);
    if (const Tex* scaled = Resampled(owner, *tex, w, h)) drawWith = scaled->texture;
  }
  DrawMesh(mesh_, drawWith);
}

void SceneDrawer::DrawShape(const Image& image, const Rect& rect, const Color& tint) {
  const SDL_Rect dst = Snap(view_.ToOutput(rect));
  if (dst.w <= 0 || dst.h <= 0 || dst.w > kMaxSide || dst.h > kMaxSide) return;
  ShapeSpec spec;
  if (!SpecFor(image, dst, tint, spec)) return;
  const float s = view_.scale;
  // The radius is limited to half the shorter side: 30 at scale 1.5 is 45, but a shape of 120x60
  // pixels gets 30, which makes its ends round.
  spec.radius =
      std::clamp(image.cornerRadius * s, 0.0f, static_cast<float>(std::min(dst.w, dst.h)) / 2);
  // An outline as wide as half the shape would leave no inside, so it is dropped and the shape is
  // drawn full. Thin ones are kept to at least one pixel: 0.5 at scale 1.5 is 0.75 and becomes 1.
  if (image.outlineWidth > 0 && image.outlineWidth < std::min(rect.width, rect.height) / 2)
    spec.outline = std::max(1.0f, image.outlineWidth * s);
  if (image.gradient) {
    spec.gradient = true;
    spec.top = image.gradientTop;
    spec.bottom = image.gradientBottom;
  }
  // A plain rectangle is filled directly, which saves a texture and a cache entry.
  if (spec.radius <= 0 && spec.outline <= 0 && !spec.fill && !spec.gradient) {
    FillRect(view_.ToOutput(rect), tint);
    return;
  }
  CopyCached(
      spec.Key(), dst, [&spec] { return RasteriseShape(spec); }, spec.fill);
}

// Called by Describe to learn whether the text fits and by DrawText to draw it, and the second
// call finds the first one's result. The view's scale is not in the key by itself but acts through
// the font sizes and the box. The reference points into layouts_, so it must not be kept beyond
// Evict.
const LaidOutText& SceneDrawer::Layout(const Text& text, const std::string& shown,
                                       const TextParams& params, float boxW, float boxH) {
  std::string key;
  Bytes k{key};
  k << shown << params.fontSize << params.minFontSize << params.wrap << params.shrinkToFit
    << params.lineSpacing << boxW << boxH << text.bold;
  auto it = layouts_.find(key);
  if (it == layouts_.end()) {
    const bool bold = text.bold;
    auto measure = [this, bold](const std::string& s, int size) -> float {
      TTF_Font* f = Font(bold, size);
      int w = 0, h = 0;
      // A font that cannot be opened measures as 0 instead of failing, and lineHeight falls back
      // to the font size in the same case.
      if (f == nullptr || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
      return static_cast<float>(w);
    };
    auto lineHeight = [this, bold](int size) -> float {
      TTF_Font* f = Font(bold, size);
      return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(size);
    };
    CachedLayout entry;
    entry.laid = LayOutText(shown, params, boxW, boxH, measure, lineHeight);
    if (!entry.laid.fits && FirstReport("overflow:" + text.gameObject().name()))
      Log::Warning("text on '" + text.gameObject().name() + "' does not fit its box even at " +
                   std::to_string(entry.laid.fontSize) + " px; drawn past the box");
    it = layouts_.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.lastUsed = frame_;
  return it->second.laid;
}

void SceneDrawer::DrawText(const Text& text, const Rect& rect, const Color& tint) {
  const std::string shown = utf8::ForDisplay(text.text);
  const float s = view_.scale;
  const TextParams params = ParamsFor(text);
  if (Font(text.bold, params.fontSize) == nullptr) return;
  const Rect box = view_.ToOutput(rect);
  const LaidOutText& laid = Layout(text, shown, params, box.width, box.height);

  const int a = static_cast<int>(text.alignment);
  // Alignment values run in rows of three, top to bottom and left to right: 5 gives row 1 and
  // column 2, the middle row on the right.
  const int row = a / 3, col = a % 3;
  const float top = row == 0   ? box.y
                    : row == 1 ? box.y + box.height / 2 - laid.height / 2
                               : box.y + box.height - laid.height;
  // Where the caret stands if the layout has no lines at all; otherwise the loop moves it to the
  // end of the last line.
  float caretX = col == 0 ? box.x : col == 1 ? box.x + box.width / 2 : box.x + box.width;
  float caretTop = top;
  for (std::size_t i = 0; i < laid.lines.size(); ++i) {
    const float w = laid.widths[i];
    const float x = col == 0   ? box.x
                    : col == 1 ? box.x + (box.width - w) / 2
                               : box.x + box.width - w;
    const float lineTop = top + laid.lineHeight * static_cast<float>(i);
    caretX = x + w;
    caretTop = lineTop;
    if (laid.lines[i].empty() || tint.a <= 0.002f) continue;
    const Tex* t = LineTexture(laid.lines[i], laid.fontSize, text.bold, tint);
    if (t == nullptr) continue;
    const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(lineTop)),
                       t->w, t->h};
    SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
  }
  if (text.showCaret) {
    const float caretW = std::max(2.0f * s, static_cast<float>(laid.fontSize) / 14.0f);
    const float caretH = laid.lineHeight * 0.85f;
    FillRect({caretX + 2 * s, caretTop + laid.lineHeight * 0.08f, std::max(1.0f, caretW), caretH},
             text.caretColor);
  }
}

TTF_Font* SceneDrawer::Font(bool bold, int size) {
  // Clamped before the key is made, so all sizes beyond the limit share one open font.
  size = std::clamp(size, 1, kMaxFontSize);
  const FontKey key{bold, size};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!EnsureFontLibrary()) return nullptr;
  const std::string path = FontPath(bold);
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  // The failure is logged once but not remembered, so the next request tries to open the file
  // again. Opened fonts stay until the destructor closes them; Evict leaves them alone.
  if (f == nullptr) {
    if (FirstReport("font:" + path))
      Log::Error("font '" + path + "' could not be opened: " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

const SceneDrawer::Tex* SceneDrawer::LineTexture(const std::string& line, int size, bool bold,
                                                 const Color& tint) {
  // The colour is part of the line's pixels: copying a tinted texture costs far more.
  const SDL_Color colour{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
  std::string key = line;
  // The colour is stored as bytes, so tints that round to the same bytes share one texture. Each
  // step of a fading text makes a new one, and Evict removes those left over.
  Bytes{key} << size << bold << colour;
  if (auto it = lines_.find(key); it != lines_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.tex;
  }
  TTF_Font* f = Font(bold, size);
  if (f == nullptr) return nullptr;
  SDL_Surface* s =
      TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
  if (s == nullptr) return nullptr;
  if (colour.a < 255 && s->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(s) == 0) {
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        // Scales the alpha with rounding and leaves the colour bits alone: with a tint alpha of
        // 128 a solid pixel becomes (255 * 128 + 127) / 255 = 128.
        const std::uint32_t a = ((row[x] >> 24) * colour.a + 127) / 255;
        row[x] = (row[x] & 0x00FFFFFFu) | (a << 24);
      }
    }
    SDL_UnlockSurface(s);
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (t == nullptr) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto& entry = lines_[key];
  entry.tex = {t, w, h};
  entry.lastUsed = frame_;
  entry.life = kTextureLife;
  return &entry.tex;
}

const SceneDrawer::Tex* SceneDrawer::SpriteTexture(const std::string& sprite) {
  // A sprite that could not be loaded is found here too, with a null texture, so the disk is not
  // searched again for it on later frames.
  if (auto it = sprites_.find(sprite); it != sprites_.end())
    return it->second.texture ? &it->second : nullptr;
  Tex tex;
  std::string path = ResourcePath(sprite);
  // Names may leave out the ending: "star" is looked up as star.png.
  if (!path.empty() && !sprite.ends_with(".png") && !sprite.ends_with(".jpg")) path += ".png";
  SDL_Surface* s = path.empty() ? nullptr : IMG_Load(path.c_str());
  if (s == nullptr) {
    if (FirstReport("sprite:" + sprite))
      Log::Warning("sprite '" + sprite + "' not found; drawing its colour instead");
  } else {
    // SDL reads this hint when a texture is created, so it has to be set beforehand; "1" asks for
    // linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    tex.texture = SDL_CreateTextureFromSurface(renderer_, s);
    tex.w = s->w;
    tex.h = s->h;
    // A copy in main memory is kept beside the texture, because the resampling reads pixels and
    // does not go through the renderer.
    tex.pixels = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (tex.texture != nullptr) SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
  }
  auto& slot = sprites_[sprite];
  slot = tex;
  return slot.texture ? &slot : nullptr;
}

const SceneDrawer::Tex* SceneDrawer::PictureTexture(const std::shared_ptr<const Picture>& p) {
  // SDL_UpdateTexture reads width * height * 4 bytes, so a picture with fewer is refused.
  if (!p || p->width <= 0 || p->height <= 0 ||
      p->rgba.size() < static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height) * 4)
    return nullptr;
  if (auto it = pictures_.find(p.get()); it != pictures_.end()) {
    // The key is only an address, and a new picture may be given the address of one that has died.
    // The weak pointer tells them apart; on a mismatch the old texture and its resampled copies go
    // first.
    if (it->second.source.lock() == p) return &it->second.tex;
    DropResampled(it->first);
    SDL_DestroyTexture(it->second.tex.texture);
    if (it->second.tex.pixels != nullptr) SDL_FreeSurface(it->second.tex.pixels);
    pictures_.erase(it);
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     p->width, p->height);
  if (t == nullptr) return nullptr;
  SDL_UpdateTexture(t, nullptr, p->rgba.data(), p->width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto& entry = pictures_[p.get()];
  entry.source = p;
  entry.tex = {t, p->width, p->height, nullptr};
  {
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p->rgba.data()), p->width,
                                           p->height, 32, p->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (view != nullptr) {
      // The view only borrows the picture's pixels. Duplicating them lets the cache outlive the
      // picture, which it must not keep alive: source is weak so that Evict can notice its end.
      entry.tex.pixels = SDL_DuplicateSurface(view);
      SDL_FreeSurface(view);
    }
  }
  return &entry.tex;
}

const SceneDrawer::Tex* SceneDrawer::Resampled(const void* owner, const Tex& source, int w, int h) {
  // Null means there is no resampled copy, and DrawImage then draws with the source texture.
  if (source.pixels == nullptr) return nullptr;
  const auto key = std::make_tuple(owner, w, h);
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.tex;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (out == nullptr) return nullptr;
  SDL_Texture* t = nullptr;
  if (SDL_SoftStretchLinear(source.pixels, nullptr, out, nullptr) == 0)
    t = SDL_CreateTextureFromSurface(renderer_, out);
  SDL_FreeSurface(out);
  if (t == nullptr) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto& entry = scaled_[key];
  entry.tex = {t, w, h, nullptr};
  entry.lastUsed = frame_;
  entry.life = kTextureLife;
  return &entry.tex;
}

const SDL_Surface* SceneDrawer::Stretched(const void* owner, const Tex& source, int w, int h) {
  if (source.pixels == nullptr) return nullptr;
  const auto key = std::make_tuple(owner, w, h);
  if (auto it = stretched_.find(key); it != stretched_.end()) {
    it->second.lastUsed = frame_;
    return it->second.pixels;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (out == nullptr) return nullptr;
  if (out->pitch != w * 4 || SDL_SoftStretchLinear(source.pixels, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  auto& entry = stretched_[key];
  entry.pixels = out;
  entry.lastUsed = frame_;
  return out;
}

// Has to run before an owner's address can be used for another picture, or the new one would be
// drawn with the old one's copies. Taking the iterator that erase returns keeps both loops valid
// while they remove entries.
void SceneDrawer::DropResampled(const void* owner) {
  for (auto it = stretched_.begin(); it != stretched_.end();) {
    if (std::get<0>(it->first) == owner) {
      SDL_FreeSurface(it->second.pixels);
      it = stretched_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (std::get<0>(it->first) == owner) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

// Runs after drawing, so whatever this frame used has age 0 and stays. An entry with a life of 180
// last used in frame 10 survives frame 190 and goes in frame 191.
void SceneDrawer::Evict() {
  auto stale = [this](const CachedTex& c) { return frame_ - c.lastUsed > c.life; };
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (stale(it->second)) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
  // Items outside the redrawn areas do not refresh their textures, so these may be dropped while
  // still on screen; they are made again when their area is next redrawn.
  for (auto* cache : {&lines_, &shapes_}) {
    for (auto it = cache->begin(); it != cache->end();) {
      if (stale(it->second)) {
        SDL_DestroyTexture(it->second.tex.texture);
        it = cache->erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto it = stretched_.begin(); it != stretched_.end();) {
    if (frame_ - it->second.lastUsed > kTextureLife) {
      SDL_FreeSurface(it->second.pixels);
      it = stretched_.erase(it);
    } else {
      ++it;
    }
  }
  // Describe looks up the layout of each visible text on every Draw, so layouts go stale only
  // after their text has changed or left the screen.
  std::erase_if(layouts_,
                [this](const auto& e) { return frame_ - e.second.lastUsed > kTextureLife; });
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    // Pictures are not aged but kept as long as someone else holds the picture. Their resampled
    // copies are dropped first, while the address still identifies them.
    if (it->second.source.expired()) {
      DropResampled(it->first);
      SDL_DestroyTexture(it->second.tex.texture);
      if (it->second.tex.pixels != nullptr) SDL_FreeSurface(it->second.tex.pixels);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::render
