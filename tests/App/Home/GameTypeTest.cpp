// The game-mode chooser: the top bar, the picture of each game, the three modes and where
// they lead, the settings detour through the navigation stack and the way back home.
#include <engine/Input.h>
#include <engine/Log.h>

#include "ContestFlowFixture.h"
#include "Home/GameType.h"

namespace contest_flow_test {
namespace {

// Loads the chooser scene with different values in GlobalData and checks what it draws, which
// scene a tap opens and what stays stored afterwards. The selected game index is the main input,
// and each test writes it before LoadScene. A tap is followed by Frame() before the active scene
// is read. GlobalData outlives a scene load, so the tests also use it to see what the chooser
// handed on.
class GameTypeTest : public ContestFlowTest {
 protected:
  void SetUp() override {
    // The qualified name runs ScreenTest's set-up without virtual dispatch; an override that left
    // it out would drop that base step altogether.
    ScreenTest::SetUp();
    SetUpFor("GameType");
  }
  // Returns the sprite's resource name, so the tests compare path strings and no pixels.
  std::string Picture() {
    return Get("Canvas/SafeArea/GameCard/PictureGlow/GameImage")
        ->GetComponent<engine::Image>()
        ->sprite;
  }
};

TEST_F(GameTypeTest, ShowsThePlayerAndThePictureOfTheChosenGame) {
  const std::vector<std::pair<int, std::string>> cases = {{1, "Sprites/lobby-game-tictactoe"},
                                                          {2, "Sprites/lobby-game-snakes"},
                                                          {3, "Sprites/lobby-game-ludo"},
                                                          {4, "Sprites/lobby-game-chess"},
                                                          {5, "Sprites/lobby-game-pool"}};
  for (const auto& [game, sprite] : cases) {
    SCOPED_TRACE(game);
    GlobalData::SelectedGameIndex = game;
    LoadScene("GameType");
    EXPECT_EQ(Picture(), sprite);
    EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/Name"), "Asha");
    EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/AmountPill/Amount"), "₹150.5");
    // All five passes would use the same snapshot name, so only game 3 calls it.
    if (game == 3) Snapshot("GameType");
  }
}

TEST_F(GameTypeTest, AGameOutsideOneToFiveKeepsThePictureAndOpensNothing) {
  // 0 and 6 sit directly on either side of the valid range 1 to 5; -1 covers negative values.
  for (int game : {0, 6, -1}) {
    SCOPED_TRACE(game);
    GlobalData::SelectedGameIndex = game;
    // Cleared on each pass, or the warning logged for game 0 would also satisfy the check for game
    // 6.
    log().Clear();
    LoadScene("GameType");
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Invalid game selected"));
    EXPECT_EQ(Picture(), "") << "the scene's own picture stays";
    Tap("Canvas/SafeArea/PlayOfflineButton");
    Frame();
    EXPECT_EQ(ActiveScene(), "GameType");
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning,
                               "No scene mapped for game: " + std::to_string(game)));
  }
}

TEST_F(GameTypeTest, EachModeStoresItsTypeAndOpensItsScreen) {
  struct Case {
    const char* button;
    int game;
    SelectedGameType type;
    const char* scene;
  };
  // Offline and AI open the same scene for games 4 and 5, so only the stored type tells those
  // modes apart. The online mode leads to the contest list instead of the game's own scene.
  const Case cases[] = {
      {"PlayOfflineButton", 3, SelectedGameType::PlayOffline, "Ludo"},
      {"PlayWithAIButton", 2, SelectedGameType::PlayWithAI, "SnakeAndLadder"},
      {"PlayOfflineButton", 5, SelectedGameType::PlayOffline, "Pool"},
      {"PlayWithAIButton", 5, SelectedGameType::PlayWithAI, "Pool"},
      {"PlayOfflineButton", 4, SelectedGameType::PlayOffline, "Chess"},
      {"PlayWithAIButton", 4, SelectedGameType::PlayWithAI, "Chess"},
      {"PlayOnlineButton", 4, SelectedGameType::PlayOnline, "ContestsList"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + std::string(" game ") + std::to_string(c.game));
    GlobalData::SelectedGameIndex = c.game;
    // A stale value from an earlier visit must be replaced, whichever it was.
    GlobalData::SelectedGameType = static_cast<SelectedGameType>(7);
    LoadScene("GameType");
    Tap(std::string("Canvas/SafeArea/") + c.button);
    Frame();
    EXPECT_EQ(ActiveScene(), c.scene);
    EXPECT_EQ(GlobalData::SelectedGameType, c.type);
  }
}

TEST_F(GameTypeTest, AGameWhoseSceneIsNotBuiltYetLeavesTheChooserOpen) {
  // Announced before the tap, because the failed load logs its error during the tap or the frame
  // after it.
  ExpectErrorLog("Scene 'TicTacToe' couldn't be loaded");
  GlobalData::SelectedGameIndex = GameName::TicTacToe;
  LoadScene("GameType");
  Tap("Canvas/SafeArea/PlayWithAIButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "GameType");
  // The mode is stored even though the scene did not open, so the write does not depend on a
  // successful load.
  EXPECT_EQ(GlobalData::SelectedGameType, SelectedGameType::PlayWithAI);
  // Still usable: another mode works.
  Tap("Canvas/SafeArea/PlayOnlineButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "ContestsList");
}

TEST_F(GameTypeTest, SettingsComeBackHereAndBackGoesHome) {
  GlobalData::SelectedGameIndex = 3;
  // Seeded with one entry to show that the settings detour appends: {"Home"} becomes {"Home",
  // "GameType"}.
  GlobalData::NavigationStack = {"Home"};
  LoadScene("GameType");
  Tap("Canvas/SafeArea/TopBar/SettingButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Setting");
  EXPECT_EQ(GlobalData::NavigationStack, (std::vector<std::string>{"Home", "GameType"}));

  // The test does not reset the stack here: Back has to reach Home although the stack was last
  // seen ending in "GameType".
  LoadScene("GameType");
  Tap("Canvas/SafeArea/TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Home");

  LoadScene("GameType");
  HoldKey(engine::KeyCode::Escape);
  Frame();
  EXPECT_EQ(ActiveScene(), "Home");
}

}  // namespace
}  // namespace contest_flow_test
