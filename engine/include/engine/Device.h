#pragma once
// Device services. Each has a headless fake (the default in tests and headless runs); the
// windowed client installs the SDL-backed implementation.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
};

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, PortraitUpsideDown };

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual std::string UniqueIdentifier() = 0;
  virtual bool IsInternetReachable() = 0;
  virtual bool OpenURL(std::string_view url) = 0;
  virtual std::string GetClipboard() = 0;
  virtual void SetClipboard(std::string_view text) = 0;
  virtual void Quit() = 0;
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // Pixels, origin at the lower-left corner of the display.
  virtual RectF SafeArea() = 0;
  virtual ScreenOrientation Orientation() = 0;
  virtual void SetOrientation(ScreenOrientation o) = 0;
};

class Device {
 public:
  static std::string UniqueIdentifier();
  // False when the setting "network.offline" is "1" or the backend says so.
  static bool IsInternetReachable();
  static bool OpenURL(std::string_view url);
  static std::string GetClipboard();
  static void SetClipboard(std::string_view text);
  static void Quit();
  static bool QuitRequested();
  static int ScreenWidth();
  static int ScreenHeight();
  static RectF SafeArea();
  static ScreenOrientation Orientation();
  static void SetOrientation(ScreenOrientation o);

  static void SetBackend(std::shared_ptr<DeviceBackend> backend);  // nullptr: a FakeDevice
  static DeviceBackend& Backend();
};

// Headless device: every value is settable; calls are recorded for tests.
class FakeDevice : public DeviceBackend {
 public:
  std::string uniqueId = "headless-device";
  bool reachable = true;
  std::string clipboard;
  std::string lastOpenedUrl;
  int openedUrlCount = 0;
  bool quitCalled = false;
  int width = 1080;
  int height = 1920;
  RectF safeArea{0, 0, 1080, 1920};
  ScreenOrientation orientation = ScreenOrientation::Portrait;

  std::string UniqueIdentifier() override { return uniqueId; }
  bool IsInternetReachable() override { return reachable; }
  bool OpenURL(std::string_view url) override {
    lastOpenedUrl = std::string(url);
    ++openedUrlCount;
    return true;
  }
  std::string GetClipboard() override { return clipboard; }
  void SetClipboard(std::string_view text) override { clipboard = std::string(text); }
  void Quit() override { quitCalled = true; }
  int ScreenWidth() override { return width; }
  int ScreenHeight() override { return height; }
  RectF SafeArea() override { return safeArea; }
  ScreenOrientation Orientation() override { return orientation; }
  void SetOrientation(ScreenOrientation o) override { orientation = o; }
};

}  // namespace engine
