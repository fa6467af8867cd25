// The top-down table drawing: where balls land on the screen, which way is up, and that their
// pictures follow their turning and their visibility.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Pool/Ball.h"
#include "Pool/PoolTableView.h"
#include "PoolUiFixture.h"
#include "engine/Device.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float R = 0.028575f;

class PoolTableViewTest : public pool_test::PoolUiFixture {
 protected:
  // Anchors at the canvas corners with no extra size stretch the view over the whole canvas, so
  // the projection's centre can be checked against half the screen width.
  void SetUp() override {
    PoolUiFixture::SetUp();
    table = GameObject::Create("Table");
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* viewObject = GameObject::Create("View", canvasObject);
    auto& r = viewObject->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    view = viewObject->AddComponent<PoolTableView>();
    view->raycastTarget = false;
    view->table = table->ref();
  }
  GameObject* AddBall(int number, Vec3 at) {
    auto* o = GameObject::Create("Ball" + std::to_string(number), table);
    o->transform().localPosition = at;
    o->AddComponent<engine::Rigidbody>()->SetKinematic(true);  // held where it is put
    o->AddComponent<engine::SphereCollider>()->radius = R;
    auto* b = o->AddComponent<Ball>();
    b->number = number;
    // Zero is tested first because it is also below 8; numbers 1 to 7 then come out solid and
    // those above 8 striped.
    b->type = number == 0   ? BallType::Cue
              : number == 8 ? BallType::Eight
              : number < 8  ? BallType::Solid
                            : BallType::Stripe;
    // Written again once the components are on, so the ball ends exactly at `at` whatever adding
    // them did to its position.
    o->transform().localPosition = at;
    return o;
  }
  // A full rack with its apex on the foot spot and the cue ball on the head string.
  void Rack() {
    // Listed row by row from the apex. The 8 has index 4, the middle of the third row: x = 0.635 +
    // 2 * 2R * 0.866, about 0.734, and z = 0.
    const int order[15] = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    int k = 0;
    for (int row = 0; row < 5; ++row)
      for (int i = 0; i <= row; ++i)
        AddBall(order[k++], {0.635f + static_cast<float>(row) * 2 * R * 0.8660254f, R,
                             (static_cast<float>(i) - static_cast<float>(row) * 0.5f) * 2 * R});
    AddBall(0, {-0.635f, R, 0});
  }
  // Null when the view has no picture for that number. The pointer leads into the view's own list,
  // so the caller takes the image out of it before running more frames.
  const PoolTableView::BallPicture* PictureOf(int number) const {
    for (const auto& b : view->ballPictures())
      if (b.number == number) return &b;
    return nullptr;
  }
  // Green must lead both other channels by a margin: with r = 40 and b = 50 it has to be above 70.
  static bool Greenish(engine::Picture::Pixel p) { return p.g > p.r + 30 && p.g > p.b + 20; }
  GameObject* table = nullptr;
  PoolTableView* view = nullptr;
};

TEST_F(PoolTableViewTest, BallsLandWhereTheyAreWithScreenUpAsMinusZ) {
  AddBall(3, {0.5f, R, -0.4f});  // right of centre, towards the top of the screen
  AddBall(0, {-0.6f, R, 0.3f});  // left of centre, towards the bottom
  Frame();
  ASSERT_EQ(view->ballPictures().size(), 2u);
  const TableProjection p = view->Projection();
  EXPECT_EQ(p.centre.x, static_cast<float>(engine::Device::ScreenWidth()) / 2.0f);
  const Vec2 three = p.ToScreen({0.5f, R, -0.4f});
  EXPECT_GT(three.x, p.centre.x);
  EXPECT_GT(three.y, p.centre.y);
  // A screen point fixes only x and z, so the height of the plane to land on has to be given.
  const Vec3 back = p.ToWorld(three, R);
  EXPECT_NEAR(back.x, 0.5f, 1e-4f);
  EXPECT_NEAR(back.z, -0.4f, 1e-4f);

  auto picture = engine::RenderToPicture();
  ASSERT_NE(picture, nullptr);
  // Three quarters of a radius to the right is still on the ball but well away from its middle.
  const auto red =
      picture->AtScreen(static_cast<int>(three.x + 0.75f * R * p.scale), static_cast<int>(three.y));
  EXPECT_GT(red.r, 120);
  EXPECT_LT(red.g, 90);
  const Vec2 cue = p.ToScreen({-0.6f, R, 0.3f});
  const auto white = picture->AtScreen(static_cast<int>(cue.x), static_cast<int>(cue.y));
  // Green and blue tell white from the red ball, whose red channel is high as well.
  EXPECT_GT(white.g, 180);
  EXPECT_GT(white.b, 180);
  const auto cloth = picture->AtScreen(static_cast<int>(p.centre.x), static_cast<int>(p.centre.y));
  EXPECT_TRUE(Greenish(cloth));
  // The bed's corner is at half its length and width, 1.27 and 0.635; the sample lies 0.018
  // further out on both axes.
  const Vec2 corner = p.ToScreen({1.27f + 0.018f, 0, 0.635f + 0.018f});
  const auto pocket = picture->AtScreen(static_cast<int>(corner.x), static_cast<int>(corner.y));
  EXPECT_LT(pocket.r + pocket.g + pocket.b, 60);
}

TEST_F(PoolTableViewTest, PicturesFollowTurningAndHiding) {
  GameObject* eight = AddBall(8, {0, R, 0});
  Frame();
  const auto* b = PictureOf(8);
  ASSERT_NE(b, nullptr);
  engine::Image* image = b->image.get();
  ASSERT_NE(image, nullptr);
  const auto first = image->picture;
  ASSERT_NE(first, nullptr);
  Frame();
  EXPECT_EQ(image->picture, first);  // standing still: shaded once
  // A quarter turn about a horizontal axis brings another part of the surface to face the viewer
  // above.
  eight->transform().localRotation = engine::Quat::AngleAxis(90, {1, 0, 0});
  Frame();
  ASSERT_NE(image->picture, first);
  // A new picture object alone could hold the same drawing, so the pixels are compared too.
  EXPECT_NE(image->picture->rgba, first->rgba);

  // Only the Ball component is switched off, not its object; the same image must hide and later
  // return.
  eight->GetComponent<Ball>()->SetEnabled(false);
  Frame();
  EXPECT_FALSE(image->gameObject().activeSelf());
  eight->GetComponent<Ball>()->SetEnabled(true);
  Frame();
  EXPECT_TRUE(image->gameObject().activeSelf());
}

TEST_F(PoolTableViewTest, RackedTableShowsEveryBall) {
  Rack();
  Frame();
  // Fifteen racked balls and the cue ball.
  EXPECT_EQ(view->ballPictures().size(), 16u);
  // The cue ball is drawn last, over anything it touches.
  EXPECT_EQ(view->ballPictures().back().number, 0);
  KeepScreenshot("pool-view-rack");
}

}  // namespace
