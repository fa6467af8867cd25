#include "engine/Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "services/PrivateFiles.h"

#ifndef QV_DEFAULT_ASSETS_DIR
#define QV_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

// A settings file is a short list of hosts and names; anything far larger is a mistake.
constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;

struct SettingsState {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> overrides;
  bool fileLoaded = false;
  std::map<std::string, std::string, std::less<>> fileValues;
};

SettingsState& State() {
  static SettingsState state;
  return state;
}

std::string EnvName(std::string_view key) {
  std::string name = "QV_";
  for (char c : key) {
    if (c == '.' || c == '-') {
      name += '_';
    } else if (c >= 'a' && c <= 'z') {
      name += static_cast<char>(c - 'a' + 'A');
    } else {
      name += c;
    }
  }
  return name;
}

// An XDG base folder: the variable when it holds an absolute path (the rules say to ignore a
// relative one), else the home folder plus `homeSuffix`.
std::string XdgBase(const char* variable, const char* homeSuffix) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    home = "/tmp";
  }
  return home + homeSuffix;
}

std::string SettingsFilePath() {
  if (const char* path = std::getenv("QV_SETTINGS_FILE"); path && *path) return path;
  return XdgBase("XDG_CONFIG_HOME", "/.config") + "/quorvantis/settings.json";
}

// Reads the settings file into `values`. Problems go to `warning` (logged once per read by the
// caller) and leave the caller's defaults in force: a broken file must never keep the client
// from starting.
void LoadFile(std::map<std::string, std::string, std::less<>>& values, std::string& warning) {
  std::string path = SettingsFilePath();
  std::string error;
  std::optional<std::string> text = files::ReadSmallFile(path, kMaxSettingsFileBytes, error);
  if (!text) {
    if (!error.empty()) warning = "settings: ignoring the settings file: " + error;
    return;
  }
  // Only a flat object is wanted, so anything nested deeper is dropped while parsing rather
  // than built and checked afterwards.
  auto keepShallow = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    using E = nlohmann::json::parse_event_t;
    return !(depth > 1 && (event == E::object_start || event == E::array_start));
  };
  nlohmann::json doc = nlohmann::json::parse(*text, keepShallow, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    warning = "settings: ignoring " + path + ": not a JSON object of strings";
    return;
  }
  std::string skipped;
  for (auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      values.emplace(key, value.get<std::string>());
    } else {
      skipped += (skipped.empty() ? "" : ", ") + key;
    }
  }
  if (!skipped.empty()) {
    warning = "settings: ignoring values in " + path + " that are not strings: " + skipped;
  }
}

std::string EnsureDir(std::string dir) {
  std::string error;
  if (!files::MakeDirs(dir, 0700, error)) Log::Error("settings: " + error);
  return dir;
}

}  // namespace

std::optional<std::string> Settings::Find(std::string_view key) {
  SettingsState& s = State();
  std::string warning;
  std::optional<std::string> found;
  {
    std::lock_guard lock(s.mutex);
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    if (const char* env = std::getenv(EnvName(key).c_str())) return std::string(env);
    if (!s.fileLoaded) {
      s.fileLoaded = true;
      LoadFile(s.fileValues, warning);
    }
    if (auto it = s.fileValues.find(key); it != s.fileValues.end()) found = it->second;
  }
  // Logged outside the lock so a log sink may itself read settings.
  if (!warning.empty()) Log::Warning(warning);
  return found;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) {
  std::optional<std::string> value = Find(key);
  return value ? *value : std::string(fallback);
}

int Settings::GetInt(std::string_view key, int fallback) {
  std::optional<std::string> value = Find(key);
  if (!value) return fallback;
  int out = 0;
  const char* begin = value->data();
  const char* end = begin + value->size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  if (ec != std::errc() || ptr != end || value->empty()) {
    Log::Warning("settings: " + std::string(key) + " is not a whole number; using " +
                 std::to_string(fallback));
    return fallback;
  }
  return out;
}

void Settings::Set(std::string_view key, std::string_view value) {
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  s.overrides.insert_or_assign(std::string(key), std::string(value));
}

void Settings::Clear(std::string_view key) {
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  if (auto it = s.overrides.find(key); it != s.overrides.end()) s.overrides.erase(it);
}

void Settings::ClearAll() {
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  s.overrides.clear();
}

void Settings::Reload() {
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  s.fileLoaded = false;
  s.fileValues.clear();
}

std::string UserDataDir() {
  return EnsureDir(XdgBase("XDG_DATA_HOME", "/.local/share") + "/quorvantis");
}

std::string UserConfigDir() {
  return EnsureDir(XdgBase("XDG_CONFIG_HOME", "/.config") + "/quorvantis");
}

std::string AssetsDir() {
  return Settings::Get("assets.dir", QV_DEFAULT_ASSETS_DIR);
}

}  // namespace engine
