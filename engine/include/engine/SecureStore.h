#pragma once
// Protected storage for secrets (the bearer token). Uses the desktop's Secret Service through
// libsecret when one answers; otherwise a file readable by the user alone (0600 in a 0700
// folder) with a warning in the log. Never the preference store. Names are plain file names
// (letters, digits, '.', '_', '-', not starting with a dot); any other name is refused.
// Before anything is opened, secrets live in memory only.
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
  // Which store is in use (diagnostics and tests).
  enum class Kind { Memory, File, SecretService, Custom };

  static std::optional<std::string> Get(std::string_view name);
  static bool Set(std::string_view name, std::string_view value);
  static bool Remove(std::string_view name);

  // Picks libsecret when a Secret Service answers, else the private file in `fallbackDir`.
  static void OpenDefault(const std::string& fallbackDir);
  static void OpenFile(const std::string& dir);
  static void OpenInMemory();
  // Installs a backend of the caller's (nullptr: a fresh in-memory store).
  static void SetBackend(std::unique_ptr<SecretBackend> backend);
  static Kind CurrentKind();
};

}  // namespace engine
