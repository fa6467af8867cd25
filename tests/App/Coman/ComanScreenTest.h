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
#include "support/TempAssets.h"

namespace coman_test {

class ComanScreenTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    assets_.Make(
        {"InternetError", "AppUpdate"}, {"Home", "Wallet", "MatchList", "MatchListNew"},
        R"({ "objects": [ { "name": "StandInCanvas", "components": [ { "type": "Canvas" } ],
                 "children": [ { "name": "Holder" } ] } ] })");
  }

  void TearDown() override {
    ScreenTest::TearDown();
    assets_.Remove();
  }

 private:
  testing_support::TempAssets assets_;
};

}  // namespace coman_test
