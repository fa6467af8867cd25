// The network monitor facade and GLib's monitor behind it.
#include "engine/Network.h"

#include <arpa/inet.h>
#include <gio/gio.h>

#include <string>

#include "engine/Device.h"
#include "engine/Log.h"

namespace engine {
namespace {

std::shared_ptr<NetworkMonitor>& Slot() {
  static auto* monitor =
      new std::shared_ptr<NetworkMonitor>(std::make_shared<FakeNetworkMonitor>());
  return *monitor;
}

// GLib's own monitor (netlink on Linux). It learns of changes through the default main
// context, which nothing else in the client runs, so pending events are taken in before each
// answer.
class GlibNetworkMonitor final : public NetworkMonitor {
 public:
  GlibNetworkMonitor() : monitor_(g_network_monitor_get_default()) {}

  bool NetworkAvailable() override {
    if (monitor_ == nullptr) return true;
    for (int i = 0; i < 32 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    bool available = g_network_monitor_get_network_available(monitor_) != FALSE;
    if (available != lastAnswer_) {
      Log::Info(available ? "Network monitor: a network is available"
                          : "Network monitor: no network");
      lastAnswer_ = available;
    }
    return available;
  }

 private:
  GNetworkMonitor* monitor_;  // GLib's singleton, never freed
  bool lastAnswer_ = true;
};

}  // namespace

void Network::SetMonitor(std::shared_ptr<NetworkMonitor> monitor) {
  Slot() = monitor ? std::move(monitor) : std::make_shared<FakeNetworkMonitor>();
}

NetworkMonitor& Network::Monitor() {
  return *Slot();
}

std::shared_ptr<NetworkMonitor> Network::MakeDesktopMonitor() {
  return std::make_shared<GlibNetworkMonitor>();
}

bool Network::IsOnThisMachine(std::string_view host) {
  std::string name;
  if (host.starts_with('[')) {
    std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    name = std::string(host.substr(1, close - 1));
  } else {
    name = std::string(host.substr(0, host.find(':')));
  }
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (name == "localhost" || name.ends_with(".localhost")) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;  // 127.0.0.0/8
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

bool Network::CanReach(std::string_view host) {
  if (!Device::IsInternetReachable()) return false;
  return Monitor().NetworkAvailable() || IsOnThisMachine(host);
}

}  // namespace engine
