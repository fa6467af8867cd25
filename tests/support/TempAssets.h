#pragma once
// A scratch assets folder for screen tests: the real templates, the real scenes a test runs,
// and stand-in screens (a bare canvas) for the screens it only needs to see opened. It points
// the "assets.dir" setting at itself while it lives. Scenes and templates that only tests use
// live in tests/assets (scenes/, resources/Test/); a test names the scenes it wants from there,
// and the test templates sit beside the real ones.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Settings.h"

namespace testing_support {

// Scenes and templates that only tests use.
inline std::filesystem::path TestAssetsDir() {
  return QV_TEST_ASSETS_DIR;
}

inline constexpr const char* kStandInScreen =
    R"({ "objects": [ { "name": "StandInCanvas", "components": [ { "type": "Canvas" } ] } ] })";

class TempAssets {
 public:
  TempAssets() = default;
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;
  ~TempAssets() { Remove(); }

  // Builds the folder; a stand-in named like a real scene is skipped.
  void Make(const std::vector<std::string>& realScenes, const std::vector<std::string>& standIns,
            const std::string& standInJson = kStandInScreen,
            const std::vector<std::string>& testScenes = {}) {
    namespace fs = std::filesystem;
    const fs::path real = engine::AssetsDir();
    std::string pattern = (fs::temp_directory_path() / "qv-assets-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "resources");
    for (const fs::path& from : {real / "resources", TestAssetsDir() / "resources"})
      for (const auto& entry : fs::directory_iterator(from))
        fs::create_symlink(entry.path(), dir_ / "resources" / entry.path().filename());
    for (const std::string& name : realScenes)
      fs::create_symlink(real / "scenes" / (name + ".json"), dir_ / "scenes" / (name + ".json"));
    for (const std::string& name : testScenes)
      fs::create_symlink(TestAssetsDir() / "scenes" / (name + ".json"),
                         dir_ / "scenes" / (name + ".json"));
    for (const std::string& name : standIns) {
      if (fs::exists(dir_ / "scenes" / (name + ".json"))) continue;
      std::ofstream(dir_ / "scenes" / (name + ".json")) << standInJson;
    }
    engine::Settings::Set("assets.dir", dir_.string());
  }

  // Every real scene's name but those listed.
  static std::vector<std::string> RealScenesBut(const std::vector<std::string>& left) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(engine::AssetsDir()) / "scenes")) {
      const std::string name = entry.path().stem().string();
      if (entry.path().extension() == ".json" &&
          std::find(left.begin(), left.end(), name) == left.end())
        names.push_back(name);
    }
    return names;
  }

  void Remove() {
    if (dir_.empty()) return;
    engine::Settings::Clear("assets.dir");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace testing_support
