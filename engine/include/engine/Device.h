#pragma once
// Device services. Each has a headless fake (the default in tests and headless runs); the
// windowed client installs the SDL-backed implementation.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  // nullptr: a FakeDevice. A new backend starts with no quit requested.
  static void SetBackend(std::shared_ptr<DeviceBackend> backend);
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
  // Turning between portrait and landscape swaps the screen's sides, as a phone does.
  void SetOrientation(ScreenOrientation o) override {
    auto wide = [](ScreenOrientation x) {
      return x == ScreenOrientation::LandscapeLeft || x == ScreenOrientation::LandscapeRight;
    };
    if (wide(o) != wide(orientation)) {
      std::swap(width, height);
      safeArea = {safeArea.y, safeArea.x, safeArea.height, safeArea.width};
    }
    orientation = o;
  }
};

// The real client's device on a desktop. The window layer fills in what only it knows (screen
// size, safe area) and may replace the clipboard and quit hooks with the window system's own.
class DesktopDevice : public DeviceBackend {
 public:
  // `dataDir` holds the install's device-id file; "" means UserDataDir().
  explicit DesktopDevice(std::string dataDir = "");
  ~DesktopDevice() override;
  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  // Hooks a window backend may set; while empty, the clipboard lives in this object and Quit
  // only records the request.
  std::function<std::string()> getClipboard;
  std::function<void(std::string_view)> setClipboard;
  std::function<void()> onQuit;
  // Program that opens a web or mail address (run with the address as its only argument,
  // through the PATH, never through a shell).
  std::string urlOpener = "xdg-open";

  void SetScreenSize(int width, int height);  // also the safe area until SetSafeArea is called
  void SetSafeArea(RectF rect);
  bool QuitRequested() const { return quitRequested_; }

  // A random id made on first use and kept in <dataDir>/device-id, so it stays the same for
  // the life of the install.
  std::string UniqueIdentifier() override;
  bool IsInternetReachable() override { return true; }
  // Only http, https and mailto addresses are opened; anything else is refused and logged.
  bool OpenURL(std::string_view url) override;
  std::string GetClipboard() override;
  void SetClipboard(std::string_view text) override;
  void Quit() override;
  int ScreenWidth() override { return width_; }
  int ScreenHeight() override { return height_; }
  RectF SafeArea() override { return safeArea_; }
  ScreenOrientation Orientation() override { return orientation_; }
  void SetOrientation(ScreenOrientation o) override { orientation_ = o; }

 private:
  void ReapChildren();

  std::string dataDir_;
  std::string uniqueId_;
  std::string clipboard_;
  bool quitRequested_ = false;
  int width_ = 1080;
  int height_ = 1920;
  RectF safeArea_{0, 0, 1080, 1920};
  bool safeAreaSet_ = false;
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  std::vector<int> children_;  // process ids of openers not yet reaped
};

}  // namespace engine
