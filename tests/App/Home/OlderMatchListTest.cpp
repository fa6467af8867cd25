// The two older contest lists against recorded replies of the older back end: the request,
// the filter rows and cells, each filter and their combination, the reverse order, the
// prize-detail and message pop-ups, the keys a pick writes, and the waiting room afterwards
// sending neither a join nor a quit.
#include <engine/Device.h>
#include <engine/Prefs.h>
#include <engine/UI.h>

#include "Coman/API/OlderRequest.h"
#include "ContestFlowFixture.h"
#include "Home/MatchList.h"
#include "Home/MatchListNew.h"
#include "Home/Waiting.h"

namespace contest_flow_test {
namespace {

using engine::PlayerPrefs;

// A recorded reply: four contests of Ludo, categories and durations repeating.
const char* kReply = R"({"status":true,"message":"Success","data":[
 {"entryPrice":10,"time":"10 Min","second":600,"gameId":3,"contextId":31,"gameSize":4,
  "category":"4 Players - 2 Winners","bonus":2,"totalPrize":36,"prizeDetail":[24,12,0,0]},
 {"entryPrice":5,"time":"0 Min","second":0,"gameId":3,"contextId":32,"gameSize":2,
  "category":"4 Players - 1 Winner","bonus":0,"totalPrize":9,"prizeDetail":[9,0]},
 {"entryPrice":20,"time":"0 Min","second":0,"gameId":3,"contextId":33,"gameSize":4,
  "category":"4 Players - 2 Winners","bonus":5,"totalPrize":70,"prizeDetail":[40,20,10,0]},
 {"entryPrice":50,"time":"5 Min","second":300,"gameId":3,"contextId":34,"gameSize":3,
  "category":"2 Players - 1 Winner","bonus":0,"totalPrize":90,"prizeDetail":[90]}]})";

// Shared ground for both older lists. SetUpFor names the screen and points the older back end at
// the test server; Open then scripts one reply and loads that screen. The helpers below read and
// press the cells that the reply produced, so they are of use only after Open.
class OlderListTest : public ContestFlowTest {
 protected:
  void SetUpFor(const std::string& screen) {
    assetsScreen_ = screen;
    ContestFlowTest::SetUpFor(screen);
    // Sends the screen's list request to the test server, where the tests find it in
    // server.Requests().
    engine::Settings::Set("older.apiBaseUrl", server.Url("/quorvantis/older/"));
    PlayerPrefs::SetString("UDD-User-name", "Asha");
    PlayerPrefs::SetFloat("UDD-User-totalAmount", 99.5f);
  }
  void TearDown() override {
    // The setting outlives the fixture, so it is cleared here; a later test would otherwise
    // inherit the address of this test's server.
    engine::Settings::Clear("older.apiBaseUrl");
    ContestFlowTest::TearDown();
  }

  // The reply is scripted before the scene is loaded because the screen sends its request as it
  // opens. The function returns void since ASSERT_TRUE needs that, and a failure there ends only
  // this helper, not the calling test.
  void Open(testing_support::TestReply reply) {
    server.Script(std::move(reply));
    LoadScene(assetsScreen_);
    ASSERT_TRUE(RunUntilIdle());
  }

  engine::GameObject* List() { return Get("Canvas/SafeArea/ListMainView/List"); }
  // The live cells (a rebuild destroys the old ones at the end of its frame).
  int Cells() {
    // Skips the spacer by its name, so a reply with four contests gives 4 here while
    // List()->childCount() gives 5.
    int n = 0;
    for (const auto& c : List()->children())
      if (c->IsAlive() && c->name() == "MatchCellPrefab") ++n;
    return n;
  }
  // A path that leads nowhere, or to an object without a Text, gives "<no label>", so the
  // comparison fails with a readable value. The cell index itself is not checked and must be below
  // Cells().
  std::string CellText(int cell, const char* path) {
    engine::GameObject* o = List()->GetChild(cell)->FindByPath(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no label>";
  }
  // Categories of the cells in order.
  std::vector<std::string> CellCategories() {
    std::vector<std::string> out;
    // Indexes 0 to Cells() - 1 are the live cells only once the destroyed ones have left the list.
    // TapRow, TapButton and PressCell each run a frame after the press for that reason.
    for (int i = 0; i < Cells(); ++i) out.push_back(CellText(i, "0/0/0"));
    return out;
  }
  // Presses the Button component itself instead of tapping a screen position, so it does not
  // matter where the cell lies in the list. The frame afterwards lets a scene change or a new
  // pop-up take effect before the test looks.
  void PressCell(int cell, const char* path) {
    List()->GetChild(cell)->FindByPath(path)->GetComponent<engine::Button>()->Press();
    Frame();
  }
  // The scene that Open loads. SetUpFor fills it in, and OlderPickThenWaitingTest, which does not
  // call SetUpFor, sets it directly.
  std::string assetsScreen_;
};

class MatchListNewTest : public OlderListTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetUpFor("MatchListNew");
  }
  MatchListNew* Screen() { return Get("Canvas")->GetComponent<MatchListNew>(); }
  // Within a row button, child 1/0 is the label and child 0 the background. Index 0 is "All", the
  // following ones take the values found in the reply, and index 5 of the duration row is the
  // order button.
  std::string Row(const char* row, int i) {
    return TextOf(std::string("Canvas/SafeArea/") + row + "/" + std::to_string(i) + "/1/0");
  }
  bool RowShown(const char* row, int i) {
    return IsActive(std::string("Canvas/SafeArea/") + row + "/" + std::to_string(i));
  }
  // The frame after the tap lets the list finish rebuilding, so that CellCategories sees only new
  // cells.
  void TapRow(const char* row, int i) {
    Tap(std::string("Canvas/SafeArea/") + row + "/" + std::to_string(i));
    Frame();
  }
};

TEST_F(MatchListNewTest, ListsTheGameOfGameIndexWithRowsLabelledFromTheReply) {
  // Set before Open, because the cell and spacer sizes checked below are worked out from the width
  // while the list is built.
  device().width = 900;
  PlayerPrefs::SetInt("GameIndex", 3);
  Open(testing_support::TestReply::Status(200, kReply));
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/quorvantis/older/ContextList?gameId=3");
  EXPECT_TRUE(Logged("UserStaticData.AppVersion0.1"));
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/Name"), "Asha");
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/WalletButton/Amount"), "₹99.5");

  // First appearance decides the order; "0 Min" reads "FullMatch"; unused buttons stay hidden.
  const std::vector<std::string> categories = {"All", "4 Players - 2 Winners",
                                               "4 Players - 1 Winner", "2 Players - 1 Winner"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Row("ButtonsViewCategory", i), categories[static_cast<std::size_t>(i)]);
  // The reply holds three different categories and three different durations, so with "All" the
  // buttons 0 to 3 are in use and 4 is spare.
  EXPECT_FALSE(RowShown("ButtonsViewCategory", 4));
  const std::vector<std::string> times = {"All", "10 Min", "FullMatch", "5 Min"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Row("ButtonsViewTime", i), times[static_cast<std::size_t>(i)]);
  EXPECT_FALSE(RowShown("ButtonsViewTime", 4));
  EXPECT_TRUE(RowShown("ButtonsViewTime", 5)) << "the order button";

  ASSERT_EQ(List()->childCount(), 5) << "four cells and the spacer";
  // With a width of 900 a cell is 870 wide and about 347.6 high (900 / 2.58888); the spacer takes
  // the full width and a quarter of that height, about 86.9.
  EXPECT_EQ(List()->GetChild(0)->rect().sizeDelta, (engine::Vec2{870, 900 / 2.58888f}));
  EXPECT_EQ(List()->GetChild(4)->rect().sizeDelta, (engine::Vec2{900, 900 / 2.58888f * 0.25f}));
  struct Cell {
    std::string category, fee, prize, bonus, time;
  };
  // The fee is shown as what remains after the bonus, then the bonus: an entry price of 10 with
  // bonus 2 reads "₹8+2", and 20 with bonus 5 reads "₹15+5". The sum of both parts is the entry
  // price of the reply.
  const std::vector<Cell> cells = {
      {"4 Players - 2 Winners", "₹8+2", "₹36", "User Up To ₹2 Bonus", "10 Min"},
      {"4 Players - 1 Winner", "₹5+0", "₹9", "User Up To ₹0 Bonus", "FullMatch"},
      {"4 Players - 2 Winners", "₹15+5", "₹70", "User Up To ₹5 Bonus", "FullMatch"},
      {"2 Players - 1 Winner", "₹50+0", "₹90", "User Up To ₹0 Bonus", "5 Min"}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Cell& c = cells[static_cast<std::size_t>(k)];
    EXPECT_EQ(CellText(k, "0/0/0"), c.category);
    EXPECT_EQ(CellText(k, "0/1/1/0"), c.fee);
    EXPECT_EQ(CellText(k, "0/2/1/0"), c.prize);
    EXPECT_EQ(CellText(k, "0/3/1/0"), c.bonus);
    EXPECT_EQ(CellText(k, "0/3/0/0/1"), c.time);
    EXPECT_EQ(List()->GetChild(k)->FindByPath("0/4/3/0")->GetComponent<engine::Image>()->sprite,
              "Sprites/lobby-game-ludo");
  }
  EXPECT_TRUE(IsActive("Canvas/SafeArea/ListMainView"));
  EXPECT_EQ(CountObjects("LoaderPrefab"), 0);
}

TEST_F(MatchListNewTest, FiltersCombineAndTheOrderButtonReversesTheFilteredList) {
  Open(testing_support::TestReply::Status(200, kReply));
  Snapshot("MatchListNew");
  struct Step {
    const char* row;
    int button;
    std::vector<std::string> categories;  // of the cells, in order
  };
  const std::string p42 = "4 Players - 2 Winners", p41 = "4 Players - 1 Winner",
                    p21 = "2 Players - 1 Winner";
  // The steps build on each other, as category, duration and order are kept between taps. By
  // contextId the cells go 31 33, then 33, then 32 33, reversed 33 32, then 34 33 32 31, back to
  // 31 32 33 34, and finally 34 alone.
  const std::vector<Step> steps = {
      {"ButtonsViewCategory", 1, {p42, p42}},
      {"ButtonsViewTime", 2, {p42}},  // FullMatch keeps the "0 Min" ones only
      {"ButtonsViewCategory", 0, {p41, p42}},
      {"ButtonsViewTime", 5, {p42, p41}},  // reversed, not sorted by price
      {"ButtonsViewTime", 0, {p21, p42, p41, p42}},
      {"ButtonsViewTime", 5, {p42, p41, p42, p21}},  // a second tap restores the reply's order
      {"ButtonsViewCategory", 3, {p21}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.row) + " " + std::to_string(s.button));
    TapRow(s.row, s.button);
    EXPECT_EQ(CellCategories(), s.categories);
    // Each rebuild has to put the spacer back behind the last cell, whatever number of cells the
    // filters left.
    EXPECT_EQ(List()->GetChild(Cells())->name(), "Space");
    // Only the FullMatch step uses button 2, so this takes a single picture, with both filters in
    // effect.
    if (s.button == 2) Snapshot("MatchListNew-Filtered");
  }
  // The chosen buttons of the last state: category 3 and duration 0, order off.
  auto background = [&](const char* row, int i) {
    return Get(std::string("Canvas/SafeArea/") + row + "/" + std::to_string(i) + "/0")
        ->GetComponent<engine::Image>();
  };
  // The filled pill marks the chosen button in each row and the outline marks the others. The
  // order button follows the same scheme and is back to the outline because it was tapped twice.
  EXPECT_EQ(background("ButtonsViewCategory", 3)->sprite, "Sprites/pill");
  EXPECT_EQ(background("ButtonsViewCategory", 3)->type, engine::ImageType::Sliced);
  EXPECT_EQ(background("ButtonsViewCategory", 1)->sprite, "Sprites/pill-outline");
  EXPECT_EQ(background("ButtonsViewTime", 0)->sprite, "Sprites/pill");
  EXPECT_EQ(background("ButtonsViewTime", 5)->sprite, "Sprites/pill-outline");
  EXPECT_EQ(ColorOf("Canvas/SafeArea/ButtonsViewCategory/3/1/0"),
            (engine::Color{219.0f / 255, 133.0f / 255, 2.0f / 255, 1}));
  EXPECT_EQ(ColorOf("Canvas/SafeArea/ButtonsViewCategory/0/1/0"), (engine::Color{1, 1, 1, 1}));
}

TEST_F(MatchListNewTest, ThePrizeDetailPopUpFollowsThePlayerCount) {
  Open(testing_support::TestReply::Status(200, kReply));
  struct Case {
    int cell;
    std::string first, second, time;
  };
  // The layout depends on gameSize. Four players put two prizes on a line, so [24,12,0,0] fills "1
  // Price ₹24   2 Price ₹12" and the line after it; two players put one prize on each line, so
  // [9,0] gives ₹9 and ₹0.
  const std::vector<Case> cases = {
      {0, "1 Price ₹24   2 Price ₹12", "3 Price ₹0   4 Price ₹0", "10 Min"},
      {1, "1 Price ₹9", "2 Price ₹0", "FullMatch"},
      {3, "1 Price ₹0", "2 Price ₹0", "5 Min"},  // three players: the template's lines stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    PressCell(c.cell, "0/2/0/1/0");
    if (c.cell == 0) Snapshot("MatchListNew-PrizeDetails");
    ASSERT_EQ(CountObjects("MatchDetailsPrefab"), 1);
    EXPECT_EQ(Get("MatchDetailsPrefab")->parent(), &Screen()->gameObject());
    EXPECT_EQ(TextOf("MatchDetailsPrefab/1/0/0/0/0"), CellText(c.cell, "0/0/0"));
    EXPECT_EQ(TextOf("MatchDetailsPrefab/1/0/1/1/0/1"), c.time);
    EXPECT_EQ(TextOf("MatchDetailsPrefab/1/0/0/1/0"), c.first);
    EXPECT_EQ(TextOf("MatchDetailsPrefab/1/0/0/2/0"), c.second);
    // rfind with position 0 matches only at the start, so this checks the wording of the entry
    // line and leaves the amount open.
    EXPECT_EQ(TextOf("MatchDetailsPrefab/1/0/0/3/0").rfind("Entry Price ₹", 0), 0u);
    EXPECT_EQ(FontSizeOf("MatchDetailsPrefab/1/0/0/0/0"), 1080 / 25);
    // The close button and the backdrop both close it.
    Tap(c.cell == 1 ? "MatchDetailsPrefab/0" : "MatchDetailsPrefab/2/0");
    Frame();
    EXPECT_EQ(CountObjects("MatchDetailsPrefab"), 0);
  }
  EXPECT_TRUE(Logged("MatchDetailPopupHideButtonTapped"));
}

TEST_F(MatchListNewTest, APickWritesTheKeysAndTheWaitingRoomJoinsNothing) {
  // A contest picked in the current lobby earlier must not be joined in the older one's place.
  GlobalData::SelectedContestDetails = std::make_shared<ContestDataModel>();
  GlobalData::SelectedContestDetails->contestId = 7;
  Open(testing_support::TestReply::Status(200, kReply));
  TapRow("ButtonsViewTime", 5);  // reversed: cell 2 is the reply's second contest
  // Child 0/4/0/0 is the ordinary play button of a cell; it stores 0 under isPlayWithFriens, while
  // its neighbour 0/4/1/0, pressed in the MatchListTest below, stores 1.
  PressCell(2, "0/4/0/0");
  EXPECT_EQ(ActiveScene(), "Waiting");
  EXPECT_EQ(PlayerPrefs::GetInt("isPlayWithFriens", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetString("PWF-GD-shareId", "<none>"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("contextId"), 32);
  EXPECT_EQ(PlayerPrefs::GetInt("numberOfPlayers"), 2);
  EXPECT_FALSE(GlobalData::SelectedContestDetails);
}

TEST_F(MatchListNewTest, APopUpForARefusalAndNothingForAnUnreadableReply) {
  Open(testing_support::TestReply::Status(200, R"({"status":false,"message":"No contests now"})"));
  ASSERT_EQ(CountObjects("MessagePopupPrefab"), 1);
  EXPECT_EQ(TextOf("MessagePopupPrefab/1/1/0/0"), "No contests now");
  // Looks at 2.5 and then at 3.5 seconds, half a second to either side of the pop-up's 3 seconds,
  // so small timing differences do not matter.
  Run(2.5);
  EXPECT_EQ(CountObjects("MessagePopupPrefab"), 1) << "shown for 3 seconds";
  Run(1.0);
  EXPECT_EQ(CountObjects("MessagePopupPrefab"), 0);
  EXPECT_FALSE(IsActive("Canvas/SafeArea/ButtonsViewCategory/0"));
  EXPECT_EQ(List()->childCount(), 0);

  ExpectErrorLog("the contest list reply is not readable");
  // Both fields have the wrong type, a string for the status and an object for the data. The reply
  // is then dropped as a whole: no message pop-up is expected, but a logged error, and matchData
  // stays null.
  Open(testing_support::TestReply::Status(200, R"({"status":"yes","data":{}})"));
  EXPECT_EQ(List()->childCount(), 0);
  EXPECT_FALSE(Screen()->matchData);
  EXPECT_FALSE(IsActive("Canvas/SafeArea/ListMainView"));
  // A filter tap with no reply held changes nothing.
  Screen()->P4W1ButtonTapped();
  // The handlers are called directly, which reaches them whether or not their buttons are shown.
  // They have to cope with matchData being null.
  Screen()->Time5MatchButtonTapped();
  EXPECT_EQ(List()->childCount(), 0);
}

// An empty list still counts as a success: the list view is shown with its spacer and the rows
// keep "All" and the order button, whereas a refusal leaves the category buttons hidden.
TEST_F(MatchListNewTest, AnEmptyListShowsTheAllButtonsAndTheSpacer) {
  Open(testing_support::TestReply::Status(200, R"({"status":true,"message":"","data":[]})"));
  EXPECT_EQ(Row("ButtonsViewCategory", 0), "All");
  EXPECT_FALSE(RowShown("ButtonsViewCategory", 1));
  EXPECT_TRUE(RowShown("ButtonsViewTime", 5));
  ASSERT_EQ(List()->childCount(), 1);
  EXPECT_EQ(List()->GetChild(0)->name(), "Space");
  EXPECT_TRUE(IsActive("Canvas/SafeArea/ListMainView"));
}

TEST_F(MatchListNewTest, DefaultsWithoutStoredKeys) {
  // SetUpFor has stored a name and a balance, so both must go before the defaults can appear.
  // GameIndex is not set either, and the request then asks for game 2.
  PlayerPrefs::DeleteKey("UDD-User-name");
  PlayerPrefs::DeleteKey("UDD-User-totalAmount");
  // The body alone would pass for a valid empty list; the status code 500 has to outweigh it, so
  // not even the spacer appears.
  Open(testing_support::TestReply::Status(500, R"({"status":true,"data":[]})"));
  EXPECT_EQ(server.Requests()[0].target, "/quorvantis/older/ContextList?gameId=2");
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/Name"), "Player 1");
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/WalletButton/Amount"), "₹0");
  EXPECT_EQ(List()->childCount(), 0) << "a 500 shows nothing";
  EXPECT_EQ(ActiveScene(), "MatchListNew");
  EXPECT_EQ(CountObjects("LoaderPrefab"), 0);
}

class MatchListTest : public OlderListTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetUpFor("MatchList");
  }
  // This screen has a single row with fixed buttons: 0 shows everything, 2 keeps "4 Players - 2
  // Winners" and 4 reverses the order.
  void TapButton(int i) {
    Tap("Canvas/SafeArea/ButtonsView/" + std::to_string(i));
    Frame();
  }
};

TEST_F(MatchListTest, FixedCategoriesWholeFeesAndMatchDurations) {
  PlayerPrefs::SetInt("GameIndex", 4);
  Open(testing_support::TestReply::Status(200, kReply));
  Snapshot("MatchList");
  EXPECT_EQ(server.Requests()[0].target, "/quorvantis/older/ContextList?gameId=4");
  EXPECT_FALSE(Logged("UserStaticData.AppVersion"));
  ASSERT_EQ(Cells(), 4);
  // Unlike the newer list, the fee stays whole, ₹10 and not "₹8+2", and a duration only has its
  // "Min" turned into "Match", so "0 Min" reads "0 Match" and not "FullMatch".
  EXPECT_EQ(CellText(0, "0/1/1/0"), "₹10");
  EXPECT_EQ(CellText(0, "0/3/0/0/1"), "10 Match");
  EXPECT_EQ(CellText(1, "0/3/0/0/1"), "0 Match");
  // The contests in the reply all carry gameId 3, yet the picture is chess, so here it follows the
  // stored GameIndex of 4.
  EXPECT_EQ(List()->GetChild(0)->FindByPath("0/4/3/0")->GetComponent<engine::Image>()->sprite,
            "Sprites/lobby-game-chess");

  TapButton(2);  // "4 Players - 2 Winners"
  EXPECT_EQ(CellCategories(), (std::vector<std::string>(2, "4 Players - 2 Winners")));
  TapButton(4);  // reverse
  // The filter leaves contests 31 and 33, and reversing puts 33 first, hence the prizes 40 and 20
  // and the entry price 20. The gap after some of the rupee signs belongs to this screen's text
  // and is compared exactly.
  PressCell(0, "0/2/0/1/0");
  EXPECT_EQ(TextOf("MatchDetailsPrefab/1/0/0/1/0"), "1 Price ₹40   2 Price ₹ 20");
  EXPECT_EQ(TextOf("MatchDetailsPrefab/1/0/0/3/0"), "Entry Price ₹ 20");
  EXPECT_EQ(TextOf("MatchDetailsPrefab/1/0/1/1/0/1"), "0 Match");
  Tap("MatchDetailsPrefab/2/0");
  Frame();
  // Showing everything again drops the filter but keeps the reversed order, which the pick below
  // counts on.
  TapButton(0);
  EXPECT_EQ(Cells(), 4);

  PressCell(3, "0/4/1/0");  // reversed, all: the reply's first contest
  EXPECT_EQ(ActiveScene(), "Waiting");
  EXPECT_EQ(PlayerPrefs::GetInt("isPlayWithFriens"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("contextId"), 31);
  EXPECT_EQ(PlayerPrefs::GetInt("numberOfPlayers"), 4);
  EXPECT_TRUE(Logged("load Waiting screen"));
}

// The real waiting room after a pick: no contest, so no join; leaving sends no quit either.
class OlderPickThenWaitingTest : public OlderListTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    GlobalData::Reset();
    // Both screens are made as the ones under test, since the pick has to run on into the real
    // waiting room. That is why SetUpFor, which takes one screen, is not used and its settings are
    // repeated here.
    assets_.Make({"MatchListNew", "Waiting"}, NeighbourScreens());
    ASSERT_TRUE(backend_.Start());
    testing_support::StubBackend::SignIn(7, "Asha", "bearer-of-asha", 150.5f);
    assetsScreen_ = "MatchListNew";
    engine::Settings::Set("older.apiBaseUrl", server.Url("/quorvantis/older/"));
  }
  void TearDown() override {
    OlderListTest::TearDown();
    assets_.Remove();
  }
  testing_support::TempAssets assets_;
};

TEST_F(OlderPickThenWaitingTest, TheWaitingRoomSendsNoJoinAndNoQuit) {
  GlobalData::CurrentGameSessionId = 99;  // a session of an earlier visit
  Open(testing_support::TestReply::Status(200, kReply));
  PressCell(0, "0/4/0/0");
  ASSERT_EQ(ActiveScene(), "Waiting");
  // Gives the waiting room a few frames in which a join would go out, so the count of one request
  // means something.
  Frames(3);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(server.RequestCount(), 1u) << "only the list request; no join";
  // With no contest selected the join counts as failed, and in that state leaving needs no quit. A
  // quit for the stale session 99 would have raised the request count to 2.
  EXPECT_EQ(Get("Canvas")->GetComponent<Waiting>()->joinState(), Waiting::JoinState::Failed);
  HoldKey(engine::KeyCode::Escape);
  Frame();
  Tap("AlertPrefab/1/1/1/0");  // Yes, leave
  Frame();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(server.RequestCount(), 1u) << "no quit for the stale session";
  EXPECT_EQ(ActiveScene(), "ContestsList");
}

}  // namespace
}  // namespace contest_flow_test
