// The older match-type and private-game screens: what each button stores and opens, the
// header and font sizes, the details read from the private-game keys and their defaults, and
// the back key on each.
#include <engine/Prefs.h>
#include <engine/Render.h>
#include <engine/UI.h>

#include <cstdlib>

#include "Coman/UserDataManager/GlobalData.h"
#include "support/ScreenTest.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

class OlderLobbyScreensTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // GlobalData is static, so a contest left by an earlier test would still be selected here
    // without this; TearDown resets it again for the tests that follow.
    GlobalData::Reset();
    assets_.Make({"MatchTypeSelection", "PrivateGameDetails"},
                 {"MatchListNew", "Waiting", "JoinPrivateRoom"});
  }
  void TearDown() override {
    ScreenTest::TearDown();
    GlobalData::Reset();
    assets_.Remove();
  }
  void Snapshot(const std::string& name) {
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    // With QV_SCREENSHOT_DIR unset or empty no picture is written, so an ordinary run leaves no
    // files behind.
    if (dir == nullptr || *dir == '\0') return;
    EXPECT_TRUE(RenderToPng(std::string(dir) + "/" + name + ".png"));
  }
  std::string Cell(const char* path) {
    return TextOf(std::string("Canvas/SafeArea/GameDataCellView/") + path);
  }

  testing_support::TempAssets assets_;
};

TEST_F(OlderLobbyScreensTest, BothMatchTypesStoreGameIndexOneAndOpenTheNewerList) {
  for (const char* button : {"FullMatch/Button", "TimeBaseMatch/Button"}) {
    SCOPED_TRACE(button);
    // Dropped on each pass so that the 1 read at the end must come from this button; on the second
    // pass it would otherwise still be there from the first.
    PlayerPrefs::DeleteKey("GameIndex");
    PlayerPrefs::SetString("UDD-User-name", "Asha");
    LoadScene("MatchTypeSelection");
    Snapshot("MatchTypeSelection");
    EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/Name"), "Asha");
    EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/WalletButton/Amount"), "₹0");
    // Font sizes are a whole-number fraction of the screen width, 1080 in these tests unless one
    // changes it: 1080 / 12 is 90.
    EXPECT_EQ(FontSizeOf("FullMatch/Pill/Label"), 1080 / 12);
    EXPECT_EQ(FontSizeOf("TimeBaseMatch/Pill/Label"), 1080 / 12);
    HoldKey(KeyCode::Escape);
    Frame();
    EXPECT_EQ(ActiveScene(), "MatchTypeSelection") << "the back key does nothing here";
    Tap(std::string("Canvas/SafeArea/") + button);
    Frame();
    EXPECT_EQ(ActiveScene(), "MatchListNew");
    EXPECT_EQ(PlayerPrefs::GetInt("GameIndex"), 1);
  }
}

TEST_F(OlderLobbyScreensTest, PrivateGameShowsItsKeysAndJoinsWithThem) {
  // The fee, prize and ids all differ, so a label or stored key fed from the wrong entry shows up.
  // The game id 4, for one, has to give both the chess picture and GameIndex 4.
  PlayerPrefs::SetFloat("PWF-GD-entryPrice", 25);
  PlayerPrefs::SetString("PWF-GD-time", "0 Min");
  PlayerPrefs::SetInt("PWF-GD-gameId", 4);
  PlayerPrefs::SetString("PWF-GD-category", "2 Players - 1 Winner");
  PlayerPrefs::SetFloat("PWF-GD-bonus", 2.5f);
  PlayerPrefs::SetFloat("PWF-GD-totalPrize", 45);
  PlayerPrefs::SetInt("PWF-GD-contextId", 71);
  PlayerPrefs::SetInt("PWF-GD-gameSize", 2);
  LoadScene("PrivateGameDetails");
  Snapshot("PrivateGameDetails");
  EXPECT_EQ(Cell("0/0/0"), "2 Players - 1 Winner");
  EXPECT_EQ(Cell("0/1/1/0"), "₹25");
  EXPECT_EQ(Cell("0/2/1/0"), "₹45");
  EXPECT_EQ(Cell("0/3/1/0"), "User Up To ₹2.5 Bonus");
  EXPECT_EQ(Cell("0/3/0/0/1"), "0 Min") << "not replaced on this screen";
  EXPECT_EQ(Get("GameImage/0")->GetComponent<Image>()->sprite, "Sprites/lobby-game-chess");
  // A contest is selected on purpose: the last check, that Join clears it, would pass for nothing
  // if none had been set.
  GlobalData::SelectedContestDetails = std::make_shared<ContestDataModel>();
  Tap("JoinButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Waiting");
  EXPECT_EQ(PlayerPrefs::GetInt("GameIndex"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("isPlayWithFriens"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("contextId"), 71);
  EXPECT_EQ(PlayerPrefs::GetInt("numberOfPlayers"), 2);
  EXPECT_FALSE(GlobalData::SelectedContestDetails) << "the waiting room joins nothing";
}

// Sets no keys, so the test depends on those of the test above not surviving into it. Labels fall
// back to zero or empty text, but the player count falls back to 2.
TEST_F(OlderLobbyScreensTest, PrivateGameWithoutKeysShowsZerosAndJoinsWithDefaults) {
  LoadScene("PrivateGameDetails");
  EXPECT_EQ(Cell("0/0/0"), "");
  EXPECT_EQ(Cell("0/1/1/0"), "₹0");
  EXPECT_EQ(Cell("0/2/1/0"), "₹0");
  EXPECT_EQ(Cell("0/3/1/0"), "User Up To ₹0 Bonus");
  EXPECT_EQ(Cell("0/3/0/0/1"), "");
  Tap("JoinButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Waiting");
  // Reading with -1 tells a stored 0 from a key that Join never wrote, since a missing key would
  // come back as -1.
  EXPECT_EQ(PlayerPrefs::GetInt("GameIndex", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("isPlayWithFriens"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("contextId", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("numberOfPlayers"), 2);

  for (bool key : {true, false}) {
    // Loaded afresh for each way back, since the pass before has already left for JoinPrivateRoom.
    LoadScene("PrivateGameDetails");
    if (key) {
      HoldKey(KeyCode::Escape);
    } else {
      Tap("TopBar/BackButton");
    }
    Frame();
    EXPECT_EQ(ActiveScene(), "JoinPrivateRoom");
  }
}

}  // namespace
