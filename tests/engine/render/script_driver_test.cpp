// The script driver that end-to-end tests use to play a running client.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/ScriptDriver.h"
#include "engine/UI.h"
#include "support/ScreenTest.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Gives each test its own sample screen. The screen is made after the base class has set up and
// removed after the base class has torn down, so the base never runs its teardown with those files
// already gone.
class ScriptDriverTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    sample_.Make({}, {}, testing_support::kStandInScreen, {"Sample"});
  }
  void TearDown() override {
    ScreenTest::TearDown();
    sample_.Remove();
  }
  // Runs the script frame by frame; returns whether it ended without a failure.
  bool RunScript(const std::string& text) {
    ScriptDriver d;
    std::string error;
    EXPECT_TRUE(d.LoadText(text, &error)) << error;
    // A frame runs only after a Step that returns true. The limit of 2000 frames turns a script
    // that never ends into a failed finished() check instead of a hang.
    for (int i = 0; i < 2000 && d.Step(); ++i) Frame();
    EXPECT_TRUE(d.finished());
    return !d.failed();
  }
  testing_support::TempAssets sample_;  // the test-only sample screen
};

TEST_F(ScriptDriverTest, TapsWaitsTypesAndTakesAScreenshot) {
  LoadScene("Sample");
  int clicks = 0;
  Get("PlayButton")->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
  std::string shot = (std::filesystem::temp_directory_path() / "qv-script-shot.png").string();
  std::string outbox = (std::filesystem::temp_directory_path() / "qv-script-outbox.txt").string();
  // Both lines carry the same number with different codes, so the type-match pattern fits either
  // one. The test requires the step to succeed, not that a particular code is typed.
  std::ofstream(outbox) << "t1 919876543210 111111\nt2 919876543210 424242\n";
  EXPECT_TRUE(
      RunScript("# a comment\n"
                "wait-scene Sample 5\n"
                "wait-text \"₹99.50\" 5\n"
                "tap PlayButton\n"
                "tap-text Play Now\n"
                "expect-text Play Now\n"
                "type-match " +
                outbox +
                " 919876543210 ([0-9]{6})\n"
                "key escape\n"
                "screenshot " +
                shot + "\n"));
  // One click comes from tapping the object by name and the other from tapping its visible text.
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(std::filesystem::exists(shot));
  std::filesystem::remove(shot);
  std::filesystem::remove(outbox);
}

TEST_F(ScriptDriverTest, TheFirstFailureEndsTheScript) {
  LoadScene("Sample");
  int clicks = 0;
  Get("PlayButton")->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
  // The second tap would work by itself, so a click count of zero shows that nothing runs after
  // the failed step.
  EXPECT_FALSE(RunScript("tap NoSuchObject\ntap PlayButton\n"));
  EXPECT_EQ(clicks, 0);
  // The short limit lets the wait give up well within RunScript's frame limit, so the script
  // counts as finished and failed.
  EXPECT_FALSE(RunScript("wait-text \"never shown\" 0.05\n"));
  EXPECT_FALSE(RunScript("expect-text nothing-like-this\n"));
}

TEST_F(ScriptDriverTest, UnknownStepsAreRefusedWhenLoading) {
  ScriptDriver d;
  std::string error;
  // The first line is valid, but one unknown step makes the whole load fail. The error counts
  // lines from 1.
  EXPECT_FALSE(d.LoadText("tap A\nfly away\n", &error));
  EXPECT_NE(error.find("line 2"), std::string::npos);
}

}  // namespace
