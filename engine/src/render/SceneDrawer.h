#pragma once
// Draws the UI of the current scene with an SDL renderer (a window's, or a software renderer
// on a surface). Holds the renderer's textures: sprites, pictures, text lines, shapes and fonts.
//
// Drawing happens in the renderer's own output pixels: the logical screen is fitted into the
// output (scaled, centred), and text, shapes and sprites are made at the size they are shown,
// so they are copied pixel for pixel, never scaled on the fly (the software renderer samples
// the nearest texel when it scales, and scaling every frame costs). Shapes (plain, rounded,
// outlined, gradient, filled) are rasterised once, anti-aliased, into textures kept while they
// are used. A frame is drawn only when what it would show differs from the last drawn one.
#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/Render.h"
#include "engine/UI.h"
#include "render/Shapes.h"
#include "render/TextLayout.h"
#include "ui/UiInternal.h"

namespace engine::render {

// SDL_ttf, once per process (never shut down while textures may still use fonts).
bool EnsureFontLibrary();

// Where the logical screen (origin lower-left, y up) lies in an output of pixels (origin
// upper-left, y down): scaled to fit and centred.
struct Viewport {
  float scale = 1, offsetX = 0, offsetY = 0;
  int logicalW = 1, logicalH = 1;

  static Viewport Fit(int logicalW, int logicalH, int outputW, int outputH);
  // A logical rectangle in output pixels (x, y of its upper-left corner).
  Rect ToOutput(const Rect& r) const;
  Vec2 ToOutput(Vec2 p) const;
  // An output position back in logical screen pixels.
  Vec2 FromOutput(float x, float y) const;
};

class SceneDrawer {
 public:
  explicit SceneDrawer(SDL_Renderer* renderer);
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  // Draws the scene for a `width` x `height` logical screen when anything it shows changed
  // since the last drawn frame (or Invalidate was called). True when it drew: only then is
  // there a new frame to present.
  bool Draw(int width, int height);
  // The next Draw draws everything even if nothing changed (the window lost its contents).
  void Invalidate() { dirty_ = true; }
  // After a Draw that drew: the output areas it drew over when it drew only the parts that
  // changed (the software renderer keeps the rest); empty when it drew everything.
  const std::vector<SDL_Rect>& drawnAreas() const { return areas_; }

 private:
  struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    SDL_Surface* pixels = nullptr;  // kept for resampling
  };
  struct CachedTex {
    Tex tex;
    long lastUsed = 0;
    long life = 0;  // drawn frames it survives unused
    bool opaque = false;
  };
  struct StretchedPixels {
    SDL_Surface* pixels = nullptr;
    long lastUsed = 0;
  };
  struct PictureTex {
    std::weak_ptr<const Picture> source;
    Tex tex;
  };
  struct FontKey {
    bool bold;
    int size;
    bool operator<(const FontKey& o) const {
      return bold != o.bold ? bold < o.bold : size < o.size;
    }
  };
  struct CachedLayout {
    LaidOutText laid;
    long lastUsed = 0;
  };

  // One drawn graphic: its bytes in the description and the output pixels it may touch.
  struct Entry {
    ui::Item item;
    std::size_t begin = 0, end = 0;
    SDL_Rect bounds{0, 0, 0, 0};
    bool everywhere = false;  // text drawn past its box
    std::size_t mesh = static_cast<std::size_t>(-1);
  };

  // What a frame would show, as bytes per graphic: equal bytes, equal pixels.
  void Describe(const std::vector<ui::Item>& items);
  bool ChangedAreas(int outputW, int outputH, std::vector<SDL_Rect>& areas) const;
  SDL_Rect ClipRect(const Rect& clip) const;
  TextParams ParamsFor(const Text& text) const;
  // Copies the texture cached under `key` (made by `make` at dst's size when missing).
  void CopyCached(const std::string& key, const SDL_Rect& dst,
                  const std::function<ShapePixels()>& make, bool transient);
  void DrawImage(const Image& image, const Rect& rect, const Color& tint);
  void DrawShape(const Image& image, const Rect& rect, const Color& tint);
  void DrawText(const Text& text, const Rect& rect, const Color& tint);
  void DrawMesh(const UiMesh& mesh, SDL_Texture* texture);
  void FillRect(const Rect& outputRect, const Color& c);
  void SetClip(bool clipped, const Rect& clip);
  const Tex* SpriteTexture(const std::string& sprite);
  const Tex* PictureTexture(const std::shared_ptr<const Picture>& picture);
  const Tex* LineTexture(const std::string& line, int size, bool bold, const Color& tint);
  const LaidOutText& Layout(const Text& text, const std::string& shown, const TextParams& params,
                            float boxW, float boxH);
  // A copy of a sprite or picture resampled smoothly to the size it is drawn at.
  const Tex* Resampled(const void* owner, const Tex& source, int w, int h);
  // The same resampling kept as pixels, to cut and tint in software.
  const SDL_Surface* Stretched(const void* owner, const Tex& source, int w, int h);
  void DropResampled(const void* owner);
  TTF_Font* Font(bool bold, int size);
  void Evict();

  SDL_Renderer* renderer_;
  Viewport view_;
  long frame_ = 0;
  bool dirty_ = true;
  bool retained_ = false;  // the renderer keeps its pixels between frames (software)
  std::string description_, lastDescription_;
  std::vector<Entry> entries_, lastEntries_;
  std::vector<SDL_Rect> areas_;
  const SDL_Rect* region_ = nullptr;  // the area being drawn
  std::vector<UiMesh> customMeshes_;  // meshes of graphics drawn by code, built once a frame
  std::unordered_map<std::string, Tex> sprites_;
  std::unordered_map<const Picture*, PictureTex> pictures_;
  std::unordered_map<std::string, CachedTex> lines_;
  std::unordered_map<std::string, CachedTex> shapes_;
  std::unordered_map<std::string, CachedLayout> layouts_;
  std::map<std::tuple<const void*, int, int>, CachedTex> scaled_;
  std::map<std::tuple<const void*, int, int>, StretchedPixels> stretched_;
  std::map<FontKey, TTF_Font*> fonts_;
  UiMesh mesh_;
};

}  // namespace engine::render
