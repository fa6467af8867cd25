// Scene-bound button actions that take a whole number: a 64-square board built from one
// template whose squares bind one action, each with its own number; numbered per-cell names
// made from one pattern; and the bindings that do not fit their action.
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "support/ScreenTest.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// The board's controller: records which squares were tapped and marks their pieces.
class BoardProbe : public Component {
 public:
  std::vector<Ref<Image>> squares;
  std::vector<int> tapped;
  int plainTaps = 0;
  void Serialize(Fields& f) override { f("squares", squares); }
  void SquareTapped(int index) {
    tapped.push_back(index);
    if (index >= 0 && index < static_cast<int>(squares.size()) &&
        squares[static_cast<std::size_t>(index)])
      squares[static_cast<std::size_t>(index)]->color = Color::FromHex("#FF0000");
  }
  void PlainTapped() { ++plainTaps; }
};
QV_REGISTER_COMPONENT(BoardProbe);
QV_REGISTER_UI_ACTION(BoardProbe, SquareTapped);
QV_REGISTER_UI_ACTION(BoardProbe, PlainTapped);
QV_REGISTER_UI_ACTIONS_NUMBERED(BoardProbe, "Square", "Tapped", 64, SquareTapped);

class IndexedActionsTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    assets_.Make({}, {}, testing_support::kStandInScreen, {"IndexedBoard"});
    LoadScene("IndexedBoard");
    probe_ = Get("Canvas")->GetComponent<BoardProbe>();
    ASSERT_NE(probe_, nullptr);
  }
  void TearDown() override {
    ScreenTest::TearDown();
    assets_.Remove();
  }
  Button* ButtonOf(int square) {
    return Get("Canvas/Board/Square" + std::to_string(square))->GetComponent<Button>();
  }

  testing_support::TempAssets assets_;
  BoardProbe* probe_ = nullptr;
};

TEST_F(IndexedActionsTest, EachSquareOfTheBoardPassesItsOwnNumber) {
  ASSERT_EQ(Get("Canvas/Board")->children().size(), 64u);
  ASSERT_EQ(probe_->squares.size(), 64u);
  for (int n : {0, 7, 12, 36, 56, 63}) Tap("Canvas/Board/Square" + std::to_string(n));
  EXPECT_EQ(probe_->tapped, (std::vector<int>{0, 7, 12, 36, 56, 63}));
  // The references into each copy ("#s12/piece") reached that square's own piece.
  EXPECT_EQ(ColorOf("Canvas/Board/Square12/Piece"), Color::FromHex("#FF0000"));
  EXPECT_NE(ColorOf("Canvas/Board/Square13/Piece"), Color::FromHex("#FF0000"));
  // The overrides laid the dark colour on every other square only.
  EXPECT_NE(ColorOf("Canvas/Board/Square0"), ColorOf("Canvas/Board/Square1"));
  EXPECT_EQ(ColorOf("Canvas/Board/Square0"), ColorOf("Canvas/Board/Square9"));
}

TEST_F(IndexedActionsTest, NumberedNamesCallTheActionWithTheirCell) {
  EXPECT_TRUE(UiActions::TakesArgument("BoardProbe.SquareTapped"));
  EXPECT_FALSE(UiActions::TakesArgument("BoardProbe.Square1Tapped"));
  EXPECT_FALSE(UiActions::Has("BoardProbe.Square0Tapped"));
  EXPECT_FALSE(UiActions::Has("BoardProbe.Square65Tapped"));
  Button* b = ButtonOf(40);
  b->onClickActions = {"BoardProbe.Square1Tapped", "BoardProbe.Square64Tapped"};
  b->onClickArg.reset();
  b->Press();
  EXPECT_EQ(probe_->tapped, (std::vector<int>{0, 63}));
}

TEST_F(IndexedActionsTest, BindingsThatDoNotFitTheirActionAreReported) {
  // An action that needs a number, bound without one: nothing runs, and the log says why.
  Button* b = ButtonOf(3);
  b->onClickArg.reset();
  ExpectErrorLog("needs a whole-number argument");
  b->Press();
  EXPECT_TRUE(probe_->tapped.empty());

  // A number given to an action that takes none is ignored; the action runs.
  b->onClickActions = {"BoardProbe.PlainTapped"};
  b->onClickArg = 5;
  b->Press();
  EXPECT_EQ(probe_->plainTaps, 1);
  EXPECT_TRUE(probe_->tapped.empty());

  // When the file is read, each misfit is named.
  struct Case {
    const char* button;
    LogLevel level;
    const char* logged;
  };
  const Case cases[] = {
      {R"({ "type": "Button", "onClick": "BoardProbe.SquareTapped" })", LogLevel::Warning,
       "without the \"onClickArg\" it needs"},
      {R"({ "type": "Button", "onClick": "BoardProbe.PlainTapped", "onClickArg": 2 })",
       LogLevel::Warning, "which takes none"},
      {R"({ "type": "Button", "onClick": "BoardProbe.SquareTapped", "onClickArg": "2" })",
       LogLevel::Error, "must be a whole number"},
      {R"({ "type": "Button", "onClick": "BoardProbe.SquareTapped", "onClickArg": 2.5 })",
       LogLevel::Error, "must be a whole number"},
  };
  ExpectErrorLog("must be a whole number");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    log().Clear();
    const std::string text = std::string(R"({ "name": "Loose", "components": [ )") + c.button +
                             R"(, { "type": "Image" } ] })";
    GameObject* o = Instantiate(Prefab::FromJson(nlohmann::ordered_json::parse(text)));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(log().Contains(c.level, c.logged));
    if (c.level == LogLevel::Error) {
      EXPECT_FALSE(o->GetComponent<Button>()->onClickArg);
    }
  }
}

}  // namespace
