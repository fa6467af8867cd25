// The "TicTacToe" screen online: broker messages raised on GameEvents::OnGameUpdate as JSON
// texts, the seat rotation for the back end's second player, the move payload, the quit
// request against a scripted HTTPS server, and one match exchange over a real WSS channel.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "App/Coman/MatchShell/MatchScreenFixture.h"
#include "Coman/StompWebSocket/GameSocketService.h"
#include "TicTacToe/TicTacToe.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "support/StubBackend.h"
#include "support/TestCerts.h"
#include "support/TlsTestServer.h"
#include "support/WssTestServer.h"

using namespace std::string_literals;
using engine::Color;
using match_screen_test::kUserId;
using match_screen_test::MatchScreenFixture;
using testing_support::ReceivedRequest;
using testing_support::TestCerts;
using testing_support::TestReply;
using testing_support::TlsTestServer;
using testing_support::WsStep;
using testing_support::WssTestServer;

namespace {

// The literals "sessionId 77", /topic/game/77, /app/game/77/move and the quit path further down
// repeat this number, so a new value has to be changed there as well.
constexpr int kSession = 77;
constexpr int kOpponent = 5;
// Red is the colour of a drawn X and green the colour of a drawn O. An undrawn cell is transparent
// black, {0, 0, 0, 0}.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// One entry of the players list that State() writes. The left flag becomes isUserLeaveTheContest,
// which matters once the contest is completed.
struct Seat {
  std::string name;
  int userId = 0;
  bool left = false;
};

// A match state as the back end sends it: seats in its order, the seat on move from 0.
std::string State(int active, const std::vector<std::string>& board, const Seat& first,
                  const Seat& second, bool completed = false, int session = kSession) {
  // The text is made from the same TicTacToeDataModel the screen holds, so a field added to the
  // model reaches these messages without a change here. What a typed model cannot express, such as
  // a null cell or a missing list, is written as raw JSON in the tests that need it.
  TicTacToeDataModel s;
  s.sessionId = session;
  s.activePlayerIndex = active;
  s.isContestStarted = true;
  s.isContestCompleted = completed;
  s.ticTacToeBoard = board;
  for (const Seat& seat : {first, second}) {
    TicTacToePlayerDataModel p;
    p.name = seat.name;
    p.userId = seat.userId;
    p.isUserLeaveTheContest = seat.left;
    s.players.push_back(p);
  }
  return engine::ToJson(s);
}

const Seat kMe{"Asha", kUserId};
const Seat kThem{"Ravi", kOpponent};

// Turns a picture into cells in index order, one character per cell: "O...X...." gives "O" at 0,
// "X" at 4 and empty strings elsewhere. The length is not checked, so a full board needs nine
// characters.
std::vector<std::string> Board(const std::string& picture) {
  std::vector<std::string> b;
  for (char c : picture) b.push_back(c == '.' ? "" : std::string(1, c));
  return b;
}

class TicTacToeOnline : public MatchScreenFixture {
 protected:
  // Looks the screen up anew on each call. A test that opens the screen again inside a loop must
  // call this after opening rather than keep a pointer from the previous round.
  TicTacToe* Game() { return engine::FindObjectOfType<TicTacToe>(true); }
  // Cells count from 0 in the model and in the move payload but from 1 in the scene, so Cell(4) is
  // "Board/Cell5".
  static std::string Cell(int i) { return "Board/Cell" + std::to_string(i + 1); }
  engine::Image* MarkImage(int i) { return Get(Cell(i) + "/Mark")->GetComponent<engine::Image>(); }
  // Gives an empty string when no message is on screen, so a test can also check that a message
  // has gone.
  std::string Message() {
    return Find("MessagePrefab/0/0/0") != nullptr ? TextOf("MessagePrefab/0/0/0") : "";
  }
  // Raises the event directly, so the state is handled without a socket, and the expectations can
  // follow the call at once.
  void Receive(const std::string& json) { GameEvents::OnGameUpdate.Invoke(json); }
  // Reads the latest move from the log rather than from the network, which lets the seat tests
  // check the payload without a broker. It is empty while no move has been logged.
  std::string SentLine() {
    std::vector<std::string> lines = LinesStartingWith("sessionId ");
    return lines.empty() ? "" : lines.back();
  }

  // The screen's timers move on with the network.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    return RunFramesUntil(done, ClockMoving(), maxFrames);
  }
};

// ---- Seat rotation -------------------------------------------------------------------------

TEST_F(TicTacToeOnline, TheSecondPlayerSeesHisMarksAsOAndHisNameFirst) {
  // The local user is the wire's second seat here, which is the case where marks, names and turn
  // are all turned round. On screen he is player 1 with O, while the back end knows him as X.
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  // Before any state: no names, and the local user cannot place.
  EXPECT_EQ(TextOf("Player1Panel/Name"), "");
  Tap(Cell(2));
  EXPECT_EQ(Message(), "Please wait for your turn.");

  // The back end's board: X (its second player, the local user) in 4, O in 0, and the wire's
  // seat 1 (the local user) on move.
  Receive(State(1, Board("O...X...."), kThem, kMe));
  TicTacToe* game = Game();
  // Counts from 1 and names the seat on the wire, not on screen: the local user is second in the
  // message although his name stands in the first panel.
  EXPECT_EQ(game->myIndex, 2);
  EXPECT_EQ(game->TTTData.ticTacToeBoard[4], "O");
  EXPECT_EQ(game->TTTData.ticTacToeBoard[0], "X");
  EXPECT_EQ(MarkImage(4)->sprite, "Sprites/TicTacToe/O");
  EXPECT_EQ(MarkImage(4)->color, kGreen);
  EXPECT_EQ(MarkImage(0)->color, kRed);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Asha");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "Ravi");
  // The wire's 1 counts from 0 and means the second seat. Counted from 1 that is 2, and the seat
  // swap turns it into 1, the local user's place on screen.
  EXPECT_EQ(game->TTTData.activePlayerIndex, 1);
  EXPECT_TRUE(game->IsIAmActive);
  // The reference copy keeps the state as received, before the swap.
  EXPECT_EQ(game->TTTDataOrg.ticTacToeBoard[4], "X");
  EXPECT_EQ(game->TTTDataOrg.players[0].userId, kOpponent);
  // Stored unswapped but already counted from 1: the wire's 1 is kept as 2.
  EXPECT_EQ(game->TTTDataOrg.activePlayerIndex, 2);

  // His move goes out with his wire mark "X"; the turn waits for the back end.
  Tap(Cell(8));
  EXPECT_EQ(SentLine(), "sessionId 77  userId 12   position 8   symbol X");
  EXPECT_FALSE(game->IsIAmActive);
  EXPECT_EQ(game->TTTData.activePlayerIndex, 1);
  EXPECT_EQ(MarkImage(8)->color, (Color{0, 0, 0, 0}));  // not drawn until the state returns
  Tap(Cell(7));
  EXPECT_EQ(Message(), "Please wait for your turn.");
  // One line in total shows that neither refused tap, the one before the first state and the one
  // after the move, sent anything.
  EXPECT_EQ(LinesStartingWith("sessionId ").size(), 1u);
}

// The wire counts seats from 0 and the screen from 1 with the local user first. For the second
// player, wire 0 becomes 1 and then swaps to 2. A number outside 0 and 1 is taken as 0 before
// that, so wire 5 also ends as 2.
TEST_F(TicTacToeOnline, TheWiresSeatOnMoveIsMappedForBothPlayers) {
  struct Case {
    const char* what;
    Seat first, second;
    int wire;
    int shown;
    bool mine;
  } cases[] = {
      {"first player, wire 0", kMe, kThem, 0, 1, true},
      {"first player, wire 1", kMe, kThem, 1, 2, false},
      {"second player, wire 0", kThem, kMe, 0, 2, false},
      {"second player, wire 1", kThem, kMe, 1, 1, true},
      {"second player, wire 5 is the first wire seat", kThem, kMe, 5, 2, false},
      {"first player, wire -1 is the first wire seat", kMe, kThem, -1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
    Receive(State(c.wire, Board("........."), c.first, c.second));
    EXPECT_EQ(Game()->TTTData.activePlayerIndex, c.shown);
    EXPECT_EQ(Game()->IsIAmActive, c.mine);
    // The turn message follows the screen's seats, not the wire's: seat 1 is "Player O" whichever
    // place the local user has in the message.
    EXPECT_EQ(Message(), c.shown == 1 ? "Player O" : "Player X");
  }
}

TEST_F(TicTacToeOnline, TheFirstPlayerSendsO) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  // With the local user first on the wire nothing is swapped, so the mark he sees and the mark he
  // sends are both O.
  Receive(State(0, Board("........."), kMe, kThem));
  Tap(Cell(3));
  EXPECT_EQ(SentLine(), "sessionId 77  userId 12   position 3   symbol O");
}

// ---- Timer online ----------------------------------------------------------------------------

TEST_F(TicTacToeOnline, ARepeatedMessageRestartsTheTurnTimer) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  const std::string state = State(0, Board("........."), kMe, kThem);
  Receive(state);
  // Both counts are baselines taken after the first state, because the first state has already
  // started a timer and played the sound.
  const int timers = CountLines("StartPlayerTimeIndicator START");
  const int turns = CountLines("Sound: MyTurn");
  // Twenty frames of a quarter second take the 60 second turn down to 55 and are long enough for
  // the turn message to disappear. Its return below must therefore come from the second state.
  Run(5.0, 0.25);
  EXPECT_EQ(TextOf("Player1Panel/Seconds"), "55");
  EXPECT_EQ(Message(), "");
  // The text is identical to the first one, so this would fail if the screen skipped a state that
  // changes nothing.
  Receive(state);
  EXPECT_EQ(TextOf("Player1Panel/Seconds"), "60");
  EXPECT_EQ(CountLines("StartPlayerTimeIndicator START"), timers + 1);
  EXPECT_EQ(CountLines("Sound: MyTurn"), turns + 1);
  EXPECT_EQ(Message(), "Player O");
}

TEST_F(TicTacToeOnline, AnExpiredTurnStrikesNoOneOnline) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  Receive(State(0, Board("........."), kMe, kThem));
  // One second beyond the 60 second turn, so the timer has run out. Online this empties the ring
  // but adds no skip and leaves the strike dot green and the match open.
  Run(61.0, 0.25);
  EXPECT_TRUE(log().Contains("Timer Finished"));
  EXPECT_EQ(Game()->TTTData.players[0].userSkipCount, 0);
  EXPECT_FLOAT_EQ(FillOf("Player1Panel/TimerRing"), 0.0f);
  EXPECT_EQ(ColorOf("Player1Panel/Strikes/Strike1/Dot"), kGreen);
  EXPECT_EQ(ActiveScene(), "TicTacToe");
}

// ---- End of an online match --------------------------------------------------------------------

TEST_F(TicTacToeOnline, AReceivedLineEndsTheMatchThroughTheRuleCheck) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  // The second player's own X line on the wire is his O line on screen.
  Receive(State(0, Board("XXX.OO..."), kThem, kMe));
  Frame();
  EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::OWin);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
}

// The board is empty, so no line can decide the match and the result rests on who left. Marks are
// the screen's: when the local user leaves from the second wire seat he is still O, and X wins.
TEST_F(TicTacToeOnline, ACompletedStateNamesTheSeatThatStayedTheWinner) {
  struct Case {
    const char* what;
    Seat first, second;
    GameResultTTT result;
  } cases[] = {
      {"the opponent left", kMe, Seat{"Ravi", kOpponent, true}, GameResultTTT::OWin},
      {"the local user left", Seat{"Ravi", kOpponent}, Seat{"Asha", kUserId, true},
       GameResultTTT::XWin},
      {"nobody is named", kMe, kThem, GameResultTTT::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
    // Starts from a value that none of the cases expects. The last case then proves that None is
    // written, not merely left over from before.
    GlobalData::GameResultTTT = GameResultTTT::Draw;
    Receive(State(0, Board("........."), c.first, c.second, /*completed=*/true));
    Frame();
    EXPECT_EQ(GlobalData::GameResultTTT, c.result);
    EXPECT_EQ(ActiveScene(), "MatchComplite");
  }
}

TEST_F(TicTacToeOnline, DuringTheCountdownAStateIsDrawnButNothingStarts) {
  // The mode and the session number have to be set before the scene is loaded. The scene is loaded
  // directly, not through OpenPastCountdown, so that the state arrives while the countdown is
  // still running.
  GlobalData::SelectedGameType = SelectedGameType::PlayOnline;
  GlobalData::CurrentGameSessionId = kSession;
  LoadScene("TicTacToe");
  Receive(State(0, Board("XXX......"), kMe, kThem));
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Asha");
  EXPECT_EQ(MarkImage(0)->color, kRed);
  EXPECT_FALSE(log().Contains("StartPlayerTimeIndicator START"));
  EXPECT_EQ(ActiveScene(), "TicTacToe");
  // The countdown's end runs the dispatcher on the state it holds: X has a line.
  Run(3.1, 0.05);
  EXPECT_EQ(GlobalData::GameResultTTT, GameResultTTT::XWin);
}

// ---- Messages the screen does not take -------------------------------------------------------

TEST_F(TicTacToeOnline, MessagesItCannotUseLeaveTheStateAsItWas) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  Receive(State(0, Board("O........"), kMe, kThem));
  // The whole model is compared as text, so a message that was applied only in part before being
  // refused would show up too.
  const std::string shown = engine::ToJson(Game()->TTTData);
  struct Case {
    const char* what;
    std::string json;
  } cases[] = {
      {"not JSON", "MESSAGE ok"},
      {"players of the wrong type", R"({"sessionId":77,"players":5})"},
      {"another session", State(1, Board("XXXXXXXXX"), kMe, kThem, false, 78)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Receive(c.json);
    EXPECT_EQ(engine::ToJson(Game()->TTTData), shown);
  }
  // A state without a session number is this session's.
  Receive(State(1, Board("O...X...."), kMe, kThem, false, 0));
  EXPECT_EQ(Game()->TTTData.ticTacToeBoard[4], "X");
}

TEST_F(TicTacToeOnline, ANullBoardCellCountsAsEmptyAndKeepsItsPicture) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  // This fragment closes the players list and the whole object, so it has to come last in both
  // messages.
  const std::string players =
      R"("players":[{"name":"Asha","userId":12},{"name":"Ravi","userId":5}]})";
  // The opponent is on move and the local user's O is in cell 1, which gives that cell a picture
  // before the null arrives.
  Receive(R"({"sessionId":77,"activePlayerIndex":1,"isContestStarted":true,)"
          R"("ticTacToeBoard":["","O","","","","","","",""],)" +
          players);
  // The later check that the picture stays green means something only if it was green before, so
  // the test stops here if it was not.
  ASSERT_EQ(MarkImage(1)->color, kGreen);
  Receive(R"({"sessionId":77,"activePlayerIndex":0,"isContestStarted":true,)"
          R"("ticTacToeBoard":["X",null,"","","","","","",""],)" +
          players);
  TicTacToe* game = Game();
  ASSERT_EQ(game->TTTData.ticTacToeBoard.size(), 9u);
  EXPECT_EQ(game->TTTData.ticTacToeBoard[1], "");
  EXPECT_EQ(MarkImage(0)->color, kRed);
  EXPECT_EQ(MarkImage(1)->color, kGreen);  // the picture is left as it was
  EXPECT_EQ(MarkImage(2)->color, (Color{0, 0, 0, 0}));
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Asha");
  // The cell is free for the player on move.
  EXPECT_TRUE(game->IsIAmActive);
  // The picture in this cell still shows O, yet the tap is accepted: whether a cell is free is
  // decided by the model, where null has become an empty string.
  Tap(Cell(1));
  EXPECT_EQ(SentLine(), "sessionId 77  userId 12   position 1   symbol O");
}

TEST_F(TicTacToeOnline, AShortStateIsPaddedNotIndexedPastItsEnd) {
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  // Two cells and one player are filled up to nine and two. The added player has an empty name,
  // and the two marks that were sent keep their places.
  Receive(R"({"sessionId":77,"activePlayerIndex":0,"ticTacToeBoard":["O","X"],)"
          R"("players":[{"name":"Asha","userId":12}]})");
  TicTacToe* game = Game();
  ASSERT_EQ(game->TTTData.players.size(), 2u);
  ASSERT_EQ(game->TTTData.ticTacToeBoard.size(), 9u);
  EXPECT_EQ(game->myIndex, 1);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Asha");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "");
  EXPECT_EQ(MarkImage(1)->color, kRed);
  EXPECT_TRUE(game->IsIAmActive);
  // Even the local user's own entry is absent here, so the seat lookup finds nobody and the list
  // must still come out with two players.
  Receive(R"({"sessionId":77})");  // no players at all
  EXPECT_EQ(game->TTTData.players.size(), 2u);
}

TEST_F(TicTacToeOnline, OfflineAndAgainstTheComputerTheScreenIgnoresBrokerMessages) {
  for (SelectedGameType mode : {SelectedGameType::PlayOffline, SelectedGameType::PlayWithAI}) {
    SCOPED_TRACE(static_cast<int>(mode));
    OpenPastCountdown("TicTacToe", mode, kSession);
    // The state carries session 0, which the online screen accepts, so a session mismatch cannot
    // be the reason it is ignored. Its row of X would end the match if it were taken.
    Receive(State(1, Board("XXXX....."), kMe, kThem, false, 0));
    EXPECT_EQ(Game()->TTTData.ticTacToeBoard[0], "");
    EXPECT_EQ(TextOf("Player1Panel/Name"),
              mode == SelectedGameType::PlayOffline ? "Player O" : "You");
    EXPECT_EQ(ActiveScene(), "TicTacToe");
  }
}

TEST_F(TicTacToeOnline, AMessageBetweenSubscriptionAndSetUpWaitsForTheSetUp) {
  GlobalData::SelectedGameType = SelectedGameType::PlayOnline;
  GlobalData::CurrentGameSessionId = kSession;
  // The scene is built and subscribed; its set-up runs in the next frame's start phase.
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TicTacToe"));
  Receive(State(0, Board("....O...."), kThem, kMe));
  // The message has been raised but the model is still empty: the state is held back until the
  // set-up has given the screen its session and board.
  EXPECT_EQ(Game()->TTTData.ticTacToeBoard.size(), 0u);
  Frame();
  TicTacToe* game = Game();
  EXPECT_EQ(game->sessionId, kSession);
  EXPECT_EQ(game->myIndex, 2);
  // The held state passes through the same seat swap as any other: the wire's O in the centre
  // belongs to the opponent and is shown as X.
  EXPECT_EQ(game->TTTData.ticTacToeBoard[4], "X");
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Asha");
}

// ---- Leave online ----------------------------------------------------------------------------

class TicTacToeQuit : public TicTacToeOnline {
 protected:
  // The base set-up runs first, then the server starts, and both happen before a test opens the
  // screen. Requests to any path but the quit path get a 404.
  void SetUp() override {
    TicTacToeOnline::SetUp();
    ASSERT_TRUE(backend_.Start());
    // The screen's game channel knocks on the same server and is turned away.
    server.SetHandler([this](const ReceivedRequest& r) {
      if (r.path != kQuitPath) return TestReply::Status(404, "{}");
      std::lock_guard<std::mutex> lock(replyMutex);
      return quitReply;
    });
  }

  // Replaces the answer for later quit requests, so one test can have a refusal followed by a
  // success. The lock is the one the handler takes when it copies the reply.
  void SetQuitReply(TestReply reply) {
    std::lock_guard<std::mutex> lock(replyMutex);
    quitReply = std::move(reply);
  }
  // Opens the leave dialog with the back button and taps Yes, which is addressed by child
  // positions and so depends on the dialog's layout. It does not wait for the answer; callers run
  // frames until the effect shows.
  void OpenAndConfirm() {
    OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
    Tap("TopBar/BackButton");
    Tap("AlertPrefab/1/1/1/0");
  }
  // Filters by path because the game channel's attempts reach the same server and would otherwise
  // be counted as quits.
  std::vector<ReceivedRequest> QuitRequests() {
    std::vector<ReceivedRequest> out;
    for (const ReceivedRequest& r : server.Requests())
      if (r.path == kQuitPath) out.push_back(r);
    return out;
  }

  static constexpr const char* kQuitPath = "/quorvantis/api/game-results/game/77/quit";
  testing_support::StubBackend backend_;
  // Refers into backend_, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  TlsTestServer& server = backend_.server;
  std::mutex replyMutex;
  TestReply quitReply;
};

TEST_F(TicTacToeQuit, YesSendsTheQuitRequestAndGoesHomeOnSuccess) {
  SetQuitReply(TestReply::Status(
      200, R"({"status":true,"message":"left","data":{"sessionId":77,"userId":12}})"));
  OpenAndConfirm();
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "Home"; }, 5000));
  std::vector<ReceivedRequest> quits = QuitRequests();
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0].method, "POST");
  // The quit request sends the user id as a JSON string, while the move payload sends it as a
  // number.
  EXPECT_EQ(quits[0].body, R"({"userId":"12"})");
}

TEST_F(TicTacToeQuit, AnErrorIsToastedAndTheDialogStays) {
  ExpectErrorLog("ShowToastMessage");
  // The HTTP status is 200 in both replies of this test. The status field in the body decides
  // between success and failure, and its message is the text of the toast.
  SetQuitReply(TestReply::Status(200, R"({"status":false,"message":"Match already over"})"));
  OpenAndConfirm();
  ASSERT_TRUE(RunUntil([&] { return Find("ToastMessagePrefab") != nullptr; }, 5000));
  EXPECT_EQ(TextOf("ToastMessagePrefab"), "Match already over");
  EXPECT_TRUE(IsActive("AlertPrefab"));
  EXPECT_EQ(ActiveScene(), "TicTacToe");

  // Yes again, and this time the back end lets the user go.
  SetQuitReply(TestReply::Status(200, R"({"status":true,"message":"left"})"));
  // The first request's loader has to be gone before Yes is tapped again.
  ASSERT_TRUE(RunUntil([&] { return Find("LoaderPrefab") == nullptr; }, 5000));
  Tap("AlertPrefab/1/1/1/0");
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "Home"; }, 5000));
  EXPECT_EQ(QuitRequests().size(), 2u);
}

// ---- Over a real channel ------------------------------------------------------------------------

TEST_F(TicTacToeOnline, AStateFromTheBrokerAndTheMoveSentBack) {
  ASSERT_TRUE(TestCerts::Shared().ok()) << TestCerts::Shared().error();
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  // The certificate file and the host have to be set before the screen opens, because opening it
  // starts the connection. The script is laid down before that as well.
  engine::Settings::Set("http.caFile", TestCerts::Shared().caFile());
  engine::Settings::Set("backend.host", "localhost:" + std::to_string(server.port()));
  const std::string body = State(0, Board("........."), kMe, kThem);
  // STOMP ends a frame with a null byte. The s suffix keeps that byte in the string, where a plain
  // literal would be cut off at it.
  server.Script({WsStep::Text("CONNECTED\nversion:1.2\nheart-beat:0,0\n\n\0"s),
                 WsStep::Text("MESSAGE\ndestination:/topic/game/77\nsubscription:sub-0\n"
                              "message-id:1\ncontent-type:application/json\n\n" +
                              body + "\0"s)});
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  ASSERT_TRUE(RunUntil([&] { return Game()->IsIAmActive; }));
  EXPECT_EQ(TextOf("Player2Panel/Name"), "Ravi");

  Tap(Cell(6));
  // The client's third frame is the move: CONNECT and SUBSCRIBE come before it.
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= 3; }));
  const std::vector<std::string> received = server.Received();
  // The suffix on the last piece applies to the whole joined literal, so the comparison includes
  // the closing null byte.
  EXPECT_EQ(received.back(),
            "SEND\ndestination:/app/game/77/move\ncontent-type:application/json\n\n"
            R"({"sessionId":77,"userId":12,"position":6,"symbol":"O"})"
            "\0"s);
}

TEST_F(TicTacToeOnline, ALostChannelShowsReconnectingUntilItIsBackWithTheState) {
  ASSERT_TRUE(TestCerts::Shared().ok()) << TestCerts::Shared().error();
  ExpectErrorLog("Socket error: ");
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  engine::Settings::Set("http.caFile", TestCerts::Shared().caFile());
  engine::Settings::Set("backend.host", "localhost:" + std::to_string(server.port()));
  // Prepares what a connection is sent: the handshake answer, then one state. It is called once
  // for the first connection and again for the one after the drop.
  auto script = [&](const std::string& body) {
    server.Script({WsStep::Text("CONNECTED\nversion:1.2\nheart-beat:0,0\n\n\0"s),
                   WsStep::Text("MESSAGE\ndestination:/topic/game/77\nsubscription:sub-0\n"
                                "message-id:1\ncontent-type:application/json\n\n" +
                                body + "\0"s)});
  };
  script(State(0, Board("........."), kMe, kThem));
  OpenPastCountdown("TicTacToe", SelectedGameType::PlayOnline, kSession);
  ASSERT_TRUE(RunUntil([&] { return Game()->IsIAmActive; }));
  EXPECT_EQ(Find("ReconnectingNote"), nullptr);

  // The broker restarts: the note shows at once, and a tap meanwhile sends nothing.
  script(State(1, Board("O...X...."), kMe, kThem));
  server.SendToAll({WsStep::Drop()});
  ASSERT_TRUE(RunUntil([&] { return Find("ReconnectingNote") != nullptr; }));
  EXPECT_EQ(TextOf("ReconnectingNote/Text"), "Reconnecting...");
  // Taken after the drop and before the tap. The local user was on move until then, so a move that
  // was sent or queued would add a third frame to the two of the reconnect.
  const std::size_t sentBefore = server.ReceivedCount();
  Tap(Cell(2));
  // Back after its pause, with the broker's current state on the board.
  ASSERT_TRUE(RunUntil([&] { return Find("ReconnectingNote") == nullptr; }));
  // The note's removal and the state's arrival are awaited separately, so the test does not rely
  // on both happening in the same frame.
  ASSERT_TRUE(RunUntil([&] { return Game()->TTTData.ticTacToeBoard[4] == "X"; }));
  EXPECT_EQ(server.Connections(), 2u);
  const std::vector<std::string> received = server.Received();
  ASSERT_EQ(received.size(), sentBefore + 2);  // CONNECT and SUBSCRIBE, no SEND
  EXPECT_TRUE(received.back().starts_with("SUBSCRIBE\n"));
}

}  // namespace
