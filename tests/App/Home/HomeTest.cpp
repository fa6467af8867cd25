// The home screen: the top bar from the stored record and after the refresh, the close-app
// dialog on the back key, the game buttons and the secondary screens with the navigation
// stack.
#include <engine/Input.h>
#include <engine/Render.h>
#include <engine/UI.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "App/Login/LobbyScreenTest.h"
#include "Coman/UserDataManager/GameEnums.h"
#include "Home/Home.h"

using namespace engine;
using lobby_test::TestReply;

namespace {

// Drives the home screen against scripted replies and checks its labels, its close dialog, its
// buttons and the data it stores. Loading Home sends a profile refresh, so a reply has to be in
// place before LoadScene. The opener that takes a reply returns while the refresh may still be
// pending, which lets a test see the screen before it arrives; the one without arguments waits for
// the answer. Tests then act through taps, keys or direct calls and read the outcome from the
// scene, the user data or GlobalData.
class HomeTest : public lobby_test::LobbyScreenTest {
 protected:
  // Starts the screen; its refresh gets `reply`.
  void OpenHome(const TestReply& reply) {
    server.Script(reply);
    LoadScene("Home");
    home = FindObjectOfType<Home>();
    ASSERT_NE(home, nullptr);
  }
  // Suits tests that do not care about the refresh: a refusal brings no record. The wait is for a
  // total of one answered request, so it only works as the first load of a test.
  void OpenHome() {
    OpenHome(TestReply::Status(200, R"({"status":false,"message":"later"})"));
    ASSERT_TRUE(PumpUntilAnswered(1));
  }
  static int Dialogs() { return CountObjects("AlertPrefab"); }

  Home* home = nullptr;
};

TEST_F(HomeTest, FreshInstallShowsPlayerAndZeroUntilTheRefreshArrives) {
  OpenHome(TestReply::Status(
      200, R"({"status":true,"message":"","data":{"id":7,"name":"Asha","token":"t-SECRET",)"
           R"("availableWalletBalance":99.5}})"));
  // Read before any pumping, while the reply is still out: the defaults must show, not the
  // scripted "Asha" and 99.5.
  EXPECT_EQ(TextOf("TopBar/ProfileButton/Name"), "Player");
  EXPECT_EQ(TextOf("WalletButton/Amount"), "₹0");
  ASSERT_TRUE(PumpUntilAnswered(1));

  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "GET");
  // Nobody has signed in, so the request carries user id 0 although the reply will bring id 7.
  EXPECT_EQ(request.path, "/quorvantis/api/users/0/profile");
  // The refresh runs in the background, without the loader covering the screen.
  EXPECT_FALSE(Logged("ShowLoader called"));
  EXPECT_EQ(TextOf("TopBar/ProfileButton/Name"), "Asha");
  EXPECT_EQ(TextOf("WalletButton/Amount"), "₹99.5");
  EXPECT_EQ(UserDataManager::GetName(), "Asha");
  EXPECT_EQ(UserDataManager::GetToken(), "t-SECRET");
}

TEST_F(HomeTest, StoredRecordStaysWhenTheRefreshBringsNothing) {
  SignIn(7, "Asha", 100.0f);
  struct Case {
    TestReply reply;
    std::string toast;  // "<none>" when the reply shows none
  };
  // Two successes without a record, one with data null and one with no data at all, stay silent. A
  // refusal shows its message, and an HTTP failure without one shows the status line.
  const std::vector<Case> cases = {
      {TestReply::Status(200, R"({"status":true,"message":"ok","data":null})"), "<none>"},
      {TestReply::Status(200, R"({"status":true,"message":"ok"})"), "<none>"},
      {TestReply::Status(200, R"({"status":false,"message":"Session expired"})"),
       "Session expired"},
      {TestReply::Status(500, "{}"), "HTTP/1.1 500 Internal Server Error"},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    OpenHome(c.reply);
    EXPECT_EQ(TextOf("TopBar/ProfileButton/Name"), "Asha");
    // The request count runs on across the passes, one refresh per load, so the fourth pass waits
    // for a total of four.
    ASSERT_TRUE(PumpUntilAnswered(++n));
    EXPECT_EQ(ToastText(), c.toast);
    EXPECT_EQ(TextOf("TopBar/ProfileButton/Name"), "Asha");
    EXPECT_EQ(TextOf("WalletButton/Amount"), "₹100");
    EXPECT_EQ(UserDataManager::GetName(), "Asha");
    EXPECT_EQ(UserDataManager::GetToken(), "stored-token-SECRET");
    Run(2.5);  // the toast goes
  }
}

TEST_F(HomeTest, HeldBackKeyOpensOneDialog) {
  OpenHome();
  // The key stays down for ten frames. Code that reacted to the held state instead of the press
  // could open a dialog on each of them.
  Input::FeedKey(KeyCode::Escape, true);
  Frames(10);
  Input::FeedKey(KeyCode::Escape, false);
  Frame();
  ASSERT_EQ(Dialogs(), 1);
  GameObject* dialog = home->alert.get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->parent(), &home->gameObject());
  EXPECT_EQ(TextOf("AlertPrefab/1/0/0"), "Do you want to close Zentavo?");
  for (const char* label : {"AlertPrefab/1/0/0", "AlertPrefab/1/1/0/0/0", "AlertPrefab/1/1/1/0/0"})
    EXPECT_EQ(FontSizeOf(label), 1080 / 18) << label;
  EXPECT_FALSE(device().quitCalled);
}

TEST_F(HomeTest, NoCloseAndBackdropCloseTheDialogAndTheBackKeyOpensANewOne) {
  OpenHome();
  struct Closer {
    const char* name;
    std::function<void()> tap;
  };
  const std::vector<Closer> closers = {
      {"No", [&] { Tap("AlertPrefab/1/1/0/0"); }},
      {"close", [&] { Tap("AlertPrefab/2/0"); }},
      // The backdrop, beside the card.
      {"backdrop",
       [&] {
         TapAt({60, 60});
       }},
  };
  // Each pass opens its own dialog, so the count of one below also proves that the dialog closed
  // in the pass before does not block a new one.
  for (const Closer& closer : closers) {
    SCOPED_TRACE(closer.name);
    HoldKey(KeyCode::Escape);
    ASSERT_EQ(Dialogs(), 1);
    closer.tap();
    Frame();
    EXPECT_EQ(Dialogs(), 0);
    // Home's handle must become empty together with the dialog, not just the object vanish from
    // the scene.
    EXPECT_FALSE(home->alert);
  }
  EXPECT_FALSE(device().quitCalled);
}

TEST_F(HomeTest, YesQuitsTheApp) {
  OpenHome();
  HoldKey(KeyCode::Escape);
  // The path is made of child indexes: 1 is the card, 1 its button row, then the slot (0 for No, 1
  // for Yes) and the button in it.
  Tap("AlertPrefab/1/1/1/0");
  // The test device only records the quit, so the test process goes on and can check it.
  EXPECT_TRUE(device().quitCalled);
}

TEST_F(HomeTest, DialogWithoutLabelsStillBindsItsButtons) {
  OpenHome();
  // The shared layout minus every label: only the four buttons at their paths.
  auto button = [](const char* name) {
    return nlohmann::ordered_json{
        {"name", name},
        {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
        {"components",
         nlohmann::ordered_json::array({nlohmann::ordered_json{{"type", "Image"}},
                                        nlohmann::ordered_json{{"type", "Button"}}})}};
  };
  auto holder = [](const char* name, nlohmann::ordered_json children) {
    // A holder has no components of its own, so a search for a label finds none anywhere in this
    // layout.
    return nlohmann::ordered_json{
        {"name", name},
        {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
        {"children", std::move(children)}};
  };
  using Json = nlohmann::ordered_json;
  // The order of the children matters, because the dialog's parts are found by index. The empty
  // MessageBox keeps Buttons at index 1 of the card, which gives No at 1/1/0/0, Yes at 1/1/1/0 and
  // Close at 2/0.
  Json bare = holder(
      "AlertPrefab",
      Json::array(
          {button("Backdrop"),
           holder("Card",
                  Json::array(
                      {holder("MessageBox", Json::array()),
                       holder("Buttons",
                              Json::array({holder("NoSlot", Json::array({button("No")})),
                                           holder("YesSlot", Json::array({button("Yes")}))}))})),
           holder("CloseSlot", Json::array({button("Close")}))}));
  // Has to be swapped in before the dialog is shown, since the dialog is built from this prefab.
  home->AlertPrefab = Prefab::FromJson(bare);
  home->showLeaveMatchAlert();
  Frame();
  ASSERT_EQ(Dialogs(), 1);
  // Pressed directly: every rect here fills its parent, so the buttons lie on top of each other
  // and a tap by position could not choose between them.
  home->alert->FindByPath("1/1/0/0")->GetComponent<Button>()->Press();
  Frame();
  EXPECT_EQ(Dialogs(), 0);
  home->showLeaveMatchAlert();
  home->alert->FindByPath("1/1/1/0")->GetComponent<Button>()->Press();
  EXPECT_TRUE(device().quitCalled);
}

TEST_F(HomeTest, GameButtonsStoreTheGameBeforeOpeningGameType) {
  struct Case {
    const char* button;
    int game;
  };
  const std::vector<Case> cases = {
      {"TicTacToeButton", GameName::TicTacToe},
      {"SnakesAndLaddersButton", GameName::SnakesAndLadders},
      {"LudoButton", 3},
      {"ChessButton", GameName::Chess},
      {"EightBallPoolButton", GameName::EightBallPool},
  };
  // Each of the five loads sends a refresh; a default reply answers them all without scripting one
  // per pass.
  server.SetDefault(TestReply::Status(200, R"({"status":false,"message":"later"})"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Reset so that the index checked below must come from this pass's button.
    GlobalData::SelectedGameIndex = 0;
    LoadScene("Home");
    Tap(c.button);
    EXPECT_EQ(GlobalData::SelectedGameIndex, c.game);
    EXPECT_EQ(ActiveScene(), "GameType");
  }
}

TEST_F(HomeTest, SecondaryScreensLeaveExactlyHomeOnTheStack) {
  OpenHome();
  struct Case {
    const char* button;
    const char* scene;
  };
  for (const Case& c : {Case{"SettingButton", "Setting"}, Case{"ProfileButton", "Profile"},
                        Case{"WalletButton", "Wallet"}}) {
    SCOPED_TRACE(c.button);
    const std::string refused = std::string("Scene '") + c.scene + "' couldn't be loaded";
    ExpectErrorLog(refused);
    // Home is already the last of three entries, so neither leaving the stack alone nor pushing
    // another "Home" would pass; it has to be cut down to that single entry.
    GlobalData::NavigationStack = {"Setting", "GameType", "Home"};
    Tap(c.button);
    EXPECT_EQ(GlobalData::NavigationStack, std::vector<std::string>{"Home"});
    // Not built yet: the loader names the screen and Home stays.
    EXPECT_TRUE(Logged(refused));
    EXPECT_EQ(ActiveScene(), "Home");
  }
}

TEST_F(HomeTest, TopBarLoadsTheStoredProfilePicture) {
  std::ifstream file(AssetsDir() + "/resources/Sprites/lobby-logo.png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(png.empty());
  SignIn();
  PlayerPrefs::SetString("UDD-User-profilePicture", server.Url("/pictures/7.png"));
  // One load causes both the profile refresh and the picture download, so the handler chooses by
  // path and the order of arrival does not matter. It captures the image bytes by copy and does
  // not depend on the local variable.
  server.SetHandler([png](const lobby_test::ReceivedRequest& r) {
    if (r.path == "/pictures/7.png")
      return TestReply::Status(200, png, {{"Content-Type", "image/png"}});
    return TestReply::Status(200, R"({"status":false,"message":"later"})");
  });
  LoadScene("Home");
  Image* picture = Get("ProfileImage")->GetComponent<Image>();
  // The picture stays null until the download has arrived, so the test pumps on that condition and
  // not on a request count.
  ASSERT_TRUE(PumpUntil([&] { return picture->picture != nullptr; }));
  EXPECT_EQ(picture->picture->width, 256);
  // The downloaded image sits beside the default sprite and does not replace its name.
  EXPECT_EQ(picture->sprite, "Sprites/lobby-profile-default");
}

}  // namespace
