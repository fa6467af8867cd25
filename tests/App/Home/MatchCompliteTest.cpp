// The result screen: the two local rows built from what each game left in GlobalData, the
// ranked online result fetched for the session (scripted HTTPS), pool's empty screen, and the
// way home.
#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>

#include "Coman/Alert/ToastMessageManager.h"
#include "ContestFlowFixture.h"
#include "Home/MatchComplite.h"

namespace contest_flow_test {
namespace {

// Sets the game, the mode and the outcome in GlobalData, loads the result scene and compares the
// visible rows as plain values. Local modes build their rows from what a game left behind, so
// those tests can read the screen right after LoadScene. The online mode fetches its rows from the
// scripted server, so its tests first run until idle. In both cases GlobalData has to be filled
// before the load. Whole rows are compared at once, and the stream operator makes a mismatch
// readable.
struct ShownRow {
  std::string rank, name, score, prize;
  // The default lets the expected rows leave this out: {"1", "You", "1", "₹0"} means a player who
  // stayed.
  bool left = false;
  bool operator==(const ShownRow&) const = default;
};

// GoogleTest prints values through this operator when a comparison fails, for example {3, Kiran,
// 3, ₹0, left}.
std::ostream& operator<<(std::ostream& out, const ShownRow& r) {
  return out << "{" << r.rank << ", " << r.name << ", " << r.score << ", " << r.prize
             << (r.left ? ", left" : "") << "}";
}

// Builds a two-player state for Ludo or for snakes and ladders, whose models both have a players
// list with names and scores. The types cannot be deduced from the arguments, so the caller names
// both.
template <class Model, class Player>
Model BoardState(const std::string& first, int firstScore, const std::string& second,
                 int secondScore) {
  Model m;
  Player a, b;
  a.name = first;
  a.score = firstScore;
  b.name = second;
  b.score = secondScore;
  // Replaces whatever players a new model starts with, so exactly these two remain, in this order.
  m.players = {a, b};
  return m;
}

class MatchCompliteTest : public ContestFlowTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetUpFor("MatchComplite");
  }

  // Takes an index from zero, while the scene numbers its rows from one: Row(0) is
  // "Canvas/SafeArea/Row1".
  std::string Row(int i) { return "Canvas/SafeArea/Row" + std::to_string(i + 1); }
  // The rows whose panels are shown, top to bottom.
  std::vector<ShownRow> Rows() {
    std::vector<ShownRow> out;
    for (int i = 0; i < 4; ++i) {
      // A row whose panel is hidden is skipped without ending the loop, so the size of the result
      // is the number of visible rows.
      if (!IsActive(Row(i) + "/0")) continue;
      // The texts sit at fixed child indexes of the panel: 0 rank, 2 name, 3 score, 4 prize. Child
      // 5 marks a player who left and is read by whether it is active, not by a text.
      out.push_back({TextOf(Row(i) + "/0/0/0"), TextOf(Row(i) + "/0/2/0"),
                     TextOf(Row(i) + "/0/3/0"), TextOf(Row(i) + "/0/4/0"),
                     IsActive(Row(i) + "/0/5")});
    }
    return out;
  }
  std::string Title() { return TextOf("Canvas/SafeArea/Title"); }
};

TEST_F(MatchCompliteTest, LocalResultsBuildTwoRowsByRank) {
  struct Case {
    const char* name;
    int game;
    SelectedGameType type;
    int result;  // GameResultTTT or GameResultChess
    std::string title;
    std::vector<ShownRow> rows;
  };
  const SelectedGameType offline = SelectedGameType::PlayOffline;
  const SelectedGameType ai = SelectedGameType::PlayWithAI;
  // Against the computer the person is O in tic-tac-toe but White in chess, so OWin and WhiteWin
  // both give "You Win the game". A draw and a missing result build the same rows, both ranked 1
  // with score 0, and differ only in the title.
  const std::vector<Case> cases = {
      {"tic-tac-toe on one phone, X wins",
       1,
       offline,
       GameResultTTT::XWin,
       "X Win the game",
       {{"1", "Player X", "1", "₹0"}, {"2", "Player O", "0", "₹0"}}},
      {"tic-tac-toe on one phone, O wins",
       1,
       offline,
       GameResultTTT::OWin,
       "O Win the game",
       {{"1", "Player O", "1", "₹0"}, {"2", "Player X", "0", "₹0"}}},
      {"tic-tac-toe against the computer, O wins",
       1,
       ai,
       GameResultTTT::OWin,
       "You Win the game",
       {{"1", "You", "1", "₹0"}, {"2", "AI", "0", "₹0"}}},
      {"tic-tac-toe against the computer, X wins",
       1,
       ai,
       GameResultTTT::XWin,
       "AI Win the game",
       {{"1", "AI", "1", "₹0"}, {"2", "You", "0", "₹0"}}},
      {"tic-tac-toe draw",
       1,
       offline,
       GameResultTTT::Draw,
       "Game Draw",
       {{"1", "Player O", "0", "₹0"}, {"1", "Player X", "0", "₹0"}}},
      {"tic-tac-toe without a result",
       1,
       offline,
       GameResultTTT::None,
       "",
       {{"1", "Player O", "0", "₹0"}, {"1", "Player X", "0", "₹0"}}},
      {"chess draw",
       4,
       offline,
       GameResultChess::Draw,
       "Game Draw",
       {{"1", "Player White", "0", "₹0"}, {"1", "Player Black", "0", "₹0"}}},
      {"chess, black wins",
       4,
       offline,
       GameResultChess::BlackWin,
       "Black Win the game",
       {{"1", "Player Black", "1", "₹0"}, {"2", "Player White", "0", "₹0"}}},
      {"chess against the computer, white wins",
       4,
       ai,
       GameResultChess::WhiteWin,
       "You Win the game",
       {{"1", "You", "1", "₹0"}, {"2", "AI", "0", "₹0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalData::SelectedGameIndex = c.game;
    GlobalData::SelectedGameType = c.type;
    // One int carries either game's result. The other game's field is set to 0 on each pass, so
    // nothing from an earlier case can leak into this one.
    GlobalData::GameResultTTT = static_cast<GameResultTTT>(c.game == 1 ? c.result : 0);
    GlobalData::GameResultChess = static_cast<GameResultChess>(c.game == 4 ? c.result : 0);
    LoadScene("MatchComplite");
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Rows(), c.rows);
  }
  EXPECT_EQ(server.RequestCount(), 0u) << "local results need no request";
}

TEST_F(MatchCompliteTest, BoardGamesRankByScore) {
  GlobalData::SelectedGameType = SelectedGameType::PlayWithAI;
  GlobalData::SelectedGameIndex = GameName::Ludo;
  // With 40 points each, both players get rank 1, keep their stored order and the title reports a
  // draw.
  GlobalData::LudoGameResultData =
      BoardState<LudoDataModel, LudoPlayerDataModel>("Asha", 40, "Computer", 40);
  LoadScene("MatchComplite");
  EXPECT_EQ(Title(), "Game Draw");
  EXPECT_EQ(Rows(),
            (std::vector<ShownRow>{{"1", "Asha", "40", "₹0"}, {"1", "Computer", "40", "₹0"}}));

  GlobalData::SelectedGameType = SelectedGameType::PlayOffline;
  GlobalData::SelectedGameIndex = GameName::SnakesAndLadders;
  // Here the stored order is not the ranking: 30 beats 12, so the second player has to move to the
  // top.
  GlobalData::SALGameResultData =
      BoardState<SALDataModel, SALPlayerDataModel>("Player 1", 12, "Player 2", 30);
  LoadScene("MatchComplite");
  EXPECT_EQ(Title(), "Player 2 Win the game");
  EXPECT_EQ(Rows(),
            (std::vector<ShownRow>{{"1", "Player 2", "30", "₹0"}, {"2", "Player 1", "12", "₹0"}}));

  // A stored state with fewer than two players keeps the placeholder rows.
  GlobalData::SALGameResultData.players.resize(1);
  // The real score still counts beside the placeholder: 5 against 0 makes Player 1 the winner,
  // with Player 2 at 0 below.
  GlobalData::SALGameResultData.players[0].score = 5;
  LoadScene("MatchComplite");
  EXPECT_EQ(Title(), "Player 1 Win the game");
  EXPECT_EQ(Rows(),
            (std::vector<ShownRow>{{"1", "Player 1", "5", "₹0"}, {"2", "Player 2", "0", "₹0"}}));
}

TEST_F(MatchCompliteTest, FontSizesFollowTheScreenWidth) {
  // Set before the load. 920 / 23 is exactly 40, so the rows use 40 and the header, two less, uses
  // 38.
  device().width = 920;
  GlobalData::SelectedGameIndex = GameName::TicTacToe;
  GlobalData::GameResultTTT = GameResultTTT::XWin;
  LoadScene("MatchComplite");
  EXPECT_EQ(FontSizeOf(Row(0) + "/0/2/0"), 920 / 23);
  EXPECT_EQ(FontSizeOf(Row(1) + "/0/4/0"), 920 / 23);
  EXPECT_EQ(FontSizeOf("Canvas/SafeArea/Header/Score"), 920 / 23 - 2);
  EXPECT_EQ(FontSizeOf("Canvas/SafeArea/Header/Prize"), 920 / 23 - 2);
}

TEST_F(MatchCompliteTest, PoolShowsNoResultInAnyMode) {
  for (SelectedGameType type : {SelectedGameType::PlayOffline, SelectedGameType::PlayWithAI,
                                SelectedGameType::PlayOnline}) {
    SCOPED_TRACE(static_cast<int>(type));
    GlobalData::SelectedGameIndex = GameName::EightBallPool;
    GlobalData::SelectedGameType = type;
    GlobalData::GameResultTTT = GameResultTTT::XWin;  // pool writes it, but nothing shows it
    LoadScene("MatchComplite");
    // Gives a request a few frames to go out, so that the count of zero at the end means
    // something.
    Frames(3);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Title(), "");
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(MatchCompliteTest, UnknownGamesAndModesShowNothing) {
  GlobalData::SelectedGameIndex = 9;
  LoadScene("MatchComplite");
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Invalid game selected"));
  EXPECT_TRUE(Rows().empty());

  log().Clear();
  // A valid game, so the load gets past the game check and reaches the unknown mode 7.
  GlobalData::SelectedGameIndex = GameName::Chess;
  GlobalData::SelectedGameType = static_cast<SelectedGameType>(7);
  LoadScene("MatchComplite");
  Frames(3);
  EXPECT_TRUE(Logged("-- --- --- error  --- ----"));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(MatchCompliteTest, AnOnlineResultIsFetchedForTheSessionAndListedByRank) {
  GlobalData::SelectedGameIndex = GameName::Ludo;
  GlobalData::SelectedGameType = SelectedGameType::PlayOnline;
  // Becomes the last part of the request path: 41 asks for /session/41.
  GlobalData::CurrentGameSessionId = 41;
  // Sent in the order 3, 1, 2, so rows shown as they arrived would fail. The prizes 28 and 8.5
  // show that a whole amount is written without decimals.
  server.Script(Ok(R"({"result":[
    {"score":3,"rank":3,"userId":9,"prize":0,"isLeaveMatch":true,"name":"Kiran"},
    {"score":12,"rank":1,"userId":7,"prize":28,"isLeaveMatch":false,"name":"Asha"},
    {"score":8,"rank":2,"userId":8,"prize":8.5,"isLeaveMatch":false,"name":"Ravi"}]})"));
  LoadScene("MatchComplite");
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
  EXPECT_EQ(Path(0), "/quorvantis/api/game-results/session/41");
  // Three results leave the fourth row view hidden. Only isLeaveMatch true sets the last field,
  // here for Kiran.
  EXPECT_EQ(Rows(), (std::vector<ShownRow>{{"1", "Asha", "12", "₹28"},
                                           {"2", "Ravi", "8", "₹8.5"},
                                           {"3", "Kiran", "3", "₹0", true}}));
  EXPECT_EQ(Title(), "") << "an online result has no title line";
  // ...and no blank line where it would be: the table starts right under the heading.
  const engine::Rect heading = engine::ScreenRectOf(*Get("Canvas/SafeArea/Heading"));
  const engine::Rect header = engine::ScreenRectOf(*Get("Canvas/SafeArea/Header"));
  // Screen y grows upwards: this is the heading's lower edge minus the header's upper edge, the
  // empty space between the two.
  EXPECT_LT(heading.y - (header.y + header.height), 60.0f);
  Snapshot("MatchCompliteOnline");
}

TEST_F(MatchCompliteTest, MoreRowsThanRowViewsShowTheFirstByRank) {
  GlobalData::SelectedGameIndex = GameName::SnakesAndLadders;
  GlobalData::SelectedGameType = SelectedGameType::PlayOnline;
  std::string rows;
  // Five results for four row views, sent worst first. Taking the first four as they arrive would
  // drop P1, while ranking them first drops P5. The comma is added only once the string already
  // holds a row.
  for (int rank : {5, 4, 3, 2, 1})
    rows += std::string(rows.empty() ? "" : ",") + R"({"rank":)" + std::to_string(rank) +
            R"(,"name":"P)" + std::to_string(rank) + R"("})";
  server.Script(Ok(R"({"result":[)" + rows + "]}"));
  LoadScene("MatchComplite");
  ASSERT_TRUE(RunUntilIdle());
  std::vector<ShownRow> shown = Rows();
  // Must hold before the indexing below, which would run past the end of a shorter list.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].name, "P1");
  EXPECT_EQ(shown[3].name, "P4");
}

TEST_F(MatchCompliteTest, AnOnlineReplyWithoutRowsOrThatFailsShowsNoRows) {
  ExpectErrorLog("ShowToastMessage");
  ExpectErrorLog("reply not readable");
  GlobalData::SelectedGameIndex = GameName::TicTacToe;
  GlobalData::SelectedGameType = SelectedGameType::PlayOnline;
  // The first three are successes that carry no rows: an empty list, no result key and a null
  // body. Then come two failures, with and without a message. The last two have the wrong shape: a
  // text as rank, and an object where the list belongs.
  const std::vector<TestReply> replies = {Ok(R"({"result":[]})"),
                                          Ok("{}"),
                                          Ok("null"),
                                          Refused("The result is not ready yet"),
                                          TestReply::Status(403, "{}"),
                                          Ok(R"({"result":[{"rank":"first"}]})"),
                                          Ok(R"({"result":{"rank":1}})")};
  for (const TestReply& reply : replies) {
    SCOPED_TRACE(reply.body);
    server.Script(reply);
    LoadScene("MatchComplite");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Rows().empty());
    // Tapped after every kind of reply, because none of them may leave the player stuck on an
    // empty screen.
    Tap("Canvas/SafeArea/HomeButton");
    Frame();
    EXPECT_EQ(ActiveScene(), "Home") << "the home button still works";
  }
}

TEST_F(MatchCompliteTest, AFailedRequestShowsTheErrorText) {
  ExpectErrorLog("ShowToastMessage");
  GlobalData::SelectedGameIndex = GameName::Chess;
  GlobalData::SelectedGameType = SelectedGameType::PlayOnline;
  server.Script(Refused("The result is not ready yet"));
  LoadScene("MatchComplite");
  ASSERT_TRUE(RunUntilIdle());
  // The toast is reached through a static handle, not a scene path; the test stops here if there
  // is none, before the handle is used.
  ASSERT_TRUE(ToastMessageManager::shownToast);
  auto* text = ToastMessageManager::shownToast->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(text, nullptr);
  // The player sees the server's own message, not a general error text.
  EXPECT_EQ(text->text, "The result is not ready yet");
}

TEST_F(MatchCompliteTest, HomeButtonAndBackKeyGoHome) {
  // Neither mode nor outcome is chosen, because only the two ways out matter here.
  GlobalData::SelectedGameIndex = GameName::TicTacToe;
  LoadScene("MatchComplite");
  Snapshot("MatchCompliteLocal");
  Tap("Canvas/SafeArea/HomeButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Home");
  // The button has already left the scene, so it is loaded again to give the back key its own
  // start.
  LoadScene("MatchComplite");
  HoldKey(engine::KeyCode::Escape);
  Frame();
  EXPECT_EQ(ActiveScene(), "Home");
}

}  // namespace
}  // namespace contest_flow_test
