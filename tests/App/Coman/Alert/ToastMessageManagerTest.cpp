// The toast service on the fake clock, and button binding with a fixed argument.
#include <engine/Log.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>
#include <vector>

#include "App/Coman/ComanScreenTest.h"
#include "Coman/Alert/ToastMessageManager.h"
#include "Coman/ButtonExtension.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A screen's controller that shows toasts on itself.
class ToastCaller : public Component {
 public:
  void Show(const std::string& text) {
    StartRoutine(ToastMessageManager::Instance->ShowToastMessage(text));
  }
};

class ToastMessageManagerTest : public coman_test::ComanScreenTest {
 protected:
  void SetUp() override {
    ComanScreenTest::SetUp();
    ExpectErrorLog("ShowToastMessage ");  // every toast logs its start at error level
    LoadScene("Wallet");
    GameObject::Create("ToastMessageManager")->AddComponent<ToastMessageManager>();
    ASSERT_TRUE(ToastMessageManager::Instance);
    caller = Get("StandInCanvas/Holder")->AddComponent<ToastCaller>();
  }

  static int Toasts() { return CountObjects("ToastMessagePrefab"); }
  std::string ToastText() {
    GameObject* toast = ToastMessageManager::shownToast.get();
    if (toast == nullptr) return "<none>";
    return toast->GetComponentInChildren<Text>(true)->text;
  }

  ToastCaller* caller = nullptr;
};

TEST_F(ToastMessageManagerTest, ShowsUnderTheScreensCanvasForTwoSeconds) {
  EXPECT_TRUE(log().Contains("✅ ToastMessagePrefab loaded"));
  caller->Show("Please Enter 10 digit Mobile Number");
  ASSERT_EQ(Toasts(), 1);
  EXPECT_EQ(ToastMessageManager::shownToast->parent(), Get("StandInCanvas"));
  EXPECT_TRUE(ToastMessageManager::shownToast->activeInHierarchy());
  EXPECT_EQ(ToastText(), "Please Enter 10 digit Mobile Number");
  Run(1.9);
  EXPECT_EQ(Toasts(), 1);
  Run(0.2);
  EXPECT_EQ(Toasts(), 0);
  EXPECT_FALSE(ToastMessageManager::shownToast);
}

TEST_F(ToastMessageManagerTest, ANewToastReplacesTheShownOneAtOnce) {
  caller->Show("first");
  caller->Show("second");
  Frame();
  EXPECT_EQ(Toasts(), 1);
  EXPECT_EQ(ToastText(), "second");
}

TEST_F(ToastMessageManagerTest, EachToastsEndRemovesWhicheverToastIsShownThen) {
  // One slot for the process: a routine's end takes away the toast shown at that moment.
  caller->Show("first");
  Run(1.0);
  caller->Show("second");
  Run(0.9);
  EXPECT_EQ(ToastText(), "second");
  Run(0.2);  // the first toast's 2 seconds are over
  EXPECT_EQ(Toasts(), 0);
  caller->Show("third");
  Run(0.5);
  EXPECT_EQ(ToastText(), "third");
  Run(0.5);  // the second toast's 2 seconds are over
  EXPECT_EQ(Toasts(), 0);
  Run(2.0);  // the third routine's end finds nothing to remove
  EXPECT_EQ(Toasts(), 0);
  EXPECT_TRUE(ToastMessageManager::Instance);
}

TEST_F(ToastMessageManagerTest, AnInactiveCanvasStillReceivesTheToast) {
  Get("StandInCanvas")->SetActive(false);
  auto* loose = GameObject::Create("LooseCaller")->AddComponent<ToastCaller>();
  loose->Show("hidden");
  ASSERT_TRUE(ToastMessageManager::shownToast);
  EXPECT_EQ(ToastMessageManager::shownToast->parent(), Find("StandInCanvas"));
  EXPECT_FALSE(ToastMessageManager::shownToast->activeInHierarchy());
}

TEST_F(ToastMessageManagerTest, AScreenLoadRightAfterTheToastTakesItAway) {
  caller->Show("bye");
  SceneManager::LoadScene("Home");
  Frame();
  EXPECT_EQ(ActiveScene(), "Home");
  EXPECT_EQ(Toasts(), 0);
  EXPECT_FALSE(ToastMessageManager::shownToast);
  Run(3.0);
  EXPECT_TRUE(ToastMessageManager::Instance);
}

TEST_F(ToastMessageManagerTest, AScreenWithoutCanvasLogsAndShowsNothing) {
  ExpectErrorLog("❌ No Canvas found in scene");
  Destroy(Get("StandInCanvas"));
  Frame();
  auto* loose = GameObject::Create("LooseCaller")->AddComponent<ToastCaller>();
  loose->Show("nowhere");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "❌ No Canvas found in scene"));
  EXPECT_EQ(Toasts(), 0);
}

TEST_F(ToastMessageManagerTest, OneInstanceSurvivesScreenLoads) {
  ToastMessageManager* first = ToastMessageManager::Instance.get();
  GameObject* copy = GameObject::Create("Copy");
  copy->AddComponent<ToastMessageManager>();
  EXPECT_FALSE(copy->IsAlive());
  LoadScene("Home");
  EXPECT_EQ(ToastMessageManager::Instance.get(), first);
}

using ButtonExtensionTest = testing_support::EngineTest;

TEST_F(ButtonExtensionTest, BindsTheValueOfItsTurnAndListenersAddUp) {
  std::vector<Button*> buttons;
  for (int i = 0; i < 3; ++i) buttons.push_back(GameObject::Create("Row")->AddComponent<Button>());
  std::vector<int> clicks;
  for (std::size_t i = 0; i < 3; ++i)
    ButtonExtension::AddEventListener(buttons[i], static_cast<int>(i),
                                      [&clicks](int index) { clicks.push_back(index); });
  buttons[2]->Press();
  buttons[0]->Press();
  EXPECT_EQ(clicks, (std::vector<int>{2, 0}));

  ButtonExtension::AddEventListener<int>(buttons[1], 10, [&clicks](int v) { clicks.push_back(v); });
  clicks.clear();
  buttons[1]->Press();
  EXPECT_EQ(clicks, (std::vector<int>{1, 10}));

  std::string seen;
  ButtonExtension::AddEventListener<std::string>(buttons[0], "row",
                                                 [&seen](std::string s) { seen = s; });
  ButtonExtension::AddEventListener<int>(buttons[0], 5, nullptr);  // an empty handler is skipped
  buttons[0]->Press();
  EXPECT_EQ(seen, "row");
  EXPECT_EQ(ButtonExtension::AddEventListener<int>(nullptr, 1, [](int) {}), 0);
}

}  // namespace
