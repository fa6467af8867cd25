/*
 * Checks each secret's name, then passes the read, write or removal to the one backend installed
 * for the process. The Open functions and SetBackend choose that backend and record its kind
 * beside it, so the two change together. If nothing was installed before the first access, a
 * memory backend is created on the spot. The memory and file backends are implemented here too,
 * while the Secret Service one is tried first by OpenDefault, which falls back to files.
 */
#include "engine/SecureStore.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"
#include "services/PrivateFiles.h"
#include "services/SecretBackends.h"

namespace engine {
namespace {

// A token is a few hundred bytes; a much larger file in the folder is not one of ours.
constexpr std::size_t kMaxSecretBytes = 64 * 1024;
// A name of 128 characters passes CheckName and one of 129 is refused.
constexpr std::size_t kMaxNameLength = 128;

struct StoreState {
  std::unique_ptr<SecretBackend> backend;
  SecureStore::Kind kind = SecureStore::Kind::Memory;
};

StoreState& State() {
  static StoreState state;
  return state;
}

// A process that never opened a store keeps its secrets in memory, quietly.
SecretBackend& Backend() {
  StoreState& s = State();
  // The kind needs no update here: it starts as Memory, and Install is the only other place that
  // changes either field.
  if (!s.backend) s.backend = std::make_unique<secrets::MemoryBackend>();
  return *s.backend;
}

// Assigning the new backend destroys the old one, so references from Backend() must not be kept
// across this call. Secrets are not carried over; those in a memory backend are lost.
void Install(std::unique_ptr<SecretBackend> backend, SecureStore::Kind kind) {
  StoreState& s = State();
  s.backend = std::move(backend);
  s.kind = kind;
}

// Every backend gets the same names, and the file backend uses them as file names.
bool CheckName(std::string_view name) {
  // The empty check must come first, because front() on an empty view is undefined.
  bool ok = !name.empty() && name.size() <= kMaxNameLength && name.front() != '.';
  // A slash is not in the list, so a name cannot point into another folder. "auth.token" and
  // "a..b" pass; ".." and ".x" fail on their first character.
  for (char c : name) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '.' || c == '_' || c == '-';
    ok = ok && allowed;
  }
  if (!ok) Log::Warning("secure storage: refused a name that is not a plain file name");
  return ok;
}

}  // namespace

namespace secrets {

std::optional<std::string> MemoryBackend::Get(std::string_view name) {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryBackend::Set(std::string_view name, std::string_view value) {
  values_.insert_or_assign(std::string(name), std::string(value));
  return true;
}

bool MemoryBackend::Remove(std::string_view name) {
  // Removing an absent name succeeds, as it does in the file backend.
  if (auto it = values_.find(name); it != values_.end()) values_.erase(it);
  return true;
}

// A failure here is only logged and the object stays usable; Set tries the folder again.
FileBackend::FileBackend(std::string dir) : dir_(std::move(dir)) {
  std::string error;
  if (!files::EnsurePrivateDir(dir_, error)) Log::Error("secure storage: " + error);
}

std::optional<std::string> FileBackend::Get(std::string_view name) {
  std::string error;
  std::optional<std::string> value = files::ReadSmallFile(PathOf(name), kMaxSecretBytes, error);
  // An empty result with no error text is returned without a log line.
  if (!error.empty()) Log::Warning("secure storage: cannot read a secret: " + error);
  return value;
}

bool FileBackend::Set(std::string_view name, std::string_view value) {
  std::string error;
  // The folder is checked on every write: it may have been removed or opened up since.
  if (!files::EnsurePrivateDir(dir_, error) ||
      !files::WriteFileAtomic(PathOf(name), value, 0600, error)) {
    Log::Error("secure storage: cannot store a secret: " + error);
    return false;
  }
  return true;
}

bool FileBackend::Remove(std::string_view name) {
  std::string path = PathOf(name);
  // ENOENT means the file is already gone, which is the state the caller asked for.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  Log::Error("secure storage: cannot remove " + path + ": " + std::strerror(errno));
  return false;
}

}  // namespace secrets

std::optional<std::string> SecureStore::Get(std::string_view name) {
  if (!CheckName(name)) return std::nullopt;
  return Backend().Get(name);
}

bool SecureStore::Set(std::string_view name, std::string_view value) {
  if (!CheckName(name)) return false;
  return Backend().Set(name, value);
}

bool SecureStore::Remove(std::string_view name) {
  if (!CheckName(name)) return false;
  return Backend().Remove(name);
}

void SecureStore::OpenDefault(const std::string& fallbackDir) {
  std::string reason;
  if (std::unique_ptr<SecretBackend> service = secrets::OpenSecretService(reason)) {
    Install(std::move(service), Kind::SecretService);
    return;
  }
  // Said once per process: the choice does not change while the client runs.
  static bool warned = false;
  if (!warned) {
    warned = true;
    Log::Info("secure storage: Secret Service unavailable: " + reason);
    Log::Warning("secure storage: no Secret Service, using a private file");
  }
  OpenFile(fallbackDir);
}

void SecureStore::OpenFile(const std::string& dir) {
  Install(std::make_unique<secrets::FileBackend>(dir), Kind::File);
}

void SecureStore::OpenInMemory() {
  Install(std::make_unique<secrets::MemoryBackend>(), Kind::Memory);
}

void SecureStore::SetBackend(std::unique_ptr<SecretBackend> backend) {
  // Null selects the memory backend, so CurrentKind then reports Memory rather than Custom.
  if (!backend) {
    OpenInMemory();
    return;
  }
  Install(std::move(backend), Kind::Custom);
}

SecureStore::Kind SecureStore::CurrentKind() {
  return State().kind;
}

}  // namespace engine
