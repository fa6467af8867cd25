#include "render/SceneDrawer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "render/TextLayout.h"
#include "ui/UiInternal.h"
#include "ui/Utf8.h"

namespace engine::render {
namespace {

constexpr int kMaxFontSize = 512;
constexpr long kLineTextureLife = 180;  // draws a text line texture survives unused

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color Mul(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Each missing sprite or font is reported once per run, not once per frame.
bool FirstReport(const std::string& what) {
  static std::set<std::string> reported;
  return reported.insert(what).second;
}

std::string FontPath(bool bold) {
  return bold ? Settings::Get("font.bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
              : Settings::Get("font.regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

}  // namespace

bool EnsureFontLibrary() {
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() != 0) {
    if (FirstReport("ttf-init"))
      Log::Error(std::string("text drawing unavailable: ") + TTF_GetError());
    return false;
  }
  return true;
}

SceneDrawer::SceneDrawer(SDL_Renderer* renderer) : renderer_(renderer) {
  EnsureFontLibrary();
  SDL_RendererInfo info;
  software_ =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SceneDrawer::~SceneDrawer() {
  for (auto& [k, t] : sprites_) {
    if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
    if (t.pixels != nullptr) SDL_FreeSurface(t.pixels);
  }
  for (auto& [k, p] : pictures_) {
    SDL_DestroyTexture(p.tex.texture);
    if (p.tex.pixels != nullptr) SDL_FreeSurface(p.tex.pixels);
  }
  for (auto& [k, t] : scaled_) SDL_DestroyTexture(t.tex.texture);
  for (auto& [k, l] : lines_) SDL_DestroyTexture(l.tex.texture);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

void SceneDrawer::Draw(int width, int height) {
  ++frame_;
  height_ = height;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  (void)width;
  for (const ui::Item& item : ui::CollectItems()) {
    const Graphic& g = *item.graphic;
    Color tint = Mul(g.color, g.stateTint);
    tint.a *= item.alpha;
    if (tint.a <= 0.002f &&
        !(dynamic_cast<const Text*>(&g) && static_cast<const Text&>(g).showCaret))
      continue;
    if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0)) continue;
    SetClip(item.clipped, item.clip);
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
      DrawImage(*image, item.rect, tint);
    } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
      DrawText(*text, item.rect, tint);
    } else {
      mesh_.Clear();
      g.PopulateMesh(mesh_, item.rect, tint);
      DrawMesh(mesh_, nullptr);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  Evict();
}

void SceneDrawer::SetClip(bool clipped, const Rect& c) {
  if (!clipped) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const int x0 = static_cast<int>(std::floor(c.x));
  const int x1 = static_cast<int>(std::ceil(c.x + c.width));
  const int top = static_cast<int>(std::floor(static_cast<float>(height_) - (c.y + c.height)));
  const int bottom = static_cast<int>(std::ceil(static_cast<float>(height_) - c.y));
  const SDL_Rect r{x0, top, std::max(1, x1 - x0), std::max(1, bottom - top)};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SceneDrawer::DrawMesh(const UiMesh& mesh, SDL_Texture* texture) {
  if (mesh.indices.empty()) return;
  std::vector<SDL_Vertex> v;
  v.reserve(mesh.vertices.size());
  const float h = static_cast<float>(height_);
  for (const UiVertex& u : mesh.vertices) {
    v.push_back(
        SDL_Vertex{SDL_FPoint{u.position.x, h - u.position.y},
                   SDL_Color{Byte(u.color.r), Byte(u.color.g), Byte(u.color.b), Byte(u.color.a)},
                   SDL_FPoint{u.uv.x, u.uv.y}});
  }
  SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), mesh.indices.data(),
                     static_cast<int>(mesh.indices.size()));
}

void SceneDrawer::DrawImage(const Image& image, const Rect& rect, const Color& tint) {
  const Tex* tex = nullptr;
  if (image.picture) {
    tex = PictureTexture(image.picture);
  } else if (!image.sprite.empty()) {
    tex = SpriteTexture(image.sprite);
  }
  mesh_.Clear();
  image.BuildMesh(mesh_, rect, tint,
                  tex ? Vec2{static_cast<float>(tex->w), static_cast<float>(tex->h)} : Vec2{});
  SDL_Texture* drawWith = tex ? tex->texture : nullptr;
  if (tex != nullptr && software_ && image.type != ImageType::Sliced) {
    const int w = std::clamp(static_cast<int>(std::lround(rect.width)), 1, 4096);
    const int h = std::clamp(static_cast<int>(std::lround(rect.height)), 1, 4096);
    const bool close = std::abs(w - tex->w) * 10 < tex->w && std::abs(h - tex->h) * 10 < tex->h;
    const void* owner = image.picture ? static_cast<const void*>(image.picture.get()) : tex;
    if (!close)
      if (const Tex* scaled = Resampled(owner, *tex, w, h)) drawWith = scaled->texture;
  }
  DrawMesh(mesh_, drawWith);
}

void SceneDrawer::DrawText(const Text& text, const Rect& rect, const Color& tint) {
  const std::string shown = utf8::ForDisplay(text.text);
  TTF_Font* base = Font(text.bold, std::clamp(text.fontSize, 1, kMaxFontSize));
  if (base == nullptr) return;
  TextParams params;
  params.fontSize = std::clamp(text.fontSize, 1, kMaxFontSize);
  params.minFontSize = std::clamp(text.minFontSize, 1, params.fontSize);
  params.wrap = text.wrap;
  params.shrinkToFit = text.shrinkToFit;
  params.lineSpacing =
      std::isfinite(text.lineSpacing) && text.lineSpacing > 0 ? text.lineSpacing : 1;
  const bool bold = text.bold;
  auto measure = [this, bold](const std::string& s, int size) -> float {
    TTF_Font* f = Font(bold, size);
    int w = 0, h = 0;
    if (f == nullptr || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
  };
  auto lineHeight = [this, bold](int size) -> float {
    TTF_Font* f = Font(bold, size);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(size);
  };
  const LaidOutText laid = LayOutText(shown, params, rect.width, rect.height, measure, lineHeight);
  if (!laid.fits && FirstReport("overflow:" + text.gameObject().name()))
    Log::Warning("text on '" + text.gameObject().name() + "' does not fit its box even at " +
                 std::to_string(laid.fontSize) + " px; drawn past the box");

  const int a = static_cast<int>(text.alignment);
  const int row = a / 3, col = a % 3;
  const float top = row == 0   ? rect.y + rect.height
                    : row == 1 ? rect.y + rect.height / 2 + laid.height / 2
                               : rect.y + laid.height;
  const float h = static_cast<float>(height_);
  float caretX = 0, caretTop = top;
  for (std::size_t i = 0; i < laid.lines.size(); ++i) {
    const float w = laid.widths[i];
    const float x = col == 0   ? rect.x
                    : col == 1 ? rect.x + (rect.width - w) / 2
                               : rect.x + rect.width - w;
    const float lineTop = top - laid.lineHeight * static_cast<float>(i);
    caretX = x + w;
    caretTop = lineTop;
    if (laid.lines[i].empty() || tint.a <= 0.002f) continue;
    const Tex* t = LineTexture(laid.lines[i], laid.fontSize, bold);
    if (t == nullptr) continue;
    SDL_SetTextureColorMod(t->texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(t->texture, Byte(tint.a));
    const SDL_FRect dst{x, h - lineTop, static_cast<float>(t->w), static_cast<float>(t->h)};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
  }
  if (text.showCaret) {
    const float caretW = std::max(2.0f, static_cast<float>(laid.fontSize) / 14.0f);
    const float caretH = laid.lineHeight * 0.9f;
    mesh_.Clear();
    const Color c = text.caretColor;
    mesh_.Quad({caretX + 2, caretTop - caretH, caretW, caretH * 0.95f}, c, c);
    DrawMesh(mesh_, nullptr);
  }
}

TTF_Font* SceneDrawer::Font(bool bold, int size) {
  size = std::clamp(size, 1, kMaxFontSize);
  const FontKey key{bold, size};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!EnsureFontLibrary()) return nullptr;
  const std::string path = FontPath(bold);
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (f == nullptr) {
    if (FirstReport("font:" + path))
      Log::Error("font '" + path + "' could not be opened: " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

const SceneDrawer::Tex* SceneDrawer::LineTexture(const std::string& line, int size, bool bold) {
  std::string key = line;
  key += '\x1f';
  key += std::to_string(size);
  key += bold ? 'b' : 'r';
  if (auto it = lines_.find(key); it != lines_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.tex;
  }
  TTF_Font* f = Font(bold, size);
  if (f == nullptr) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (s == nullptr) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (t == nullptr) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto& entry = lines_[key];
  entry.tex = {t, w, h};
  entry.lastUsed = frame_;
  return &entry.tex;
}

const SceneDrawer::Tex* SceneDrawer::SpriteTexture(const std::string& sprite) {
  if (auto it = sprites_.find(sprite); it != sprites_.end())
    return it->second.texture ? &it->second : nullptr;
  Tex tex;
  std::string path = ResourcePath(sprite);
  if (!path.empty() && !sprite.ends_with(".png") && !sprite.ends_with(".jpg")) path += ".png";
  SDL_Surface* s = path.empty() ? nullptr : IMG_Load(path.c_str());
  if (s == nullptr) {
    if (FirstReport("sprite:" + sprite))
      Log::Warning("sprite '" + sprite + "' not found; drawing its colour instead");
  } else {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    tex.texture = SDL_CreateTextureFromSurface(renderer_, s);
    tex.w = s->w;
    tex.h = s->h;
    if (software_) tex.pixels = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (tex.texture != nullptr) SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
  }
  auto& slot = sprites_[sprite];
  slot = tex;
  return slot.texture ? &slot : nullptr;
}

const SceneDrawer::Tex* SceneDrawer::PictureTexture(const std::shared_ptr<const Picture>& p) {
  if (!p || p->width <= 0 || p->height <= 0 ||
      p->rgba.size() < static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height) * 4)
    return nullptr;
  if (auto it = pictures_.find(p.get()); it != pictures_.end()) {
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
  if (software_) {
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p->rgba.data()), p->width,
                                           p->height, 32, p->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (view != nullptr) {
      entry.tex.pixels = SDL_DuplicateSurface(view);
      SDL_FreeSurface(view);
    }
  }
  return &entry.tex;
}

const SceneDrawer::Tex* SceneDrawer::Resampled(const void* owner, const Tex& source, int w, int h) {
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
  return &entry.tex;
}

void SceneDrawer::DropResampled(const void* owner) {
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (std::get<0>(it->first) == owner) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneDrawer::Evict() {
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (frame_ - it->second.lastUsed > kLineTextureLife) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUsed > kLineTextureLife) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = pictures_.begin(); it != pictures_.end();) {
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
