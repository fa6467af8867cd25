// A window draws and presents a frame only when something it shows changed: an idle screen
// presents nothing for a second while an animating one presents every frame, and the frame
// loop may wait only while the screen is still and no routine needs the next frame.
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/ui/UiTest.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Moves its image's colour every frame, as a running timer ring does.
class Pulse : public Component {
 public:
  void Update() override {
    auto* image = gameObject().GetComponent<Image>();
    phase_ += 0.01f;
    if (image != nullptr) image->color.g = phase_ - static_cast<float>(static_cast<int>(phase_));
  }

 private:
  float phase_ = 0;
};

class Napper : public Component {
 public:
  Routine Nap(double s) { co_await WaitForSecondsRealtime(s); }
  Routine EveryFrame() {
    for (;;) co_await NextFrame();
  }
};

class PresentTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    platform_ = std::make_shared<OffscreenPlatform>(540, 960);
    Engine::SetPlatform(platform_);
    // A lobby-like screen: a gradient background, a rounded card, a label.
    GameObject* canvas = MakeCanvas("Canvas");
    auto* bg = MakeBox("Background", canvas, {540, 960}, {1080, 1920})->AddComponent<Image>();
    bg->SetGradient({0.09f, 0.08f, 0.23f, 1}, {0.18f, 0.14f, 0.42f, 1});
    card_ = MakeBox("Card", canvas, {540, 960}, {900, 300});
    auto* cardImage = card_->AddComponent<Image>();
    cardImage->cornerRadius = 24;
    cardImage->color = {1, 1, 1, 0.08f};
    label_ = MakeBox("Label", card_, {450, 150}, {800, 100})->AddComponent<Text>();
    label_->text = "Ludo";
  }
  void TearDown() override {
    Engine::SetPlatform(nullptr);
    UiTest::TearDown();
  }

  long Presents() const { return platform_->framesPresented(); }

  std::shared_ptr<OffscreenPlatform> platform_;
  GameObject* card_ = nullptr;
  Text* label_ = nullptr;
};

TEST_F(PresentTest, AnIdleScreenPresentsNothingWhileAnAnimatingOnePresentsEveryFrame) {
  Frame();
  EXPECT_EQ(Presents(), 1);  // the first frame is drawn
  Frames(60);
  EXPECT_EQ(Presents(), 1) << "a second of an unchanged screen presented frames";

  card_->AddComponent<Pulse>();
  Frames(60);
  EXPECT_EQ(Presents(), 61) << "an animating screen must present every frame";

  card_->GetComponent<Pulse>()->SetEnabled(false);
  Frame();  // the last colour is drawn once more at most
  const long settled = Presents();
  Frames(60);
  EXPECT_EQ(Presents(), settled);
}

TEST_F(PresentTest, EveryVisibleChangePresentsOneFrame) {
  Frames(2);
  long before = Presents();
  Image* card = card_->GetComponent<Image>();
  const std::vector<std::function<void()>> changes = {
      [this] { label_->text = "Chess"; },
      [this] { label_->fontSize = 52; },
      [this] { card_->rect().anchoredPosition.x += 3; },
      [card] { card->cornerRadius = 40; },
      [card] {
        card->type = ImageType::Filled;
        card->fillAmount = 0.5f;
      },
      [this] { label_->gameObject().SetActive(false); },
  };
  int i = 0;
  for (const auto& change : changes) {
    change();
    Frames(5);
    EXPECT_EQ(Presents(), before + 1) << "change " << i;
    before = Presents();
    ++i;
  }
}

// A screen's first frame shows what its Start wrote (the stored name and balance), never the
// placeholder texts of its file: the frame that loads it presents nothing.
TEST_F(PresentTest, ANewScreenIsFirstDrawnAfterItsComponentsStarted) {
  testing_support::TempAssets sample;
  sample.Make({}, {}, testing_support::kStandInScreen, {"Sample"});
  Frame();
  const long before = Presents();
  SceneManager::LoadScene("Sample");
  Frame();  // the load is carried out at the end of this frame
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Sample");
  EXPECT_EQ(Presents(), before);
  Frame();
  EXPECT_EQ(Presents(), before + 1);
}

TEST_F(PresentTest, TheLoopWaitsOnlyWhileTheScreenIsStillAndNoRoutineNeedsAFrame) {
  Frame();
  EXPECT_EQ(Engine::IdleWaitSeconds(), 0) << "just drawn: keep the pace";
  Frames(40);  // over half a second of nothing changing
  EXPECT_GT(Engine::IdleWaitSeconds(), 0.05);
  EXPECT_LE(Engine::IdleWaitSeconds(), 0.1);

  auto* napper = card_->AddComponent<Napper>();
  napper->StartRoutine(napper->Nap(0.03));
  EXPECT_NEAR(Engine::IdleWaitSeconds(), 0.03, 1e-6) << "wake for the routine's timer";
  RoutineHandle every = napper->StartRoutine(napper->EveryFrame());
  EXPECT_EQ(Engine::IdleWaitSeconds(), 0);
  napper->StopRoutine(every);

  label_->text = "Pool";
  Frame();
  EXPECT_EQ(Engine::IdleWaitSeconds(), 0) << "a change brings back the full pace";
}

}  // namespace

namespace {

int Differences(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      if (std::abs(p.r - q.r) > 1 || std::abs(p.g - q.g) > 1 || std::abs(p.b - q.b) > 1) ++n;
    }
  return n;
}

// Only the changed parts are drawn again over the kept pixels: the result must be the very
// picture a fresh window draws whole, with no trace of where things were before.
TEST_F(PresentTest, DrawingOnlyTheChangedPartsGivesTheWholePicture) {
  auto* dot = MakeBox("Dot", card_, {120, 150}, {60, 60})->AddComponent<Image>();
  dot->cornerRadius = 30;
  dot->color = {1, 0.6f, 0.2f, 1};
  Frame();
  const std::vector<std::function<void()>> changes = {
      [this] { card_->rect().anchoredPosition.y += 40; },  // moves, leaving its old place bare
      [dot] {
        dot->color = {0, 1, 0, 0.5f};
      },
      [this] { label_->text = "Snakes and ladders"; },
      [dot] { dot->gameObject().SetActive(false); },
  };
  int i = 0;
  for (const auto& change : changes) {
    change();
    Frame();
    auto kept = platform_->Snapshot();
    OffscreenPlatform fresh(540, 960);
    ASSERT_TRUE(fresh.Render());
    auto whole = fresh.Snapshot();
    ASSERT_TRUE(kept && whole);
    EXPECT_EQ(Differences(*kept, *whole), 0) << "change " << i;
    ++i;
  }
}

// Rounded shapes and fills have soft edges: pixels between the shape and what lies beneath,
// where the software renderer's own triangles showed steps.
TEST_F(PresentTest, EdgesAreSmoothAndFillsCutWhereTheyShould) {
  label_->gameObject().SetActive(false);
  card_->SetActive(false);
  GameObject* canvas = MakeCanvas("Shapes", 5);
  auto* pill = MakeBox("Pill", canvas, {540, 400}, {600, 120})->AddComponent<Image>();
  pill->cornerRadius = 60;
  pill->color = {1, 1, 1, 1};
  auto* disc = MakeBox("Disc", canvas, {540, 1200}, {400, 400})->AddComponent<Image>();
  disc->cornerRadius = 200;
  disc->color = {1, 0, 0, 1};
  disc->type = ImageType::Filled;
  disc->fillOrigin = 2;  // a quarter, clockwise from the top
  disc->fillAmount = 0.25f;
  auto pic = RenderToPicture();
  ASSERT_TRUE(pic);
  const auto bg = pic->AtScreen(100, 400);
  int soft = 0;
  for (int x = 240; x < 300; ++x) {  // along the row through the left end's upper curve
    const auto p = pic->AtScreen(x, 440);
    if (p.r > bg.r + 8 && p.r < 247) ++soft;
  }
  EXPECT_GE(soft, 1) << "the curved end shows steps";
  EXPECT_GT(pic->AtScreen(540, 400).r, 250);

  EXPECT_GT(pic->AtScreen(640, 1300).r, 250);  // upper right quadrant: filled
  for (auto [x, y] : {std::pair{440, 1300}, {440, 1100}, {640, 1100}})
    EXPECT_LT(pic->AtScreen(x, y).r, 80) << x << "," << y;
}

}  // namespace
