/*
 * Drives objects, components and scenes through real frames and checks the outcome against an
 * ordered event log. Probe appends its hook calls to the shared g_events vector, and the tests
 * compare the whole vector, its last entry or the relative positions of entries. Scenes and
 * templates are JSON files that a test writes into a temporary directory, which SetUp makes the
 * asset root through the "assets.dir" setting. A test therefore writes its files before asking for
 * a scene, and calls Frame() to reach work that is put off to the end of a frame.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Shared by all components here, so entries of different objects interleave in call order. It
// outlives a single test, which is why SetUp clears it.
std::vector<std::string> g_events;

// Records every hook it receives as "<name>.<Hook>".
class Probe : public Component {
 public:
  // Read when a hook fires. On an active object AddComponent runs Awake and OnEnable before it
  // returns, so a label assigned to its result shows only from Start on.
  std::string label = "probe";
  int number = 0;
  Ref<GameObject> other;
  Ref<Probe> peer;
  Prefab child;
  // These keys are the ones files use for a Probe. The same "#title" resolves to the object itself
  // for other, and to the Probe on that object for peer.
  void Serialize(Fields& f) override {
    f("label", label);
    f("number", number);
    f("other", other);
    f("peer", peer);
    f("child", child);
  }
  void Awake() override { g_events.push_back(label + ".Awake"); }
  void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
  void Start() override { g_events.push_back(label + ".Start"); }
  void Update() override { g_events.push_back(label + ".Update"); }
  void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
};
// Lets files create this class through "type":"Probe". Loader is added from code only and needs no
// such line.
QV_REGISTER_COMPONENT(Probe);

// Asks for a scene load and then keeps doing work in the same frame.
class Loader : public Component {
 public:
  std::vector<std::string> targets;
  void Update() override {
    for (auto& t : targets) SceneManager::LoadScene(t);
    // Logged after the requests, so its place in the log shows that LoadScene returned and let the
    // frame go on.
    g_events.push_back("loader.after-request");
  }
};

class LifecycleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
    dir_ = std::filesystem::temp_directory_path() /
           ("qv-scenes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "resources" / "UI");
    Settings::Set("assets.dir", dir_.string());
  }
  void TearDown() override {
    // The base class tears down while the asset directory and its setting still exist.
    EngineTest::TearDown();
    Settings::Clear("assets.dir");
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, so a load on the next line sees
  // the whole text. It creates no directories: rel must lie in one that SetUp made.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::filesystem::path dir_;
};

TEST_F(LifecycleTest, HooksRunInTheirFixedOrder) {
  auto* o = GameObject::Create("o");
  auto* p = o->AddComponent<Probe>();
  EXPECT_EQ(g_events, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
  Frame();
  Frame();
  o->SetActive(false);
  Destroy(o);
  Frame();
  // Start waits for the first frame and runs once, while the two active frames give two Updates.
  // SetActive(false) already caused OnDisable, so Destroy adds only OnDestroy.
  EXPECT_EQ(g_events, (std::vector<std::string>{"probe.Awake", "probe.OnEnable", "probe.Start",
                                                "probe.Update", "probe.Update", "probe.OnDisable",
                                                "probe.OnDestroy"}));
  (void)p;
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstActivated) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto* child = GameObject::Create("child", parent);
  // The child's own active flag was never cleared; the inactive parent alone holds back its Awake.
  child->AddComponent<Probe>();
  EXPECT_TRUE(g_events.empty());
  Frame();
  EXPECT_TRUE(g_events.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredButHandlesReadAbsentAtOnce) {
  auto* o = GameObject::Create("o");
  auto* p = o->AddComponent<Probe>();
  Ref<GameObject> ho = o->ref();
  Ref<Probe> hp = p->ref<Probe>();
  Destroy(o);
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hp);
  EXPECT_EQ(World::Get().roots().size(), 1u);  // still in the tree until the frame ends
  // OnDisable runs inside Destroy itself; only OnDestroy waits for the end of the frame.
  EXPECT_EQ(g_events.back(), "probe.OnDisable");
  Frame();
  EXPECT_TRUE(World::Get().roots().empty());
  EXPECT_EQ(g_events.back(), "probe.OnDestroy");
  Destroy(ho);  // destroying an absent handle does nothing
  Frame();
}

TEST_F(LifecycleTest, ChildPathsAndNames) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root);
  auto* b = GameObject::Create("b", root);
  auto* b0 = GameObject::Create("b0", b);
  auto* b00 = GameObject::Create("deep", b0);
  struct Case {
    const char* path;
    GameObject* expected;
  };
  // Path segments are zero-based child indexes: "1/0" goes to b, then b0. The null cases cover an
  // index past the end, a step below a leaf, a name, a negative index and an empty segment.
  for (const Case& c :
       {Case{"0", a}, Case{"1", b}, Case{"1/0", b0}, Case{"1/0/0", b00}, Case{"", root},
        Case{"2", nullptr}, Case{"1/1", nullptr}, Case{"1/0/0/0", nullptr}, Case{"x", nullptr},
        Case{"-1", nullptr}, Case{"1//0", nullptr}})
    EXPECT_EQ(root->FindByPath(c.path), c.expected) << c.path;
  // FindChild goes by name and looks below direct children: "deep" lies three levels down.
  EXPECT_EQ(root->FindChild("deep"), b00);
  EXPECT_EQ(root->FindChild("nothing"), nullptr);
  b->SetParent(root, 0);  // reordering changes the index paths
  // b moved from index 1 to 0 and pushed a to 1, so b0 went from "1/0" to "0/0".
  EXPECT_EQ(root->FindByPath("0/0"), b0);
  EXPECT_EQ(a->siblingIndex(), 1);
}

TEST_F(LifecycleTest, SceneFileBuildsObjectsWithPropertiesAndReferences) {
  Write("resources/UI/Row.json",
        R"({"name":"Row","children":[{"name":"Label","id":"label",
            "components":[{"type":"Probe","label":"row","other":"#label"}]}]})");
  // "child" holds a template path relative to resources, without the extension. The unknown
  // component type costs only a log line: the load still succeeds and Ctl keeps its Probe.
  Write("scenes/First.json", R"({"objects":[
      {"name":"Canvas","id":"canvas","children":[{"name":"Title","id":"title",
        "components":[{"type":"Probe","label":"title"}]}]},
      {"name":"Ctl","components":[{"type":"Probe","label":"ctl","number":7,
        "other":"#title","peer":"#title","child":"UI/Row"},
        {"type":"NoSuchType"}]}]})");
  ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "First");
  auto* ctl = FindObjectOfType<Probe>();
  ASSERT_NE(ctl, nullptr);
  Probe* c = nullptr;
  // Title and Ctl both carry a Probe, so the one under test is picked by its object's name.
  World::Get().ForEachObject(
      [&](GameObject& o) {
        if (o.name() == "Ctl") c = o.GetComponent<Probe>();
      },
      true);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->number, 7);
  ASSERT_TRUE(c->other);
  EXPECT_EQ(c->other->name(), "Title");
  ASSERT_TRUE(c->peer);
  EXPECT_EQ(c->peer->label, "title");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "NoSuchType"));
  log().Clear();

  // A template copy resolves references inside itself.
  GameObject* row = Instantiate(c->child, c->other.get());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(c->other->FindByPath("0"), row);
  auto* label = row->FindByPath("0")->GetComponent<Probe>();
  ASSERT_TRUE(label->other);
  // "#label" points at the Label of this copy, which is the new row's own child 0.
  EXPECT_EQ(label->other.get(), row->FindByPath("0"));
  // The entry reads "row" because fields from a file are in place before the hooks run, unlike a
  // label set after AddComponent.
  EXPECT_EQ(g_events.back(), "row.OnEnable");
}

TEST_F(LifecycleTest, SceneLoadIsDeferredLastRequestWinsAndPersistentObjectsSurvive) {
  Write("scenes/A.json",
        R"({"objects":[{"name":"a","components":[{"type":"Probe","label":"a"}]}]})");
  Write("scenes/B.json",
        R"({"objects":[{"name":"b","components":[{"type":"Probe","label":"b"}]}]})");
  Write("scenes/C.json",
        R"({"objects":[{"name":"c","components":[{"type":"Probe","label":"c"}]}]})");
  ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
  auto* keep = GameObject::Create("keep");
  keep->AddComponent<Probe>()->label = "keep";
  DontDestroyOnLoad(keep);
  auto* loader = GameObject::Create("loader");
  loader->AddComponent<Loader>()->targets = {"B", "Missing", "C"};
  // Drops the events of loading A and of the setup, so the checks below see only the frame with
  // the requests.
  g_events.clear();
  Frame();  // Update asks for B, an unknown name and C; C wins at the end of the frame
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Missing"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "C");
  // Gives the index of the first match, or the log's size when there is none, so the left-hand
  // event of each comparison below must be present.
  auto pos = [&](const std::string& e) {
    return std::find(g_events.begin(), g_events.end(), e) - g_events.begin();
  };
  EXPECT_LT(pos("loader.after-request"), pos("a.OnDestroy"));  // the frame finished first
  EXPECT_LT(pos("a.OnDestroy"), pos("c.Awake"));
  // B was replaced by a later request before the frame ended, so its objects were never built.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b.Awake"), 0);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "keep.OnDestroy"), 0);
  // Persistent objects are kept in a list of their own, apart from roots().
  ASSERT_EQ(World::Get().persistentRoots().size(), 1u);
  EXPECT_EQ(World::Get().persistentRoots()[0]->name(), "keep");
}

TEST_F(LifecycleTest, UnknownSceneNameIsLoggedAndNothingElseHappens) {
  Write("scenes/A.json", R"({"objects":[{"name":"a"}]})");
  ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
  SceneManager::LoadScene("Nope");
  SceneManager::LoadScene("../A");
  Frame();
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
  // Each bad name gets its own error line, the one with a path in it included, and scene A keeps
  // its single root.
  EXPECT_EQ(log().Errors().size(), 2u);
  EXPECT_EQ(World::Get().roots().size(), 1u);
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstUpdateForComponentsAddedMidFrame) {
  auto* o = GameObject::Create("o");
  Frame();
  o->AddComponent<Probe>()->label = "late";
  Frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"probe.Awake", "probe.OnEnable", "late.Start",
                                                "late.Update"}));
}

}  // namespace
