// The contest list against scripted HTTPS replies: the request, the cells in reply order with
// their sizes and texts, the spacer, the scroll to the top, picking a contest, and what an
// empty, failed or unreadable reply leaves on the screen.
#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Prefs.h>

#include "Coman/Alert/ToastMessageManager.h"
#include "ContestFlowFixture.h"
#include "Home/ContestsList.h"

namespace contest_flow_test {
namespace {

// The game id 3 is Ludo's, as selected in SetUp. The prices mix whole and fractional amounts to
// exercise the text format, and two contests have several prizes, which shows which one a cell
// displays.
const char* kThreeContests = R"({"contestsList":[
  {"contestId":7,"gameId":3,"contestName":"Ludo Duel","entryPrice":10,"contestSize":2,
   "contestTime":1200,"winningPriceDetail":[18]},
  {"contestId":8,"gameId":3,"contestName":"Ludo Classic Four","entryPrice":9.5,"contestSize":4,
   "contestTime":1200,"winningPriceDetail":[28.25,8]},
  {"contestId":9,"gameId":3,"contestName":"Ludo Royale","entryPrice":50,"contestSize":4,
   "contestTime":1200,"winningPriceDetail":[140,40]}]})";

class ContestsListTest : public ContestFlowTest {
 protected:
  // The selection comes after SetUpFor because that call resets GlobalData. Set earlier, it would
  // be lost, and the request would not ask for the contests of game 3.
  void SetUp() override {
    ScreenTest::SetUp();
    SetUpFor("ContestsList");
    GlobalData::SelectedGameIndex = GameName::Ludo;
  }

  // Loads the screen with `reply` scripted for its fetch and waits for it.
  void Open(TestReply reply) {
    // The reply is scripted before the scene loads, so it is ready by the time the screen sends
    // its request.
    server.Script(std::move(reply));
    LoadScene("ContestsList");
    ASSERT_TRUE(RunUntilIdle());
  }

  engine::GameObject* List() { return Get("Canvas/SafeArea/ListMainView/List"); }
  ContestsList* Screen() { return Get("Canvas")->GetComponent<ContestsList>(); }
  // The path is made of child indexes within a cell: 0/0/0 is the contest name, 0/1/1/0 the entry
  // price, 0/2/1/0 the prize and 0/3/0/0 the button. A missing object or label yields "<no
  // label>", so it can't be confused with an empty text. The cell itself must exist.
  std::string CellText(int cell, const char* path) {
    engine::GameObject* o = List()->GetChild(cell)->FindByPath(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no label>";
  }
};

TEST_F(ContestsListTest, ListsTheGamesContestsAsCellsInReplyOrder) {
  device().width = 900;  // sizes follow the screen's width
  Open(Ok(kThreeContests));
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
  EXPECT_EQ(Path(0), "/quorvantis/api/games/3/contests");
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/Name"), "Asha");
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopBar/WalletButton/Amount"), "₹150.5");

  ASSERT_EQ(List()->childCount(), 4) << "three cells and the spacer";
  const std::vector<std::vector<std::string>> texts = {{"Ludo Duel", "₹10", "₹18"},
                                                       {"Ludo Classic Four", "₹9.5", "₹28.25"},
                                                       {"Ludo Royale", "₹50", "₹140"}};
  // The prize label shows the first entry of winningPriceDetail: [28.25, 8] gives ₹28.25, and
  // [140, 40] gives ₹140. At a screen width of 900 a cell is 870 wide, 30 less.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(List()->GetChild(k)->rect().sizeDelta, (engine::Vec2{870, 500}));
    EXPECT_EQ(CellText(k, "0/0/0"), texts[static_cast<std::size_t>(k)][0]);
    EXPECT_EQ(CellText(k, "0/1/1/0"), texts[static_cast<std::size_t>(k)][1]);
    EXPECT_EQ(CellText(k, "0/2/1/0"), texts[static_cast<std::size_t>(k)][2]);
  }
  // The spacer is the last child, after the cells, and takes the full width of 900.
  EXPECT_EQ(List()->GetChild(3)->rect().sizeDelta, (engine::Vec2{900, 125}));
  EXPECT_TRUE(IsActive("Canvas/SafeArea/ListMainView"));
  EXPECT_TRUE(Logged("createUI complite"));
  EXPECT_TRUE(Logged("spaceRectTransform"));
}

TEST_F(ContestsListTest, TheListOpensAtItsTopAndAPickedContestGoesToTheWaitingRoom) {
  Open(Ok(kThreeContests));
  Snapshot("ContestsList");
  // A scrollbar value of 1 is the top of the list and 0 the bottom.
  auto* bar = Get("Canvas/SafeArea/ListMainView/Scrollbar")->GetComponent<engine::Scrollbar>();
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);

  // The third cell's button passes 2: the third contest, whole, goes to the waiting room.
  List()->GetChild(2)->FindByPath("0/3/0/0")->GetComponent<engine::Button>()->Press();
  Frame();
  EXPECT_EQ(ActiveScene(), "Waiting");
  // The choice travels through GlobalData, which outlives the list's scene. ASSERT stops here on a
  // null pointer, before the lines below read through it.
  ASSERT_TRUE(GlobalData::SelectedContestDetails);
  EXPECT_EQ(GlobalData::SelectedContestDetails->contestId, 9);
  EXPECT_EQ(GlobalData::SelectedContestDetails->contestName, "Ludo Royale");
  EXPECT_EQ(GlobalData::SelectedContestDetails->contestSize, 4);
  EXPECT_EQ(GlobalData::SelectedContestDetails->winningPriceDetail, (std::vector<float>{140, 40}));
}

TEST_F(ContestsListTest, AnEmptyOrMissingListCreatesNothing) {
  // An empty array, a missing field and null data must all end the same way: a log line, no spacer
  // and a hidden list.
  for (const char* data : {R"({"contestsList":[]})", "{}", "null"}) {
    SCOPED_TRACE(data);
    // The log is cleared for each case, otherwise the first case's message would satisfy the check
    // in the later ones.
    log().Clear();
    Open(Ok(data));
    EXPECT_TRUE(Logged("No contests available"));
    EXPECT_EQ(List()->childCount(), 0);
    EXPECT_FALSE(IsActive("Canvas/SafeArea/ListMainView"));
  }
}

TEST_F(ContestsListTest, AContestWithoutPrizesShowsNothingToWinAndStillPlays) {
  Open(Ok(R"({"contestsList":[{"contestId":4,"contestName":"Free Table","entryPrice":0}]})"));
  // One cell and the spacer: a missing winningPriceDetail must not drop the contest or read a
  // first prize that isn't there.
  ASSERT_EQ(List()->childCount(), 2);
  EXPECT_EQ(CellText(0, "0/1/1/0"), "₹0");
  EXPECT_EQ(CellText(0, "0/2/1/0"), "₹0");
  List()->GetChild(0)->FindByPath("0/3/0/0")->GetComponent<engine::Button>()->Press();
  Frame();
  EXPECT_EQ(ActiveScene(), "Waiting");
  EXPECT_EQ(GlobalData::SelectedContestDetails->contestId, 4);
}

TEST_F(ContestsListTest, ACellTemplateWithoutALabelKeepsTheOthersAndItsButton) {
  // Open is not used here because it waits for the reply, and by then the cells would be built.
  // The template has to be swapped after the scene exists and before the frames that handle the
  // reply.
  server.Script(Ok(kThreeContests));
  LoadScene("ContestsList");
  // A cell whose prize block has no value label (path 0/2/1/0 missing).
  Screen()->cellPrefab = engine::Prefab::FromJson(nlohmann::ordered_json::parse(R"({
    "name": "Cell", "children": [ { "name": "Card", "children": [
      { "name": "Head", "children": [ { "name": "T", "components": [ { "type": "Text" } ] } ] },
      { "name": "Entry", "children": [ { "name": "C" },
        { "name": "V", "children": [ { "name": "T", "components": [ { "type": "Text" } ] } ] } ] },
      { "name": "Prize", "children": [ { "name": "C" } ] },
      { "name": "Act", "children": [ { "name": "H", "children": [
        { "name": "B", "components": [ { "type": "Image" }, { "type": "Button" } ] } ] } ] }
    ] } ] })"));
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(List()->childCount(), 4);
  EXPECT_EQ(CellText(1, "0/0/0"), "Ludo Classic Four");
  EXPECT_EQ(CellText(1, "0/1/1/0"), "₹9.5");
  // Only the prize text is lost; the name and price above are still filled in, and the button
  // below still picks contest 8.
  EXPECT_EQ(CellText(1, "0/2/1/0"), "<no label>");
  List()->GetChild(1)->FindByPath("0/3/0/0")->GetComponent<engine::Button>()->Press();
  Frame();
  EXPECT_EQ(GlobalData::SelectedContestDetails->contestId, 8);
}

TEST_F(ContestsListTest, AFailedFetchShowsTheErrorAndLeavesTheListEmpty) {
  ExpectErrorLog("ShowToastMessage");
  struct Case {
    TestReply reply;
    const char* toast;  // part of the toast's text
  };
  // A refusal puts the server's own message in the toast, while an HTTP failure shows the status
  // code. Matching part of the text leaves the rest of the wording free.
  const std::vector<Case> cases = {{Refused("Contests are closed for now"), "Contests are closed"},
                                   {TestReply::Status(500, "{}"), "500"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    Open(c.reply);
    EXPECT_EQ(List()->childCount(), 0);
    EXPECT_FALSE(IsActive("Canvas/SafeArea/ListMainView"));
    ASSERT_TRUE(ToastMessageManager::shownToast);
    auto* text = ToastMessageManager::shownToast->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find(c.toast), std::string::npos) << text->text;
  }
}

TEST_F(ContestsListTest, AnUnreadableReplyLeavesTheScreenUsable) {
  ExpectErrorLog("reply not readable");
  // Each reply is valid JSON with one value of the wrong type: text for an id, an object for the
  // list, text for a prize. None of them may leave a cell behind.
  for (const char* data :
       {R"({"contestsList":[{"contestId":"seven","contestName":"X"}]})",
        R"({"contestsList":{"contestId":1}})",
        R"({"contestsList":[{"contestId":1,"winningPriceDetail":["a lot"]}]})"}) {
    SCOPED_TRACE(data);
    Open(Ok(data));
    EXPECT_EQ(List()->childCount(), 0);
    // Leaving by the Escape key shows that the screen still handles input after the failed read.
    HoldKey(engine::KeyCode::Escape);
    Frame();
    EXPECT_EQ(ActiveScene(), "GameType");
  }
}

TEST_F(ContestsListTest, WithoutNetworkTheNoInternetScreenLeadsBackHere) {
  // Set before loading, so that the screen finds no network when it starts. It then leaves without
  // sending a request and stores its own name for the way back.
  device().reachable = false;
  LoadScene("ContestsList");
  Frame();
  EXPECT_EQ(ActiveScene(), "InternetError");
  EXPECT_EQ(engine::PlayerPrefs::GetString("InternetError-GoBackSceneName"), "ContestsList");
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ContestsListTest, TheWalletComesBackHereAndBackReturnsToTheChooser) {
  Open(Ok(kThreeContests));
  Tap("Canvas/SafeArea/TopBar/WalletButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Wallet");
  // The wallet button records this screen's name on the stack, so the wallet can tell where to
  // return.
  EXPECT_EQ(GlobalData::NavigationStack, (std::vector<std::string>{"ContestsList"}));

  Open(Ok(kThreeContests));
  Tap("Canvas/SafeArea/TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "GameType");
  // The server counts requests over the whole test: one from each Open, so the second visit did
  // not reuse the first list.
  EXPECT_EQ(server.RequestCount(), 2u) << "each visit fetches again";
}

}  // namespace
}  // namespace contest_flow_test
