/*
 * Drives a landscape screen through the engine's pointer feed, running a frame after each step so
 * that it is handled before the next, and hooks spies to channels by response name.
 */
#include "PoolUiFixture.h"

#include <cstdlib>

#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Render.h"

namespace pool_test {

// Lets a listener find the method by the text "ChannelSpy.Take", which Spy hands to AddResponse.
QV_REGISTER_EVENT_RESPONSE(ChannelSpy, Take);

void PoolUiFixture::SetUp() {
  ScreenTest::SetUp();
  device().SetOrientation(engine::ScreenOrientation::LandscapeLeft);
}

ChannelSpy* PoolUiFixture::Spy(GameEvent& channel) {
  engine::GameObject* o = engine::GameObject::Create("Spy " + channel.name());
  auto* spy = o->AddComponent<ChannelSpy>();
  auto* l = o->AddComponent<GameEventListener>();
  l->AddResponse("ChannelSpy.Take");
  l->SetEvent(&channel);
  l->OnEnable();  // it was enabled before it had a channel
  return spy;
}

void PoolUiFixture::Press(engine::Vec2 at) {
  engine::Input::FeedPointer(at, 0, true);
  Frame();
}

void PoolUiFixture::MoveTo(engine::Vec2 at) {
  engine::Input::FeedPointerMove(at);
  Frame();
}

void PoolUiFixture::Release(engine::Vec2 at) {
  engine::Input::FeedPointer(at, 0, false);
  Frame();
}

void PoolUiFixture::Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
  Press(from);
  // Four steps from x = 0 to 100 stop at 25, 50, 75 and 100; with zero steps the press is followed
  // directly by the release.
  for (int i = 1; i <= steps; ++i)
    MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  Release(to);
}

void PoolUiFixture::KeepScreenshot(const std::string& name) {
  if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))
    engine::RenderToPng(std::string(dir) + "/" + name + ".png");
}

}  // namespace pool_test
