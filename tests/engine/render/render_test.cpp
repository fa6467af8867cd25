// Drawing the scene off screen: the sample screen's fill, text and background, read back from
// the PNG; and the colour rectangle that stands in for a missing sprite.
#include <cmath>
#include <filesystem>
#include <numbers>

#include <unistd.h>

#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/ui/UiTest.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

class RenderTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sample_.Make({}, {}, testing_support::kStandInScreen, {"Sample"});
  }
  void TearDown() override {
    UiTest::TearDown();
    sample_.Remove();
  }
  std::filesystem::path TempPng(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / "qv-ui-render";
    std::filesystem::create_directories(dir);
    return dir / (name + "-" + std::to_string(::getpid()) + ".png");
  }
  testing_support::TempAssets sample_;  // the test-only sample screen
};

bool Near(Picture::Pixel p, int r, int g, int b, int tolerance = 12) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
         std::abs(p.b - b) <= tolerance;
}

// The pixel on a ring's middle line, `degrees` clockwise from the top.
Picture::Pixel OnRing(const Picture& pic, const Rect& ring, float degrees) {
  const float cx = ring.x + ring.width / 2, cy = ring.y + ring.height / 2;
  // The ring sprite's middle line lies at 227 of its 256 pixels of radius.
  const float r = ring.width / 2 * (227.0f / 256.0f);
  const float a = (90.0f - degrees) * std::numbers::pi_v<float> / 180.0f;
  return pic.AtScreen(static_cast<int>(std::lround(cx + r * std::cos(a))),
                      static_cast<int>(std::lround(cy + r * std::sin(a))));
}

TEST_F(RenderTest, SampleScreenShowsFillTextAndBackground) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("Sample"));
  const auto path = TempPng("sample");
  ASSERT_TRUE(RenderToPng(path.string()));
  std::string error;
  auto pic = LoadPicture(path.string(), &error);
  ASSERT_TRUE(pic) << error;
  EXPECT_EQ(pic->width, 1080);
  EXPECT_EQ(pic->height, 1920);

  GameObject* canvas = World::Get().roots().front().get();
  GameObject* ring = canvas->FindChild("Ring");
  ASSERT_NE(ring, nullptr);
  const Rect rr = ScreenRectOf(*ring);

  // fillAmount 0.6 from the top, clockwise: 216 degrees of orange ring, the rest unfilled.
  for (float deg : {10.0f, 90.0f, 180.0f, 205.0f})
    EXPECT_TRUE(Near(OnRing(*pic, rr, deg), 255, 131, 0)) << deg << " degrees should be filled";
  for (float deg : {228.0f, 270.0f, 350.0f}) {
    const auto p = OnRing(*pic, rr, deg);
    EXPECT_FALSE(Near(p, 255, 131, 0, 60)) << deg << " degrees should be unfilled";
    EXPECT_LT(p.r, 120) << deg;  // the faint track over the indigo background
  }

  // The title's box holds glyphs in the money colour.
  GameObject* title = canvas->FindChild("Title");
  ASSERT_NE(title, nullptr);
  const Rect tr = ScreenRectOf(*title);
  int money = 0;
  for (int y = static_cast<int>(tr.y); y < static_cast<int>(tr.y + tr.height); ++y)
    for (int x = static_cast<int>(tr.x); x < static_cast<int>(tr.x + tr.width); ++x)
      if (Near(pic->AtScreen(x, y), 0xFF, 0xD1, 0x66, 20)) ++money;
  EXPECT_GT(money, 500);

  // The vertical gradient: darker at the top than at the bottom, both indigo.
  const auto top = pic->AtScreen(20, 1900), bottom = pic->AtScreen(20, 20);
  EXPECT_TRUE(Near(top, 0x17, 0x15, 0x3B, 6));
  EXPECT_TRUE(Near(bottom, 0x2E, 0x23, 0x6C, 6));
  EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();
}

TEST_F(RenderTest, MissingSpriteDrawsItsColourAndWarnsOnce) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* box = MakeBox("Box", canvas, {540, 960}, {400, 400});
  auto* img = box->AddComponent<Image>();
  // Reports are once per process: a fresh name keeps the count right when tests repeat.
  static int round = 0;
  const std::string name = "no-such-sprite-" + std::to_string(++round);
  img->sprite = "Sprites/" + name;
  img->color = {0, 1, 0, 1};
  auto first = RenderToPicture();
  auto second = RenderToPicture(540, 960);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(Near(first->AtScreen(540, 960), 0, 255, 0));
  EXPECT_TRUE(Near(first->AtScreen(100, 100), 0, 0, 0));
  // Half the size: the same picture scaled.
  EXPECT_EQ(second->width, 540);
  EXPECT_TRUE(Near(second->AtScreen(270, 480), 0, 255, 0));
  int warnings = 0;
  for (const auto& line : log().Lines())
    if (line.level == LogLevel::Warning && line.text.find(name) != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(RenderTest, GroupAlphaMaskClippingAndNineSlices) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Half-transparent white over the black screen.
  GameObject* faded = MakeBox("Faded", canvas, {200, 200}, {200, 200});
  faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
  MakeBox("White", faded, {100, 100}, {200, 200})->AddComponent<Image>();
  // A mask 200 wide holding a box twice as wide: only the mask's part shows.
  GameObject* mask = MakeBox("Mask", canvas, {700, 200}, {200, 200});
  mask->AddComponent<RectMask2D>();
  MakeBox("Wide", mask, {100, 100}, {400, 100})->AddComponent<Image>()->color = {1, 0, 0, 1};
  // A pill from the disc sprite: corners keep the sprite's curve, the middle stretches.
  GameObject* pill = MakeBox("Pill", canvas, {540, 1000}, {600, 200});
  auto* img = pill->AddComponent<Image>();
  img->sprite = "Sprites/circle";
  img->type = ImageType::Sliced;
  img->borderLeft = img->borderRight = img->borderTop = img->borderBottom = 256;
  img->borderScale = 100.0f / 256.0f;
  img->color = {0, 0, 1, 1};

  auto pic = RenderToPicture();
  ASSERT_TRUE(pic);
  EXPECT_TRUE(Near(pic->AtScreen(200, 200), 128, 128, 128, 3));
  EXPECT_TRUE(Near(pic->AtScreen(700, 200), 255, 0, 0));
  EXPECT_TRUE(Near(pic->AtScreen(580, 200), 0, 0, 0));  // the box goes on, the mask does not
  EXPECT_TRUE(Near(pic->AtScreen(540, 1000), 0, 0, 255));
  EXPECT_TRUE(Near(pic->AtScreen(250, 1000), 0, 0, 255));  // the left end's middle
  EXPECT_TRUE(Near(pic->AtScreen(245, 905), 0, 0, 0));     // outside the rounded corner
  EXPECT_TRUE(Near(pic->AtScreen(540, 905), 0, 0, 255));   // the stretched bottom edge
}

}  // namespace

namespace {

TEST(PictureTest, DecodesPicturesAndRefusesHostileOnes) {
  std::string error;
  auto ring = LoadPicture(ResourcePath("Sprites/ring") + ".png", &error);
  ASSERT_TRUE(ring) << error;
  EXPECT_EQ(ring->width, 512);
  EXPECT_EQ(ring->At(256, 256).a, 0);   // the hole
  EXPECT_EQ(ring->At(256, 30).a, 255);  // on the ring
  EXPECT_EQ(ring->At(-1, 5), Picture::Pixel{});

  const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  EXPECT_EQ(DecodePicture(garbage, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(DecodePicture({}, &error), nullptr);

  // A header that claims 100000 x 100000 pixels is refused before anything is decoded.
  std::vector<std::uint8_t> bomb{0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                 0,    13,  'I',  'H',  'D',  'R',  0,    1,    0x86, 0xA0,
                                 0,    1,   0x86, 0xA0, 8,    6,    0,    0,    0};
  error.clear();
  EXPECT_EQ(DecodePicture(bomb, &error), nullptr);
  EXPECT_NE(error.find("100000x100000"), std::string::npos) << error;
}

}  // namespace
