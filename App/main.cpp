// The client's entry point: opens the stores and device services, then runs the first screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/DesktopWebView.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/SecureStore.h"
#include "engine/Settings.h"

// The log, stores, device and network monitor are set up before RunApp because screens use them as
// soon as they start.
int main(int argc, char** argv) {
  const std::string dataDir = engine::UserDataDir();
  engine::Log::OpenFile(dataDir + "/client.log");
  engine::PlayerPrefs::OpenDefault();
  engine::SecureStore::OpenDefault(dataDir + "/secrets");
  engine::Device::SetBackend(std::make_shared<engine::DesktopDevice>(dataDir));
  engine::Network::SetMonitor(engine::Network::MakeDesktopMonitor());

  engine::AppOptions options;
  options.firstScene = engine::Settings::Get("start.scene", "Splash");
  // Skips the program name: an argc of 3 passes on two arguments.
  options.args.assign(argv + 1, argv + argc);
  options.title = "Zentavo";
  // Passes the function itself; no web view is made here.
  options.desktopWebView = engine::MakeDesktopWebView;
  return engine::RunApp(options);
}
