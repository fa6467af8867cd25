// Whether a server can be reached: the device's answer and the offline setting, the network
// monitor's answer, and the servers on this machine that need no network.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Device.h"
#include "engine/Network.h"
#include "engine/Settings.h"

namespace {

using engine::Network;

// The fakes are made with the fixture and then installed, and the tests keep the same pointers, so
// changing a field changes what Network sees. TearDown removes both fakes and the offline setting
// because all three are global.
class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Device::SetBackend(device);
    Network::SetMonitor(monitor);
  }
  void TearDown() override {
    Network::SetMonitor(nullptr);
    engine::Device::SetBackend(nullptr);
    engine::Settings::Clear("network.offline");
  }
  std::shared_ptr<engine::FakeDevice> device = std::make_shared<engine::FakeDevice>();
  std::shared_ptr<engine::FakeNetworkMonitor> monitor =
      std::make_shared<engine::FakeNetworkMonitor>();
};

TEST_F(NetworkTest, LoopbackNamesAndAddressesAreOnThisMachine) {
  struct Case {
    const char* host;
    bool local;
  } cases[] = {
      {"127.0.0.1:8443", true},
      {"127.8.9.10", true},
      {"localhost:8443", true},
      {"LOCALHOST", true},
      {"api.localhost", true},
      {"[::1]:8443", true},
      {"api.quorvantis.example", false},
      {"10.0.0.7:8443", false},
      {"128.0.0.1", false},
      {"localhost.example:8443", false},
      {"[2001:db8::1]:443", false},
      {"", false},
      {"[::1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Network::IsOnThisMachine(c.host), c.local) << c.host;
  }
}

TEST_F(NetworkTest, WithoutANetworkOnlyThisMachineIsReached) {
  // The monitor's answer holds back only remote hosts, since a local server needs no network. The
  // offline setting and the device's own no also block the local host.
  struct Case {
    const char* what;
    bool deviceReachable;
    bool offlineSetting;
    bool networkAvailable;
    bool remote, local;  // what CanReach gives for a remote and a local host
  } cases[] = {
      {"all well", true, false, true, true, true},
      {"the monitor knows no network", true, false, false, false, true},
      {"the offline setting", true, true, true, false, false},
      {"the device says no", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row sets all three inputs, so nothing carries over from the row before.
    device->reachable = c.deviceReachable;
    engine::Settings::Set("network.offline", c.offlineSetting ? "1" : "0");
    monitor->available = c.networkAvailable;
    EXPECT_EQ(Network::CanReach("api.quorvantis.example:443"), c.remote);
    EXPECT_EQ(Network::CanReach("127.0.0.1:8443"), c.local);
  }
}

}  // namespace
