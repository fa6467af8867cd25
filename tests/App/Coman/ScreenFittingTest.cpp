// Safe-area fitting and the landscape lock.
#include <engine/Device.h>
#include <engine/GameObject.h>
#include <engine/Scene.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Coman/Landscape.h"
#include "Coman/SafeAreaScr.h"
#include "support/ScreenTest.h"

using namespace engine;

namespace {

using ScreenFittingTest = testing_support::ScreenTest;

// A copy of a one-object template carrying SafeAreaScr, as a screen's layout would hold it.
GameObject* FittedObject(bool isBottomOpen) {
  // The template's anchors, 0.2 and 0.8, match no expected value below, so a fit that did not run
  // would fail every case.
  nlohmann::ordered_json t = {
      {"name", "Fitted"},
      {"rect", {{"anchorMin", {0.2, 0.2}}, {"anchorMax", {0.8, 0.8}}}},
      {"components", {{{"type", "SafeAreaScr"}, {"isBottomOpen", isBottomOpen}}}}};
  return Instantiate(Prefab::FromJson(t, "Fitted"));
}

TEST_F(ScreenFittingTest, SafeAreaSetsTheAnchorsOnWake) {
  struct Case {
    const char* name;
    int width, height;
    RectF safeArea;
    bool isBottomOpen;
    Vec2 min, max;
  };
  // Anchors are the safe area's edges as shares of the screen. For the notch, 96 / 1920 = 0.05 is
  // the bottom and (96 + 1728) / 1920 = 0.95 the top; an open bottom puts the lower edge at 0 and
  // keeps the top.
  const std::vector<Case> cases = {
      {"no insets", 1080, 1920, {0, 0, 1080, 1920}, false, {0, 0}, {1, 1}},
      {"notch and home bar", 1080, 1920, {0, 96, 1080, 1728}, false, {0, 0.05f}, {1, 0.95f}},
      {"bottom open", 1080, 1920, {0, 96, 1080, 1728}, true, {0, 0}, {1, 0.95f}},
      {"landscape side insets",
       1920,
       1080,
       {96, 54, 1728, 1026},
       false,
       {0.05f, 0.05f},
       {0.95f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The device has to be set up before the object is made, because the fit happens on wake and
    // no frame runs before the checks.
    device().width = c.width;
    device().height = c.height;
    device().safeArea = c.safeArea;
    GameObject* o = FittedObject(c.isBottomOpen);
    ASSERT_NE(o, nullptr);
    auto* fit = o->GetComponent<SafeAreaScr>();
    EXPECT_EQ(fit->isBottomOpen, c.isBottomOpen);
    EXPECT_NEAR(o->rect().anchorMin.x, c.min.x, 1e-6);
    EXPECT_NEAR(o->rect().anchorMin.y, c.min.y, 1e-6);
    EXPECT_NEAR(o->rect().anchorMax.x, c.max.x, 1e-6);
    EXPECT_NEAR(o->rect().anchorMax.y, c.max.y, 1e-6);
    EXPECT_EQ(fit->minAnchore, o->rect().anchorMin);
    EXPECT_EQ(fit->maxAnchore, o->rect().anchorMax);
    Destroy(o);
    Frame();
  }
}

TEST_F(ScreenFittingTest, ALaterSafeAreaChangeDoesNotRefit) {
  device().safeArea = {0, 96, 1080, 1728};
  GameObject* o = FittedObject(false);
  // A copy, not a reference, so it keeps the anchors of the first fit. Fitting again to the full
  // 1920 by 1080 area would move them from 0.05 and 0.95 to 0 and 1.
  const RectTransform before = o->rect();
  device().SetOrientation(ScreenOrientation::LandscapeLeft);
  device().safeArea = {0, 0, 1920, 1080};
  Frames(3);
  EXPECT_EQ(o->rect().anchorMin, before.anchorMin);
  EXPECT_EQ(o->rect().anchorMax, before.anchorMax);
}

TEST_F(ScreenFittingTest, LandscapeHoldsLandscapeLeftEveryFrame) {
  ASSERT_EQ(device().orientation, ScreenOrientation::Portrait);
  GameObject::Create("Pool")->AddComponent<Landscape>();
  Frame();
  EXPECT_EQ(device().orientation, ScreenOrientation::LandscapeLeft);
  // Turning the device swaps its sides as well, so the width becomes the former height of 1920.
  EXPECT_EQ(device().width, 1920);

  // The player turns the device; the next frame turns it back.
  device().SetOrientation(ScreenOrientation::Portrait);
  Frame();
  EXPECT_EQ(device().orientation, ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Device::ScreenWidth(), 1920);
}

}  // namespace
