#pragma once
// The frame loop. Order of one frame:
//   input (+ input hooks: UI events) -> network completions (frame pumps) -> Start of new
//   components -> Update -> routines -> fixed steps (FixedUpdate, physics, contact events) ->
//   deferred destroys -> pending scene load -> render
#include <functional>
#include <memory>
#include <string>

namespace engine {

// What a window layer (SDL) or the headless layer provides to the loop.
class Platform {
 public:
  virtual ~Platform() = default;
  // Polls window and input events into Input; returns false when the window was closed.
  virtual bool PollEvents() = 0;
  virtual void Render() = 0;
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
  // Runs frames until quit, pacing to about `fps` frames a second.
  static void Run(int fps = 60);
  // Drops every object, routine and pump (between tests, at shutdown).
  static void Shutdown();
};

}  // namespace engine
