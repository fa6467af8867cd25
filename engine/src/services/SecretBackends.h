#pragma once
// The secret stores behind SecureStore. Names reaching them were already checked by
// SecureStore (letters, digits, '.', '_', '-', not starting with a dot), so a name is always
// safe as a file name.
#include <map>
#include <memory>
#include <string>

#include "engine/SecureStore.h"

namespace engine::secrets {

// Process memory only (tests, and a process that never opened a store).
class MemoryBackend : public SecretBackend {
 public:
  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Remove(std::string_view name) override;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// One file per name in a folder only the user can enter (0700); each file 0600, replaced whole
// through a temporary file so a crash leaves the old secret or the new one.
class FileBackend : public SecretBackend {
 public:
  explicit FileBackend(std::string dir);
  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Remove(std::string_view name) override;

 private:
  std::string PathOf(std::string_view name) const { return dir_ + "/" + std::string(name); }
  std::string dir_;
};

// The desktop's Secret Service through libsecret, or nullptr (with `reason`) when no service
// answers within a short wait. Never blocks for long: every call carries a deadline.
std::unique_ptr<SecretBackend> OpenSecretService(std::string& reason);

}  // namespace engine::secrets
