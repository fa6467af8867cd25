#pragma once
// Whether the machine has a network at all, and whether a server can be reached. The desktop
// client asks GLib's network monitor (the desktop's own answer); tests and headless runs get a
// fake that reports a network until told otherwise.
#include <memory>
#include <string_view>

namespace engine {

class NetworkMonitor {
 public:
  virtual ~NetworkMonitor() = default;
  // False when the system knows of no network (no route beyond this machine).
  virtual bool NetworkAvailable() = 0;
};

class FakeNetworkMonitor : public NetworkMonitor {
 public:
  bool available = true;
  bool NetworkAvailable() override { return available; }
};

class Network {
 public:
  Network() = delete;

  // nullptr: a FakeNetworkMonitor that reports a network.
  static void SetMonitor(std::shared_ptr<NetworkMonitor> monitor);
  static NetworkMonitor& Monitor();
  // GLib's GNetworkMonitor. Its answer follows the system's changes while the client runs.
  static std::shared_ptr<NetworkMonitor> MakeDesktopMonitor();

  // Whether a server at `host` ("name", "name:port", "[v6]:port") can be reached: false when
  // the device has no internet (Device::IsInternetReachable, which honours the setting
  // "network.offline"), and false when the monitor reports no network unless `host` is on
  // this machine (a loopback name or address needs no network).
  static bool CanReach(std::string_view host);
  static bool IsOnThisMachine(std::string_view host);
};

}  // namespace engine
