// The spin pad, the elevation bar with its label and the in-game panels, driven through the
// pointer and the channels as the pool screen wires them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Pool/CueStickElevationDisplay.h"
#include "Pool/ElevationController.h"
#include "Pool/GameEvent.h"
#include "Pool/PoolPopUp.h"
#include "Pool/SpinController.h"
#include "PoolUiFixture.h"
#include "engine/Input.h"
#include "engine/UI.h"

using engine::GameObject;
using engine::Vec2;

namespace {

// Drives the spin pad, elevation bar and fading panels by pressing, dragging and releasing a
// simulated pointer or calling them directly, then reads back the raised values and the resulting
// geometry. Each test builds its boxes under one shared canvas and sets the components' fields
// before its first Frame, so the wiring is in place when they first run. A channel spy keeps each
// raised value in order, and its last entry is the current one.
class PoolControlsTest : public pool_test::PoolUiFixture {
 protected:
  void SetUp() override {
    PoolUiFixture::SetUp();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // A UI object of `size` centred at `centre` (screen pixels) under `parent` (the canvas).
  GameObject* Box(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent ? parent : canvas);
    auto& r = o->rect();
    if (parent == nullptr) {
      // Anchored to the canvas's lower-left corner, a box's position uses the same pixel numbers
      // as the pointer, so a press at its centre needs no conversion.
      r.anchorMin = r.anchorMax = {0, 0};
      r.anchoredPosition = centre;
    } else {
      r.anchoredPosition = centre;  // from the parent's centre
    }
    r.sizeDelta = size;
    return o;
  }
  GameObject* canvas = nullptr;
};

TEST_F(PoolControlsTest, SpinPadSnapsClampsAndResets) {
  GameEvent& channel = GameEvent::Named("test.pool.spin");
  pool_test::ChannelSpy* spy = Spy(channel);
  const Vec2 centre{300, 300};
  GameObject* pad = Box("Pad", centre, {220, 220});
  pad->AddComponent<engine::Image>();
  GameObject* mark = Box("Mark", {}, {20, 20}, pad);
  GameObject* knob = Box("Knob", {}, {10, 10});
  auto* spin = pad->AddComponent<SpinController>();
  spin->cueBallSpinChange = &channel;
  spin->controllerArea = pad->ref();
  spin->strikePoint = mark->ref();
  spin->strikePointBtn = knob->ref();
  // Offsets are scaled by this radius and not by the 220-pixel picture, so 100 pixels from the
  // centre is full spin.
  spin->controllerRadius = 100;
  spin->btnRadius = 20;
  spin->snapOffSet = 8;
  Frame();

  // The 5 is under the snap offset of 8, so y becomes 0, while x gives 50 / 100 = 0.5. The mark
  // shows the offset at full size, 50, and the knob shows it on its own radius, 0.5 * 20 = 10.
  Press(centre + Vec2{50, 5});  // the small y snaps to the axis
  ASSERT_EQ(spy->seen.size(), 1u);
  EXPECT_EQ(spy->seen[0].AsVec2("test"), Vec2(0.5f, 0));
  EXPECT_EQ(mark->rect().anchoredPosition, Vec2(50, 0));
  EXPECT_EQ(knob->rect().anchoredPosition, Vec2(10, 0));

  // The offset is 500 long, so only its direction (-0.6, -0.8) survives, at length 1.
  MoveTo(centre + Vec2{-300, -400});  // dragged off the pad: back onto its rim
  ASSERT_GE(spy->seen.size(), 2u);
  const Vec2 last = spy->seen.back().AsVec2("test");
  EXPECT_NEAR(last.x, -0.6f, 1e-4f);
  EXPECT_NEAR(last.y, -0.8f, 1e-4f);
  Release(centre + Vec2{-300, -400});

  spin->ResetSpin();
  EXPECT_EQ(spy->seen.back().AsVec2("test"), Vec2(0, 0));
  EXPECT_EQ(mark->rect().anchoredPosition, Vec2(0, 0));
  EXPECT_NE(knob->rect().anchoredPosition, Vec2(0, 0));  // the knob keeps its place
}

TEST_F(PoolControlsTest, ElevationBarStaysInRangeAndTheLabelRoundsToWholeDegrees) {
  GameEvent& channel = GameEvent::Named("test.pool.elevation");
  pool_test::ChannelSpy* spy = Spy(channel);
  GameObject* bar = Box("Bar", {900, 400}, {200, 300});
  bar->AddComponent<engine::Image>();
  auto* elevation = bar->AddComponent<ElevationController>();
  elevation->elevationChange = &channel;
  GameObject* needle = Box("Needle", {}, {10, 100}, bar);
  elevation->angleBar = needle->ref();
  GameObject* labelObject = Box("Label", {900, 200}, {200, 80});
  auto* text = labelObject->AddComponent<engine::Text>();
  text->text = "0";
  auto* display = labelObject->AddComponent<CueStickElevationDisplay>();
  auto* labelListener = labelObject->AddComponent<GameEventListener>();
  labelListener->AddResponse("CueStickElevationDisplay.UpdateLabel");
  labelListener->SetEvent(&channel);
  // The listener has no channel until SetEvent, so it is enabled by hand once both response and
  // channel are set.
  labelListener->OnEnable();
  Frame();

  Press({900, 400});
  MoveTo({900, 526});  // 126 pixels up: 12.6 degrees
  EXPECT_NEAR(elevation->currentAngle, 12.6f, 1e-3f);
  EXPECT_EQ(text->text, "13");
  EXPECT_NEAR(spy->seen.back().AsFloat("test"), 12.6f, 1e-3f);
  // Turning the x axis about z by the angle gives y = sin(angle), about 0.218 here; a needle
  // turning the other way would give a negative y.
  const engine::Vec3 turned = needle->transform().localRotation * engine::Vec3{1, 0, 0};
  EXPECT_NEAR(turned.y, std::sin(12.6f * 3.14159265f / 180.0f), 1e-4f);
  // 626 pixels above the press would be 62.6 degrees without the limit.
  MoveTo({900, 1026});  // far up: held at 45
  EXPECT_FLOAT_EQ(elevation->currentAngle, 45.0f);
  MoveTo({900, 26});  // far down: held at 0
  EXPECT_FLOAT_EQ(elevation->currentAngle, 0.0f);
  EXPECT_EQ(text->text, "0");
  Release({900, 26});

  elevation->currentAngle = 30;
  elevation->ResetElevation();
  EXPECT_FLOAT_EQ(spy->seen.back().AsFloat("test"), 0.0f);

  ExpectErrorLog("Invalid type passed to UpdateLabel: a bool");
  // A 7 differs from the 0 left by the drag and from a bool read as 0 or 1, so any overwrite
  // shows.
  text->text = "7";
  display->UpdateLabel(EventData(true));
  EXPECT_EQ(text->text, "7");
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Error, "Invalid type passed to UpdateLabel: a bool"));
}

TEST_F(PoolControlsTest, ShowingAPanelHidesTheOtherAndTapsWaitForTheFullFade) {
  auto panel = [this](const std::string& name) {
    GameObject* o = Box(name, {500, 500}, {300, 300});
    auto* group = o->AddComponent<engine::CanvasGroup>();
    // Set before the popup is added, so the panel is already transparent when it wakes.
    group->alpha = 0;
    auto* p = o->AddComponent<PoolPopUp>();
    p->animationDuration = 0.2f;
    return p;
  };
  PoolPopUp* a = panel("A");
  PoolPopUp* b = panel("B");
  Frame();
  engine::CanvasGroup* ga = a->cg.get();
  engine::CanvasGroup* gb = b->cg.get();
  ASSERT_NE(ga, nullptr);
  EXPECT_FALSE(ga->blocksRaycasts);  // hidden when they woke
  EXPECT_FALSE(ga->interactable);

  a->Show();
  Frames(6);  // 0.1 s: half way in, not yet taking taps
  EXPECT_GT(ga->alpha, 0.3f);
  EXPECT_LT(ga->alpha, 0.9f);
  EXPECT_FALSE(ga->interactable);
  // Sixteen frames in all pass the 0.2 s fade, which takes about twelve.
  Frames(10);
  EXPECT_EQ(ga->alpha, 1.0f);
  EXPECT_TRUE(ga->interactable);
  EXPECT_TRUE(ga->blocksRaycasts);

  // Nothing here hides A directly; showing B must do it.
  b->Show();
  Frames(6);
  EXPECT_LT(ga->alpha, 0.7f);
  EXPECT_TRUE(ga->blocksRaycasts);  // still catching taps while it fades out
  Frames(10);
  EXPECT_EQ(ga->alpha, 0.0f);
  EXPECT_FALSE(ga->blocksRaycasts);
  EXPECT_FALSE(ga->interactable);
  EXPECT_EQ(gb->alpha, 1.0f);
  EXPECT_TRUE(gb->interactable);
}

}  // namespace
