#pragma once
// Deployment settings (hosts, ports, support contacts, window size, CA file...).
// Lookup order: a value set in code (tests), the environment variable QV_<KEY> (key upper-cased,
// dots and dashes as underscores), the settings file (JSON object of strings, path from
// QV_SETTINGS_FILE or <config dir>/quorvantis/settings.json), then the caller's default.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  static std::string Get(std::string_view key, std::string_view fallback = "");
  static int GetInt(std::string_view key, int fallback);
  static std::optional<std::string> Find(std::string_view key);
  // Overrides a key for this process (tests, command-line flags).
  static void Set(std::string_view key, std::string_view value);
  static void Clear(std::string_view key);
  static void ClearAll();
  // Forgets the cached settings file so the next lookup reads it again.
  static void Reload();
};

// Folders from the XDG base directory rules, created on first use (mode 0700).
std::string UserDataDir();    // $XDG_DATA_HOME/quorvantis or ~/.local/share/quorvantis
std::string UserConfigDir();  // $XDG_CONFIG_HOME/quorvantis or ~/.config/quorvantis
// Root of assets/ (setting "assets.dir", else the source tree's assets folder).
std::string AssetsDir();

}  // namespace engine
