#pragma once
// What the pool screen's input tests share: a headless landscape screen, pointer steps (press,
// move, release, each followed by a frame), a spy that keeps what a channel carried, and
// screenshots kept when QV_SCREENSHOT_DIR names a folder.
#include <string>
#include <vector>

#include "Pool/GameEvent.h"
#include "engine/Math.h"
#include "support/ScreenTest.h"

namespace pool_test {

// Keeps what a channel carried (its data, or nothing).
class ChannelSpy : public engine::Component {
 public:
  void Take(const EventData& d) { seen.push_back(d); }
  std::vector<EventData> seen;
};

class PoolUiFixture : public testing_support::ScreenTest {
 protected:
  void SetUp() override;
  // A spy listening on `channel`.
  ChannelSpy* Spy(GameEvent& channel);
  void Press(engine::Vec2 at);
  void MoveTo(engine::Vec2 at);
  void Release(engine::Vec2 at);
  // Press at `from`, move to `to` in `steps` even steps, release there.
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps);
  void KeepScreenshot(const std::string& name);
};

}  // namespace pool_test
