// The headless screen fixture itself, on the sample scene: finding objects by names and child
// indexes, tapping, reading texts and fills, and failing on unexpected error lines.
#include "engine/Log.h"
#include "engine/UI.h"
#include "support/ScreenTest.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

class ScreenFixtureTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    sample_.Make({}, {}, testing_support::kStandInScreen, {"Sample"});
  }
  void TearDown() override {
    ScreenTest::TearDown();
    sample_.Remove();
  }
  testing_support::TempAssets sample_;  // the test-only sample screen
};

TEST_F(ScreenFixtureTest, LoadsTapsAndReads) {
  LoadScene("Sample");
  EXPECT_EQ(ActiveScene(), "Sample");
  ASSERT_NE(Find("Canvas/PlayButton"), nullptr);
  EXPECT_EQ(Find("Canvas/PlayButton/Label"), Find("PlayButton/0"));
  EXPECT_EQ(Find("Canvas/NoSuchThing"), nullptr);
  EXPECT_NE(TextOf("Title").find("₹"), std::string::npos);
  EXPECT_GT(FillOf("Ring"), 0.0f);
  EXPECT_LT(FillOf("Ring"), 1.0f);

  int clicks = 0;
  Get("PlayButton")->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
  Tap("PlayButton");
  EXPECT_EQ(clicks, 1);
  Get("PlayButton")->SetActive(false);
  EXPECT_FALSE(IsActive("PlayButton"));
}

TEST_F(ScreenFixtureTest, ExpectedErrorLinesAreAllowed) {
  LoadScene("Sample");
  ExpectErrorLog("a declared failure");
  Log::Error("a declared failure happened");
}

}  // namespace
