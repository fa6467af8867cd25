// The stand-in back end's tic-tac-toe session: two players who joined a duel over REST, their
// placements over the broker, the refusals answered with the unchanged state, the end of the
// match with its ranked result, and the per-turn deadline.
#include <memory>
#include <string>
#include <vector>

#include "backend/broker/TwoSeatMatchFixture.h"
// The game's rules are internal to the back end's library.
#include "TicTacToeGame.h"

namespace backend_test {
namespace {

class TicTacToeGameTest : public TwoSeatMatchTest {
 protected:
  void SetUp() override {
    BrokerTest::SetUp();
    auto rules = std::make_unique<backend::TicTacToeGame>();
    game = rules.get();
    StartMatch(backend::TicTacToeGame::kGameId, std::move(rules));
  }

  // A placement as the client sends it.
  void Place(Client& client, const SignedIn& who, int position, const std::string& symbol) {
    Json move = {
        {"sessionId", session}, {"userId", who.id}, {"position", position}, {"symbol", symbol}};
    Feed(client, SendFrameTo(MoveDestination(session), move.dump()));
  }
  void Place(Client& client, const SignedIn& who, const Json& position, const std::string& symbol) {
    Json move = {
        {"sessionId", session}, {"userId", who.id}, {"position", position}, {"symbol", symbol}};
    Feed(client, SendFrameTo(MoveDestination(session), move.dump()));
  }

  backend::TicTacToeGame* game = nullptr;
};

TEST_F(TicTacToeGameTest, APlacementIsBroadcastWithTheTurnPassed) {
  Place(*clientA, a, 4, "O");
  std::vector<Json> toA = States(*clientA), toB = States(*clientB);
  ASSERT_EQ(toA.size(), 1u);
  ASSERT_EQ(toB.size(), 1u);
  EXPECT_EQ(toA[0], toB[0]);
  EXPECT_EQ(toA[0]["ticTacToeBoard"][4], "O");
  EXPECT_EQ(toA[0]["activePlayerIndex"], 1);
  EXPECT_EQ(toA[0]["isContestCompleted"], false);

  Place(*clientB, b, 0, "X");
  Json after = States(*clientA).at(0);
  EXPECT_EQ(after["ticTacToeBoard"][0], "X");
  EXPECT_EQ(after["ticTacToeBoard"][4], "O");
  EXPECT_EQ(after["activePlayerIndex"], 0);
  EXPECT_EQ(Stored(), after);
}

TEST_F(TicTacToeGameTest, ARefusedMoveIsAnsweredWithTheUnchangedState) {
  Place(*clientA, a, 4, "O");  // X (b) on move now, O in the centre
  States(*clientA);
  States(*clientB);
  const Json before = Stored();
  struct Case {
    const char* what;
    Client* client;
    const SignedIn* who;
    Json position;
    std::string symbol;
  } cases[] = {
      {"not the sender's turn", clientA.get(), &a, 0, "O"},
      {"a taken cell", clientB.get(), &b, 4, "X"},
      {"the other seat's mark", clientB.get(), &b, 0, "O"},
      {"a cell past the board", clientB.get(), &b, 9, "X"},
      {"a negative cell", clientB.get(), &b, -1, "X"},
      {"a position that is text", clientB.get(), &b, "3", "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logLines_.clear();
    Place(*c.client, *c.who, c.position, c.symbol);
    EXPECT_EQ(Stored(), before);
    std::vector<Json> answer = States(*c.client);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0], before);
    EXPECT_TRUE(Logged("refused"));
    EXPECT_FALSE(c.client->connection.closed);
    // The answer goes to the sender alone: the other screen's turn is left alone.
    Client* other = c.client == clientA.get() ? clientB.get() : clientA.get();
    EXPECT_TRUE(States(*other).empty());
  }
}

TEST_F(TicTacToeGameTest, ALineEndsTheMatchThroughTheStateAsPlayedWithTheWinnerRankedFirst) {
  Place(*clientA, a, 0, "O");
  Place(*clientB, b, 3, "X");
  Place(*clientA, a, 1, "O");
  Place(*clientB, b, 4, "X");
  States(*clientA);
  States(*clientB);
  // The top row, in a move that also claims scores of its own: only the placement counts.
  Json move = {{"sessionId", session},
               {"userId", a.id},
               {"position", 2},
               {"symbol", "O"},
               {"score", 99},
               {"isContestCompleted", true},
               {"players", {{{"userId", b.id}, {"score", 1}}}}};
  Feed(*clientA, SendFrameTo(MoveDestination(session), move.dump()));

  // Both screens get the last placement as they got every other one: the mark placed, the
  // turn passed, not marked completed, so their rule check finds the line.
  std::vector<Json> toA = States(*clientA), toB = States(*clientB);
  ASSERT_EQ(toA.size(), 1u);
  ASSERT_EQ(toB, toA);
  EXPECT_EQ(toA[0]["ticTacToeBoard"], Json({"O", "O", "O", "X", "X", "", "", "", ""}));
  EXPECT_EQ(toA[0]["activePlayerIndex"], 1);
  EXPECT_EQ(toA[0]["isContestCompleted"], false);
  EXPECT_EQ(toA[0]["players"][0]["isUserLeaveTheContest"], false);
  EXPECT_EQ(toA[0]["players"][1]["isUserLeaveTheContest"], false);
  EXPECT_EQ(toA[0]["players"][0]["score"], 1);
  EXPECT_EQ(Stored(), toA[0]);

  auto result = Result();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[a.id].first, 1);
  EXPECT_EQ(result[b.id].first, 2);
  EXPECT_GT(result[a.id].second, 0.0);
  const Json rows =
      Send("GET", "game-results/session/" + std::to_string(session), "", b.token).data()["result"];
  EXPECT_EQ(rows[0]["score"], 1);
  EXPECT_EQ(rows[1]["score"], 0);
  EXPECT_NEAR(Balance(a), balanceA + result[a.id].second, 1e-9);
  EXPECT_NEAR(Balance(b), balanceB + result[b.id].second, 1e-9);

  // The match is over: a further move changes nothing, and no deadline strikes any more.
  Place(*clientB, b, 5, "X");
  EXPECT_EQ(Stored(), toA[0]);
  now_ += 10 * backend::TicTacToeGame::kTurnDeadlineMs;
  game->ExpireTurns(broker());
  EXPECT_EQ(Stored(), toA[0]);
  EXPECT_TRUE(States(*clientB).empty());
}

TEST_F(TicTacToeGameTest, AFullBoardWithoutALineIsADrawThatSharesThePrizes) {
  const std::vector<std::pair<int, bool>> moves = {{0, true},  {1, false}, {2, true},
                                                   {4, false}, {3, true},  {5, false},
                                                   {7, true},  {6, false}, {8, true}};
  for (const auto& [cell, isA] : moves) {
    if (isA) {
      Place(*clientA, a, cell, "O");
    } else {
      Place(*clientB, b, cell, "X");
    }
  }
  const Json last = States(*clientB).back();
  EXPECT_EQ(last["ticTacToeBoard"], Json({"O", "X", "O", "O", "X", "X", "X", "O", "O"}));
  EXPECT_EQ(last["activePlayerIndex"], 1);
  EXPECT_EQ(last["isContestCompleted"], false);
  EXPECT_EQ(Stored(), last);
  auto result = Result();
  EXPECT_EQ(result[a.id].first, 1);
  EXPECT_EQ(result[b.id].first, 1);
  EXPECT_GT(result[b.id].second, 0.0);
  EXPECT_NEAR(result[a.id].second, result[b.id].second, 0.011);  // an odd paisa to the first
}

TEST_F(TicTacToeGameTest, ATurnThatRunsOutStrikesTheSeatOnMoveAndTheThirdStrikeEndsTheMatch) {
  const Json struck = FirstStrikeAtTheDeadline(*game, backend::TicTacToeGame::kTurnDeadlineMs);
  EXPECT_EQ(struck["ticTacToeBoard"], started.at(0)["ticTacToeBoard"]);
  ExpectStruckOut(*game, backend::TicTacToeGame::kTurnDeadlineMs, 0, 2);
}

TEST_F(TicTacToeGameTest, EveryNewStateStartsAFullTurnButARefusedMoveGivesNoTime) {
  game->ExpireTurns(broker());
  now_ += 50'000;
  Place(*clientA, a, 4, "O");
  game->ExpireTurns(broker());  // sees b's turn begin now
  now_ += 50'000;
  game->ExpireTurns(broker());
  EXPECT_EQ(Stored()["players"][1]["userSkipCount"], 0);

  States(*clientA);
  Place(*clientA, a, 0, "O");  // refused: b is on move
  game->ExpireTurns(broker());
  now_ += backend::TicTacToeGame::kTurnDeadlineMs - 50'000;
  game->ExpireTurns(broker());
  EXPECT_EQ(Stored()["players"][1]["userSkipCount"], 1);
  EXPECT_EQ(Stored()["players"][0]["userSkipCount"], 0);
}

}  // namespace
}  // namespace backend_test
