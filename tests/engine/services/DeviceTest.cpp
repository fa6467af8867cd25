/*
 * Checks the static Device facade over a replaceable backend, and the desktop backend by itself.
 * The facade tests install a fake, steer it through its fields and read the result back through
 * Device. The desktop tests build DesktopDevice objects directly on a temporary folder and never
 * install them, so hooks and screen values belong to each object while the device id lives in a
 * file. Refusals and failures are observed through a recording log.
 */
#include <gtest/gtest.h>

#include <regex>

#include "TempDir.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

using engine::DesktopDevice;
using engine::Device;
using engine::FakeDevice;
using engine::LogLevel;
using engine::ScopedRecordingLog;
using services_test::TempDir;

// The backend and the settings are shared by the whole process, so both are put back after each
// test. Otherwise a fake or an offline setting would leak into the next one.
class DeviceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Device::SetBackend(nullptr);
    engine::Settings::Clear("network.offline");
  }
  TempDir dir;
};

TEST_F(DeviceTest, FacadeAddsOfflineSettingAndQuitFlag) {
  auto fake = std::make_shared<FakeDevice>();
  Device::SetBackend(fake);
  EXPECT_TRUE(Device::IsInternetReachable());
  engine::Settings::Set("network.offline", "1");
  EXPECT_FALSE(Device::IsInternetReachable());
  engine::Settings::Set("network.offline", "0");
  EXPECT_TRUE(Device::IsInternetReachable());
  // With the setting at "0" the device's own answer decides. The setting can take the network away
  // but cannot grant it.
  fake->reachable = false;
  EXPECT_FALSE(Device::IsInternetReachable());

  EXPECT_FALSE(Device::QuitRequested());
  Device::Quit();
  EXPECT_TRUE(Device::QuitRequested());
  EXPECT_TRUE(fake->quitCalled);
  Device::SetBackend(nullptr);  // a fresh device has no quit pending
  EXPECT_FALSE(Device::QuitRequested());
  EXPECT_EQ(Device::UniqueIdentifier(), "headless-device");
}

TEST_F(DeviceTest, DesktopIdIsMadeOnceAndKeptPrivately) {
  // The shape of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
  // 9, a or b.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::string data = dir / "data";
  // Each call uses a new temporary device, so an id that comes back equal must have been read from
  // the file and not from memory.
  std::string id = DesktopDevice(data).UniqueIdentifier();
  EXPECT_TRUE(std::regex_match(id, uuid)) << id;
  EXPECT_EQ(services_test::ModeOf(data + "/device-id"), 0600u);
  EXPECT_EQ(DesktopDevice(data).UniqueIdentifier(), id);  // stable for the install
  EXPECT_NE(DesktopDevice(dir / "other").UniqueIdentifier(), id);

  // A damaged file is replaced by a new id that then stays.
  services_test::WriteAll(data + "/device-id", "../../etc/passwd\n");
  ScopedRecordingLog log;
  std::string replaced = DesktopDevice(data).UniqueIdentifier();
  EXPECT_TRUE(std::regex_match(replaced, uuid));
  EXPECT_NE(replaced, id);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "device-id"));
  EXPECT_EQ(DesktopDevice(data).UniqueIdentifier(), replaced);
}

TEST_F(DeviceTest, DesktopOpensOnlyWebAndMailAddresses) {
  DesktopDevice device(dir.path());
  device.urlOpener = "true";  // stands in for xdg-open: starts, takes the argument, exits 0
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://quorvantis.example/help", true},
      {"http://127.0.0.1:8443/terms", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:support@zentavo.example", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan#Intent;end", false},
      {"--help", false},
      {"no scheme at all", false},
      {"", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--evil", false},
      {"https://example.com/" + std::string(9000, 'a'), false},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters so that the address of over 9000 does not flood the failure output.
    SCOPED_TRACE(c.url.substr(0, 40));
    ScopedRecordingLog log;
    EXPECT_EQ(device.OpenURL(c.url), c.opened);
    // Ties the warning to the result in both directions: a refused address must log one, an opened
    // address must not.
    EXPECT_EQ(log->Contains(LogLevel::Warning, "refused"), !c.opened);
  }

  // The address passes the check this time and starting the program is what fails, hence a
  // different warning from the refusals above.
  device.urlOpener = dir / "no-such-opener";
  ScopedRecordingLog log;
  EXPECT_FALSE(device.OpenURL("https://example.com"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "cannot start"));
}

TEST_F(DeviceTest, DesktopHooksAndScreenValues) {
  DesktopDevice device(dir.path());
  device.SetClipboard("REF123");
  EXPECT_EQ(device.GetClipboard(), "REF123");
  std::string windowClipboard;
  // Without hooks the device keeps the clipboard text itself. Once they are set, both directions
  // go through them, so reading gives the hook's text and not the REF456 just written.
  device.setClipboard = [&](std::string_view t) { windowClipboard = std::string(t); };
  device.getClipboard = [&] { return "from window"; };
  device.SetClipboard("REF456");
  EXPECT_EQ(windowClipboard, "REF456");
  EXPECT_EQ(device.GetClipboard(), "from window");

  int quits = 0;
  device.onQuit = [&] { ++quits; };
  device.Quit();
  // The hook is told about the quit, but it does not replace the flag, which is set as well.
  EXPECT_TRUE(device.QuitRequested());
  EXPECT_EQ(quits, 1);

  // The safe area follows the screen until the window layer sets one of its own.
  device.SetScreenSize(540, 960);
  EXPECT_EQ(device.ScreenWidth(), 540);
  EXPECT_EQ(device.SafeArea().height, 960.0f);
  device.SetSafeArea({0, 40, 540, 880});
  // The resize to 600x1000 must leave the area set above alone: y stays 40 and the height 880, not
  // 1000.
  device.SetScreenSize(600, 1000);
  EXPECT_EQ(device.SafeArea().y, 40.0f);
  EXPECT_EQ(device.SafeArea().height, 880.0f);
  EXPECT_EQ(device.ScreenHeight(), 1000);
}

}  // namespace
