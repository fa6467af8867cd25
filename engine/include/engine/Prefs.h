#pragma once
// Key-value preference store: int, float and text by key; Save writes every change in one
// SQLite transaction, so a crash never leaves a half-written store. Values are held in memory
// and read from the file when the store is opened.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  // A key stored with another type reads as the default (as a missing key does).
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes pending changes; returns false (and logs) when the file could not be written.
  static bool Save();

  // Opens the store at a file path (created when missing). Unsaved changes of the store that
  // was open are dropped, as a process end would drop them.
  static bool Open(const std::string& path);
  // The default file: <UserDataDir>/prefs.sqlite3.
  static bool OpenDefault();
  // A store that lives only in memory (tests).
  static void OpenInMemory();
  static std::string Path();
};

}  // namespace engine
