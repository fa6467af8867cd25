#pragma once
// Two players who joined a duel of a two-seat game over REST and subscribed to its session over
// the broker, with the game's rules registered: the start of every game's session test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/broker/BrokerFixture.h"

namespace backend_test {

class TwoSeatMatchTest : public BrokerTest {
 protected:
  // Registers the rules, joins both players to the game's first two-seat contest (which starts
  // the match) and subscribes them; each has then received the started state once.
  void StartMatch(std::int64_t gameId, std::unique_ptr<backend::SessionGame> rules) {
    broker().RegisterGame(gameId, std::move(rules));
    a = SignIn("919000000001");
    b = SignIn("919000000002");
    std::int64_t duel = 0;
    const Json contests = Send("GET", "games/" + std::to_string(gameId) + "/contests", "", a.token)
                              .data()["contestsList"];
    for (const Json& c : contests)
      if (c["contestSize"] == 2 && duel == 0) duel = c["contestId"].get<std::int64_t>();
    ASSERT_GT(duel, 0);
    for (const SignedIn* u : {&a, &b}) {
      Reply joined = Send("POST", "contests/" + std::to_string(duel) + "/join",
                          Body({{"userId", std::to_string(u->id)}}), u->token);
      ASSERT_TRUE(joined.status()) << joined.message();
      session = joined.data()["sessionId"].get<std::int64_t>();
    }
    balanceA = Balance(a);
    balanceB = Balance(b);
    clientA = Connected(a);
    clientB = Connected(b);
    Feed(*clientA, SubscribeFrame(session));
    Feed(*clientB, SubscribeFrame(session));
    started = States(*clientA);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(States(*clientB), started);
  }

  // The match states a client received since the last look.
  static std::vector<Json> States(Client& client) {
    std::vector<Json> out;
    for (const backend::StompFrame& f : client.connection.Take())
      if (f.command == "MESSAGE") out.push_back(Json::parse(f.body));
    return out;
  }

  Json Stored() { return Json::parse(StoredState(session)); }

  // From the match's start, with `game`'s tick once a second in mind: nothing a second before
  // the deadline, then a strike on the first seat, which keeps its turn. Returns the struck
  // state both players got.
  Json FirstStrikeAtTheDeadline(backend::SessionGame& game, std::int64_t deadlineMs) {
    game.OnTick(broker());
    now_ += deadlineMs - 1000;
    game.OnTick(broker());
    EXPECT_TRUE(States(*clientA).empty());
    now_ += 1000;
    game.OnTick(broker());
    std::vector<Json> struck = States(*clientB);
    EXPECT_EQ(States(*clientA), struck);
    if (struck.size() != 1u) {
      ADD_FAILURE() << struck.size() << " states after the deadline";
      return Json();
    }
    EXPECT_EQ(struck[0]["players"][0]["userSkipCount"], 1);
    EXPECT_EQ(struck[0]["players"][1]["userSkipCount"], 0);
    EXPECT_EQ(struck[0]["activePlayerIndex"], 0);
    EXPECT_EQ(struck[0]["isContestCompleted"], false);
    return struck[0];
  }

  // Lets `seat`'s turn run out `strikes` times, then checks that the match ended with the seat
  // marked as left after its third strike and the other player ranked first.
  void ExpectStruckOut(backend::SessionGame& game, std::int64_t deadlineMs, int seat, int strikes) {
    for (int strike = 1; strike <= strikes; ++strike) {
      now_ += deadlineMs;
      game.OnTick(broker());
    }
    const Json last = Stored();
    const Json& player = last["players"][static_cast<std::size_t>(seat)];
    EXPECT_EQ(player["userSkipCount"], 3);
    EXPECT_EQ(player["isUserLeaveTheContest"], true);
    EXPECT_EQ(last["isContestCompleted"], true);
    auto result = Result();
    const SignedIn& struck = seat == 0 ? a : b;
    const SignedIn& other = seat == 0 ? b : a;
    EXPECT_EQ(result[other.id].first, 1);
    EXPECT_EQ(result[struck.id].first, 2);
    for (Client* client : {clientA.get(), clientB.get()}) {
      std::vector<Json> got = States(*client);
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.back(), last);
    }
  }

  // The ranked result as the result screen reads it, by user id: (rank, prize).
  std::map<std::int64_t, std::pair<int, double>> Result() {
    std::map<std::int64_t, std::pair<int, double>> out;
    Reply r = Send("GET", "game-results/session/" + std::to_string(session), "", a.token);
    EXPECT_TRUE(r.status()) << r.message();
    const Json rows = r.data()["result"];
    for (const Json& row : rows)
      out[row["userId"].get<std::int64_t>()] = {row["rank"].get<int>(), row["prize"].get<double>()};
    return out;
  }

  SignedIn a, b;
  std::int64_t session = 0;
  double balanceA = 0, balanceB = 0;
  std::unique_ptr<Client> clientA, clientB;
  std::vector<Json> started;  // the state each player got on subscribing
};

}  // namespace backend_test
