// Shot input on a small physics table: turning by drag, aiming at a tapped ball, the aim line
// against a ball and a pocket, carrying the cue ball in hand, the power slider's pull and
// strike, and the gate that refuses a strike or a carry until the referee is ready.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Pool/Ball.h"
#include "Pool/CueBall.h"
#include "Pool/CueStick.h"
#include "Pool/GameController.h"
#include "Pool/GameEvent.h"
#include "Pool/HitController.h"
#include "Pool/PoolLine.h"
#include "Pool/PoolTableView.h"
#include "PoolUiFixture.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/UI.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Ball radius in metres; two touching balls stand 2 * R = 0.05715 apart, centre to centre. Sphere,
// the markers and the expected positions share it, so a change here moves them together.
constexpr float R = 0.028575f;

using pool_test::ChannelSpy;

// SetUp builds the table in code and adds no referee, so each test opens the gate itself through
// ReadyForStrike or ReadyForRepositioning. Pointer input then runs through the view or the slider
// to the controller, stick and HitController, and the three spies count what was raised on the
// channels.
class PoolShotTest : public pool_test::PoolUiFixture {
 protected:
  void SetUp() override {
    PoolUiFixture::SetUp();
    engine::Physics::SetGravity({0, -9.81f, 0});

    // The slab is 0.1 thick and centred at y = -0.05, which puts its top at y = 0. A ball created
    // at y = R therefore already rests on it and does not drop when the frames run.
    GameObject* bed = GameObject::Create("Bed");
    bed->SetLayer(6);
    auto* slate = bed->AddComponent<engine::BoxCollider>();
    slate->center = {0, -0.05f, 0};
    slate->size = {2.54f, 0.1f, 1.27f};
    slate->material = engine::PhysicsMaterial::Cloth();

    GameObject* rail = GameObject::Create("FootRail");
    rail->SetLayer(PoolAim::kRailLayer);
    auto* cushion = rail->AddComponent<engine::BoxCollider>();
    // Half of the 0.1 width is added to 1.27, so the cushion's inner face lies exactly on the
    // bed's edge (2.54 / 2).
    cushion->center = {1.27f + 0.05f, 0.03f, 0};
    cushion->size = {0.1f, 0.06f, 1.4f};

    cue = Sphere("CueBall", {-0.635f, R, 0}, 0);
    object = Sphere("Ball3", {0.4f, R, 0.3f}, 3);

    // The pivot stands at the cue ball's centre and the stick hangs from it 4 mm behind the ball's
    // surface on the -x side, so the untouched aim is {1, 0, 0}, the direction the turning tests
    // start from.
    pivot = GameObject::Create("Pivot");
    pivot->transform().localPosition = cue->WorldPosition();
    GameObject* stickObject = GameObject::Create("Stick", pivot);
    stickObject->transform().localPosition = {-R - 0.004f, 0, 0};
    aimLine = GameObject::Create("AimLine")->AddComponent<PoolLine>();
    trajectory = GameObject::Create("Trajectory")->AddComponent<PoolLine>();
    ghost = GameObject::Create("Ghost");
    stick = stickObject->AddComponent<CueStick>();
    stick->cueBall = cue->GetComponent<CueBall>()->ref<CueBall>();
    stick->aimLine = aimLine->ref<PoolLine>();
    stick->trajectoryLine = trajectory->ref<PoolLine>();
    stick->ghostBall = ghost->ref();
    // These two limits set the numbers of the slider test: at half power the stick is pulled 0.5 *
    // 0.2 = 0.1 and the strike is an impulse of 0.5 * 1.0 = 0.5 N s.
    stick->maxPullDistance = 0.2f;
    stick->maxPower = 1.0f;

    auto marker = [](const char* name, Vec3 at) {
      GameObject* o = GameObject::Create(name);
      o->transform().localPosition = at;
      return o;
    };
    // The corners bound the ball's centre, not its edge, hence the inset by R: 1.27 - R = 1.241425
    // is the furthest x. The kitchen corner takes its x from the head string, -0.635, where the
    // cue ball also starts.
    GameObject* topLeft = marker("BedTopLeft", {-1.27f + R, R, -0.635f + R});
    GameObject* bottomRight = marker("BedBottomRight", {1.27f - R, R, 0.635f - R});
    GameObject* kitchen = marker("KitchenBottomRight", {-0.635f, R, 0.635f - R});

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* viewObject = GameObject::Create("View", canvas);
    viewObject->rect().anchorMin = {0, 0};
    viewObject->rect().anchorMax = {1, 1};
    viewObject->rect().sizeDelta = {0, 0};
    view = viewObject->AddComponent<PoolTableView>();
    // The view covers the whole canvas; if it took the pointer, a press on the table would count
    // as a press over the UI.
    view->raycastTarget = false;

    GameObject* sliderObject = GameObject::Create("Power", canvas);
    sliderObject->rect().anchorMin = sliderObject->rect().anchorMax = {1, 0.5f};
    sliderObject->rect().anchoredPosition = {-60, 0};
    sliderObject->rect().sizeDelta = {80, 600};
    sliderObject->AddComponent<engine::Image>();
    slider = sliderObject->AddComponent<engine::Slider>();
    slider->direction = engine::SliderDirection::TopToBottom;
    hit = sliderObject->AddComponent<HitController>();
    hit->cueStick = stick->ref<CueStick>();
    hit->cueBallStrikeBegan = &GameEvent::Named("test.shot.began");
    hit->cueBallStrikeFinished = &GameEvent::Named("test.shot.finished");
    began = Spy(*hit->cueBallStrikeBegan);
    finished = Spy(*hit->cueBallStrikeFinished);

    controller = GameObject::Create("Controller")->AddComponent<GameController>();
    controller->cueStick = stick->ref<CueStick>();
    // Controller and stick must refer to the same cue ball: one carries it, the other aims from it
    // and strikes it.
    controller->cueBall = stick->cueBall;
    controller->tableBadTopLeft = topLeft->ref();
    controller->tableBadBottomRight = bottomRight->ref();
    controller->kichenBottomRight = kitchen->ref();
    controller->cam = view->ref<PoolTableView>();
    controller->mouseClickedNotOverUI = &GameEvent::Named("test.shot.table");
    tablePresses = Spy(*controller->mouseClickedNotOverUI);
    hit->gameController = controller->ref<GameController>();
    Frames(3);
  }

  // Number 0 makes a CueBall, any other number a plain Ball. Every numbered ball gets the type
  // Solid, so a test that needs a stripe or the eight must set the type afterwards.
  GameObject* Sphere(const std::string& name, Vec3 at, int number) {
    GameObject* o = GameObject::Create(name);
    o->transform().localPosition = at;
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->mass = 0.17f;
    auto* shape = o->AddComponent<engine::SphereCollider>();
    shape->radius = R;
    shape->material = engine::PhysicsMaterial::PoolBall();
    Ball* ball = number == 0 ? o->AddComponent<CueBall>() : o->AddComponent<Ball>();
    ball->number = number;
    ball->type = number == 0 ? BallType::Cue : BallType::Solid;
    return o;
  }
  Vec2 OnScreen(Vec3 world) const { return view->Projection().ToScreen(world); }
  // Screen y grows upwards and the slider fills from top to bottom, so value 0 is the top edge
  // (r.y + r.height) and value 1 the bottom edge (r.y).
  Vec2 SliderAt(float value) const {
    const engine::Rect r = engine::ScreenRectOf(slider->gameObject());
    return {r.x + r.width / 2, r.y + r.height * (1 - value)};
  }
  // Pulls the power slider to `value` and lets go.
  void Shoot(float value) {
    // The press lands at 0, so the pull comes from the moves alone; the release repeats the last
    // position and leaves the value unchanged.
    Press(SliderAt(0));
    MoveTo(SliderAt(value * 0.5f));
    MoveTo(SliderAt(value));
    Release(SliderAt(value));
  }
  engine::Rigidbody* Body(GameObject* o) const { return o->GetComponent<engine::Rigidbody>(); }

  GameObject* cue = nullptr;
  GameObject* object = nullptr;
  GameObject* pivot = nullptr;
  GameObject* ghost = nullptr;
  PoolLine* aimLine = nullptr;
  PoolLine* trajectory = nullptr;
  CueStick* stick = nullptr;
  PoolTableView* view = nullptr;
  engine::Slider* slider = nullptr;
  HitController* hit = nullptr;
  GameController* controller = nullptr;
  ChannelSpy* began = nullptr;
  ChannelSpy* finished = nullptr;
  ChannelSpy* tablePresses = nullptr;
};

TEST_F(PoolShotTest, ADragTurnsTheCueByTheSquareOfItsSpeed) {
  controller->ReadyForStrike();
  const Vec2 start = OnScreen(cue->WorldPosition()) + Vec2{200, 120};  // right of and above
  Press(start);
  EXPECT_EQ(tablePresses->seen.size(), 1u);
  MoveTo(start + Vec2{10, 0});  // 10 pixels in one 1/60 s frame
  const Vec3 aim = stick->AimDirection();
  // The turn grows with the square of the step: 10 * 10 / 600 = 0.1667 degrees, then 5 * 5 / 600 =
  // 0.0417. The arguments run from the new aim back to the old one here, hence the minus sign;
  // both turns are clockwise, as a drag to the right above the ball should be.
  EXPECT_NEAR(-PoolAim::ClockwiseDegrees(aim, {1, 0, 0}), 0.1667f, 0.002f);
  MoveTo(start + Vec2{15, 0});  // then 5 more: a quarter of that
  EXPECT_NEAR(PoolAim::ClockwiseDegrees(aim, stick->AimDirection()), 0.0417f, 0.002f);
  Release(start + Vec2{15, 0});
  // The aim line starts at the cue ball and follows the aim.
  const Vec3 along = aimLine->GetPosition(1) - aimLine->GetPosition(0);
  EXPECT_NEAR((aimLine->GetPosition(0) - cue->WorldPosition()).Length(), 0.0f, 1e-5f);
  EXPECT_NEAR(PoolAim::ClockwiseDegrees(stick->AimDirection(), along), 0.0f, 0.01f);
}

TEST_F(PoolShotTest, TappingABallAimsAtItAndTheGhostBallTouchesIt) {
  controller->ReadyForStrike();
  const Vec2 at = OnScreen(object->WorldPosition());
  Press(at);
  Release(at);
  const Vec3 want = (object->WorldPosition() - cue->WorldPosition()).Normalized();
  const Vec3 aim = stick->AimDirection();
  EXPECT_NEAR(aim.x, want.x, 1e-4f);
  EXPECT_NEAR(aim.z, want.z, 1e-4f);
  // The ghost marks where the cue ball will be at contact, so its centre is two radii from the
  // object ball's.
  EXPECT_NEAR((ghost->WorldPosition() - object->WorldPosition()).Length(), 2 * R, 1e-3f);
  // The object ball's path leaves from the contact along the line of centres.
  const Vec3 path = (trajectory->GetPosition(1) - trajectory->GetPosition(0)).Normalized();
  const Vec3 centres = (object->WorldPosition() - ghost->WorldPosition()).Normalized();
  EXPECT_NEAR(Vec3::Dot(path, centres), 1.0f, 1e-3f);
}

TEST_F(PoolShotTest, AnAimIntoAPocketShowsNoTrajectory) {
  GameObject* pocket = GameObject::Create("Pocket");
  pocket->SetLayer(PoolAim::kPocketLayer);
  pocket->transform().localPosition = {-0.635f, R, -0.635f};
  pocket->AddComponent<engine::SphereCollider>()->radius = 0.06f;
  controller->ReadyForStrike();
  stick->Rotate(-90);  // straight up the screen, towards the pocket
  // The swept cue ball stops when its surface meets the pocket's sphere, 0.06 + R = 0.088575 short
  // of the pocket's centre, at z = -0.546425.
  EXPECT_NEAR((ghost->WorldPosition() - Vec3{-0.635f, R, -0.635f + 0.06f + R}).Length(), 0.0f,
              2e-3f);
  // Both ends at the origin give a line of no length, which clears any path left from an earlier
  // aim.
  EXPECT_EQ(trajectory->GetPosition(0), Vec3{});
  EXPECT_EQ(trajectory->GetPosition(1), Vec3{});
}

TEST_F(PoolShotTest, BallInHandCarriesTheCueBallWithinTheKitchenBeforeTheBreak) {
  // Both calls are needed: the first puts the ball in hand, the second opens the gate without
  // which no carry is taken.
  controller->ReadyForRepositioning();
  controller->ReadyForStrike();
  Frames(20);
  ASSERT_EQ(stick->alpha(), 1.0f);
  const Vec2 start = OnScreen(cue->WorldPosition());
  Press(start);
  EXPECT_TRUE(controller->moveCueBall);
  // While carried the body is kinematic, so gravity and contacts do not pull it away from the
  // pointer; the release must hand it back to the physics.
  EXPECT_TRUE(Body(cue)->isKinematic());
  EXPECT_FALSE(aimLine->enabled());
  MoveTo(start + Vec2{400, -100});  // far to the right: held at the head string
  EXPECT_NEAR(cue->WorldPosition().x, -0.635f, 1e-4f);
  EXPECT_GT(cue->WorldPosition().z, 0.05f);  // screen-down is +z
  Release(start + Vec2{400, -100});
  EXPECT_FALSE(Body(cue)->isKinematic());
  EXPECT_TRUE(aimLine->enabled());
  // The pivot has to follow the ball, or the stick would go on aiming from the old spot.
  EXPECT_NEAR((pivot->WorldPosition() - cue->WorldPosition()).Length(), 0.0f, 1e-4f);

  // With the flag false the limit is the bed's corner instead of the kitchen's. The ball is still
  // in hand after the first release, so a second carry needs no new call.
  cue->GetComponent<CueBall>()->SetBreaked(false);  // after the break: the whole bed
  const Vec2 again = OnScreen(cue->WorldPosition());
  Press(again);
  MoveTo(again + Vec2{2000, 0});
  EXPECT_NEAR(cue->WorldPosition().x, 1.27f - R, 1e-4f);
  Release(again + Vec2{2000, 0});
}

TEST_F(PoolShotTest, TheCueBallIsCarriedOnlyWithBallInHand) {
  controller->ReadyForStrike();  // a strike, but no ball in hand
  const Vec3 before = cue->WorldPosition();
  const Vec2 start = OnScreen(before);
  Press(start);
  EXPECT_FALSE(controller->moveCueBall);
  EXPECT_TRUE(controller->rotateCusstick);  // the press turns the cue instead
  MoveTo(start + Vec2{300, 0});
  Release(start + Vec2{300, 0});
  EXPECT_NEAR((cue->WorldPosition() - before).Length(), 0.0f, 1e-5f);
}

TEST_F(PoolShotTest, APressOverTheControlsLeavesTheTableAlone) {
  controller->ReadyForStrike();
  const Vec2 onSlider = SliderAt(0.5f);
  // Press and release are both fed before the one frame runs, so the controller must sort out a
  // whole click within a single update.
  engine::Input::FeedPointer(onSlider, 0, true);
  engine::Input::FeedPointer(onSlider, 0, false);
  Frame();
  EXPECT_EQ(tablePresses->seen.size(), 0u);
  EXPECT_FALSE(controller->rotateCusstick);
}

TEST_F(PoolShotTest, ThePowerSliderPullsTheStickAndStrikesOnRelease) {
  controller->ReadyForStrike();
  Frames(20);
  const Vec3 aim = stick->AimDirection();
  Press(SliderAt(0));
  EXPECT_EQ(began->seen.size(), 1u);
  MoveTo(SliderAt(0.5f));
  EXPECT_NEAR(stick->pullDistance(), 0.1f, 2e-3f);
  MoveTo(SliderAt(0.0f));  // dragged back: the stick stands at rest again
  EXPECT_NEAR(stick->pullDistance(), 0.0f, 2e-3f);
  // A release at 0 cancels the shot but keeps the gate open: the next Shoot strikes without
  // another ReadyForStrike.
  Release(SliderAt(0.0f));  // let go at 0: no strike
  EXPECT_EQ(finished->seen.size(), 0u);
  EXPECT_EQ(Body(cue)->velocity().Length(), 0.0f);

  Shoot(0.5f);
  EXPECT_EQ(finished->seen.size(), 1u);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_NEAR(stick->pullDistance(), 0.0f, 1e-4f);
  const Vec3 v = Body(cue)->velocity();
  // 0.5 / 0.17 is about 2.94 m/s; the factor 0.8 accepts anything above 2.35, leaving room for
  // speed lost to the cloth.
  EXPECT_GT(v.Length(), 0.5f / 0.17f * 0.8f);  // an impulse of 0.5 N s on 0.17 kg
  EXPECT_GT(Vec3::Dot(v.Normalized(), aim), 0.99f);
  EXPECT_FALSE(aimLine->enabled());  // the strike hides the stick

  // Until the referee is ready again, the slider neither announces nor strikes.
  Shoot(1.0f);
  EXPECT_EQ(began->seen.size(), 2u);  // the press at 0 and the strike's press only
  EXPECT_EQ(finished->seen.size(), 1u);
}

TEST_F(PoolShotTest, NoStrikeBeforeReadyOffMoveOrAfterTheGameIsDecided) {
  Shoot(0.8f);  // not ready yet
  EXPECT_EQ(began->seen.size(), 0u);
  EXPECT_EQ(finished->seen.size(), 0u);
  EXPECT_EQ(Body(cue)->velocity().Length(), 0.0f);

  // From here the referee is ready, so only the turn can hold the strike back.
  controller->ReadyForStrike();
  controller->SetLocalOnMove(false);  // online, the other player's turn
  Shoot(0.8f);
  EXPECT_EQ(finished->seen.size(), 0u);
  EXPECT_FALSE(slider->interactable);

  // The turn is given back first, so that the decided game alone refuses the shot; a later
  // ReadyForStrike must not open the table again.
  controller->SetLocalOnMove(true);
  controller->GameDecided();
  controller->ReadyForStrike();
  Shoot(0.8f);
  EXPECT_EQ(finished->seen.size(), 0u);
  EXPECT_EQ(Body(cue)->velocity().Length(), 0.0f);
}

}  // namespace
