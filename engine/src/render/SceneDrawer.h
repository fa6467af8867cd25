#pragma once
// Draws the UI of the current scene with an SDL renderer (a window's, or a software renderer
// on a surface). Holds the renderer's textures: sprites, pictures, text lines and fonts.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/Render.h"
#include "engine/UI.h"

namespace engine::render {

// SDL_ttf, once per process (never shut down while textures may still use fonts).
bool EnsureFontLibrary();

class SceneDrawer {
 public:
  explicit SceneDrawer(SDL_Renderer* renderer);
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  // Clears and draws everything, in logical coordinates of a `width` x `height` screen.
  void Draw(int width, int height);

 private:
  struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    SDL_Surface* pixels = nullptr;  // kept for resampling (software renderer only)
  };
  struct ScaledTex {
    Tex tex;
    long lastUsed = 0;
  };
  struct PictureTex {
    std::weak_ptr<const Picture> source;
    Tex tex;
  };
  struct LineTex {
    Tex tex;
    long lastUsed = 0;
  };
  struct FontKey {
    bool bold;
    int size;
    bool operator<(const FontKey& o) const {
      return bold != o.bold ? bold < o.bold : size < o.size;
    }
  };

  void DrawImage(const Image& image, const Rect& rect, const Color& tint);
  void DrawText(const Text& text, const Rect& rect, const Color& tint);
  void DrawMesh(const UiMesh& mesh, SDL_Texture* texture);
  void SetClip(bool clipped, const Rect& clip);
  const Tex* SpriteTexture(const std::string& sprite);
  const Tex* PictureTexture(const std::shared_ptr<const Picture>& picture);
  const Tex* LineTexture(const std::string& line, int size, bool bold);
  // The software renderer samples the nearest texel; a copy resampled smoothly to the size it
  // is drawn at keeps enlarged sprites from looking jagged.
  const Tex* Resampled(const void* owner, const Tex& source, int w, int h);
  void DropResampled(const void* owner);
  TTF_Font* Font(bool bold, int size);
  void Evict();

  SDL_Renderer* renderer_;
  int height_ = 0;
  long frame_ = 0;
  std::unordered_map<std::string, Tex> sprites_;
  std::unordered_map<const Picture*, PictureTex> pictures_;
  std::unordered_map<std::string, LineTex> lines_;
  std::map<std::tuple<const void*, int, int>, ScaledTex> scaled_;
  bool software_ = false;
  std::map<FontKey, TTF_Font*> fonts_;
  UiMesh mesh_;
};

}  // namespace engine::render
