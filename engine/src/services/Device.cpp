/*
 * Forwards the static device calls to one replaceable backend, and implements the desktop backend.
 * Each forwarded call fetches the backend through Current(), which creates a FakeDevice if none is
 * set; the quit request is stored beside the backend and cleared when it is replaced. The desktop
 * backend keeps its id in a file, hands addresses to a separate opener process that it collects
 * later, and uses attached clipboard functions or else its own memory.
 */
#include "engine/Device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "services/PrivateFiles.h"

extern char** environ;

namespace engine {
namespace {

struct DeviceState {
  std::shared_ptr<DeviceBackend> backend;
  bool quitRequested = false;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
DeviceState& State() {
  static DeviceState state;
  return state;
}

// The current backend, held by the caller for the length of one call so a backend that swaps
// the device from inside a call is not destroyed under itself.
std::shared_ptr<DeviceBackend> Current() {
  DeviceState& s = State();
  if (!s.backend) s.backend = std::make_shared<FakeDevice>();
  return s.backend;
}

constexpr std::size_t kMaxUrlLength = 8192;

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Accepts the 8-4-4-4-12 layout in either letter case; the version and variant digits are not
// checked.
bool IsDeviceId(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsHex(text[i])) return false;
  }
  return true;
}

// A random (version 4) UUID in its usual text form.
std::string NewDeviceId() {
  std::random_device device;
  std::array<unsigned char, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Each random word supplies four bytes, lowest first.
    unsigned int word = device();
    for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
  }
  // Sets the version digit to 4 and the top two variant bits to binary 10: 0xff becomes 0x4f here
  // and 0xbf on the next line.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before these bytes land at text positions 8, 13, 18 and 23, where IsDeviceId expects
    // them.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0f];
  }
  return out;
}

// The result points into the argument's characters and must not outlive them.
std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  return text;
}

// The lower-cased scheme of `url`, or "" when it has none.
std::string SchemeOf(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(other && !scheme.empty())) return "";
    scheme += static_cast<char>(letter && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return scheme;
}

}  // namespace

std::string Device::UniqueIdentifier() {
  return Current()->UniqueIdentifier();
}

bool Device::IsInternetReachable() {
  // The setting can only force the offline answer; any other value leaves it to the backend.
  if (Settings::Get("network.offline") == "1") return false;
  return Current()->IsInternetReachable();
}

bool Device::OpenURL(std::string_view url) {
  return Current()->OpenURL(url);
}
std::string Device::GetClipboard() {
  return Current()->GetClipboard();
}
void Device::SetClipboard(std::string_view text) {
  Current()->SetClipboard(text);
}

void Device::Quit() {
  // Set before the backend is told, so code that runs from its Quit already sees the request.
  State().quitRequested = true;
  Current()->Quit();
}

bool Device::QuitRequested() {
  return State().quitRequested;
}
int Device::ScreenWidth() {
  return Current()->ScreenWidth();
}
int Device::ScreenHeight() {
  return Current()->ScreenHeight();
}
RectF Device::SafeArea() {
  return Current()->SafeArea();
}
ScreenOrientation Device::Orientation() {
  return Current()->Orientation();
}
void Device::SetOrientation(ScreenOrientation o) {
  Current()->SetOrientation(o);
}

// The old backend lives on until a call still running on it returns. After a null pointer, the
// next call installs a FakeDevice.
void Device::SetBackend(std::shared_ptr<DeviceBackend> backend) {
  DeviceState& s = State();
  s.backend = std::move(backend);
  s.quitRequested = false;
}

// The reference does not keep the backend alive: use it at once and do not hold it across
// SetBackend.
DeviceBackend& Device::Backend() {
  return *Current();
}

DesktopDevice::DesktopDevice(std::string dataDir) : dataDir_(std::move(dataDir)) {}

DesktopDevice::~DesktopDevice() {
  ReapChildren();
}

// The id is settled once and then served from uniqueId_. A failure to read or write the file is
// logged, and the caller still gets an id.
std::string DesktopDevice::UniqueIdentifier() {
  if (!uniqueId_.empty()) return uniqueId_;
  std::string error;
  std::string dir = dataDir_.empty() ? UserDataDir() : dataDir_;
  if (!files::MakeDirs(dir, 0700, error)) Log::Warning("device: " + error);
  std::string path = dir + "/device-id";

  // No text and no error is taken as a file that does not exist yet; no text with an error is a
  // failed read. The branch below depends on that difference.
  std::optional<std::string> stored = files::ReadSmallFile(path, 256, error);
  if (stored && IsDeviceId(TrimEnd(*stored))) return uniqueId_ = std::string(TrimEnd(*stored));
  if (stored) Log::Warning("device: " + path + " holds no device id; making a new one");
  if (!error.empty()) Log::Warning("device: cannot read the device id: " + error);

  std::string id = NewDeviceId();
  bool kept;
  if (!stored && error.empty()) {
    // First start: only one copy of the client may make the id; a second one running at the
    // same moment takes the winner's.
    bool existed = false;
    kept = files::CreateFileOnce(path, id + "\n", 0600, existed, error);
    std::string readError;
    std::optional<std::string> winner =
        existed ? files::ReadSmallFile(path, 256, readError) : std::nullopt;
    // The other copy's id is taken only if it is well formed; otherwise the new one is used.
    if (winner && IsDeviceId(TrimEnd(*winner))) return uniqueId_ = std::string(TrimEnd(*winner));
  } else {
    // Here the file was unreadable or held something else, so it is replaced rather than created.
    kept = files::WriteFileAtomic(path, id + "\n", 0600, error);
  }
  if (!kept) {
    Log::Warning("device: cannot keep the device id (" + error +
                 "); it will change on the next start");
  }
  return uniqueId_ = id;
}

bool DesktopDevice::OpenURL(std::string_view url) {
  // Collects openers that have finished since the last call, so ended processes do not pile up.
  ReapChildren();
  std::string scheme = SchemeOf(url);
  // The scheme is already lower-cased, and an address without one gives "" and is refused too.
  if (scheme != "http" && scheme != "https" && scheme != "mailto") {
    // The address itself may carry a session or payment reference: only its scheme is logged.
    Log::Warning("device: refused to open an address with scheme \"" + scheme + "\"");
    return false;
  }
  bool clean = url.size() <= kMaxUrlLength && std::none_of(url.begin(), url.end(), [](char c) {
                 // Where char is signed, bytes from 0x80 up would be negative and count as control
                 // characters without this cast.
                 auto u = static_cast<unsigned char>(c);
                 return u <= 0x20 || u == 0x7f;
               });
  if (!clean) {
    Log::Warning("device: refused to open an address with blanks or control characters");
    return false;
  }
  // The argument array needs writable strings, so both are copied. The address is passed as one
  // argument, with no shell to interpret it.
  std::string program = urlOpener;
  std::string argument(url);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // Returns the error number instead of setting errno. Zero means only that the process was
  // started, not that the address opened.
  int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Warning("device: cannot start " + program + ": " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void DesktopDevice::ReapChildren() {
  std::erase_if(children_, [](int pid) {
    int status = 0;
    // WNOHANG returns at once: 0 means still running, so the entry stays; the pid or -1 removes
    // it.
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    return done != 0;  // finished, or not ours to wait for any more
  });
}

std::string DesktopDevice::GetClipboard() {
  return getClipboard ? getClipboard() : clipboard_;
}

void DesktopDevice::SetClipboard(std::string_view text) {
  if (setClipboard) {
    setClipboard(text);
  } else {
    clipboard_ = std::string(text);
  }
}

void DesktopDevice::Quit() {
  // Recorded before the hook runs, so the hook can already see it.
  quitRequested_ = true;
  if (onQuit) onQuit();
}

void DesktopDevice::SetScreenSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // The safe area follows the screen size until SetSafeArea has been called; after that a resize
  // leaves it as it was set.
  if (!safeAreaSet_) {
    safeArea_ = RectF{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  }
}

void DesktopDevice::SetSafeArea(RectF rect) {
  safeArea_ = rect;
  safeAreaSet_ = true;
}

}  // namespace engine
