// Decoding pictures, and drawing the scene off screen with the software renderer.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <limits>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "render/SceneDrawer.h"

namespace engine {
namespace {

// Limit for the sides of off-screen drawing surfaces; decoded pictures have their own, lower one.
constexpr int kMaxSide = 8192;
// Downloaded pictures are outside input: a small file can claim a huge size.
constexpr std::uint32_t kMaxPictureSide = 4096;

std::uint32_t Be16(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 8) | p[1];
}
// Joins two big-endian halves: the bytes 00 00 01 00 give 256. Reads four bytes, so the caller
// checks the length first.
std::uint32_t Be32(const std::uint8_t* p) {
  return (Be16(p) << 16) | Be16(p + 2);
}

// The size a PNG or JPEG header claims, when it can be read before decoding.
bool PeekSize(std::span<const std::uint8_t> b, std::uint32_t& w, std::uint32_t& h) {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // In a PNG the header chunk comes first: 8 signature bytes, 4 of length and 4 of type put the
  // width at 16 and the height at 20, hence the 24 bytes required.
  if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin())) {
    w = Be32(b.data() + 16);
    h = Be32(b.data() + 20);
    return true;
  }
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    std::size_t i = 2;
    // Walks the JPEG segments from just after the two start bytes. A frame header is read up to i
    // + 8, which this bound keeps inside the data.
    while (i + 9 < b.size()) {
      if (b[i] != 0xFF) return false;
      const std::uint8_t marker = b[i + 1];
      // Extra 0xFF bytes may pad the space before a marker; step over one and look again.
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      const std::uint32_t length = Be16(b.data() + i + 2);
      // The markers C0 to CF start a frame and carry its size, except C4, C8 and CC, which mean
      // other things.
      const bool frame =
          marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        h = Be16(b.data() + i + 5);
        w = Be16(b.data() + i + 7);
        return true;
      }
      // The length counts its own two bytes but not the marker's two. A segment at 2 with length
      // 16 leads to the next at 20; a length under 2 is malformed and ends the search.
      if (length < 2) return false;
      i += 2 + length;
    }
  }
  return false;
}

void EnsureImageLibrary() {
  // A static initialiser runs once per process, so every entry point may call this freely.
  static const bool done = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)done;
}

// Copies any surface into a picture (converted to RGBA bytes).
std::shared_ptr<Picture> FromSurface(SDL_Surface* loaded, std::string* error) {
  // Takes ownership of the surface and frees it on every path. A null one is reported as the image
  // library's error, so callers can pass a load result straight in.
  if (loaded == nullptr) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (s == nullptr) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  auto p = std::make_shared<Picture>();
  p->width = s->w;
  p->height = s->h;
  p->rgba.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // Rows are copied one by one because a surface's pitch may be wider than its pixels, while
    // Picture keeps rows packed at width * 4 bytes.
    const auto* row =
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    std::copy(row, row + static_cast<std::ptrdiff_t>(s->w) * 4,
              p->rgba.begin() + static_cast<std::ptrdiff_t>(y) * s->w * 4);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return p;
}

}  // namespace

Picture::Pixel Picture::At(int x, int y) const {
  // Outside the picture, or where rgba is shorter than the size claims, a default Pixel is
  // returned instead of reading past the buffer.
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        4;
  if (i + 3 >= rgba.size()) return {};
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::shared_ptr<Picture> DecodePicture(std::span<const std::uint8_t> bytes, std::string* error) {
  EnsureImageLibrary();
  // SDL takes the length as an int, so a larger buffer is refused here along with an empty one.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = "no picture data";
    return nullptr;
  }
  std::uint32_t w = 0, h = 0;
  // The claimed size is checked before decoding, so an oversized header costs no pixel memory. If
  // PeekSize cannot tell the size, the decoder decides.
  if (PeekSize(bytes, w, h) && (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide)) {
    if (error)
      *error = "picture refused: " + std::to_string(w) + "x" + std::to_string(h) +
               " is outside 1.." + std::to_string(kMaxPictureSide) + " pixels a side";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // The 1 makes SDL_image close rw whether or not decoding works, so it must not be closed here as
  // well.
  return FromSurface(IMG_Load_RW(rw, 1), error);
}

std::shared_ptr<Picture> LoadPicture(const std::string& path, std::string* error) {
  EnsureImageLibrary();
  return FromSurface(IMG_Load(path.c_str()), error);
}

std::shared_ptr<Picture> RenderToPicture(int width, int height) {
  EnsureImageLibrary();
  const int logicalW = std::max(1, Device::ScreenWidth());
  const int logicalH = std::max(1, Device::ScreenHeight());
  // A width or height of 0 or less means the logical screen size. The logical size still drives
  // the layout, and the drawer fits it into w by h.
  const int w = width > 0 ? width : logicalW;
  const int h = height > 0 ? height : logicalH;
  if (w > kMaxSide || h > kMaxSide || logicalW > kMaxSide || logicalH > kMaxSide) {
    Log::Error("screenshot refused: " + std::to_string(w) + "x" + std::to_string(h) +
               " is larger than " + std::to_string(kMaxSide) + " pixels a side");
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    Log::Error(std::string("screenshot: no surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (r == nullptr) {
    Log::Error(std::string("screenshot: no software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  {
    // The block ends the drawer's life before SDL_DestroyRenderer: its destructor destroys
    // textures, which needs their renderer.
    render::SceneDrawer drawer(r);
    drawer.Draw(logicalW, logicalH);
    SDL_RenderPresent(r);
  }
  SDL_DestroyRenderer(r);
  auto p = std::make_shared<Picture>();
  p->width = w;
  p->height = h;
  p->rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  SDL_LockSurface(surface);
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface->pitch;
    auto out = p->rgba.begin() + static_cast<std::ptrdiff_t>(y) * w * 4;
    std::copy(row, row + static_cast<std::ptrdiff_t>(w) * 4, out);
    // The screen is opaque; blending leaves a few alpha values just short of full.
    for (int x = 0; x < w; ++x) out[x * 4 + 3] = 255;
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return p;
}

bool RenderToPng(const std::string& path, int width, int height) {
  auto p = RenderToPicture(width, height);
  if (!p) return false;
  // The surface borrows p's pixels without copying them, so p has to outlive it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p->rgba.data(), p->width, p->height, 32,
                                                      p->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) {
    Log::Error(std::string("screenshot: ") + SDL_GetError());
    return false;
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("screenshot could not be written to " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

// The drawer depends on the renderer and the renderer on the surface. The destructor therefore
// releases them in that order.
struct OffscreenPlatform::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<render::SceneDrawer> drawer;
};

OffscreenPlatform::OffscreenPlatform(int width, int height) : impl_(std::make_unique<Impl>()) {
  EnsureImageLibrary();
  // Sides are clamped to 1..8192 rather than refused. If the surface or renderer cannot be made,
  // the drawer stays null and the object remains usable: Render gives false and Snapshot null.
  impl_->surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::clamp(width, 1, kMaxSide),
                                     std::clamp(height, 1, kMaxSide), 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl_->surface != nullptr) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (impl_->renderer != nullptr) {
    impl_->drawer = std::make_unique<render::SceneDrawer>(impl_->renderer);
  } else {
    Log::Error(std::string("off-screen drawing unavailable: ") + SDL_GetError());
  }
}

OffscreenPlatform::~OffscreenPlatform() {
  impl_->drawer.reset();
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->surface != nullptr) SDL_FreeSurface(impl_->surface);
}

std::shared_ptr<Picture> OffscreenPlatform::Snapshot() const {
  if (impl_->renderer == nullptr) return nullptr;
  // SDL queues drawing commands, so they are flushed before the surface is read.
  SDL_RenderFlush(impl_->renderer);
  // FromSurface frees what it is given; the duplicate keeps the platform's own surface alive.
  return FromSurface(SDL_DuplicateSurface(impl_->surface), nullptr);
}

bool OffscreenPlatform::Render() {
  if (!impl_->drawer) return false;
  // Draw also gives false when nothing on screen changed, so presents_ counts frames really drawn
  // and not calls.
  if (!impl_->drawer->Draw(std::max(1, Device::ScreenWidth()), std::max(1, Device::ScreenHeight())))
    return false;
  SDL_RenderPresent(impl_->renderer);
  ++presents_;
  return true;
}

}  // namespace engine
