// Templates built in place inside scene and template files: the scope that makes a copy's ids
// reachable as "<scope>/<id>", the fields laid over the copy's root, the overrides of its
// parts, templates nested in templates, and the faults that leave a bare object and a log line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Holds the references a file gives it, so a test can see what each "#id" resolved to.
class Holder : public Component {
 public:
  Ref<GameObject> one;
  std::vector<Ref<GameObject>> many;
  void Serialize(Fields& f) override {
    f("one", one);
    f("many", many);
  }
};
QV_REGISTER_COMPONENT(Holder);

// A seat: a label with an id, a mark with an id, and a holder pointing at its own label.
constexpr const char* kSeat = R"({
  "name": "Seat", "id": "root",
  "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [0, 0], "size": [300, 100] },
  "components": [ { "type": "Holder", "one": "#label" } ],
  "children": [
    { "name": "Label", "id": "label", "components": [ { "type": "Text", "text": "Seat" } ] },
    { "name": "Mark", "id": "mark",
      "children": [ { "name": "Dot", "components": [ { "type": "Image", "color": "#00FF00" } ] } ] }
  ]
})";

// A bench of two seats: templates inside a template, each seat with its own scope.
constexpr const char* kBench = R"({
  "name": "Bench",
  "components": [ { "type": "Holder", "many": ["#left/label", "#right/label"] } ],
  "children": [
    { "name": "Left", "template": "Test/Seat", "scope": "left" },
    { "name": "Right", "template": "Test/Seat", "scope": "right",
      "overrides": { "Label": { "Text": { "text": "Right seat" } } } }
  ]
})";

constexpr const char* kLoop = R"({ "name": "Loop", "children": [ { "template": "Test/Loop" } ] })";

class TemplateTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-tpl-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "resources" / "Test");
    std::filesystem::create_directories(dir_ / "scenes");
    Write("resources/Test/Seat.json", kSeat);
    Write("resources/Test/Bench.json", kBench);
    Write("resources/Test/Loop.json", kLoop);
    Settings::Set("assets.dir", dir_.string());
  }
  void TearDown() override {
    EngineTest::TearDown();
    Settings::Clear("assets.dir");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  GameObject* LoadScene(const std::string& objects) {
    Write("scenes/Room.json", R"({ "objects": [ )" + objects + " ] }");
    EXPECT_TRUE(SceneManager::LoadSceneNow("Room"));
    return FindObject("Room");
  }
  static std::string TextOf(const std::string& path) {
    GameObject* o = FindObject(path);
    return o != nullptr && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<none>";
  }

 private:
  std::filesystem::path dir_;
};

TEST_F(TemplateTest, ScopedCopiesAreBuiltInPlaceWithTheirIdsReachableFromTheFile) {
  LoadScene(R"({ "name": "Room",
    "components": [ { "type": "Holder", "one": "#p2/root",
                      "many": ["#p1/label", "#p2/label", "#p2/mark", "#seat1"] } ],
    "children": [
      { "name": "Player1", "id": "seat1", "template": "Test/Seat", "scope": "p1",
        "rect": { "pos": [0, -400] } },
      { "name": "Player2", "template": "Test/Seat", "scope": "p2", "active": false,
        "rect": { "pos": [0, 400] },
        "overrides": { "Label": { "Text": { "text": "Player two", "fontSize": 70 } },
                       "Mark/Dot": { "active": false, "Image": { "color": "#FF0000" } } } } ] })");
  GameObject* p1 = FindObject("Room/Player1");
  GameObject* p2 = FindObject("Room/Player2");
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(FindObject("Room")->children().size(), 2u);

  // The using object's name, activity and rectangle fields lie over the template root's.
  EXPECT_TRUE(p1->activeSelf());
  EXPECT_FALSE(p2->activeSelf());
  EXPECT_EQ(p1->rect().anchoredPosition, (Vec2{0, -400}));
  EXPECT_EQ(p2->rect().anchoredPosition, (Vec2{0, 400}));
  EXPECT_EQ(p2->rect().sizeDelta, (Vec2{300, 100}));  // kept from the template

  // Overrides change only their copy.
  EXPECT_EQ(TextOf("Room/Player1/Label"), "Seat");
  EXPECT_EQ(TextOf("Room/Player2/Label"), "Player two");
  EXPECT_EQ(FindObject("Room/Player2/Label")->GetComponent<Text>()->fontSize, 70);
  EXPECT_TRUE(FindObject("Room/Player1/Mark/Dot")->activeSelf());
  EXPECT_FALSE(FindObject("Room/Player2/Mark/Dot")->activeSelf());
  EXPECT_EQ(FindObject("Room/Player2/Mark/Dot")->GetComponent<Image>()->color,
            Color::FromHex("#FF0000"));

  // "#scope/id" from the file, "#id" on the using object, and each copy's own "#label".
  auto* room = FindObject("Room")->GetComponent<Holder>();
  EXPECT_EQ(room->one.get(), p2);
  ASSERT_EQ(room->many.size(), 4u);
  EXPECT_EQ(room->many[0].get(), FindObject("Room/Player1/Label"));
  EXPECT_EQ(room->many[1].get(), FindObject("Room/Player2/Label"));
  EXPECT_EQ(room->many[2].get(), FindObject("Room/Player2/Mark"));
  EXPECT_EQ(room->many[3].get(), p1);
  EXPECT_EQ(p1->GetComponent<Holder>()->one.get(), FindObject("Room/Player1/Label"));
  EXPECT_EQ(p2->GetComponent<Holder>()->one.get(), FindObject("Room/Player2/Label"));
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(TemplateTest, TemplatesNestInTemplatesAndScopesChain) {
  LoadScene(R"({ "name": "Room",
    "components": [ { "type": "Holder", "one": "#hall/right/label" } ],
    "children": [ { "name": "Hall", "template": "Test/Bench", "scope": "hall" } ] })");
  GameObject* right = FindObject("Room/Hall/Right/Label");
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(TextOf("Room/Hall/Right/Label"), "Right seat");
  EXPECT_EQ(FindObject("Room")->GetComponent<Holder>()->one.get(), right);
  auto* bench = FindObject("Room/Hall")->GetComponent<Holder>();
  ASSERT_EQ(bench->many.size(), 2u);
  EXPECT_EQ(bench->many[0].get(), FindObject("Room/Hall/Left/Label"));
  EXPECT_EQ(bench->many[1].get(), right);

  // A copy made while the game runs nests the same way.
  GameObject* copy = Instantiate(Prefab::Load("Test/Bench"), FindObject("Room"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Holder>()->many[1].get(), copy->FindChild("Right")->GetChild(0));
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(TemplateTest, IdsOfACopyWithoutAScopeStayPrivate) {
  LoadScene(R"({ "name": "Room", "components": [ { "type": "Holder", "one": "#label" } ],
    "children": [ { "name": "Seat", "template": "Test/Seat" } ] })");
  EXPECT_EQ(FindObject("Room")->GetComponent<Holder>()->one.get(), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "names no object '#label'"));
  // The copy's own reference still finds its label.
  EXPECT_EQ(FindObject("Room/Seat")->GetComponent<Holder>()->one.get(),
            FindObject("Room/Seat/Label"));
}

TEST_F(TemplateTest, FaultsLeaveABareObjectAndALogLine) {
  struct Case {
    const char* object;
    const char* logged;
  };
  const Case cases[] = {
      {R"({ "name": "Seat", "template": "Test/Missing" })", "template 'Test/Missing' not found"},
      {R"({ "name": "Seat", "template": 7 })", "must be a template path"},
      {R"({ "name": "Seat", "template": "Test/Loop" })", "contains itself"},
      {R"({ "name": "Seat", "template": "Test/Seat", "scope": "a/b" })", "\"scope\" must be"},
      {R"({ "name": "Seat", "template": "Test/Seat", "scope": "" })", "\"scope\" must be"},
      {R"({ "name": "Seat", "template": "Test/Seat", "overrides": { "Nope": {} } })",
       "override 'Nope' names no part"},
      {R"({ "name": "Seat", "template": "Test/Seat", "overrides": { "Label": { "Image": {} } } })",
       "names no Image component"},
      {R"({ "name": "Seat", "template": "Test/Seat", "children": [] })",
       "takes no components or children"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    log().Clear();
    LoadScene(std::string(R"({ "name": "Room", "children": [ )") + c.object + " ] }");
    EXPECT_NE(FindObject("Room/Seat"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, c.logged));
  }
  // A self-including template is cut at the first repeat, not followed down.
  log().Clear();
  LoadScene(R"({ "name": "Room", "children": [ { "name": "Seat", "template": "Test/Loop" } ] })");
  EXPECT_EQ(FindObject("Room/Seat")->children().size(), 1u);
  EXPECT_EQ(FindObject("Room/Seat")->GetChild(0)->children().size(), 0u);
}

}  // namespace
