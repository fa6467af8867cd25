// The "Ludo" screen online: whole states raised on GameEvents::OnGameUpdate as the back end
// sends them (seats in its order, the seat on move from 0), the seat rotation for every seat,
// the checks that drop a state, copies and older states, the sends in wire form, and the
// states that wait for a running move.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Coman/MatchShell/MatchScreenFixture.h"
#include "Coman/BoardGame/BoardTurn.h"
#include "Ludo/Ludo.h"
#include "engine/Json.h"
#include "engine/Scene.h"

using match_screen_test::kUserId;
using match_screen_test::MatchScreenFixture;

namespace {

constexpr int kSession = 88;

struct P {
  std::string name;
  int userId = 0;
  std::vector<int> locs{0, 0, 0, 0};
  int skip = 0;
  bool left = false;
};

struct W {
  int active = 0;  // the back end's seat on move, from 0
  int die = 0;
  int token = 1;
  int update = 0;
  bool roll = false;
  bool strike = false;
  bool done = false;
  bool removed = false;
};

std::string Wire(const W& w, const std::vector<P>& players) {
  LudoDataModel s;
  s.sessionId = kSession;
  s.isContestStarted = true;
  s.isContestCompleted = w.done;
  s.activePlayerIndex = w.active;
  s.numberOfStepsToMove = w.die;
  s.playerKatiIndexToMove = w.token;
  s.updateCount = w.update;
  s.isJustUpdateDiceData = w.roll;
  s.isJustSkipCountUpdate = w.strike;
  s.isJustRemovePlayer = w.removed;
  for (const P& p : players) {
    LudoPlayerDataModel r;
    r.name = p.name;
    r.userId = p.userId;
    r.playerKatisCurrentLocation = p.locs;
    r.playerSkipCount = p.skip;
    r.isPlayerLeaveTheContest = p.left;
    s.players.push_back(r);
  }
  return engine::ToJson(s);
}

const P kMe{"Asha", kUserId};
const P kRavi{"Ravi", 5};

class LudoOnline : public MatchScreenFixture {
 protected:
  Ludo* Game() { return engine::FindObjectOfType<Ludo>(true); }
  void Open(int players) {
    auto contest = std::make_shared<ContestDataModel>();
    contest->contestSize = players;
    GlobalData::SelectedContestDetails = contest;
    OpenPastCountdown("Ludo", SelectedGameType::PlayOnline, kSession);
  }
  void Receive(const std::string& json) { GameEvents::OnGameUpdate.Invoke(json); }
  void FixedDie(int d) {
    Game()->random = [d](int, int) { return d; };
  }
  int CountLinesContaining(const std::string& part) {
    int n = 0;
    for (const auto& line : log().Lines())
      if (line.text.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(LudoOnline, EverySeatOfFourSeesItselfInSlotOneAndSendsInTheBackEndsOrder) {
  for (int me = 1; me <= 4; ++me) {
    Open(4);
    std::vector<P> wire{{"A", 21}, {"B", 22}, {"C", 23}, {"D", 24}};
    wire[static_cast<std::size_t>(me - 1)] = kMe;
    Receive(Wire({.active = me - 1, .die = 0, .token = 1, .update = -1}, wire));
    Ludo* g = Game();
    ASSERT_EQ(g->myIndex, me);
    ASSERT_EQ(g->ludoData.players.size(), 4u);
    EXPECT_EQ(g->ludoData.players[0].userId, kUserId);
    EXPECT_EQ(g->ludoData.activePlayerIndex, 1);
    EXPECT_TRUE(g->IsIAmActive);
    // The others follow in the back end's order.
    for (int live = 2; live <= 4; ++live) {
      const int w = BoardTurn::WireSeatOf(live, me, 4);
      EXPECT_EQ(g->ludoData.players[static_cast<std::size_t>(live - 1)].name,
                wire[static_cast<std::size_t>(w - 1)].name);
      EXPECT_EQ(TextOf("Player" + std::to_string(live) + "Panel/Name"),
                wire[static_cast<std::size_t>(w - 1)].name);
    }
    EXPECT_EQ(Message(), "Your Turn");
    FixedDie(4);
    Tap("Player1Panel/Dice");
    ASSERT_EQ(g->SendCount(), 1);
    const LudoDataModel& sent = g->LastSent();
    EXPECT_EQ(sent.activePlayerIndex, me - 1);
    EXPECT_TRUE(sent.isJustUpdateDiceData);
    EXPECT_EQ(sent.numberOfStepsToMove, 4);
    EXPECT_EQ(sent.updateCount, 0);
    for (int w = 1; w <= 4; ++w) {
      EXPECT_EQ(sent.players[static_cast<std::size_t>(w - 1)].userId,
                wire[static_cast<std::size_t>(w - 1)].userId);
    }
    // The live state was not turned into the wire form.
    EXPECT_EQ(g->ludoData.players[0].userId, kUserId);
    EXPECT_EQ(g->ludoData.activePlayerIndex, 1);
  }
}

TEST_F(LudoOnline, SecondOfTwoSeesTheOtherInSlotThreeAndItsRollAnimatesOnlyOnTheEcho) {
  Open(2);
  Receive(Wire({.active = 0, .update = -1}, {kRavi, kMe}));
  Ludo* g = Game();
  EXPECT_EQ(g->myIndex, 2);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Asha");
  EXPECT_EQ(TextOf("Player3Panel/Name"), "Ravi");
  EXPECT_EQ(g->ludoData.activePlayerIndex, 2);
  EXPECT_FALSE(g->IsIAmActive);
  // Ravi rolls a six: both tokens... all four in base may leave; no highlight on this phone.
  Receive(Wire({.active = 0, .die = 6, .update = 0, .roll = true}, {kRavi, kMe}));
  Run(0.4);
  EXPECT_EQ(Sounds("DiceRoll"), 1);
  EXPECT_EQ(g->ludoData.activePlayerIndex, 2);
  // His choice walks his token on this phone too; the six keeps his turn.
  Receive(Wire({.active = 0, .die = 6, .token = 2, .update = 0}, {kRavi, kMe}));
  Run(0.4);
  EXPECT_EQ(g->ludoData.players[1].playerKatisCurrentLocation, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(g->ludoData.activePlayerIndex, 2);
  EXPECT_EQ(g->SendCount(), 0);
}

TEST_F(LudoOnline, OwnRollAndChoiceAreSentAndPlayedWhenTheirEchoesComeBack) {
  Open(2);
  Receive(Wire({.active = 0, .update = -1}, {kMe, kRavi}));
  Ludo* g = Game();
  FixedDie(2);
  Tap("Player1Panel/Dice");
  ASSERT_EQ(g->SendCount(), 1);
  EXPECT_EQ(Sounds("DiceRoll"), 0);
  // The back end draws the die itself: a six comes back.
  Run(0.3);
  Receive(Wire({.active = 0, .die = 6, .update = 0, .roll = true}, {kMe, kRavi}));
  Run(0.4);
  EXPECT_EQ(Sounds("DiceRoll"), 1);
  Tap("Player1Kati1");
  ASSERT_EQ(g->SendCount(), 2);
  EXPECT_FALSE(g->LastSent().isJustUpdateDiceData);
  EXPECT_FALSE(g->LastSent().isJustSkipCountUpdate);
  EXPECT_EQ(g->LastSent().playerKatiIndexToMove, 1);
  EXPECT_EQ(g->ludoData.players[0].playerKatisCurrentLocation[0], 0);  // not before the echo
  Run(0.3);
  Receive(Wire({.active = 0, .die = 6, .token = 1, .update = 0}, {kMe, kRavi}));
  // A second tap for the same roll while the echo's walk runs is refused.
  Tap("Player1Kati2");
  EXPECT_EQ(g->SendCount(), 2);
  Run(0.4);
  EXPECT_EQ(g->ludoData.players[0].playerKatisCurrentLocation, (std::vector<int>{1, 0, 0, 0}));
  EXPECT_FALSE(g->IsDiceRolled);  // the six rolls again
}

TEST_F(LudoOnline, StatesThatDoNotFitTheMatchAreDropped) {
  Open(2);
  Receive(
      Wire({.active = 1, .die = 3, .token = 1, .update = 4}, {kMe, {"Ravi", 5, {20, 0, 0, 0}}}));
  Run(1.0);
  Ludo* g = Game();
  ASSERT_EQ(g->ludoData.players[1].playerKatisCurrentLocation[0], 23);
  struct Case {
    const char* what;
    std::string json;
  } cases[] = {
      {"three players", Wire({.update = 5}, {kMe, kRavi, {"X", 9}})},
      {"one player", Wire({.update = 5}, {kMe})},
      {"three tokens", Wire({.update = 5}, {kMe, {"Ravi", 5, {0, 0, 0}}})},
      {"a location past home", Wire({.update = 5}, {kMe, {"Ravi", 5, {58, 0, 0, 0}}})},
      {"a negative location", Wire({.update = 5}, {kMe, {"Ravi", 5, {-1, 0, 0, 0}}})},
      {"a die of seven", Wire({.die = 7, .update = 5, .roll = true}, {kMe, kRavi})},
      {"a roll of nothing", Wire({.die = 0, .update = 5, .roll = true}, {kMe, kRavi})},
      {"token five", Wire({.die = 3, .token = 5, .update = 5}, {kMe, kRavi})},
      {"a base token without a six", Wire({.die = 3, .token = 2, .update = 5}, {kMe, kRavi})},
      {"a walk past home",
       Wire({.die = 4, .token = 1, .update = 5}, {{"Asha", kUserId, {55, 0, 0, 0}}, kRavi})},
      {"not JSON", "{\"players\": ["},
  };
  for (const Case& c : cases) {
    Receive(c.json);
    Run(0.5);
    EXPECT_EQ(g->ludoData.players[1].playerKatisCurrentLocation[0], 23) << c.what;
    EXPECT_EQ(g->ludoData.players.size(), 2u) << c.what;
    EXPECT_EQ(g->ludoData.updateCount, 4) << c.what;
  }
  EXPECT_GE(CountLinesContaining("HandleGameUpdate: the state is dropped"), 10);
}

TEST_F(LudoOnline, CopiesOfAcceptedTextsAndOlderStatesAreDroppedWhateverTheirAge) {
  Open(2);
  const std::string first = Wire({.active = 0, .die = 5, .update = 3, .roll = true},
                                 {{"Asha", kUserId, {10, 0, 0, 0}}, kRavi});
  Receive(first);
  Run(1.0);
  Tap("Player1Kati1");
  ASSERT_EQ(Game()->SendCount(), 1);
  const std::string choice = Wire({.active = 0, .die = 5, .token = 1, .update = 3},
                                  {{"Asha", kUserId, {10, 0, 0, 0}}, kRavi});
  Receive(choice);
  Run(2.0);
  EXPECT_EQ(Game()->ludoData.players[0].playerKatisCurrentLocation[0], 15);
  EXPECT_EQ(Game()->ludoData.activePlayerIndex, 2);
  // The same choice again, seconds later: not walked a second time.
  Receive(choice);
  Receive(first);
  Run(2.0);
  EXPECT_EQ(Game()->ludoData.players[0].playerKatisCurrentLocation[0], 15);
  EXPECT_EQ(CountLines(match_shell_detail::kDuplicateLine), 2);
  // A state from before the last roll is older than the one shown.
  Receive(Wire({.active = 1, .die = 2, .update = 2, .roll = true},
               {{"Asha", kUserId, {3, 0, 0, 0}}, kRavi}));
  Run(0.5);
  EXPECT_EQ(Game()->ludoData.players[0].playerKatisCurrentLocation[0], 15);
  EXPECT_TRUE(
      log().Contains("HandleGameUpdate: a state older than the one shown (update 2) is dropped"));
  // Two different states a moment apart are both taken.
  Receive(Wire({.active = 1, .die = 4, .update = 4, .roll = true},
               {{"Asha", kUserId, {15, 0, 0, 0}}, kRavi}));
  Run(0.1);
  Receive(Wire({.active = 1, .die = 4, .update = 4, .strike = true},
               {{"Asha", kUserId, {15, 0, 0, 0}}, {"Ravi", 5, {0, 0, 0, 0}, 1}}));
  Run(0.1);
  EXPECT_EQ(Game()->ludoData.players[1].playerSkipCount, 1);
}

TEST_F(LudoOnline, NoPromptRollOrSendBeforeTheSeatIsKnown) {
  Open(2);
  Ludo* g = Game();
  EXPECT_EQ(g->myIndex, 0);
  EXPECT_NE(Message(), "Your Turn");
  EXPECT_FALSE(g->IsIAmActive);
  Tap("Player1Panel/Dice");
  g->PlayerRollDiceButtonTapped();
  EXPECT_EQ(g->SendCount(), 0);
  EXPECT_EQ(g->ludoData.updateCount, -1);
  // A state that names other users only changes nothing about that.
  Receive(Wire({.active = 0, .update = -1}, {{"X", 31}, {"Y", 32}}));
  Run(0.5);
  EXPECT_EQ(g->myIndex, 0);
  EXPECT_FALSE(g->IsIAmActive);
  Run(60.0, 0.25);  // a turn that runs out is not sent either
  EXPECT_EQ(g->SendCount(), 0);
  // The first state that names the user opens the turn.
  Receive(Wire({.active = 0, .token = 0, .update = 0}, {kMe, kRavi}));
  Run(0.3);
  EXPECT_EQ(g->myIndex, 1);
  EXPECT_EQ(g->ludoData.playerKatiIndexToMove, 1);  // token 0 is taken as 1 ...
  EXPECT_EQ(g->ludoData.updateCount, -1);           // ... and the roll starts afresh
  EXPECT_EQ(Message(), "Your Turn");
  EXPECT_FALSE(g->IsDiceRolled);
}

TEST_F(LudoOnline, AStateThatArrivesDuringAWalkWaitsAndIsAppliedAfterIt) {
  Open(2);
  Receive(Wire({.active = 0, .die = 3, .token = 1, .update = 2},
               {{"Asha", kUserId, {10, 0, 0, 0}}, {"Ravi", 5, {20, 0, 0, 0}}}));
  Run(0.3);  // the walk runs: three squares take 0.75 s
  Ludo* g = Game();
  ASSERT_TRUE(g->IsMoveRunning());
  Receive(Wire({.active = 1, .die = 5, .update = 3, .roll = true},
               {{"Asha", kUserId, {13, 0, 0, 0}}, {"Ravi", 5, {20, 0, 0, 0}}}));
  EXPECT_EQ(g->WaitingStates(), 1u);
  EXPECT_EQ(Sounds("DiceRoll"), 0);
  Run(1.0);
  EXPECT_FALSE(g->IsMoveRunning());
  EXPECT_EQ(g->WaitingStates(), 0u);
  EXPECT_EQ(Sounds("DiceRoll"), 1);
  EXPECT_EQ(g->ludoData.players[0].playerKatisCurrentLocation[0], 13);
  EXPECT_EQ(g->ludoData.activePlayerIndex, 2);
  EXPECT_EQ(g->ludoData.numberOfStepsToMove, 5);
}

TEST_F(LudoOnline, OnlyTheBackEndsFirstSeatSendsAStrikeOfAnySeat) {
  for (int me = 1; me <= 2; ++me) {
    Open(2);
    Receive(Wire({.active = 1, .token = 1, .update = 0},
                 me == 1 ? std::vector<P>{kMe, kRavi} : std::vector<P>{kRavi, kMe}));
    Run(59.2, 0.25);
    Ludo* g = Game();
    // Wire seat 2 is on move; its time runs out on both phones.
    if (me == 1) {
      ASSERT_EQ(g->SendCount(), 1);
      EXPECT_TRUE(g->LastSent().isJustSkipCountUpdate);
      EXPECT_FALSE(g->LastSent().isJustUpdateDiceData);
      EXPECT_EQ(g->LastSent().players[1].playerSkipCount, 1);
      EXPECT_EQ(g->LastSent().activePlayerIndex, 1);
    } else {
      EXPECT_EQ(g->SendCount(), 0);
      EXPECT_EQ(g->ludoData.players[0].playerSkipCount, 1);  // applied locally only
    }
  }
}

TEST_F(LudoOnline, ATurnHandedOnByAQuitOpensAFreshRoll) {
  Open(4);
  const std::vector<P> seats{kMe, {"B", 22, {5, 0, 0, 0}}, {"C", 23}, {"D", 24}};
  Receive(Wire({.active = 0, .die = 3, .update = 2, .roll = true},
               {{"Asha", kUserId, {0, 0, 0, 0}}, seats[1], seats[2], seats[3]}));
  Run(0.5);  // no token can move: the turn passes to B
  Ludo* g = Game();
  ASSERT_EQ(g->ludoData.activePlayerIndex, 2);
  EXPECT_TRUE(g->IsDiceRolled);
  // B quits; the back end hands the turn round to this phone's seat, marked as a strike and
  // as a removal.
  std::vector<P> after = seats;
  after[1].locs = {0, 0, 0, 0};
  Receive(Wire({.active = 0, .die = 3, .update = 2, .strike = true, .removed = true}, after));
  Run(0.3);
  EXPECT_EQ(g->ludoData.activePlayerIndex, 1);
  EXPECT_FALSE(g->IsDiceRolled);
  FixedDie(6);
  Tap("Player1Panel/Dice");
  EXPECT_EQ(g->SendCount(), 1);
  EXPECT_TRUE(g->LastSent().isJustUpdateDiceData);
}

TEST_F(LudoOnline, FourSeatsHandTheTurnRoundInSeatOrderSkippingThoseWhoLeft) {
  Open(4);
  std::vector<P> seats{{"A", 21}, kMe, {"C", 23}, {"D", 24}};
  Receive(Wire({.active = 0, .update = -1}, seats));
  Ludo* g = Game();
  ASSERT_EQ(g->myIndex, 2);
  std::vector<int> onMove;  // wire seats, from 0
  for (int update = 0; update < 4; ++update) {
    const int wire = BoardTurn::WireSeatOf(g->ludoData.activePlayerIndex, 2, 4) - 1;
    onMove.push_back(wire);
    // A roll of 3 with every token in base passes the turn on this phone.
    Receive(Wire({.active = wire, .die = 3, .update = update, .roll = true}, seats));
    Run(0.5);
  }
  EXPECT_EQ(onMove, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(BoardTurn::WireSeatOf(g->ludoData.activePlayerIndex, 2, 4), 1);
  // With C out, B's pass goes to D.
  seats[2].left = true;
  Receive(Wire({.active = 1, .die = 2, .update = 4, .roll = true}, seats));
  Run(0.5);
  EXPECT_EQ(BoardTurn::WireSeatOf(g->ludoData.activePlayerIndex, 2, 4), 4);
}

}  // namespace
