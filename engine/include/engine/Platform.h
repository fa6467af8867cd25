#pragma once
// Window layers for the frame loop and the client's start entry point.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/WebView.h"

namespace engine {

// Draws nothing and reads no window; the loop runs on the frames a test or a headless run asks
// for. Quit() makes the next PollEvents report a closed window.
class HeadlessPlatform : public Platform {
 public:
  bool PollEvents() override { return !quit_; }
  bool Render() override {
    ++frames_;
    return false;
  }
  void Quit() { quit_ = true; }
  long framesRendered() const { return frames_; }

 private:
  bool quit_ = false;
  long frames_ = 0;
};

// The SDL window (portrait, sized by the settings "window.width" and "window.height",
// 540 x 960 by default) showing the logical screen scaled to fit. Null, with `error` set, when
// no display can be opened.
std::shared_ptr<Platform> MakeSdlPlatform(const std::string& title, std::string* error);

// Draws every frame with SDL's software renderer into pixels of its own (no display, no
// input) and counts the frames it presents: a window's drawing, for tests and benchmarks.
class OffscreenPlatform : public Platform {
 public:
  OffscreenPlatform(int width, int height);
  ~OffscreenPlatform() override;
  bool PollEvents() override { return true; }
  bool Render() override;
  long framesPresented() const { return presents_; }
  // What the last presented frame shows.
  std::shared_ptr<Picture> Snapshot() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  long presents_ = 0;
};

struct AppOptions {
  std::string firstScene;         // scene loaded at start-up
  std::vector<std::string> args;  // command-line arguments after the program name
  std::string title = "Quorvantis";
  // Makes the web view of a windowed run (null with the reason when none can run there: the
  // pages then open in the system's browser). Headless runs and screenshots use the fake.
  std::function<std::shared_ptr<WebViewBackend>(std::string*)> desktopWebView;
};

// Runs the client: reads the flags, opens the window (or runs headless), loads the first
// scene and runs the loop until the window closes or the app quits. Returns the exit status.
//   --headless         no window, no display needed
//   --frames N         stop after N frames
//   --screenshot PATH  after the frames (default 2) write the screen as PNG and stop; drawn
//                      off screen, so without a display it runs headless by itself
//   --scene NAME       start with this scene instead of the first one
//   --set KEY=VALUE    a setting for this run (Settings::Set)
//   --fps N            frame pacing (default 60)
//   --script FILE      drive the run by a script (ScriptDriver.h); its outcome is the exit status
int RunApp(const AppOptions& options);

}  // namespace engine
