// The stand-in's pool session: two players who joined a duel over REST hand the turn over
// through the broker; the stand-in takes a hand-over only from the player on move, answers
// anything else with the unchanged state, and strikes turns that run out.
#include <memory>
#include <string>
#include <vector>

#include "backend/broker/TwoSeatMatchFixture.h"
// The game's rules are internal to the back end's library.
#include "PoolGame.h"

namespace backend_test {
namespace {

class PoolGameTest : public TwoSeatMatchTest {
 protected:
  void SetUp() override {
    BrokerTest::SetUp();
    auto rules = std::make_unique<backend::PoolGame>();
    game = rules.get();
    StartMatch(backend::PoolGame::kGameId, std::move(rules));
  }

  // The hand-over a phone sends when its player's visit ends.
  static Json HandOver(std::int64_t session, const SignedIn& who, const char* symbol) {
    return {{"sessionId", session}, {"userId", who.id}, {"position", 0}, {"symbol", symbol}};
  }
  void Send(Client& client, const Json& move) {
    Feed(client, SendFrameTo(MoveDestination(session), move.dump()));
  }

  backend::PoolGame* game = nullptr;
};

TEST_F(PoolGameTest, TheFirstSeatBreaksAndEachHandOverPassesTheTurnOnce) {
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0]["isContestStarted"], true);
  EXPECT_EQ(started[0]["activePlayerIndex"], 0);
  ASSERT_EQ(started[0]["players"].size(), 2u);
  EXPECT_EQ(started[0]["players"][0]["userId"], a.id);
  EXPECT_EQ(started[0]["players"][1]["userId"], b.id);

  Send(*clientA, HandOver(session, a, "O"));
  std::vector<Json> toA = States(*clientA), toB = States(*clientB);
  ASSERT_EQ(toA.size(), 1u);
  EXPECT_EQ(toB, toA);
  EXPECT_EQ(toA[0]["activePlayerIndex"], 1);
  EXPECT_EQ(toA[0]["isContestCompleted"], false);
  EXPECT_EQ(Stored(), toA[0]);

  // A late subscriber starts from the newest state; the turn comes back with the second seat's
  // hand-over.
  auto late = Connected(b);
  Feed(*late, SubscribeFrame(session, "late"));
  EXPECT_EQ(States(*late), toA);
  Send(*clientB, HandOver(session, b, "X"));
  std::vector<Json> back = States(*clientA);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]["activePlayerIndex"], 0);
}

TEST_F(PoolGameTest, AnythingButTheHandOverOfThePlayerOnMoveIsAnsweredWithTheStateAlone) {
  const Json before = Stored();
  Json noPosition = HandOver(session, a, "O");
  noPosition.erase("position");
  Json noSession = HandOver(session, a, "O");
  noSession.erase("sessionId");
  struct Case {
    const char* what;
    Client* client;
    Json move;
  } cases[] = {
      {"a hand-over out of turn", clientB.get(), HandOver(session, b, "X")},
      {"the other seat's symbol", clientA.get(), HandOver(session, a, "X")},
      {"no session", clientA.get(), noSession},
      {"no position", clientA.get(), noPosition},
      {"another game's update", clientA.get(), {{"action", "salUpdate"}, {"data", before}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logLines_.clear();
    Send(*c.client, c.move);
    EXPECT_EQ(Stored(), before);
    std::vector<Json> answer = States(*c.client);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0], before);
    EXPECT_TRUE(Logged("refused"));
    Client* other = c.client == clientA.get() ? clientB.get() : clientA.get();
    EXPECT_TRUE(States(*other).empty());
  }
  // A hand-over that names another session or sender is not even the game's to judge: the
  // match frame drops it, and nothing goes out.
  Json otherUser = HandOver(session, a, "O");
  otherUser["userId"] = b.id;
  for (const Json& move : {HandOver(session + 1, a, "O"), otherUser}) {
    Send(*clientA, move);
    EXPECT_TRUE(States(*clientA).empty());
    EXPECT_EQ(Stored(), before);
  }

  Send(*clientA, HandOver(session, a, "O"));
  EXPECT_EQ(Stored()["activePlayerIndex"], 1);
}

TEST_F(PoolGameTest, ATurnThatRunsOutIsStruckAndTheThirdStrikeGivesTheMatchAway) {
  FirstStrikeAtTheDeadline(*game, backend::PoolGame::kTurnDeadlineMs);

  // A hand-over gives the other seat a fresh turn of its own.
  Send(*clientA, HandOver(session, a, "O"));
  game->OnTick(broker());
  States(*clientA);
  States(*clientB);
  now_ += backend::PoolGame::kTurnDeadlineMs - 1000;
  game->OnTick(broker());
  EXPECT_TRUE(States(*clientB).empty());
  ExpectStruckOut(*game, backend::PoolGame::kTurnDeadlineMs, 1, 3);
}

}  // namespace
}  // namespace backend_test
