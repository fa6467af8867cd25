#pragma once
// Players who joined a contest of a four-seat game (Ludo, snakes and ladders) over REST and
// subscribed to its session over the broker, with the game's rules on a die the test loads, the
// test's clock and helpers that send whole states as the phones do: the start of each four-seat
// game's session test.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/broker/BrokerFixture.h"
// The games' rules are internal to the back end's library.
#include "FourSeatGame.h"

namespace backend_test {

constexpr std::int64_t kGap = 300;  // the least time between two messages of a match

class FourSeatMatchTest : public BrokerTest {
 protected:
  // What a four-seat game's tests start from: its id, the action of its updates, where its
  // test-only start goes in the settings, and its rules on a die.
  struct Game {
    std::int64_t id;
    const char* action;
    std::vector<int> backend::TestOptions::*start;
    std::unique_ptr<backend::SessionGame> (*make)(backend::Die die);
  };
  explicit FourSeatMatchTest(Game game) : game_(game) {}

  // Seats `count` players in the game's first contest of that size; the match starts with
  // `start` as every seat's token locations (none: all in base). The stand-in's die rolls
  // what `rolls` holds, then 1s.
  void Start(int count, const std::vector<int>& start = {}) {
    settings_.test.*game_.start = start;
    broker().RegisterGame(game_.id, game_.make([this] {
      int roll = rolls.empty() ? 1 : rolls.front();
      if (!rolls.empty()) rolls.pop_front();
      return roll;
    }));
    for (int n = 1; n <= count; ++n) users.push_back(SignIn("91900000000" + std::to_string(n)));
    contest = ContestOf(count);
    for (const SignedIn& u : users) {
      Reply joined = Send("POST", "contests/" + std::to_string(contest) + "/join",
                          Body({{"userId", std::to_string(u.id)}}), u.token);
      ASSERT_TRUE(joined.status()) << joined.message();
      session = joined.data()["sessionId"].get<std::int64_t>();
    }
    for (const SignedIn& u : users) {
      clients.push_back(Connected(u));
      Feed(*clients.back(), SubscribeFrame(session));
      ASSERT_EQ(States(*clients.back()).size(), 1u);  // the started state
    }
    broker().Tick();  // the deadline starts counting
    Later();          // and the start's broadcast is far enough behind
  }

  std::int64_t ContestOf(int size) {
    const Json list =
        Send("GET", "games/" + std::to_string(game_.id) + "/contests", "", users[0].token)
            .data()["contestsList"];
    for (const Json& c : list)
      if (c["contestSize"] == size) return c["contestId"].get<std::int64_t>();
    ADD_FAILURE() << "no contest of game " << game_.id << " for " << size;
    return 0;
  }

  // The match states a client received since the last look.
  static std::vector<Json> States(Client& client) {
    std::vector<Json> out;
    for (const backend::StompFrame& f : client.connection.Take())
      if (f.command == "MESSAGE") out.push_back(Json::parse(f.body));
    return out;
  }

  // Lets the pacing gap pass, so anything held back goes out.
  void Later(std::int64_t ms = kGap) {
    now_ += ms;
    broker().Tick();
  }

  Json Stored() { return Json::parse(StoredState(session)); }

  void Store(const Json& state) {
    backend::Statement(app().db(), "UPDATE game_sessions SET state_json = ?1 WHERE id = ?2")
        .Bind(1, state.dump())
        .Bind(2, session)
        .Run();
  }

  void SendState(int seat, const Json& data) {
    Json body = {{"action", game_.action}, {"data", data}};
    Feed(*clients[static_cast<std::size_t>(seat)],
         SendFrameTo(MoveDestination(session), body.dump()));
  }

  // A roll as a phone sends it from `state`: its own die (which the stand-in replaces).
  static Json RollOf(Json state) {
    state["numberOfStepsToMove"] = 3;
    state["isJustUpdateDiceData"] = true;
    state["isJustSkipCountUpdate"] = false;
    state["updateCount"] = state["updateCount"].get<int>() + 1;
    return state;
  }
  static Json ChoiceOf(Json state, int token) {
    state["playerKatiIndexToMove"] = token;
    state["isJustUpdateDiceData"] = false;
    return state;
  }
  static Json StrikeOf(Json state, int seat) {
    Json& p = state["players"][static_cast<std::size_t>(seat)];
    p["playerSkipCount"] = p["playerSkipCount"].get<int>() + 1;
    state["isJustSkipCountUpdate"] = true;
    if (p["playerSkipCount"] == 3) {
      p["isPlayerLeaveTheContest"] = true;
      state["isContestCompleted"] = true;
    }
    return state;
  }

  // Sends a roll from the seat on move, with the stand-in rolling `die`, and returns what went
  // out, after the gap.
  Json Roll(int seat, const Json& from, int die) {
    rolls.push_back(die);
    SendState(seat, RollOf(from));
    Later();
    Json out = Stored();
    EXPECT_EQ(out["updateCount"], from["updateCount"].get<int>() + 1)
        << "the roll was refused: " << LastLog();
    EXPECT_EQ(out["numberOfStepsToMove"], die);
    return out;
  }
  Json Choose(int seat, const Json& from, int token) {
    SendState(seat, ChoiceOf(from, token));
    Later();
    Json out = Stored();
    EXPECT_TRUE(out["playerKatiIndexToMove"] == token && out["isJustUpdateDiceData"] == false)
        << "the choice was refused: " << LastLog();
    return out;
  }

  std::string LastLog() const { return logLines_.empty() ? "" : logLines_.back(); }

  // Everything each client received, forgotten.
  void Drain() {
    for (auto& c : clients) States(*c);
  }

  // The ranked result by user id: (rank, prize in rupees, score, left).
  struct Row {
    int rank;
    double prize;
    int score;
    bool left;
  };
  std::map<std::int64_t, Row> Result() {
    std::map<std::int64_t, Row> out;
    Reply r = Send("GET", "game-results/session/" + std::to_string(session), "", users[0].token);
    EXPECT_TRUE(r.status()) << r.message();
    const Json rows = r.data()["result"];
    for (const Json& row : rows)
      out[row["userId"].get<std::int64_t>()] = {row["rank"].get<int>(), row["prize"].get<double>(),
                                                row["score"].get<int>(),
                                                row["isLeaveMatch"].get<bool>()};
    return out;
  }

  // A state the stand-in must refuse, sent by `seat`.
  struct Refusal {
    std::string what;
    int seat;
    Json data;
  };
  // What every four-seat game refuses of a token choice from `rolled`, the first seat's roll
  // that token `stuck` cannot play: another session, other players or seats, a score, die or
  // location of the phone's own, a token it cannot move or that does not exist, a move out of
  // turn, a roll while a token is to be chosen, a finish nobody walked, and strikes from the
  // wrong phone or too early.
  static std::vector<Refusal> CommonRefusals(const Json& rolled, int movable, int stuck, int home) {
    const int tokens = static_cast<int>(rolled["players"][0]["playerKatisCurrentLocation"].size());
    const int die = rolled["numberOfStepsToMove"].get<int>();
    Json otherSession = ChoiceOf(rolled, movable);
    otherSession["sessionId"] = rolled["sessionId"].get<std::int64_t>() + 1;
    Json swapped = ChoiceOf(rolled, movable);
    std::swap(swapped["players"][0], swapped["players"][1]);
    Json setUp = ChoiceOf(rolled, movable);  // a phone that has not learnt the seats yet
    setUp["players"][0]["userId"] = 901;
    setUp["players"][1]["userId"] = 902;
    Json oneSeat = ChoiceOf(rolled, movable);
    oneSeat["players"].erase(1);
    Json richer = ChoiceOf(rolled, movable);
    richer["players"][0]["score"] = richer["players"][0]["score"].get<int>() + 100;
    Json otherDie = ChoiceOf(rolled, movable);
    otherDie["numberOfStepsToMove"] = die == 6 ? 5 : die + 1;
    Json walkedAhead = ChoiceOf(rolled, movable);
    Json& ahead = walkedAhead["players"][0]["playerKatisCurrentLocation"]
                             [static_cast<std::size_t>(movable - 1)];
    ahead = ahead.get<int>() + 1;
    Json badLocation = ChoiceOf(rolled, movable);
    badLocation["players"][1]["playerKatisCurrentLocation"][0] = home + 1;
    Json finish = ChoiceOf(rolled, movable);
    finish["isContestCompleted"] = true;
    return {
        {"another session", 0, otherSession},
        {"the seats swapped", 0, swapped},
        {"the set-up records", 0, setUp},
        {"one seat missing", 0, oneSeat},
        {"a score of its own", 0, richer},
        {"another die", 0, otherDie},
        {"a walk sent with the choice", 0, walkedAhead},
        {"a location past home", 0, badLocation},
        {"a token that cannot make the roll", 0, ChoiceOf(rolled, stuck)},
        {"a token past the last one", 0, ChoiceOf(rolled, tokens + 1)},
        {"a choice from the seat not on move", 1, ChoiceOf(rolled, movable)},
        {"a roll while a token is to be chosen", 0, RollOf(rolled)},
        {"a finish nobody walked", 0, finish},
        {"a strike from the second seat", 1, StrikeOf(rolled, 0)},
        {"a strike before the turn ran out", 0, StrikeOf(rolled, 0)},
    };
  }
  // Sends each of `cases` in turn: `stored` stays the match's state and goes back, logged as a
  // refusal, to the sender alone.
  void ExpectRefused(const std::vector<Refusal>& cases, const Json& stored) {
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.what);
      logLines_.clear();
      SendState(c.seat, c.data);
      EXPECT_EQ(Stored(), stored);
      std::vector<Json> answer = States(*clients[static_cast<std::size_t>(c.seat)]);
      ASSERT_EQ(answer.size(), 1u);
      EXPECT_EQ(answer[0], stored);
      EXPECT_TRUE(Logged("refused"));
      EXPECT_TRUE(States(*clients[static_cast<std::size_t>(1 - c.seat)]).empty());
      Later();
    }
  }

  // `rolled`, the first seat's roll, left none of its tokens able to move: the phones pass the
  // turn with a die of 1, so the first seat may not roll again and the second seat's roll of
  // `die` is taken. Returns that roll.
  Json ExpectTheTurnPassed(const Json& rolled, int die) {
    Drain();
    Later();
    SendState(0, RollOf(rolled));
    EXPECT_TRUE(Logged("a roll from a seat not on move"));
    Json passed = rolled;
    passed["numberOfStepsToMove"] = 1;
    passed["activePlayerIndex"] = 1;
    Later();
    Json next = Roll(1, passed, die);
    EXPECT_EQ(next["activePlayerIndex"], 1);
    return next;
  }

  // From the match's start: nothing until the turn deadline, then a strike of the first seat,
  // which keeps its turn. Returns the struck state the second seat got.
  Json FirstStrikeAtTheDeadline() {
    Later(backend::FourSeatGame::kTurnDeadlineMs - kGap - 1);
    EXPECT_TRUE(States(*clients[0]).empty());
    Later(1);
    std::vector<Json> struck = States(*clients[1]);
    if (struck.size() != 1u) {
      ADD_FAILURE() << struck.size() << " states at the deadline";
      return Stored();
    }
    EXPECT_EQ(struck[0]["players"][0]["playerSkipCount"], 1);
    EXPECT_EQ(struck[0]["isJustSkipCountUpdate"], true);
    EXPECT_EQ(struck[0]["activePlayerIndex"], 0);
    return struck[0];
  }

  // The first seat's phone strikes the first seat, on move with two strikes in `from`, once the
  // turn has run long enough: the match ends with it gone and the second seat paid as winner.
  void ExpectThirdStrikeFromThePhoneEndsTheMatch(const Json& from, double prize) {
    Later(backend::FourSeatGame::kEarliestStrikeMs);
    Drain();
    SendState(0, StrikeOf(from, 0));
    Later();
    Json last = Stored();
    EXPECT_EQ(last["isContestCompleted"], true);
    EXPECT_EQ(last["players"][0]["playerSkipCount"], 3);
    EXPECT_EQ(last["players"][0]["isPlayerLeaveTheContest"], true);
    auto result = Result();
    EXPECT_EQ(result[users[1].id].rank, 1);
    EXPECT_NEAR(result[users[1].id].prize, prize, 1e-9);
    EXPECT_EQ(result[users[0].id].rank, 2);
    EXPECT_TRUE(result[users[0].id].left);
  }

  // The first seat won `result` and every other seat tied second with `score`; each balance is
  // its one in `before` and its prize. Returns the prizes paid in all.
  double ExpectOthersTiedSecond(std::map<std::int64_t, Row>& result,
                                const std::vector<double>& before, int score) {
    EXPECT_EQ(result.size(), users.size());
    EXPECT_EQ(result[users[0].id].rank, 1);
    double paid = 0;
    for (std::size_t i = 0; i < users.size(); ++i) {
      const Row& row = result[users[i].id];
      paid += row.prize;
      EXPECT_FALSE(row.left);
      EXPECT_NEAR(Balance(users[i]), before[i] + row.prize, 1e-9);
      if (i > 0) {
        EXPECT_EQ(row.rank, 2);
        EXPECT_EQ(row.score, score);
      }
    }
    return paid;
  }

  static std::vector<int> Tokens(const Json& state, int seat) {
    return state["players"][static_cast<std::size_t>(seat)]["playerKatisCurrentLocation"]
        .get<std::vector<int>>();
  }

  // A quit over REST by user `n`.
  void Quit(std::size_t n) {
    ASSERT_TRUE(Send("POST", "game-results/game/" + std::to_string(session) + "/quit",
                     Body({{"userId", std::to_string(users[n].id)}}), users[n].token)
                    .status());
  }

  Game game_;
  std::deque<int> rolls;
  std::vector<SignedIn> users;
  std::vector<std::unique_ptr<Client>> clients;
  std::int64_t contest = 0;
  std::int64_t session = 0;
};

}  // namespace backend_test
