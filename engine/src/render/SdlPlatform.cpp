// The SDL window: events into Input, the scene drawn scaled to fit, the clipboard.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "render/SceneDrawer.h"

namespace engine {
namespace {

// The empty result makes PollEvents drop the key. Several SDL keys can share one code: the Android
// back button acts as Escape and keypad Enter as Return. Most letters are left out because typed
// text arrives separately as SDL_TEXTINPUT.
std::optional<KeyCode> KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return KeyCode::LeftControl;
    case SDLK_v:
      return KeyCode::V;
    case SDLK_c:
      return KeyCode::C;
    case SDLK_a:
      return KeyCode::A;
    default:
      return std::nullopt;
  }
}

// Keys whose held repeats count as new presses (deleting or moving one step per repeat).
bool Repeats(KeyCode k) {
  return k == KeyCode::Backspace || k == KeyCode::Delete || k == KeyCode::Left ||
         k == KeyCode::Right || k == KeyCode::Up || k == KeyCode::Down;
}

// An empty variable counts as unset. Open asks this before touching SDL, so a machine without a
// display gets a message that says what to do.
bool HaveDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  // A driver chosen by hand (offscreen, dummy, kmsdrm) needs no display variable.
  return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Open must succeed before Render, which uses drawer_ without a null check. The destructor copes
// with an object whose Open stopped half way, since each resource is released only if it was made.
class SdlPlatform final : public Platform {
 public:
  ~SdlPlatform() override {
    // The hooks call into SDL, so they go before the video subsystem does. DesktopDevice then
    // falls back to the clipboard text it keeps itself.
    if (auto* d = dynamic_cast<DesktopDevice*>(&Device::Backend())) {
      d->getClipboard = nullptr;
      d->setClipboard = nullptr;
    }
    // The drawer was built on the renderer and the renderer on the window, so they are released in
    // the reverse order of their creation.
    drawer_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    // SDL counts subsystem starts, so this call must match exactly one successful
    // SDL_InitSubSystem.
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // Returns false at the first step that fails and leaves whatever was already made to the
  // destructor. `error` may be null.
  bool Open(const std::string& title, std::string* error) {
    if (!HaveDisplay()) {
      if (error) *error = "no display: run with --headless or set DISPLAY";
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (error)
        *error =
            std::string("no display: run with --headless or set DISPLAY (") + SDL_GetError() + ")";
      return false;
    }
    subsystemUp_ = true;
    // The software renderer's window surface goes straight to the window system (shared
    // memory on X11), not through an OpenGL texture that a machine without a GPU would
    // rasterise in software a second time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = std::clamp(Settings::GetInt("window.width", 540), 120, 4096);
    int h = std::clamp(Settings::GetInt("window.height", 960), 120, 4096);
    // Turns the configured size to match the device: the default 540 x 960 becomes 960 x 540 when
    // the screen is wider than high.
    if ((Device::ScreenWidth() > Device::ScreenHeight()) != (w > h)) std::swap(w, h);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
      if (error)
        *error = std::string("no display: the window could not open (") + SDL_GetError() + ")";
      return false;
    }
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a usable accelerated renderer the software one is tried, and only when both fail
    // does Open give up.
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
      if (error) *error = std::string("the window has no renderer: ") + SDL_GetError();
      return false;
    }
    // Fills logicalW_ and logicalH_ before the first frame; drawer_ is still null here, which
    // SyncSize allows for.
    SyncSize();
    SDL_RendererInfo info;
    // If the renderer cannot be queried, software_ stays false and Render presents whole frames.
    software_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    drawer_ = std::make_unique<render::SceneDrawer>(renderer_);
    SDL_StartTextInput();
    // Only a DesktopDevice has these hooks; with another backend the cast gives null and nothing
    // is attached. The lambdas capture nothing, so they hold no pointer to this window.
    if (auto* d = dynamic_cast<DesktopDevice*>(&Device::Backend())) {
      d->getClipboard = [] {
        // SDL hands over memory that the caller must release with SDL_free, so the text is copied
        // into a string first.
        char* t = SDL_GetClipboardText();
        std::string s = t != nullptr ? t : "";
        SDL_free(t);
        return s;
      };
      d->setClipboard = [](std::string_view text) {
        // A string_view need not end in a zero byte, which SDL expects, hence the temporary
        // string.
        SDL_SetClipboardText(std::string(text).c_str());
      };
    }
    return true;
  }

  bool PollEvents() override {
    // Comes before the events so that pointer positions are converted with the current orientation
    // and size.
    SyncSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
          // The window's contents may be gone or resized: the next frame is drawn whole.
          if (drawer_) drawer_->Invalidate();
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry touches
          const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
          // Buttons other than left, right and middle are dropped.
          if (b < 0) break;
          Input::FeedPointer(
              FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), b,
              e.type == SDL_MOUSEBUTTONDOWN);
          break;
        }
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          Input::FeedPointerMove(
              FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
          break;
        case SDL_FINGERDOWN:
          if (finger_) break;  // one finger drives the pointer; more are ignored
          // Remembering the id lets the motion and release of other fingers be told apart until
          // this one lifts.
          finger_ = e.tfinger.fingerId;
          Input::FeedPointer(FromFinger(e.tfinger.x, e.tfinger.y), 0, true);
          break;
        case SDL_FINGERMOTION:
          if (finger_ && *finger_ == e.tfinger.fingerId)
            Input::FeedPointerMove(FromFinger(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERUP:
          if (finger_ && *finger_ == e.tfinger.fingerId) {
            Input::FeedPointer(FromFinger(e.tfinger.x, e.tfinger.y), 0, false);
            // Comes after the release is fed; the next finger to touch down can then take over the
            // pointer.
            finger_.reset();
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const auto k = KeyOf(e.key.keysym.sym);
          if (!k) break;
          const bool down = e.type == SDL_KEYDOWN;
          // For the keys in Repeats, a repeat becomes a release and a press, so Input sees a fresh
          // press each time. Repeats of other keys are swallowed: a held Return counts once.
          if (down && e.key.repeat != 0) {
            if (Repeats(*k)) {
              Input::FeedKey(*k, false);
              Input::FeedKey(*k, true);
            }
            break;
          }
          Input::FeedKey(*k, down);
          break;
        }
        case SDL_TEXTINPUT:
          Input::FeedText(e.text.text);
          break;
        default:
          break;
      }
    }
    // Nothing resets quit_, so after a quit request each later call returns false as well.
    return !quit_;
  }

  bool Render() override {
    SyncSize();
    // When Draw returns false, nothing is presented and the caller is told so.
    if (!drawer_->Draw(logicalW_, logicalH_)) return false;
    const auto& areas = drawer_->drawnAreas();
    // Partial updates need both a list of changed areas and the software renderer, whose pixels
    // lie in the window surface. Otherwise the whole frame is presented below.
    if (!areas.empty() && software_) {
      // Only the changed parts go to the window; the rest of it still shows the last frame.
      SDL_RenderFlush(renderer_);
      // On failure control falls through to SDL_RenderPresent.
      if (SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size())) == 0)
        return true;
    }
    SDL_RenderPresent(renderer_);
    return true;
  }

  // Returns false only when there was nothing to wait for; a wait that times out still returns
  // true.
  bool WaitForEvents(double seconds) override {
    if (seconds <= 0) return false;
    // The null event pointer leaves the event in the queue for PollEvents. A wait of 0.25 becomes
    // 250 ms, and longer ones are cut to one second.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::lround(std::min(seconds, 1.0) * 1000.0)));
    return true;
  }

  // Converts a logical rectangle to desktop coordinates. A hidden or minimised window fails before
  // `out` is written; a rectangle that rounds to no width or height also gives false, but `out`
  // has been filled by then.
  bool ToDesktop(float x, float y, float width, float height, DesktopRect* out) const override {
    if (window_ == nullptr) return false;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) return false;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    const Rect r = WindowView().ToOutput(Rect{x, y, width, height});
    *out = {wx + static_cast<int>(std::lround(r.x)), wy + static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    return out->width > 0 && out->height > 0;
  }

 private:
  // Where the logical screen lies in the window, in window coordinates (the drawer works in
  // output pixels, which a high-density display makes larger than window coordinates).
  render::Viewport WindowView() const {
    // The 1 x 1 start keeps the fit free of zero sizes when there is no window.
    int ww = 1, wh = 1;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &ww, &wh);
    return render::Viewport::Fit(logicalW_, logicalH_, ww, wh);
  }
  // Mouse positions arrive in window coordinates, y downwards.
  Vec2 FromWindow(float x, float y) const { return WindowView().FromOutput(x, y); }
  // Finger positions arrive as fractions of the window.
  Vec2 FromFinger(float fx, float fy) const {
    // In a window 540 wide, a finger at 0.5 lies at 270; from there the path is the same as for
    // the mouse.
    int ww = 1, wh = 1;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &ww, &wh);
    return WindowView().FromOutput(fx * static_cast<float>(ww), fy * static_cast<float>(wh));
  }

  // Keeps the window and the logical screen in step with the device's orientation: a screen
  // that turns to landscape gets a landscape window and a 1920 x 1080 canvas.
  void SyncSize() {
    const ScreenOrientation o = Device::Orientation();
    const bool landscape =
        o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
    int w = Device::ScreenWidth(), h = Device::ScreenHeight();
    // A 1080 x 1920 screen reported as landscape becomes 1920 x 1080. A square screen is left
    // alone, as swapping its sides changes nothing.
    if ((w > h) != landscape && w != h) {
      if (auto* d = dynamic_cast<DesktopDevice*>(&Device::Backend())) d->SetScreenSize(h, w);
      std::swap(w, h);
    }
    if (window_ != nullptr) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      // Swaps the window's own sides rather than taking the logical ones, so a size chosen by the
      // user survives a turn: 540 x 960 becomes 960 x 540.
      if ((ww > wh) != (w > h) && ww != wh) SDL_SetWindowSize(window_, wh, ww);
    }
    w = std::max(1, w);
    h = std::max(1, h);
    // Runs for every poll and every frame, so the full redraw is requested only on a real change.
    if (w != logicalW_ || h != logicalH_) {
      logicalW_ = w;
      logicalH_ = h;
      if (drawer_) drawer_->Invalidate();
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<render::SceneDrawer> drawer_;
  int logicalW_ = 0, logicalH_ = 0;
  // The finger that drives the pointer, empty while none does.
  std::optional<SDL_FingerID> finger_;
  bool quit_ = false;
  bool subsystemUp_ = false;
  // The renderer draws in software, so Render may update just parts of the window.
  bool software_ = false;
};

}  // namespace

// Returns null when the window cannot open, with the reason in `error`; the half-opened object is
// cleaned up by its destructor on the way out.
std::shared_ptr<Platform> MakeSdlPlatform(const std::string& title, std::string* error) {
  auto p = std::make_shared<SdlPlatform>();
  if (!p->Open(title, error)) return nullptr;
  return p;
}

}  // namespace engine
