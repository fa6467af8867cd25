// The waiting room: the contest and the seat layout, the join request and the channel it
// opens, the players shown from broker messages (raised on GameEvents::OnGameUpdate as the
// channel does), the start, the leave dialog with the quit request, and what failed joins,
// pending joins, other sessions' messages and unreadable messages do.
#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "Coman/Alert/ToastMessageManager.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/StompWebSocket/GameSocketService.h"
#include "ContestFlowFixture.h"
#include "Home/Waiting.h"

namespace contest_flow_test {
namespace {

// The 8 is the contestId set by Pick and the 41 is the session that OpenJoined and most scripted
// joins answer with; they have to change together, or the handler finds no reply for the path.
constexpr const char* kJoinPath = "/quorvantis/api/contests/8/join";
constexpr const char* kQuitPath = "/quorvantis/api/game-results/game/41/quit";
constexpr const char* kChannelPath = "/quorvantis/ws-connect/websocket";

// Builds a broker message with the given players. User ids count up from 7, the signed-in user's
// own id, so {"Asha", "Ravi"} become users 7 and 8; an empty list gives "players":[].
std::string State(int sessionId, bool started, const std::vector<std::string>& names) {
  std::string players;
  for (std::size_t i = 0; i < names.size(); ++i)
    players += (i ? "," : "") + std::string(R"({"name":")") + names[i] + R"(","userId":)" +
               std::to_string(i + 7) + "}";
  return R"({"sessionId":)" + std::to_string(sessionId) + R"(,"activePlayerIndex":0,)" +
         R"("isContestStarted":)" + (started ? "true" : "false") +
         R"(,"isContestCompleted":false,"players":[)" + players + "]}";
}

class WaitingTest : public ContestFlowTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetUpFor("Waiting");
    ExpectErrorLog("Socket error");  // the game channel finds no broker on the test server
    // The selected game decides which scene a start opens, here "Ludo"; one test switches it to a
    // game whose scene cannot be loaded.
    GlobalData::SelectedGameIndex = GameName::Ludo;
    Pick(2);
    // Replies by path, so the channel's WebSocket handshake (refused here) takes none of them.
    // The handler runs on the server's threads and may outlive this fixture's members, so what
    // it shares with the test lives in `routes`, which it holds on to.
    server.SetHandler([routes = routes](const ReceivedRequest& r) {
      if (r.path == kJoinPath || r.path == kQuitPath) {
        const std::atomic<bool>& hold = r.path == kJoinPath ? routes->holdJoin : routes->holdQuit;
        // The wait ends after 20 seconds even if nobody lifts the hold, so a server thread cannot
        // be stuck for good.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (hold && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      // Taken only after the wait. Held during it, the lock would block Reply, Hits and the
      // answers to other paths for as long as one request is being delayed.
      std::lock_guard<std::mutex> lock(routes->mutex);
      // Counted when the answer goes out, so a held request does not show in Hits yet. Tests that
      // need to know it has arrived ask server.RequestCount() or server.Requests() instead.
      ++routes->hits[r.path];
      std::deque<TestReply>& queue = routes->replies[r.path];
      // A path with nothing queued gets a 404, which also refuses the channel's handshake. Queued
      // replies are used once each, in the order they were added.
      if (queue.empty()) return TestReply::Status(404, "{}");
      TestReply reply = queue.front();
      queue.pop_front();
      return reply;
    });
  }
  void TearDown() override {
    // Both holds are lifted first so that a server thread still waiting in the handler ends at
    // once; the base tear-down comes after that.
    HoldJoin(false);
    HoldQuit(false);
    ContestFlowTest::TearDown();
  }

  // Replaces the selected contest, so it has to run before the scene is loaded. The first entry of
  // winningPriceDetail, 28, is the prize that the card shows.
  void Pick(int size) {
    auto contest = std::make_shared<ContestDataModel>();
    contest->contestId = 8;
    contest->gameId = 3;
    contest->contestName = "Ludo Classic Four";
    contest->entryPrice = 10;
    contest->contestSize = size;
    contest->winningPriceDetail = {28, 8};
    GlobalData::SelectedContestDetails = contest;
  }
  void Reply(const std::string& path, TestReply reply) {
    std::lock_guard<std::mutex> lock(routes->mutex);
    routes->replies[path].push_back(std::move(reply));
  }
  int Hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(routes->mutex);
    // A path that was never requested is added to the map with 0, so asking for it is fine and
    // gives the expected zero.
    return routes->hits[path];
  }
  void HoldJoin(bool on) { routes->holdJoin = on; }
  void HoldQuit(bool on) { routes->holdQuit = on; }

  // Opens the room with a join that answers session 41.
  void OpenJoined() {
    Reply(kJoinPath, Ok(R"({"sessionId":41,"isContestStarted":false})"));
    LoadScene("Waiting");
    // Waits for any outcome and not just for Joined, so a failed join shows up in the next check
    // at once instead of using up the time of RunUntil.
    ASSERT_TRUE(RunUntil([&] { return Screen()->joinState() != Waiting::JoinState::Pending; }));
    ASSERT_EQ(Screen()->joinState(), Waiting::JoinState::Joined);
  }

  Waiting* Screen() { return Get("Canvas")->GetComponent<Waiting>(); }
  // Hands the text straight to the listeners of the event, with no network in between, so the room
  // has dealt with it when this returns. Changes such as a scene load or a destroyed indicator
  // still need a Frame.
  static void Broker(const std::string& json) { GameEvents::OnGameUpdate.Invoke(json); }
  // Seats are counted from 1 in the tests and from 0 in the scene, so Slot(1) ends in
  // "PlayerDataView/0/0".
  std::string Slot(int n) {
    return "Canvas/SafeArea/Seats/PlayerDataView/" + std::to_string(n - 1) + "/0";
  }
  std::string Name(int n) { return TextOf(Slot(n) + "/1/0"); }
  // Counts the live indicators only, because a destroyed one may stay among the children until its
  // frame ends.
  int Loaders(int n) {
    engine::GameObject* panel = Get(Slot(n));
    int count = 0;
    for (const auto& child : panel->children())
      if (child->IsAlive() && child->name() == "WaitingLoader") ++count;
    return count;
  }
  void TapDialog(const std::string& path) { Tap("Canvas/AlertPrefab/" + path); }
  // The placeholders keep a missing toast or label from crashing the test and say in the failure
  // message which of the two was absent.
  std::string ShownToast() {
    if (!ToastMessageManager::shownToast) return "<no toast>";
    auto* t = ToastMessageManager::shownToast->GetComponentInChildren<engine::Text>(true);
    return t ? t->text : "<no text>";
  }

  // State shared by the test and the server's threads. The mutex guards the two maps, while the
  // hold flags are atomic so that the handler can poll them without the lock.
  struct Routes {
    std::atomic<bool> holdJoin{false};  // the join's answer waits while set
    std::atomic<bool> holdQuit{false};  // the quit's answer waits while set
    std::mutex mutex;
    std::map<std::string, std::deque<TestReply>> replies;
    std::map<std::string, int> hits;
  };
  // The handler keeps its own copy of this pointer, so the maps and flags stay alive until both
  // the fixture and the handler have let go.
  std::shared_ptr<Routes> routes = std::make_shared<Routes>();
};

TEST_F(WaitingTest, ATwoPlayerContestShowsTwoSeatsAndTheContest) {
  device().width = 900;
  OpenJoined();
  EXPECT_EQ(TextOf("Canvas/SafeArea/ContestCard/ContestName"), "Ludo Classic Four");
  EXPECT_EQ(TextOf("Canvas/SafeArea/ContestCard/Entry/Value"), "₹10");
  EXPECT_EQ(TextOf("Canvas/SafeArea/ContestCard/Prize/Value"), "₹28");
  EXPECT_EQ(TextOf("Canvas/SafeArea/Status"), "Waiting");
  EXPECT_TRUE(IsActive(Slot(1)));
  EXPECT_TRUE(IsActive(Slot(2)));
  EXPECT_FALSE(IsActive(Slot(3)));
  EXPECT_FALSE(IsActive(Slot(4)));
  EXPECT_FALSE(IsActive("Canvas/SafeArea/Seats/BackgrounView4player"));
  // Whole-number division of the width set above: 900 / 17 gives 52.
  EXPECT_EQ(Screen()->fontSize, 900 / 17);
}

TEST_F(WaitingTest, AFourPlayerContestKeepsTheScenesLayout) {
  // Takes the place of the two-player contest from SetUp; the room reads the size when the scene
  // opens. Four players keep every seat and the four-player background, which two players hide.
  Pick(4);
  OpenJoined();
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(IsActive(Slot(n))) << n;
  EXPECT_TRUE(IsActive("Canvas/SafeArea/Seats/BackgrounView4player"));
  Broker(State(41, false, {"Asha", "Ravi", "Kiran"}));
  Frame();
  Snapshot("WaitingFour");
}

TEST_F(WaitingTest, TheJoinStoresTheSessionAndConnectsTheChannelForIt) {
  // An old value is planted so that the 41 found below must have been written by this join.
  GlobalData::CurrentGameSessionId = 12;  // an earlier match
  OpenJoined();
  ASSERT_EQ(Hits(kJoinPath), 1);
  const ReceivedRequest join = server.Requests().at(0);
  EXPECT_EQ(join.method, "POST");
  EXPECT_EQ(join.body, R"({"userId":"7"})");
  ASSERT_NE(join.Header("Authorization"), nullptr);
  EXPECT_EQ(*join.Header("Authorization"), "Bearer bearer-of-asha");
  EXPECT_EQ(GlobalData::CurrentGameSessionId, 41);
  EXPECT_EQ(Screen()->joinedSessionId(), 41);
  // Checked with ASSERT because the following line goes through both pointers.
  ASSERT_TRUE(GameSocketService::Instance);
  ASSERT_TRUE(GameSocketService::Instance->stomp);
  EXPECT_EQ(GameSocketService::Instance->stomp->sessionId(), 41);
  EXPECT_TRUE(Logged("HandleJoinContestApiResponse ------------------"));
  // The token is sent in the request header but must not reach any log line, so each of them is
  // searched, whatever its level.
  for (const auto& line : log().Lines())
    EXPECT_EQ(line.text.find("bearer-of-asha"), std::string::npos) << line.text;
}

TEST_F(WaitingTest, PlayersFillTheSeatsAsTheyJoin) {
  OpenJoined();
  // Until someone is listed, both seats wait with one indicator each, however often told.
  for (int i = 0; i < 3; ++i) Broker(State(41, false, {}));
  Frame();
  EXPECT_EQ(Loaders(1), 1);
  EXPECT_EQ(Loaders(2), 1);

  Broker(State(41, false, {"Asha"}));
  Frame();
  EXPECT_EQ(Name(1), "Asha");
  EXPECT_EQ(Loaders(1), 0);
  EXPECT_EQ(Loaders(2), 1);
  // 1080 / 17 in whole numbers, that is 63.
  EXPECT_EQ(FontSizeOf(Slot(1) + "/1/0"), 1080 / 17);

  Broker(State(41, false, {"Asha", "Ravi"}));
  Frame();
  EXPECT_EQ(Name(1), "Asha");
  EXPECT_EQ(Name(2), "Ravi");
  EXPECT_EQ(Loaders(2), 0);
  EXPECT_EQ(Name(3), "") << "seats 3 and 4 never get names";
  EXPECT_EQ(Loaders(3), 0);
  Snapshot("Waiting");
}

TEST_F(WaitingTest, TheStartOpensTheGamesSceneWithoutTouchingTheNames) {
  OpenJoined();
  Broker(State(41, false, {"Asha"}));
  Frame();
  // The start carries other names on purpose, and the seats are looked at before the next frame,
  // while the room is still there. Names and indicators staying as they were shows that a start
  // skips the seat update.
  Broker(State(41, true, {"Someone", "Else"}));
  EXPECT_EQ(Name(1), "Asha");
  EXPECT_EQ(Loaders(2), 1);
  Frame();
  EXPECT_EQ(ActiveScene(), "Ludo");
}

TEST_F(WaitingTest, AGameWhoseSceneIsNotBuiltYetLeavesTheRoomOpen) {
  ExpectErrorLog("Scene 'TicTacToe' couldn't be loaded");
  GlobalData::SelectedGameIndex = GameName::TicTacToe;
  OpenJoined();
  Broker(State(41, true, {"Asha", "Ravi"}));
  Frame();
  EXPECT_EQ(ActiveScene(), "Waiting");
  // The failed load must not leave the room dead: the back key still has to open the leave dialog.
  HoldKey(engine::KeyCode::Escape);
  EXPECT_TRUE(IsActive("Canvas/AlertPrefab"));
}

TEST_F(WaitingTest, MessagesOfAnotherSessionAreIgnored) {
  OpenJoined();
  Broker(State(40, true, {"Old", "Match"}));  // an earlier match's channel is still open
  // The two foreign messages cover both effects: the one before, for session 40, would start the
  // game, and this one would put a name in the first seat.
  Broker(State(99, false, {"Stranger"}));
  Frame();
  EXPECT_EQ(ActiveScene(), "Waiting");
  EXPECT_EQ(Name(1), "");
  // A message without a session number is taken.
  Broker(State(0, false, {"Asha"}));
  Frame();
  EXPECT_EQ(Name(1), "Asha");
}

TEST_F(WaitingTest, BeforeTheJoinAnswersNoMessageCanStartTheMatch) {
  // While the answer is held the room has no session to compare a message with, so it has to
  // refuse even a complete start.
  HoldJoin(true);
  Reply(kJoinPath, Ok(R"({"sessionId":41})"));
  LoadScene("Waiting");
  Broker(State(40, true, {"Old", "Match"}));
  Frame();
  EXPECT_EQ(ActiveScene(), "Waiting");
  HoldJoin(false);
}

TEST_F(WaitingTest, UnreadableMessagesLeaveTheRoomAsItWas) {
  OpenJoined();
  Broker(State(41, false, {"Asha"}));
  Frame();
  // Several of these say that the contest has started, so a room that used the readable half of a
  // message would open Ludo. The others have a wrong outer type, a name that is a number, or break
  // off in the middle.
  for (const char* bad :
       {"", "not json", "[1,2]", R"({"sessionId":"41","isContestStarted":true})",
        R"({"sessionId":41,"isContestStarted":true,"players":"all"})",
        R"({"sessionId":41,"isContestStarted":1})", R"({"sessionId":41,"players":[{"name":7}]})",
        R"({"sessionId":41.5,"isContestStarted":true})", "{\"sessionId\":41,\"players\":[{"}) {
    SCOPED_TRACE(bad);
    // Cleared on each pass so that the warning found below belongs to this message and not to the
    // one before.
    log().Clear();
    Broker(bad);
    Frame();
    EXPECT_EQ(ActiveScene(), "Waiting");
    EXPECT_EQ(Name(1), "Asha");
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "broker message not readable"));
  }
  // Still listening.
  Broker(State(41, false, {"Asha", "Ravi"}));
  Frame();
  EXPECT_EQ(Name(2), "Ravi");
}

TEST_F(WaitingTest, TheBackKeyOpensOneDialogAboveEverything) {
  device().width = 900;
  OpenJoined();
  // Three presses in a row must reuse the dialog that is already open instead of stacking new
  // ones.
  for (int i = 0; i < 3; ++i) HoldKey(engine::KeyCode::Escape);
  EXPECT_EQ(CountObjects("AlertPrefab"), 1);
  engine::GameObject* dialog = Get("Canvas/AlertPrefab");
  auto* canvas = dialog->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->overrideSorting);
  // Its own sorting order of 10000 lifts the dialog over the rest of the canvas. With a canvas of
  // its own it also carries its own raycaster, through which its buttons receive taps.
  EXPECT_EQ(canvas->sortingOrder, 10000);
  EXPECT_NE(dialog->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(TextOf("Canvas/AlertPrefab/1/0/0"), "Do you want to leave this Match?");
  EXPECT_EQ(FontSizeOf("Canvas/AlertPrefab/1/0/0"), 900 / 18);
  EXPECT_EQ(FontSizeOf("Canvas/AlertPrefab/1/1/1/0/0"), 900 / 18);
  Snapshot("WaitingLeaveDialog");

  TapDialog("1/1/0/0");  // No
  Frame();
  EXPECT_EQ(CountObjects("AlertPrefab"), 0);
  Tap("Canvas/SafeArea/LeaveButton");
  Frame();
  TapDialog("2/0");  // close
  Frame();
  EXPECT_EQ(CountObjects("AlertPrefab"), 0);
  Tap("Canvas/SafeArea/TopBar/BackButton");
  Frame();
  TapAt({450, 1800});  // the backdrop, above the dialog's card
  Frame();
  EXPECT_EQ(CountObjects("AlertPrefab"), 0);
  // Answering No, the close button and the backdrop have each been used once by now, and none of
  // them may send a quit.
  EXPECT_EQ(Hits(kQuitPath), 0);
}

TEST_F(WaitingTest, YesQuitsThisSessionAndReturnsToTheContestList) {
  OpenJoined();
  Reply(kQuitPath, Ok(R"({"sessionId":41,"userId":7,"type":"refund","refundAmount":10})"));
  HoldKey(engine::KeyCode::Escape);
  TapDialog("1/1/1/0");
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() != "Waiting"; }));
  EXPECT_EQ(ActiveScene(), "ContestsList");
  ASSERT_EQ(Hits(kQuitPath), 1);
  // The list also holds the join and possibly the channel's handshake, so the quit is picked out
  // by its path.
  for (const ReceivedRequest& r : server.Requests()) {
    if (r.path != kQuitPath) continue;
    EXPECT_EQ(r.body, R"({"userId":"7"})");
  }
  EXPECT_TRUE(Logged("yes button tapped"));
}

TEST_F(WaitingTest, AFailedQuitKeepsTheDialogForAnotherTry) {
  ExpectErrorLog("ShowToastMessage");
  OpenJoined();
  // Queued in the order they will be used: the first Yes is refused with this message, the second
  // one succeeds.
  Reply(kQuitPath, Refused("Please try again in a moment"));
  Reply(kQuitPath, Ok("{}"));
  HoldKey(engine::KeyCode::Escape);
  TapDialog("1/1/1/0");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(ActiveScene(), "Waiting");
  EXPECT_EQ(ShownToast(), "Please try again in a moment");
  EXPECT_TRUE(IsActive("Canvas/AlertPrefab"));

  TapDialog("1/1/1/0");
  // A second quit can only go out if the refusal made the dialog's Yes usable again.
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() != "Waiting"; }));
  EXPECT_EQ(ActiveScene(), "ContestsList");
  EXPECT_EQ(Hits(kQuitPath), 2);
}

TEST_F(WaitingTest, AfterAFailedJoinYesLeavesWithoutAQuit) {
  ExpectErrorLog("ShowToastMessage");
  struct Case {
    const char* name;
    TestReply reply;
    const char* toast;
  };
  // Four ways to fail: a refusal with a message, a success without a session number, a success
  // without data, and a server error. In the two middle cases the reply has no text to show, so
  // the room uses its own.
  const std::vector<Case> cases = {
      {"refused", Refused("Insufficient balance"), "Insufficient balance"},
      {"no session in the reply", Ok(R"({"isContestStarted":false})"),
       "Could not join the contest. Please try again."},
      {"no data", Ok("null"), "Could not join the contest. Please try again."},
      {"server error", TestReply::Status(503, "{}"), "503"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalData::CurrentGameSessionId = 12;  // an earlier match, which must not be quit
    Reply(kJoinPath, c.reply);
    LoadScene("Waiting");
    ASSERT_TRUE(RunUntil([&] { return Screen()->joinState() != Waiting::JoinState::Pending; }));
    EXPECT_EQ(Screen()->joinState(), Waiting::JoinState::Failed);
    EXPECT_NE(ShownToast().find(c.toast), std::string::npos) << ShownToast();
    // A failed join leaves the stored session alone, so the earlier match's 12 is still there.
    EXPECT_EQ(GlobalData::CurrentGameSessionId, 12);
    HoldKey(engine::KeyCode::Escape);
    TapDialog("1/1/1/0");
    Frame();
    EXPECT_EQ(ActiveScene(), "ContestsList");
  }
  // One join for each case and nothing else. Counting all requests also catches a quit for session
  // 12, whose path Hits(kQuitPath) would miss.
  EXPECT_EQ(server.RequestCount(), cases.size()) << "no quit request went out";
}

TEST_F(WaitingTest, YesWhileTheJoinIsPendingWaitsAndThenQuitsTheNewSession) {
  HoldJoin(true);
  Reply(kJoinPath, Ok(R"({"sessionId":41})"));
  Reply(kQuitPath, Ok("{}"));
  LoadScene("Waiting");
  // Makes sure that the join is really on its way, held at the server, before the player asks to
  // leave.
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 1; }));
  HoldKey(engine::KeyCode::Escape);
  TapDialog("1/1/1/0");
  TapDialog("1/1/1/0");  // impatient: a second tap starts nothing more
  // Enough frames for a wrong early exit or quit to show before the join is released.
  Frames(30);
  EXPECT_EQ(ActiveScene(), "Waiting");
  EXPECT_EQ(Hits(kQuitPath), 0);

  HoldJoin(false);
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() != "Waiting"; }));
  EXPECT_EQ(ActiveScene(), "ContestsList");
  EXPECT_EQ(Hits(kJoinPath), 1);
  // Exactly one quit, although Yes was tapped twice; it goes out once the join has answered with
  // session 41.
  EXPECT_EQ(Hits(kQuitPath), 1);
  // The session being quit gets no channel: nothing could open its game.
  EXPECT_EQ(Hits(kChannelPath), 0);
  EXPECT_EQ(StompChannels::Count(), 0u);
}

TEST_F(WaitingTest, AJoinThatFillsTheContestWhileLeavingQuitsWithoutOpeningTheGame) {
  HoldJoin(true);
  Reply(kJoinPath, Ok(R"({"sessionId":41,"isContestStarted":true})"));
  Reply(kQuitPath, Ok("{}"));
  LoadScene("Waiting");
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 1; }));
  HoldKey(engine::KeyCode::Escape);
  TapDialog("1/1/1/0");
  HoldJoin(false);
  ASSERT_TRUE(RunUntil([&] { return Screen()->joinState() == Waiting::JoinState::Joined; }));
  ASSERT_TRUE(GameSocketService::Instance && GameSocketService::Instance->stomp);
  // The join still creates the service and its session object, but with a leave already asked for,
  // no channel is opened on it.
  EXPECT_EQ(GameSocketService::Instance->stomp->channel(), nullptr);
  // A start for this session reaching the room some other way still opens nothing.
  Broker(State(41, true, {"Asha", "Ravi"}));
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() != "Waiting"; }));
  EXPECT_EQ(ActiveScene(), "ContestsList");
  EXPECT_EQ(Hits(kQuitPath), 1);
  EXPECT_EQ(Hits(kChannelPath), 0);
}

TEST_F(WaitingTest, YesJustAsTheOpponentsJoinStartsTheMatchQuitsAndStaysOutOfTheGame) {
  OpenJoined();
  HoldQuit(true);
  Reply(kQuitPath, Ok("{}"));
  HoldKey(engine::KeyCode::Escape);
  TapDialog("1/1/1/0");
  // Looks at the requests as received, since the handler counts a hit only when it answers and
  // this quit is being held.
  const auto quitArrived = [&] {
    for (const ReceivedRequest& r : server.Requests())
      if (r.path == kQuitPath) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(quitArrived));
  // The opponent's join starts the match while the quit is on its way.
  Broker(State(41, true, {"Asha", "Ravi"}));
  // Time for the start to open Ludo if it were accepted. After Yes the room ignores it and waits
  // for the quit's answer.
  Frames(5);
  EXPECT_EQ(ActiveScene(), "Waiting");
  HoldQuit(false);
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() != "Waiting"; }));
  EXPECT_EQ(ActiveScene(), "ContestsList");
  EXPECT_EQ(Hits(kQuitPath), 1);
}

// The leave asked for during the join has to finish on the failure as well: there is no session to
// quit, so the room closes without a request.
TEST_F(WaitingTest, YesWhileTheJoinIsPendingLeavesWithoutAQuitWhenTheJoinFails) {
  ExpectErrorLog("ShowToastMessage");
  HoldJoin(true);
  Reply(kJoinPath, Refused("Contest not found"));
  LoadScene("Waiting");
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 1; }));
  HoldKey(engine::KeyCode::Escape);
  TapDialog("1/1/1/0");
  HoldJoin(false);
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() != "Waiting"; }));
  EXPECT_EQ(ActiveScene(), "ContestsList");
  EXPECT_EQ(Hits(kQuitPath), 0);
}

TEST_F(WaitingTest, AJoinThatNeverAnswersStillLetsThePlayerLeave) {
  HoldJoin(true);
  // No reply is queued, as none is meant to be given: the hold stays on until TearDown lifts it.
  LoadScene("Waiting");
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 1; }));
  HoldKey(engine::KeyCode::Escape);
  TapDialog("1/1/1/0");
  // Checks one second before the limit and one second after it, so the room must neither give up
  // early nor keep the player waiting.
  Run(Waiting::kJoinAnswerWaitSeconds - 1);
  EXPECT_EQ(ActiveScene(), "Waiting");
  Run(2);
  EXPECT_EQ(ActiveScene(), "ContestsList");
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "the join never answered"));
  EXPECT_EQ(Hits(kQuitPath), 0);
}

TEST_F(WaitingTest, WithoutAPickedContestNothingIsJoined) {
  // Undoes the Pick from SetUp. Without a contest the room goes straight to Failed, from where Yes
  // leaves at once and sends nothing.
  GlobalData::SelectedContestDetails.reset();
  LoadScene("Waiting");
  Frames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(Screen()->joinState(), Waiting::JoinState::Failed);
  EXPECT_EQ(TextOf("Canvas/SafeArea/ContestCard/Prize/Value"), "₹0");
  HoldKey(engine::KeyCode::Escape);
  TapDialog("1/1/1/0");
  Frame();
  EXPECT_EQ(ActiveScene(), "ContestsList");
}

TEST_F(WaitingTest, AContestWithoutPrizesShowsNothingToWin) {
  // Empties the prize list of the contest that SetUp picked, before the scene reads it. With no
  // first prize to show, the card has to fall back to ₹0.
  GlobalData::SelectedContestDetails->winningPriceDetail.clear();
  OpenJoined();
  EXPECT_EQ(TextOf("Canvas/SafeArea/ContestCard/Prize/Value"), "₹0");
}

}  // namespace
}  // namespace contest_flow_test
