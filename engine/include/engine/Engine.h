#pragma once
// The frame loop. Order of one frame:
//   input (+ input hooks: UI events) -> network completions (frame pumps) -> Start of new
//   components -> Update -> routines -> fixed steps (FixedUpdate, physics, contact events) ->
//   deferred destroys -> pending scene load -> render
#include <functional>
#include <memory>
#include <string>

namespace engine {

// A rectangle on the desktop in the window system's pixels, from its upper-left corner.
struct DesktopRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const DesktopRect&) const = default;
};

// What a window layer (SDL) or the headless layer provides to the loop.
class Platform {
 public:
  virtual ~Platform() = default;
  // Polls window and input events into Input; returns false when the window was closed.
  virtual bool PollEvents() = 0;
  // Draws the frame; true when a new frame was presented. A window presents nothing when
  // nothing visible changed since its last frame.
  virtual bool Render() = 0;
  // Blocks until an input or window event arrives or `seconds` pass (an idle frame loop) and
  // returns true; false at once where nothing can arrive (headless runs keep their pace).
  virtual bool WaitForEvents(double seconds) {
    (void)seconds;
    return false;
  }
  // Where a rectangle of the logical screen (logical pixels, origin lower-left) is shown on
  // the desktop; false where the screen is on no desktop (headless, off screen, a hidden or
  // minimised window). A view of another toolkit laid over the window follows this.
  virtual bool ToDesktop(float x, float y, float width, float height, DesktopRect* out) const {
    (void)x, (void)y, (void)width, (void)height, (void)out;
    return false;
  }
};

class Engine {
 public:
  // A pump runs once per frame in the network phase (HTTP and WebSocket completions).
  // Returns an id for RemovePump.
  static int AddPump(std::function<void()> pump);
  static void RemovePump(int id);
  // A hook that runs right after the input phase (the UI event system delivers taps there).
  static int AddInputHook(std::function<void()> hook);
  static void RemoveInputHook(int id);
  // A hook that runs after the fixed updates of each fixed step (physics).
  static int AddFixedStepHook(std::function<void(float)> hook);
  static void RemoveFixedStepHook(int id);

  static void SetPlatform(std::shared_ptr<Platform> platform);  // nullptr: headless, no drawing
  static Platform* platform();

  // Runs one frame; returns false when the platform asks to quit or Device::Quit was called.
  static bool RunFrame();
  // Runs frames until quit (or until `keepGoing`, asked before each frame, says no), pacing
  // to about `fps` frames a second. While nothing on the screen changes, the loop waits for
  // input instead (see IdleWaitSeconds) and goes back to full pace on the first change.
  static void Run(int fps = 60, const std::function<bool()>& keepGoing = {});
  // How long the loop may wait for input after this frame: 0 while the screen changed within
  // the last half second or a routine waits for the next frame or a condition; otherwise up to
  // the next routine's timed wake, at most a tenth of a second (slower timers polled in Update
  // are seen within that), and only a few milliseconds while network transfers or
  // connections are open, so their replies are taken in at once.
  static double IdleWaitSeconds();
  // Drops every object, routine and pump (between tests, at shutdown).
  static void Shutdown();
};

}  // namespace engine
