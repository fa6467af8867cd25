#pragma once
// Fixture for UI tests: a clean world on a 1080 x 1920 headless device, and helpers that build
// canvases and controls in code and tap them through Input and the frame loop.
#include <cstdlib>
#include <string>

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "support/EngineTest.h"

namespace ui_test {

class UiTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Nothing here opens a window; should SDL video be touched anyway, it must not need one.
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    EngineTest::SetUp();
    engine::Device::SetBackend(nullptr);
    engine::EventSystem::Reset();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::EventSystem::Reset();
    engine::Device::SetBackend(nullptr);
  }

  static engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    auto* o = engine::GameObject::Create(name);
    o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return o;
  }

  // An object with a fixed size at `center` of its parent's rectangle (parent spans the screen
  // for the canvases made here).
  static engine::GameObject* MakeBox(const std::string& name, engine::GameObject* parent,
                                     engine::Vec2 center, engine::Vec2 size) {
    auto* o = engine::GameObject::Create(name, parent);
    auto& r = o->rect();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = center;
    r.sizeDelta = size;
    return o;
  }

  static engine::Button* MakeButton(const std::string& name, engine::GameObject* parent,
                                    engine::Vec2 center, engine::Vec2 size = {200, 100}) {
    auto* o = MakeBox(name, parent, center, size);
    o->AddComponent<engine::Image>();
    return o->AddComponent<engine::Button>();
  }

  void Press(engine::Vec2 p) { engine::Input::FeedPointer(p, 0, true); }
  void Release(engine::Vec2 p) { engine::Input::FeedPointer(p, 0, false); }
  void MoveTo(engine::Vec2 p) { engine::Input::FeedPointerMove(p); }
  // A press and release within one frame.
  void Tap(engine::Vec2 p) {
    Press(p);
    Release(p);
    Frame();
  }
};

}  // namespace ui_test
