/*
 * Drives screens as a player would: input is fed to the engine and a frame is run so the scene
 * reacts, then components found by path are read back. SetUp puts fake device and web view
 * backends under the engine before a test, and TearDown checks the recorded log before taking them
 * away. Readers record a failure and return a fallback value, so a test carries on after a missing
 * object.
 */
#include "support/ScreenTest.h"

#include <cmath>

#include "engine/Scene.h"
#include "engine/UI.h"

using namespace engine;

namespace testing_support {

void ScreenTest::SetUp() {
  EngineTest::SetUp();
  device_ = std::make_shared<FakeDevice>();
  Device::SetBackend(device_);
  webViews_ = std::make_shared<FakeWebView>();
  WebView::SetBackend(webViews_);
  EventSystem::Reset();
  EventSystem::Install();
}

// An error line passes when it contains at least one declared text; a declared text that never
// turns up is not a failure.
void ScreenTest::TearDown() {
  for (const auto& line : log().Errors()) {
    bool expected = false;
    for (const auto& e : expectedErrors_)
      if (line.find(e) != std::string::npos) expected = true;
    EXPECT_TRUE(expected) << "unexpected error log line: " << line;
  }
  // The engine shuts down while both fakes are still set, so code running during the shutdown can
  // still reach them.
  EventSystem::Reset();
  EngineTest::TearDown();
  Device::SetBackend(nullptr);
  WebView::SetBackend(nullptr);
}

void ScreenTest::LoadScene(std::string_view name) {
  // A failed assertion leaves only this method, without running the frame; the calling test goes
  // on.
  ASSERT_TRUE(SceneManager::LoadSceneNow(name)) << "scene " << name;
  Frame();
}

std::string ScreenTest::ActiveScene() const {
  return SceneManager::GetActiveSceneName();
}

GameObject* ScreenTest::Find(std::string_view path) const {
  return FindObject(path);
}

GameObject* ScreenTest::Get(std::string_view path) const {
  GameObject* o = Find(path);
  EXPECT_NE(o, nullptr) << "no object at " << path;
  return o;
}

// Press and release are both queued before the frame, so a single frame handles the whole tap.
void ScreenTest::TapAt(Vec2 p) {
  Input::FeedPointer(p, 0, true);
  Input::FeedPointer(p, 0, false);
  Frame();
}

void ScreenTest::Tap(std::string_view path) {
  GameObject* o = Get(path);
  if (o == nullptr) return;
  EXPECT_TRUE(o->activeInHierarchy()) << "tapping an inactive object: " << path;
  Rect r = ScreenRectOf(*o);
  TapAt({r.x + r.width / 2, r.y + r.height / 2});
}

void ScreenTest::HoldKey(KeyCode key) {
  Input::FeedKey(key, true);
  Frame();
  Input::FeedKey(key, false);
}

void ScreenTest::Type(std::string_view utf8) {
  Input::FeedText(utf8);
  Frame();
}

// Rounds to the nearest whole frame and runs at least one: 0.5 s at 1/60 gives 30 frames, 0.001 s
// gives 1.
void ScreenTest::Run(double seconds, double dt) {
  int frames = static_cast<int>(std::lround(seconds / dt));
  Frames(frames < 1 ? 1 : frames, dt);
}

std::string ScreenTest::TextOf(std::string_view path) const {
  GameObject* o = Get(path);
  if (o == nullptr) return {};
  auto* t = o->GetComponentInChildren<Text>(true);
  EXPECT_NE(t, nullptr) << "no text at " << path;
  return t ? t->text : std::string();
}

Color ScreenTest::ColorOf(std::string_view path) const {
  GameObject* o = Get(path);
  if (o == nullptr) return {};
  auto* g = o->GetComponent<Graphic>();
  EXPECT_NE(g, nullptr) << "no graphic at " << path;
  return g ? g->color : Color{};
}

float ScreenTest::FillOf(std::string_view path) const {
  GameObject* o = Get(path);
  if (o == nullptr) return -1;
  auto* i = o->GetComponent<Image>();
  EXPECT_NE(i, nullptr) << "no image at " << path;
  return i ? i->fillAmount : -1;
}

int ScreenTest::FontSizeOf(std::string_view path) const {
  GameObject* o = Get(path);
  if (o == nullptr) return 0;
  auto* t = o->GetComponentInChildren<Text>(true);
  EXPECT_NE(t, nullptr) << "no text at " << path;
  return t ? t->fontSize : 0;
}

bool ScreenTest::IsActive(std::string_view path) const {
  GameObject* o = Find(path);
  return o != nullptr && o->activeInHierarchy();
}

}  // namespace testing_support
