#pragma once
// Protected storage for secrets (the bearer token). Uses the desktop's Secret Service through
// libsecret when one answers; otherwise a file readable by the user alone (0600 in a 0700
// folder) with a warning in the log. Never the preference store.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SecretBackend {
 public:
  virtual ~SecretBackend() = default;
  virtual std::optional<std::string> Get(std::string_view name) = 0;
  virtual bool Set(std::string_view name, std::string_view value) = 0;
  virtual bool Remove(std::string_view name) = 0;
};

class SecureStore {
 public:
  static std::optional<std::string> Get(std::string_view name);
  static bool Set(std::string_view name, std::string_view value);
  static bool Remove(std::string_view name);

  // Picks libsecret when a Secret Service answers, else the private file in `fallbackDir`.
  static void OpenDefault(const std::string& fallbackDir);
  static void OpenFile(const std::string& dir);
  static void OpenInMemory();
  static void SetBackend(std::unique_ptr<SecretBackend> backend);
};

}  // namespace engine
