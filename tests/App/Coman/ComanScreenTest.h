#pragma once
// Fixture for the core screen services: a scratch assets tree that holds the real no-internet
// and update screens and every real template, beside stand-in screens ("Home", "Wallet",
// "MatchList", "MatchListNew") that carry nothing but a canvas. A test can then see which
// screen a service opened, and ask from a plain screen, without running another screen's
// controller.
#include <engine/GameObject.h>
#include <engine/Scene.h>
#include <engine/Settings.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/ScreenTest.h"

namespace coman_test {

class ComanScreenTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    namespace fs = std::filesystem;
    const fs::path real = engine::AssetsDir();
    std::string pattern = (fs::temp_directory_path() / "qv-coman-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "scenes");
    fs::create_directory_symlink(real / "resources", dir_ / "resources");
    for (const char* name : {"InternetError", "AppUpdate"}) {
      const std::string file = std::string(name) + ".json";
      fs::create_symlink(real / "scenes" / file, dir_ / "scenes" / file);
    }
    for (const char* name : {"Home", "Wallet", "MatchList", "MatchListNew"}) {
      std::ofstream(dir_ / "scenes" / (std::string(name) + ".json"))
          << R"({ "objects": [ { "name": "StandInCanvas", "components": [ { "type": "Canvas" } ],
                 "children": [ { "name": "Holder" } ] } ] })";
    }
    engine::Settings::Set("assets.dir", dir_.string());
  }

  void TearDown() override {
    ScreenTest::TearDown();
    engine::Settings::Clear("assets.dir");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Live objects of this name anywhere, inactive ones too.
  static int CountObjects(std::string_view name) {
    int n = 0;
    engine::World::Get().ForEachObject(
        [&](engine::GameObject& o) {
          if (o.name() == name) ++n;
        },
        true);
    return n;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace coman_test
