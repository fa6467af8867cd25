// The "Pool" scene as the player sees it: the racked table, the controls wired to their
// channels, ball in hand, an aimed shot with its guide lines and the spin pad, and a break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Pool/CueBall.h"
#include "Pool/CueStick.h"
#include "Pool/GameController.h"
#include "Pool/GameEvent.h"
#include "Pool/GameLogic.h"
#include "Pool/PoolTableView.h"
#include "PoolUiFixture.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class PoolSceneTest : public pool_test::PoolUiFixture {
 protected:
  void SetUp() override {
    PoolUiFixture::SetUp();
    LoadScene("Pool");
    Run(5.0);  // the countdown, and the balls settle
    controller = engine::FindObjectOfType<GameController>();
    view = engine::FindObjectOfType<PoolTableView>();
    stick = engine::FindObjectOfType<CueStick>();
  }
  Vec2 OnScreen(Vec3 w) const { return view->Projection().ToScreen(w); }
  GameController* controller = nullptr;
  PoolTableView* view = nullptr;
  CueStick* stick = nullptr;
};

TEST_F(PoolSceneTest, TheScreenIsLandscapeWithTheRackAndItsControls) {
  EXPECT_EQ(device().orientation, engine::ScreenOrientation::LandscapeLeft);
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(view->ballPictures().size(), 16u);
  KeepScreenshot("pool-rack");
}

TEST_F(PoolSceneTest, BallInHandThenAnAimedShotWithSpinThenTheBreak) {
  // The referee put the cue ball in the breaker's hand once the rack settled.
  EXPECT_TRUE(controller->BallInHand());
  EXPECT_TRUE(controller->CanStrike());
  CueBall* cue = controller->cueBall.get();
  ASSERT_NE(cue, nullptr);
  const Vec2 at = OnScreen(cue->gameObject().WorldPosition());
  Drag(at, at + Vec2{-60, 90}, 6);
  KeepScreenshot("pool-ball-in-hand");

  // Aim at the rack's apex (a tap on it), then a little off it; some side spin, raised cue.
  engine::GameObject* apex = Get("Ball1");
  TapAt(OnScreen(apex->WorldPosition()));
  const Vec2 press = OnScreen(cue->gameObject().WorldPosition()) + Vec2{150, 200};
  Drag(press, press + Vec2{6, 0}, 2);
  Tap("Canvas/SpinButton");
  Frames(20);
  const engine::Rect pad = engine::ScreenRectOf(*Get("Pad"));
  TapAt({pad.x + pad.width * 0.75f, pad.y + pad.height * 0.62f});
  EXPECT_GT(stick->cueballSpin.x, 0.0f);
  KeepScreenshot("pool-aim-spin");
  Tap("Done");
  Frames(20);
  KeepScreenshot("pool-aim");

  // Break: full power.
  const engine::Rect power = engine::ScreenRectOf(*Get("PowerSlider"));
  Drag({power.x + power.width / 2, power.y + power.height - 2},
       {power.x + power.width / 2, power.y + 4}, 8);
  EXPECT_FALSE(controller->CanStrike());
  Frames(25);
  KeepScreenshot("pool-break");
}

}  // namespace

namespace {

bool AnyTextContains(const std::string& part) {
  bool found = false;
  engine::World::Get().ForEachObject(
      [&](engine::GameObject& o) {
        if (const auto* t = o.GetComponent<engine::Text>())
          if (o.activeInHierarchy() && t->text.find(part) != std::string::npos) found = true;
      },
      false);
  return found;
}

TEST_F(PoolSceneTest, ASoftBreakIsAFoulAndTheReRackedTableOpensForTheNextBreak) {
  ASSERT_TRUE(controller->CanStrike());
  const engine::Rect power = engine::ScreenRectOf(*Get("PowerSlider"));
  const float top = power.y + power.height - 2;
  Drag({power.x + power.width / 2, top}, {power.x + power.width / 2, top - power.height * 0.08f},
       3);
  EXPECT_TRUE(log().Contains("Sound: CueHit"));
  EXPECT_FALSE(controller->CanStrike());
  EXPECT_FALSE(controller->BallInHand());
  // The referee calls the illegal break and passes the turn; until it is ready again neither
  // a strike nor a carry is taken.
  bool called = false;
  for (int i = 0; i < 60 * 10 && !called; ++i) {
    Frame();
    called = log().Contains("ShowToastMessage finalMessage Foul, Illegal Brack");
  }
  EXPECT_TRUE(called);
  EXPECT_TRUE(log().Contains("PassTurn false"));
  EXPECT_FALSE(controller->CanStrike());
  EXPECT_FALSE(controller->BallInHand());

  // The rack is built again and, once it has settled, the next player breaks with the cue ball
  // in hand: a foul on the break must never leave the table stuck.
  bool again = false;
  for (int i = 0; i < 60 * 15 && !again; ++i) {
    Frame();
    again = controller->BallInHand() && controller->CanStrike();
  }
  EXPECT_TRUE(again);

  // A foul told while the balls still roll stays up for its two seconds.
  GameEvent::Named("showToastMessage").Raise(EventData("Foul, Cueball Pocketed"));
  Frames(10);
  EXPECT_TRUE(AnyTextContains("Foul, Cueball Pocketed"));
  KeepScreenshot("pool-foul");
}

}  // namespace
