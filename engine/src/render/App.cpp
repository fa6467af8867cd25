// The client's start: flags, window or headless run, first scene, frame loop, screenshot.
#include <charconv>
#include <cstdio>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/ScriptDriver.h"
#include "engine/Settings.h"
#include "engine/UI.h"

namespace engine {
namespace {

// ParseNumber's callers and RunApp append this text to their messages on stderr, so an option
// added to Parse needs a mention here too.
constexpr const char* kUsage =
    "usage: quorvantis [--headless] [--frames N] [--screenshot PATH] [--scene NAME]\n"
    "                  [--set KEY=VALUE] [--fps N] [--script FILE]\n";

struct Flags {
  bool headless = false;
  // A negative count means no limit. keepGoing tests for >= 0, so --frames 0 is a real limit that
  // stops the run before its first frame.
  long frames = -1;
  std::string screenshot;
  std::string scene;
  std::string script;
  int fps = 60;
};

// Accepts the text only if all of it is a number: "12x" stops from_chars at the x, so ptr differs
// from end. Empty or overflowing text sets ec instead, and out then keeps the value the caller
// gave it.
bool ParseNumber(const std::string& text, long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// False (with the reason printed) for an unknown flag or a bad value.
bool Parse(const std::vector<std::string>& args, Flags& f) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the word after the option and moves i past it, so the loop does not read it as an
    // option of its own. The reference a still names the option itself, which the error messages
    // rely on.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), kUsage);
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      f.headless = true;
    } else if (a == "--frames" || a == "--fps") {
      long n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0 || n > 100'000'000) {
        std::fprintf(stderr, "%s takes a whole number\n%s", a.c_str(), kUsage);
        return false;
      }
      if (a == "--frames") {
        f.frames = n;
      } else {
        // Zero and rates above 1000 are not errors but fall back to 60: --fps 2000 runs at 60,
        // --fps 1000 at 1000.
        f.fps = n > 0 && n <= 1000 ? static_cast<int>(n) : 60;
      }
    } else if (a == "--screenshot") {
      if (!value(f.screenshot)) return false;
    } else if (a == "--scene") {
      if (!value(f.scene)) return false;
    } else if (a == "--script") {
      if (!value(f.script)) return false;
    } else if (a == "--set") {
      if (!value(v)) return false;
      const auto eq = v.find('=');
      // The split is at the first '=', so a=b=c sets a to "b=c", and "a=" sets an empty value.
      // Only a missing '=' or an empty key is refused.
      if (eq == std::string::npos || eq == 0) {
        std::fprintf(stderr, "--set takes KEY=VALUE\n%s", kUsage);
        return false;
      }
      // Takes effect during parsing, before the platform or the scene exists, so both start with
      // the new value.
      Settings::Set(v.substr(0, eq), v.substr(eq + 1));
    } else {
      std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
      return false;
    }
  }
  return true;
}

}  // namespace

int RunApp(const AppOptions& options) {
  Flags flags;
  // Exit status 2 means the run could not start from what it was given (flags, scene name,
  // script); 1 means that starting, the script or the screenshot failed.
  if (!Parse(options.args, flags)) return 2;
  const std::string scene = flags.scene.empty() ? options.firstScene : flags.scene;
  if (scene.empty()) {
    std::fprintf(stderr, "no scene to start with\n%s", kUsage);
    return 2;
  }
  // The picture is taken after Engine::Run returns, so a screenshot run without --frames needs a
  // limit of its own.
  if (!flags.screenshot.empty() && flags.frames < 0) flags.frames = 2;

  ScriptDriver driver;
  if (!flags.script.empty()) {
    std::string error;
    if (!driver.Load(flags.script, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }

  std::shared_ptr<Platform> platform;
  if (!flags.headless) {
    std::string error;
    platform = MakeSdlPlatform(options.title, &error);
    if (!platform) {
      // A screenshot is drawn off screen anyway: it needs no display.
      if (flags.screenshot.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      Log::Info("no display; running without a window for the screenshot");
    }
  }
  // Must come before the headless platform is filled in below: until then a null platform still
  // tells that there is no window, and the real web view is used only with one.
  if (platform && options.desktopWebView) {
    WebView::SetBackend(std::make_shared<DeferredWebView>(options.desktopWebView));
  } else {
    WebView::SetBackend(nullptr);  // the recording fake
  }
  if (!platform) platform = std::make_shared<HeadlessPlatform>();
  Engine::SetPlatform(platform);
  EventSystem::Install();
  if (!SceneManager::LoadSceneNow(scene)) {
    std::fprintf(stderr, "the scene '%s' could not be loaded\n", scene.c_str());
    Engine::Shutdown();
    Engine::SetPlatform(nullptr);
    return 1;
  }

  long framesRun = 0;
  const auto keepGoing = [&] {
    if (flags.frames >= 0 && framesRun >= flags.frames) return false;
    ++framesRun;
    // The script feeds its input before the frame that reads it, and ends the run.
    return flags.script.empty() || driver.Step();
  };
  Engine::Run(flags.fps, keepGoing);

  int status = 0;
  // Reached when the frame limit or the engine ended the loop first. The screenshot is still
  // written afterwards, and the status stays 1.
  if (!flags.script.empty() && !driver.finished()) {
    std::printf("script stopped before its end\n");
    status = 1;
  }
  if (driver.failed()) status = 1;
  if (!flags.screenshot.empty()) {
    if (RenderToPng(flags.screenshot)) {
      Log::Info("screenshot written to " + flags.screenshot);
    } else {
      std::fprintf(stderr, "the screenshot could not be written to %s\n", flags.screenshot.c_str());
      status = 1;
    }
  }
  // Objects go before the window, so nothing draws into a renderer that is gone.
  Engine::Shutdown();
  WebView::SetBackend(nullptr);
  Engine::SetPlatform(nullptr);
  return status;
}

}  // namespace engine
