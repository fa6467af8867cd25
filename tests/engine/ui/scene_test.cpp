// UI components built from scene files, scene-bound button actions, and the start entry point.
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/ui/UiTest.h"
#include "support/ScopedEnv.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::ScopedEnv;

namespace {

// Checks the way from scene text to a running screen at two levels. One test parses a JSON canvas
// held in the code, instantiates it and compares the live components with the text, then taps its
// button to follow a named action to the controller. The others hand RunApp command-line arguments
// and judge it by its exit code and the screenshot it leaves. RunApp finds its screen by the name
// Sample, which the fixture writes to temporary assets once the base SetUp is done.
class SceneUiTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sample_.Make({}, {}, testing_support::kStandInScreen, {"Sample"});
  }
  void TearDown() override {
    // The base teardown runs while the sample files still exist, so whatever it still needs from
    // them is there.
    UiTest::TearDown();
    sample_.Remove();
  }
  testing_support::TempAssets sample_;  // the test-only sample screen
};

// A screen controller with a method that scene files bind buttons to.
class Tally : public Component {
 public:
  int taps = 0;
  void PlayButtonTapped() { ++taps; }
};
// The scene text names the type and the method as strings, and these two lines let "Tally" and
// "Tally.PlayButtonTapped" be found. Renaming either in C++ means changing kScreen too.
QV_REGISTER_COMPONENT(Tally);
QV_REGISTER_UI_ACTION(Tally, PlayButtonTapped);

// "#ring" and "#entryText" point to an object's id, not its name. InputField refers to entryText
// before the child carrying that id appears, so the reference has to be bound after that child is
// built. Play gives no anchors and sits at the canvas centre: pos 0, 0 is 540, 960 on the 1080 x
// 1920 screen, where the test presses.
const char* kScreen = R"({
  "name": "Canvas",
  "components": [ { "type": "Canvas", "sortingOrder": 3 }, { "type": "Tally" } ],
  "children": [
    { "name": "Ring", "id": "ring",
      "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [48, -48],
                "size": [300, 300] },
      "components": [ { "type": "Image", "imageType": "Filled", "fillMethod": "Radial360",
                        "fillOrigin": 2, "fillAmount": 0.25, "color": "#FF8300",
                        "border": [1, 2, 3, 4], "cornerRadius": 24 } ] },
    { "name": "Play", "rect": { "pos": [0, 0], "size": [400, 150] },
      "components": [ { "type": "Image" },
                      { "type": "Button", "onClick": "Tally.PlayButtonTapped",
                        "targetGraphic": "#ring" } ],
      "children": [
        { "name": "Label", "components": [
            { "type": "Text", "text": "Play", "alignment": "LowerRight", "fontSize": 54,
              "bold": true } ] } ] },
    { "name": "Entry", "rect": { "pos": [0, -300], "size": [600, 120] },
      "components": [ { "type": "Image" },
                      { "type": "InputField", "textComponent": "#entryText", "characterLimit": 10,
                        "contentType": "IntegerNumber", "text": "98x76" } ],
      "children": [ { "name": "Shown", "id": "entryText", "components": [ { "type": "Text" } ] } ] },
    { "name": "List", "components": [
        { "type": "VerticalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 8,
          "childAlignment": "MiddleCenter", "childControlHeight": true },
        { "type": "ContentSizeFitter", "verticalFit": "PreferredSize" } ] },
    { "name": "Broken", "rect": { "pos": [400, 800], "size": [10, 10] },
      "components": [ { "type": "Image", "imageType": "Wobbly" } ] }
  ]
})";

TEST_F(SceneUiTest, PropertiesReferencesAndActionsComeFromTheFile) {
  GameObject* root = Instantiate(Prefab::FromJson(nlohmann::ordered_json::parse(kScreen)));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 3);

  auto* ring = root->FindChild("Ring")->GetComponent<Image>();
  EXPECT_EQ(ring->type, ImageType::Filled);
  EXPECT_EQ(ring->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(ring->fillOrigin, 2);
  EXPECT_FLOAT_EQ(ring->fillAmount, 0.25f);
  EXPECT_EQ(ring->color, Color::FromHex("#FF8300"));
  // The four border numbers run in another order than those of padding: 1, 2, 3, 4 puts 2 at the
  // bottom and 4 at the top here, while in the list's padding 2 is the right and 4 the bottom.
  EXPECT_FLOAT_EQ(ring->borderBottom, 2);
  EXPECT_FLOAT_EQ(ring->borderTop, 4);
  EXPECT_FLOAT_EQ(ring->cornerRadius, 24);
  const Rect rr = ScreenRectOf(*ring->gameObject().parent()->FindChild("Ring"));
  EXPECT_FLOAT_EQ(rr.x, 48);
  // Screen y grows upwards, so a box hung 48 below the top edge and 300 high has its lower edge at
  // 1572.
  EXPECT_FLOAT_EQ(rr.y, 1920 - 48 - 300);

  // Label is a child of Play, not of root: FindChild searches deeper than the direct children.
  auto* label = root->FindChild("Label")->GetComponent<Text>();
  EXPECT_EQ(label->alignment, TextAnchor::LowerRight);
  EXPECT_EQ(label->fontSize, 54);
  EXPECT_TRUE(label->bold);

  auto* field = root->FindChild("Entry")->GetComponent<InputField>();
  EXPECT_EQ(field->contentType, InputField::ContentType::IntegerNumber);
  EXPECT_EQ(field->typedText(), "9876");  // the preset text is filtered like typing
  // The shown text ends in a zero-width space that typedText leaves out, so the two strings are
  // never compared with each other.
  EXPECT_EQ(root->FindChild("Shown")->GetComponent<Text>()->text, "9876\u200B");

  auto* group = root->FindChild("List")->GetComponent<VerticalLayoutGroup>();
  EXPECT_EQ(group->paddingRight, 2);
  EXPECT_EQ(group->paddingBottom, 4);
  EXPECT_EQ(group->childAlignment, TextAnchor::MiddleCenter);
  EXPECT_TRUE(group->childControlHeight);
  EXPECT_EQ(root->FindChild("List")->GetComponent<ContentSizeFitter>()->verticalFit,
            ContentSizeFitter::FitMode::PreferredSize);

  // An unknown enum name is reported and leaves the default.
  EXPECT_EQ(root->FindChild("Broken")->GetComponent<Image>()->type, ImageType::Simple);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Wobbly"));
  log().Clear();

  // The scene-bound action runs on the controller; the tint goes to the named target graphic.
  auto* button = root->FindChild("Play")->GetComponent<Button>();
  EXPECT_EQ(button->targetGraphic.get(), ring);
  Press({540, 960});
  Frame();
  EXPECT_EQ(ring->stateTint, button->pressedColor);
  Release({540, 960});
  Frame();
  EXPECT_EQ(root->GetComponent<Tally>()->taps, 1);
  EXPECT_EQ(ring->stateTint, (Color{1, 1, 1, 1}));

  // A name nobody registered: a warning when the file is read, an error when tapped.
  button->onClickActions.push_back("Nobody.Home");
  Tap({540, 960});
  // The count goes from 1 to 2: the unknown name at the end of the list doesn't stop the
  // registered action ahead of it.
  EXPECT_EQ(root->GetComponent<Tally>()->taps, 2);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Nobody.Home"));
}

TEST_F(SceneUiTest, RunAppHeadlessWritesAScreenshot) {
  // The process id keeps test processes running side by side from writing the same picture.
  // Removing the file first makes sure that the picture loaded below comes from this run.
  const auto path =
      std::filesystem::temp_directory_path() / ("qv-runapp-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(path);
  AppOptions o;
  o.firstScene = "Sample";
  o.args = {"--headless", "--frames", "3", "--fps", "1000", "--screenshot", path.string()};
  EXPECT_EQ(RunApp(o), 0);
  auto pic = LoadPicture(path.string());
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 1080);
  std::filesystem::remove(path);

  // Bad flags and scenes give a clear failure, not a crash.
  o.args = {"--frames", "many"};
  // Exit code 2 stands for arguments that can't be parsed, 1 for a run that can't start its scene
  // or window.
  EXPECT_EQ(RunApp(o), 2);
  // firstScene still names the existing Sample, so the failure also shows that --scene takes
  // precedence over it.
  o.args = {"--headless", "--frames", "1", "--scene", "NoSuchScreen"};
  EXPECT_EQ(RunApp(o), 1);
}

TEST_F(SceneUiTest, RunAppWithoutADisplayExplainsAndFails) {
  // SDL finds X11 through DISPLAY and Wayland through WAYLAND_DISPLAY, and SDL_VIDEODRIVER can
  // force a driver that needs neither. With one of the three left set, a window might open and the
  // test would depend on the machine.
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr), display("DISPLAY", nullptr),
      wayland("WAYLAND_DISPLAY", nullptr);
  std::string error;
  EXPECT_EQ(MakeSdlPlatform("t", &error), nullptr);
  EXPECT_EQ(error, "no display: run with --headless or set DISPLAY");
  AppOptions o;
  o.firstScene = "Sample";
  EXPECT_EQ(RunApp(o), 1);

  // A screenshot is drawn off screen: it needs neither a display nor --headless.
  const auto path = std::filesystem::temp_directory_path() /
                    ("qv-nodisplay-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(path);
  o.args = {"--frames", "2", "--fps", "1000", "--screenshot", path.string()};
  EXPECT_EQ(RunApp(o), 0);
  auto pic = LoadPicture(path.string());
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->height, 1920);
  std::filesystem::remove(path);
}

}  // namespace
