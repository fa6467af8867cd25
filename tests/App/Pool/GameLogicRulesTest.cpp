// The eight-ball referee on synthetic shots: each shot is a script of the reports the table and
// the cue would make, and the test reads back what the referee answered, in order.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Pool/GameLogicRules.h"

namespace {

// Records every answer as a short word: "ready", "place", "respotCue:1", "respotEight",
// "rerack", "pass:0", "groups:Solid", "msg:<text>"; log lines apart.
class Recorder : public GameLogicSink {
 public:
  const GameLogicRules* rules = nullptr;
  std::vector<std::string> events;
  std::vector<std::string> logLines;

  void CbReadyForStrike() override { events.emplace_back("ready"); }
  void CbReadyForRepositioning() override { events.emplace_back("place"); }
  void RespotCueball(bool afterBreak) override {
    events.push_back(std::string("respotCue:") + (afterBreak ? "1" : "0"));
  }
  void RespotEightball() override { events.emplace_back("respotEight"); }
  void Rerack() override { events.emplace_back("rerack"); }
  void PassTurn(bool playerOneTurn) override {
    // Listeners that ask for the shooter must already see the new one.
    EXPECT_EQ(rules->playerOneTurn, playerOneTurn);
    events.push_back(std::string("pass:") + (playerOneTurn ? "1" : "0"));
  }
  void GroupsAssigned(BallType playerOne) override {
    events.push_back(std::string("groups:") + (playerOne == BallType::Solid ? "Solid" : "Stripe"));
  }
  void ShowToastMessage(const std::string& text) override { events.push_back("msg:" + text); }
  void LogLine(const std::string& line) override { logLines.push_back(line); }
};

// A ball from its short name: "C" the cue ball, "8", "S1".."S7" solids, "T9".."T15" stripes.
RefereeBall B(const std::string& name) {
  if (name == "C") return {BallType::Cue, 0};
  if (name == "8") return {BallType::Eight, 8};
  const int number = std::stoi(name.substr(1));
  return {name[0] == 'S' ? BallType::Solid : BallType::Stripe, number};
}

// Runs a shot script: "strike", "hit:S3" (the cue ball touched it), "rail:T9", "pot:C",
// "off:8", "rest" (every ball at rest), separated by spaces.
void Play(GameLogicRules& rules, const std::string& script) {
  std::istringstream words(script);
  std::string word;
  while (words >> word) {
    const auto colon = word.find(':');
    const std::string verb = word.substr(0, colon);
    const std::string ball = colon == std::string::npos ? "" : word.substr(colon + 1);
    if (verb == "strike") {
      rules.CueballHit();
    } else if (verb == "rest") {
      rules.TableSet();
    } else if (verb == "hit") {
      rules.HitByCueball(B(ball));
    } else if (verb == "rail") {
      rules.RailHit(B(ball));
    } else if (verb == "pot") {
      rules.BallPocketed(B(ball));
    } else if (verb == "off") {
      rules.BallOffTheTable(B(ball));
    } else {
      ADD_FAILURE() << "unknown step " << word;
    }
  }
}

// Where a shot starts.
enum class From {
  Break,        // a fresh rack at rest: the breaker holds the cue ball
  Open,         // open table, balls at rest, player one to shoot
  OpenPlayer2,  // the same with player two to shoot
  Main,         // player one solids, player two stripes, player one to shoot
  MainOnEight,  // as Main, player one's group cleared: the eight ball is the target
};

class Referee : public ::testing::Test {
 protected:
  Recorder sink;
  GameLogicRules rules{sink};

  void SetUp() override { sink.rules = &rules; }

  void StartFrom(From from) {
    rules.StartGame();
    rules.TableSet();  // GameStarted at rest: the break waits
    switch (from) {
      case From::Break:
        break;
      case From::Open:
      case From::OpenPlayer2:
        rules.currentState = GameState::OpenTableTableInPosition;
        rules.playerOneTurn = from == From::Open;
        break;
      case From::Main:
      case From::MainOnEight:
        rules.currentState = GameState::MainPhaseTableInPosition;
        rules.playerOneBallType = from == From::Main ? BallType::Solid : BallType::Eight;
        rules.playerTwoBallType = BallType::Stripe;
        rules.solidsLeft = from == From::Main ? 5 : 0;
        rules.stripesLeft = 6;
        break;
    }
    sink.events.clear();
  }
};

using Events = std::vector<std::string>;

TEST_F(Referee, ANewRackAtRestLetsTheBreakerPlaceAndStrike) {
  rules.StartGame();
  EXPECT_EQ(rules.currentState, GameState::GameStarted);
  rules.TableSet();
  EXPECT_EQ(sink.events, (Events{"place", "ready"}));
  EXPECT_EQ(rules.currentState, GameState::BreakshotBallInHand);
  // Still at rest with the ball in hand: the same two again, nothing else.
  rules.TableSet();
  EXPECT_EQ(sink.events, (Events{"place", "ready", "place", "ready"}));
  EXPECT_EQ(rules.currentState, GameState::BreakshotBallInHand);
}

TEST_F(Referee, ShotTable) {
  const std::string cue = std::string("msg:") + GameLogicRules::kCueballPocketed;
  const std::string off = std::string("msg:") + GameLogicRules::kBallOffTheTable;
  const std::string wrong = std::string("msg:") + GameLogicRules::kWrongBallHit;
  const std::string noRail = std::string("msg:") + GameLogicRules::kNoRailAfterContact;
  struct Case {
    const char* name;
    From from;
    const char* shot;
    Events events;
    GameState state;
    bool playerOneTurn;
  } cases[] = {
      // ---- The break
      {"legal break, a ball down: the breaker stays",
       From::Break,
       "strike hit:S1 rail:S2 pot:S3 rest",
       {"ready"},
       GameState::OpenTableTableInPosition,
       true},
      {"legal break, four object balls at a rail, nothing down",
       From::Break,
       "strike hit:S1 rail:S1 rail:S2 rail:T9 rail:T10 rest",
       {"pass:0", "ready"},
       GameState::OpenTableTableInPosition,
       false},
      // Rails before the first contact, the cue ball's rail and repeats do not count: three.
      {"illegal break",
       From::Break,
       "strike rail:S4 hit:S1 rail:C rail:S1 rail:S1 rail:S2 rail:T9 rest",
       {std::string("msg:") + GameLogicRules::kIllegalBreak, "rerack", "pass:0"},
       GameState::GameStarted,
       false},
      {"break scratch",
       From::Break,
       "strike hit:S1 pot:S2 pot:C rest",
       {cue, "respotCue:1", "pass:0"},
       GameState::BreakshotBallInHand,
       false},
      {"break with only the eight down and four rails",
       From::Break,
       "strike hit:S1 rail:S1 rail:S2 rail:S3 rail:T9 pot:8 rest",
       {"pass:0", "respotEight"},
       GameState::OpenTableTableInPosition,
       false},
      {"break with only the eight down and too few rails",
       From::Break,
       "strike hit:S1 rail:S2 pot:8 rest",
       {std::string("msg:") + GameLogicRules::kIllegalBreak, "rerack", "pass:0"},
       GameState::GameStarted,
       false},
      {"break with the eight and an object ball down",
       From::Break,
       "strike hit:S1 pot:S2 pot:8 rest",
       {"respotEight"},
       GameState::OpenTableTableInPosition,
       true},
      {"object ball off the table on the break: the message only",
       From::Break,
       "strike hit:S1 off:S2 pot:S3 rest",
       {off, "ready"},
       GameState::OpenTableTableInPosition,
       true},
      {"eight off the table on the break re-racks",
       From::Break,
       "strike hit:S1 off:8 rest",
       {off, "rerack", "pass:0"},
       GameState::GameStarted,
       false},
      {"cue ball off the table on the break re-racks",
       From::Break,
       "strike hit:S1 pot:S2 off:C rest",
       {off, "rerack", "pass:0"},
       GameState::GameStarted,
       false},
      // Two fouls in one shot: the later one decides, both messages show.
      {"scratch, then the eight off: re-rack",
       From::Break,
       "strike hit:S1 pot:C off:8 rest",
       {cue, off, "rerack", "pass:0"},
       GameState::GameStarted,
       false},
      // The eight ball never stays off the table for the next break.
      {"break scratch with the eight down respots both",
       From::Break,
       "strike hit:S1 pot:8 pot:C rest",
       {cue, "respotCue:1", "respotEight", "pass:0"},
       GameState::BreakshotBallInHand,
       false},
      {"eight off, then a scratch: both come back",
       From::Break,
       "strike hit:S1 off:8 pot:C rest",
       {off, cue, "respotCue:1", "respotEight", "pass:0"},
       GameState::BreakshotBallInHand,
       false},

      // ---- The open table
      {"open table, nothing touched",
       From::Open,
       "strike rest",
       {std::string("msg:") + GameLogicRules::kNoBallHitOpenTable, "pass:0", "respotCue:0"},
       GameState::OpenTableBallInHand,
       false},
      {"open table, contact but no rail",
       From::Open,
       "strike hit:S1 rest",
       {noRail, "pass:0", "respotCue:0"},
       GameState::OpenTableBallInHand,
       false},
      {"open table, the cue ball's own rail counts",
       From::Open,
       "strike hit:T9 rail:C rest",
       {"pass:0", "ready"},
       GameState::OpenTableTableInPosition,
       false},
      {"open table, a stripe first is fine",
       From::OpenPlayer2,
       "strike hit:T12 rail:T12 rest",
       {"pass:1", "ready"},
       GameState::OpenTableTableInPosition,
       true},
      {"open table, the eight first",
       From::Open,
       "strike hit:8 rail:8 rest",
       {wrong, "respotCue:0", "pass:0"},
       GameState::OpenTableBallInHand,
       false},
      {"open table scratch",
       From::Open,
       "strike hit:S1 pot:C rest",
       {cue, "respotCue:0", "pass:0"},
       GameState::OpenTableBallInHand,
       false},
      {"open table, object ball off",
       From::Open,
       "strike hit:S1 off:S2 rest",
       {off, "respotCue:0", "pass:0"},
       GameState::OpenTableBallInHand,
       false},
      {"open table, eight down loses at once",
       From::Open,
       "strike hit:S1 pot:8",
       {std::string("msg:") + GameLogicRules::kEightLost},
       GameState::GameOver,
       true},
      {"open table at rest re-raises ready",
       From::Open,
       "rest",
       {"ready"},
       GameState::OpenTableTableInPosition,
       true},

      // ---- Group assignment (counts over the whole game: here 7 and 7)
      {"one stripe down: the shooter gets stripes",
       From::Open,
       "strike hit:S1 pot:T9 rest",
       {"groups:Stripe", "ready"},
       GameState::MainPhaseTableInPosition,
       true},
      {"one of each down: stripes on a tie",
       From::Open,
       "strike hit:S1 pot:S1 pot:T9 rest",
       {"groups:Stripe", "ready"},
       GameState::MainPhaseTableInPosition,
       true},
      {"player two takes stripes: player one gets solids",
       From::OpenPlayer2,
       "strike hit:T9 pot:T9 rest",
       {"groups:Solid", "ready"},
       GameState::MainPhaseTableInPosition,
       false},

      // ---- The main phase (player one solids)
      {"own ball down keeps the turn",
       From::Main,
       "strike hit:S1 pot:S1 rest",
       {"ready"},
       GameState::MainPhaseTableInPosition,
       true},
      {"opponent's ball only passes without a foul",
       From::Main,
       "strike hit:S1 pot:T9 rest",
       {"pass:0", "ready"},
       GameState::MainPhaseTableInPosition,
       false},
      {"own and opponent's ball keep the turn",
       From::Main,
       "strike hit:S1 pot:T9 pot:S2 rest",
       {"ready"},
       GameState::MainPhaseTableInPosition,
       true},
      {"wrong ball first",
       From::Main,
       "strike hit:T9 rail:T9 pot:S2 rest",
       {wrong, "respotCue:0", "pass:0"},
       GameState::MainPhaseBallInHand,
       false},
      {"eight first while solids remain",
       From::Main,
       "strike hit:8 rail:8 rest",
       {wrong, "respotCue:0", "pass:0"},
       GameState::MainPhaseBallInHand,
       false},
      {"no rail after contact",
       From::Main,
       "strike hit:S1 rest",
       {noRail, "pass:0", "respotCue:0"},
       GameState::MainPhaseBallInHand,
       false},
      {"no object ball touched",
       From::Main,
       "strike rail:C rest",
       {std::string("msg:") + GameLogicRules::kNoBallHit, "pass:0", "respotCue:0"},
       GameState::MainPhaseBallInHand,
       false},
      {"a miss with a rail passes",
       From::Main,
       "strike hit:S1 rail:S1 rest",
       {"pass:0", "ready"},
       GameState::MainPhaseTableInPosition,
       false},
      {"scratch",
       From::Main,
       "strike hit:S1 pot:S1 pot:C rest",
       {cue, "respotCue:0", "pass:0"},
       GameState::MainPhaseBallInHand,
       false},
      {"cue ball off the table",
       From::Main,
       "strike hit:S1 off:C rest",
       {off, "respotCue:0", "pass:0"},
       GameState::MainPhaseBallInHand,
       false},
      {"eight down before the group is cleared loses at once",
       From::Main,
       "strike hit:S1 pot:8",
       {std::string("msg:") + GameLogicRules::kEightLost},
       GameState::GameOver,
       true},
      {"main phase at rest stays silent",
       From::Main,
       "rest",
       {},
       GameState::MainPhaseTableInPosition,
       true},

      // ---- The eight ball
      {"the legal eight wins",
       From::MainOnEight,
       "strike hit:8 pot:8 rest",
       {std::string("msg:") + GameLogicRules::kYouWin},
       GameState::GameOver,
       true},
      {"the eight with a scratch is the scratch; the eight stays down",
       From::MainOnEight,
       "strike hit:8 pot:8 pot:C rest",
       {cue, "respotCue:0", "pass:0"},
       GameState::MainPhaseBallInHand,
       false},
      {"the eight off the table ends the game at once",
       From::Main,
       "strike hit:S1 off:8",
       {off},
       GameState::GameOver,
       true},
      {"nothing is judged once the game is over",
       From::MainOnEight,
       "strike hit:8 pot:8 rest strike hit:S1 rest rest",
       {std::string("msg:") + GameLogicRules::kYouWin},
       GameState::GameOver,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFrom(c.from);
    Play(rules, c.shot);
    EXPECT_EQ(sink.events, c.events);
    EXPECT_EQ(rules.currentState, c.state);
    EXPECT_EQ(rules.playerOneTurn, c.playerOneTurn);
  }
}

TEST_F(Referee, GroupsFollowTheCountsOfTheWholeGame) {
  // The break put two solids down (five left); one stripe on the open table leaves six stripes,
  // so the shooter takes the group with fewer balls left: solids.
  StartFrom(From::Break);
  Play(rules, "strike hit:S1 pot:S1 pot:S2 rest");
  Play(rules, "strike hit:T9 pot:T9 rest");
  EXPECT_EQ(sink.events, (Events{"ready", "groups:Solid", "ready"}));
  EXPECT_EQ(rules.playerOneBallType, BallType::Solid);
  EXPECT_EQ(rules.playerTwoBallType, BallType::Stripe);
  EXPECT_EQ(sink.logLines, (std::vector<std::string>{
                               "- + - = - - - - - - - - - - - - - - game logic AssignGroups start",
                               "- + - = - - - - - - - - - - - - - - assignedGroup Solid",
                               "- + - = - - - - - - - - - - - - - - game logic AssignGroups end"}));
  // From now on the first contact must be the shooter's own group.
  sink.events.clear();
  Play(rules, "strike hit:T10 rail:T10 rest");
  EXPECT_EQ(sink.events.front(), std::string("msg:") + GameLogicRules::kWrongBallHit);
  EXPECT_EQ(sink.logLines.back(), "Foul. Wrong ball hit");
}

TEST_F(Referee, ClearingTheGroupKeepsTheTurnAndMakesTheEightTheTarget) {
  StartFrom(From::Main);
  rules.solidsLeft = 1;
  Play(rules, "strike hit:S7 pot:S7 rest");
  EXPECT_EQ(sink.events, (Events{"ready"}));
  EXPECT_TRUE(rules.playerOneTurn);
  EXPECT_EQ(rules.playerOneBallType, BallType::Eight);
  EXPECT_TRUE(rules.CheckEight());
  // A stripe first is now the wrong ball; the eight first is right.
  sink.events.clear();
  Play(rules, "strike hit:T9 rail:T9 rest");
  EXPECT_EQ(sink.events.front(), std::string("msg:") + GameLogicRules::kWrongBallHit);
  // Player two (stripes) is on; give the shot back to player one on the eight.
  rules.SetShooter(true);
  sink.events.clear();
  Play(rules, "strike hit:8 rail:8 rest");
  EXPECT_EQ(sink.events, (Events{"pass:0", "ready"}));
}

TEST_F(Referee, TheDecisionNamesTheWinner) {
  struct Case {
    const char* name;
    From from;
    bool playerOneShoots;
    const char* shot;
    bool playerOneWon;
  } cases[] = {
      {"player one pots the legal eight", From::MainOnEight, true, "strike hit:8 pot:8 rest", true},
      {"player one pots the eight too early", From::Main, true, "strike hit:S1 pot:8", false},
      {"player two pots the eight on the open table", From::OpenPlayer2, false,
       "strike hit:S1 pot:8", true},
      {"player two sends the eight off the table", From::Main, false, "strike hit:T9 off:8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFrom(c.from);
    rules.playerOneTurn = c.playerOneShoots;
    EXPECT_EQ(rules.PlayerOneWon(), std::nullopt);
    Play(rules, c.shot);
    ASSERT_TRUE(rules.IsGameOver());
    EXPECT_EQ(rules.PlayerOneWon(), c.playerOneWon);
  }
  // A new game takes the decision back.
  rules.StartGame();
  EXPECT_EQ(rules.PlayerOneWon(), std::nullopt);
}

TEST_F(Referee, TheDecidingShotStaysRecordedButLaterReportsStillShow) {
  StartFrom(From::MainOnEight);
  Play(rules, "strike hit:8 pot:8 rest");
  EXPECT_EQ(rules.firstHitBall, BallType::Eight);
  EXPECT_TRUE(rules.eightballPocketed);
  sink.events.clear();
  Play(rules, "pot:C off:S3 rest");
  EXPECT_EQ(sink.events, (Events{std::string("msg:") + GameLogicRules::kCueballPocketed,
                                 std::string("msg:") + GameLogicRules::kBallOffTheTable}));
  EXPECT_TRUE(rules.IsGameOver());
}

TEST_F(Referee, ReRackPutsBothGroupsBackToSeven) {
  // A break that pocketed a ball of each group and then lost the cue ball off the table.
  StartFrom(From::Break);
  Play(rules, "strike hit:S1 pot:S1 pot:T9 off:C rest");
  EXPECT_EQ(sink.events.back(), "pass:0");
  EXPECT_EQ(rules.solidsLeft, 7);
  EXPECT_EQ(rules.stripesLeft, 7);
  // The same after an illegal break, and after the restart (which passes no turn).
  StartFrom(From::Break);
  rules.solidsLeft = 4;
  Play(rules, "strike hit:S1 rest");
  EXPECT_EQ(rules.solidsLeft, 7);

  StartFrom(From::Main);
  rules.playerOneTurn = false;
  rules.RestartGame();
  EXPECT_EQ(sink.events, (Events{"rerack"}));
  EXPECT_EQ(rules.currentState, GameState::GameStarted);
  EXPECT_TRUE(rules.playerOneTurn);
  EXPECT_EQ(rules.solidsLeft, 7);
  EXPECT_EQ(rules.stripesLeft, 7);
  // The groups keep their values over a restart.
  EXPECT_EQ(rules.playerOneBallType, BallType::Solid);
}

}  // namespace
