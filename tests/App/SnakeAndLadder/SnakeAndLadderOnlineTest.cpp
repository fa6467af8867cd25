// The "SnakeAndLadder" screen online: whole states raised on GameEvents::OnGameUpdate as the
// back end sends them (seats in its order, the seat on move from 0). The exchange is the one
// Ludo shares (its own tests cover the seat rotation of four, copies, older states and the
// queue in depth); these cover what this board adds: the checks of a received state against
// two tokens and 49 cells, a received choice played with its slide and capture, the sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Coman/MatchShell/MatchScreenFixture.h"
#include "SnakeAndLadder/SnakeAndLadder.h"
#include "engine/Json.h"
#include "engine/Scene.h"

using match_screen_test::kUserId;
using match_screen_test::MatchScreenFixture;

namespace {

constexpr int kSession = 77;

struct P {
  std::string name;
  int userId = 0;
  std::vector<int> locs{0, 0};
  int score = 0;
};

struct W {
  int active = 0;  // the back end's seat on move, from 0
  int die = 0;
  int token = 1;
  int update = 0;
  bool roll = false;
  bool done = false;
};

std::string Wire(const W& w, const std::vector<P>& players) {
  SALDataModel s;
  s.sessionId = kSession;
  s.isContestStarted = true;
  s.isContestCompleted = w.done;
  s.activePlayerIndex = w.active;
  s.numberOfStepsToMove = w.die;
  s.playerKatiIndexToMove = w.token;
  s.updateCount = w.update;
  s.isJustUpdateDiceData = w.roll;
  for (const P& p : players) {
    SALPlayerDataModel r;
    r.name = p.name;
    r.userId = p.userId;
    r.playerKatisCurrentLocation = p.locs;
    r.score = r.position = p.score;
    s.players.push_back(r);
  }
  return engine::ToJson(s);
}

const P kMe{"Asha", kUserId};
const P kRavi{"Ravi", 5};

class SalOnline : public MatchScreenFixture {
 protected:
  SnakeAndLadder* Game() { return engine::FindObjectOfType<SnakeAndLadder>(true); }
  void Open(int players) {
    auto contest = std::make_shared<ContestDataModel>();
    contest->contestSize = players;
    GlobalData::SelectedContestDetails = contest;
    OpenPastCountdown("SnakeAndLadder", SelectedGameType::PlayOnline, kSession);
  }
  void Receive(const std::string& json) { GameEvents::OnGameUpdate.Invoke(json); }
  int CountLinesContaining(const std::string& part) {
    int n = 0;
    for (const auto& line : log().Lines())
      if (line.text.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(SalOnline, TheFirstStateOpensTheTurnAndTheOwnRollGoesOutInWireForm) {
  Open(2);
  SnakeAndLadder* g = Game();
  EXPECT_EQ(g->SALData.sessionId, 101);  // the set-up state until the first message
  // The back end's first state names no token yet.
  Receive(Wire({.active = 1, .token = 0, .update = 0}, {kRavi, kMe}));
  Run(0.3);
  EXPECT_EQ(g->myIndex, 2);
  EXPECT_EQ(g->SALData.playerKatiIndexToMove, 1);
  EXPECT_EQ(g->SALData.updateCount, -1);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Asha");
  EXPECT_EQ(TextOf("Player3Panel/Name"), "Ravi");
  EXPECT_EQ(g->SALData.activePlayerIndex, 1);
  EXPECT_EQ(Message(), "Your Turn");
  g->random = ScriptedDie({4});
  Tap("Player1Panel/Dice");
  ASSERT_EQ(g->SendCount(), 1);
  const SALDataModel& sent = g->LastSent();
  EXPECT_EQ(sent.activePlayerIndex, 1);  // this phone's user is the back end's second seat
  EXPECT_EQ(sent.players[0].userId, kRavi.userId);
  EXPECT_TRUE(sent.isJustUpdateDiceData);
  EXPECT_EQ(sent.numberOfStepsToMove, 4);
  EXPECT_EQ(sent.updateCount, 0);
  EXPECT_EQ(g->SALData.players[0].userId, kUserId);  // the shown state stays as it is
  EXPECT_EQ(Sounds("DiceRoll"), 0);                  // the roll animates on its echo
}

TEST_F(SalOnline, TheOpponentsChoiceIsPlayedHereWithItsLadderAndCapture) {
  Open(2);
  Receive(Wire({.active = 0, .update = -1}, {kRavi, {"Asha", kUserId, {19, 0}, 19}}));
  Run(0.3);
  SnakeAndLadder* g = Game();
  ASSERT_EQ(g->SALData.activePlayerIndex, 2);
  Receive(Wire({.active = 0, .die = 5, .update = 0, .roll = true},
               {kRavi, {"Asha", kUserId, {19, 0}, 19}}));
  Run(0.4);
  EXPECT_EQ(Sounds("DiceRoll"), 1);
  EXPECT_FLOAT_EQ(Get("Player3Kati1")->transform().localScale.x, 1.0f);  // no highlight here
  Receive(Wire({.active = 0, .die = 5, .token = 1, .update = 0},
               {kRavi, {"Asha", kUserId, {19, 0}, 19}}));
  Run(5.0);
  EXPECT_EQ(g->SALData.players[1].playerKatisCurrentLocation[0], 19);
  EXPECT_EQ(g->SALData.players[1].score, 19);
  EXPECT_EQ(g->SALData.players[0].playerKatisCurrentLocation[0], 0);
  EXPECT_EQ(g->SALData.players[0].score, 0);
  EXPECT_EQ(TextOf("Player1Panel/Score"), "Score 0");
  EXPECT_EQ(g->SALData.activePlayerIndex, 2);  // the capture keeps Ravi on move
  EXPECT_EQ(g->SendCount(), 0);
}

TEST_F(SalOnline, StatesThatDoNotFitTheBoardAreDropped) {
  Open(2);
  Receive(Wire({.active = 1, .die = 3, .token = 1, .update = 4}, {kMe, {"Ravi", 5, {20, 0}, 20}}));
  Run(1.0);
  SnakeAndLadder* g = Game();
  ASSERT_EQ(g->SALData.players[1].playerKatisCurrentLocation[0], 23);
  struct Case {
    const char* what;
    std::string json;
  } cases[] = {
      {"three players", Wire({.update = 5}, {kMe, kRavi, {"X", 9}})},
      {"four tokens", Wire({.update = 5}, {kMe, {"Ravi", 5, {0, 0, 0, 0}}})},
      {"a cell past 49", Wire({.update = 5}, {kMe, {"Ravi", 5, {50, 0}}})},
      {"a negative cell", Wire({.update = 5}, {kMe, {"Ravi", 5, {-3, 0}}})},
      {"a die of seven", Wire({.die = 7, .update = 5, .roll = true}, {kMe, kRavi})},
      {"a die of minus one", Wire({.die = -1, .update = 5}, {kMe, kRavi})},
      {"token three", Wire({.die = 3, .token = 3, .update = 5}, {kMe, kRavi})},
      {"a walk past 49",
       Wire({.die = 5, .token = 2, .update = 5}, {{"Asha", kUserId, {0, 45}}, kRavi})},
      {"a token already home",
       Wire({.die = 1, .token = 1, .update = 5}, {{"Asha", kUserId, {49, 3}}, kRavi})},
      {"not JSON", "[1, 2"},
  };
  for (const Case& c : cases) {
    Receive(c.json);
    Run(0.5);
    EXPECT_EQ(g->SALData.players[1].playerKatisCurrentLocation[0], 23) << c.what;
    EXPECT_EQ(g->SALData.players.size(), 2u) << c.what;
    EXPECT_EQ(g->SALData.updateCount, 4) << c.what;
  }
  EXPECT_GE(CountLinesContaining("HandleGameUpdate: the state is dropped"), 9);
  // A token on 45 with a 4 lands on 49 exactly: taken.
  Receive(Wire({.die = 4, .token = 2, .update = 5}, {{"Asha", kUserId, {0, 45}}, kRavi}));
  Run(1.5);
  EXPECT_EQ(g->SALData.players[0].playerKatisCurrentLocation[1], 49);
}

TEST_F(SalOnline, TheFinishIsSentAndOpensTheResultWhenItComesBack) {
  Open(2);
  Receive(Wire({.active = 0, .die = 1, .token = 1, .update = 9},
               {{"Asha", kUserId, {48, 49}, 48 + 69}, kRavi}));
  Run(1.0);
  SnakeAndLadder* g = Game();
  ASSERT_EQ(g->SendCount(), 1);
  const SALDataModel& sent = g->LastSent();
  EXPECT_TRUE(sent.isContestCompleted);
  EXPECT_TRUE(sent.players[0].isRichedAllKatiToHome);
  EXPECT_EQ(sent.players[0].score, 138);
  EXPECT_EQ(sent.players[0].position, 138 + 4000);
  EXPECT_EQ(ActiveScene(), "SnakeAndLadder");
  Receive(engine::ToJson(sent));
  Run(0.3);
  EXPECT_EQ(ActiveScene(), "MatchComplite");
}

TEST_F(SalOnline, FourSeatsShowEveryPanelWithTheLocalUserInSlotOne) {
  Open(4);
  Receive(Wire({.active = 2, .update = -1},
               {{"A", 21, {10, 0}, 10}, {"B", 22, {10, 3}, 13}, kMe, {"D", 24, {40, 0}, 40}}));
  Run(0.3);
  SnakeAndLadder* g = Game();
  ASSERT_EQ(g->myIndex, 3);
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_TRUE(IsActive("Player" + std::to_string(slot) + "Panel")) << slot;
    EXPECT_TRUE(IsActive("Player" + std::to_string(slot) + "BaseTray")) << slot;
  }
  // After the user come D, A and B, in the back end's order.
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Asha");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "D");
  EXPECT_EQ(TextOf("Player3Panel/Name"), "A");
  EXPECT_EQ(TextOf("Player4Panel/Name"), "B");
  EXPECT_EQ(TextOf("Player4Panel/Score"), "Score 13");
  EXPECT_EQ(Message(), "Your Turn");
  // A's and B's tokens share cell 10, spread apart; the opening pass moved the user's token 1,
  // still in base, so nothing was captured.
  const engine::Vec2 a = Get("Player3Kati1")->rect().anchoredPosition;
  const engine::Vec2 b = Get("Player4Kati1")->rect().anchoredPosition;
  EXPECT_NE(a.x, b.x);
  EXPECT_EQ(g->SALData.players[2].playerKatisCurrentLocation[0], 10);
  match_screen_test::KeepScreenshot("sal-four-seats");
}

}  // namespace
