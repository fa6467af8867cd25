// The referee component wired as a scene wires it: the table's report channels reach its
// operations through listeners, and its answers go out on its eight channels with their data;
// and the referee's template beside the table's on the real physics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pool/Ball.h"
#include "Pool/CueBall.h"
#include "Pool/GameEvent.h"
#include "Pool/GameLogic.h"
#include "Pool/Table.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "support/EngineTest.h"

namespace {

std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Records each raise it hears as "<its object's name>:<data>".
class RefereeChannelProbe : public engine::Component {
 public:
  void Take(const EventData& d) { Heard().push_back(gameObject().name() + ":" + d.Describe()); }
};
QV_REGISTER_COMPONENT(RefereeChannelProbe);
QV_REGISTER_EVENT_RESPONSE(RefereeChannelProbe, Take);

const char* const kOutChannels[] = {
    "cbReadyForStrike", "cbReadyForRepositioning", "respotCueball",   "respotEightball", "rerack",
    "passTurn",         "groupsAssigned",          "showToastMessage"};

class GameLogicComponent : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Heard().clear();
    // The referee on channels of this test's own ("gl.<name>"), its inputs wired from the
    // table's channels, and a probe on each of its answers.
    engine::Fields::Json logic = {{"type", "GameLogic"}};
    engine::Fields::Json children = engine::Fields::Json::array();
    for (const char* out : kOutChannels) {
      logic[out] = std::string("gl.") + out;
      children.push_back({{"name", out},
                          {"components",
                           {{{"type", "RefereeChannelProbe"}},
                            {{"type", "GameEventListener"},
                             {"Event", std::string("gl.") + out},
                             {"Response", {{{"call", "RefereeChannelProbe.Take"}}}}}}}});
    }
    engine::Fields::Json wiring = {{"name", "Wiring"},
                                   {"components", engine::Fields::Json::array()}};
    const std::pair<const char*, const char*> inputs[] = {
        {"gl.allBallsSleeping", "GameLogic.TableSet"},
        {"gl.strike", "GameLogic.CueballHit"},
        {"gl.ballPocketed", "GameLogic.BallPocketed"},
        {"gl.ballOffTheTable", "GameLogic.BallOffTheTable"},
        {"gl.ballHitByCueball", "GameLogic.HitByCueball"},
        {"gl.ballHitRail", "GameLogic.RailHit"},
    };
    for (const auto& [channel, call] : inputs) {
      wiring["components"].push_back({{"type", "GameEventListener"},
                                      {"Event", channel},
                                      {"Response", {{{"target", "#logic"}, {"call", call}}}}});
    }
    children.push_back({{"name", "Logic"}, {"id", "logic"}, {"components", {logic}}});
    children.push_back(wiring);
    const engine::Fields::Json root = {{"name", "PoolTable"}, {"children", children}};
    ASSERT_NE(engine::Instantiate(engine::Prefab::FromJson(root)), nullptr);
    Frame();  // the referee starts: a new rack
  }

  Ball* MakeBall(BallType type, int number) {
    auto* o = engine::GameObject::Create("Ball" + std::to_string(number));
    Ball* b = o->AddComponent<Ball>();
    b->type = type;
    b->number = number;
    return b;
  }
  static void Report(const char* channel, const EventData& data = {}) {
    GameEvent::Named(std::string("gl.") + channel).Raise(data);
  }
  GameLogicRules& Rules() { return engine::FindObjectOfType<GameLogic>()->rules(); }
};

TEST_F(GameLogicComponent, ReportsReachTheRefereeAndItsAnswersGoOutWithTheirData) {
  Ball* cue = MakeBall(BallType::Cue, 0);
  Ball* one = MakeBall(BallType::Solid, 1);
  Ball* two = MakeBall(BallType::Solid, 2);
  Ball* nine = MakeBall(BallType::Stripe, 9);
  Ball* ten = MakeBall(BallType::Stripe, 10);

  Report("allBallsSleeping");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"cbReadyForRepositioning:nothing",
                                               "cbReadyForStrike:nothing"}));

  // A break with four object balls at a rail and nothing down: the turn passes.
  Heard().clear();
  Report("strike");
  Report("ballHitByCueball", one);
  for (Ball* b : {one, two, nine, ten}) Report("ballHitRail", b);
  Report("allBallsSleeping");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"passTurn:false", "cbReadyForStrike:nothing"}));

  // Player two pockets a stripe on the open table: stripes for them, solids for player one.
  Heard().clear();
  Report("strike");
  Report("ballHitByCueball", nine);
  Report("ballPocketed", nine);
  Report("allBallsSleeping");
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"groupsAssigned:Solid", "cbReadyForStrike:nothing"}));

  // A scratch: the message at once, the cue ball back and the turn over at rest.
  Heard().clear();
  Report("strike");
  Report("ballHitByCueball", ten);
  Report("ballPocketed", cue);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"showToastMessage:\"Foul, Cueball Pocketed\""}));
  Report("allBallsSleeping");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"showToastMessage:\"Foul, Cueball Pocketed\"",
                                               "respotCueball:false", "passTurn:true"}));
  EXPECT_EQ(Rules().currentState, GameState::MainPhaseBallInHand);
  EXPECT_EQ(Rules().stripesLeft, 6);
}

TEST_F(GameLogicComponent, AReportWithoutABallIsLoggedAndPassedOver) {
  Report("allBallsSleeping");
  Report("strike");
  Report("ballPocketed", "Ball9");
  Report("ballOffTheTable", true);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "GameLogic.BallPocketed"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "GameLogic.BallOffTheTable"));
  EXPECT_TRUE(Rules().ballsPocketed.empty());
  EXPECT_EQ(Rules().solidsLeft, 7);
  // No message was raised for a report that carried no ball.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"cbReadyForRepositioning:nothing",
                                               "cbReadyForStrike:nothing"}));
}

TEST_F(GameLogicComponent, SceneValuesOutsideTheirRangeAreReadAsNone) {
  const auto json = engine::Fields::Json::parse(R"({
    "name": "Odd", "components": [ { "type": "GameLogic", "playerOneBallType": 2,
      "playerTwoBallType": 9, "pendingState": 42 } ] })");
  engine::GameObject* o = engine::Instantiate(engine::Prefab::FromJson(json));
  ASSERT_NE(o, nullptr);
  const GameLogicRules& rules = o->GetComponent<GameLogic>()->rules();
  EXPECT_EQ(rules.playerOneBallType, BallType::Solid);
  EXPECT_EQ(rules.playerTwoBallType, BallType::Cue);
  EXPECT_EQ(rules.pendingState, GameState::Undefined);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "playerTwoBallType"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "pendingState"));
}

}  // namespace

// The referee template beside the real table template on the real physics: the table's own
// reports of a shot, not a script, are what the referee judges.
class RefereeOnTheTable : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Random::SetSource(std::make_shared<engine::SequenceRandom>(std::vector<double>{0.0}));
    table_ = engine::Instantiate(engine::Prefab::Load("Pool/TablePrefab"))->GetComponent<Table>();
    ASSERT_NE(table_, nullptr);
    referee_ = engine::Instantiate(engine::Prefab::Load("UI/Game/PoolHudRefereePrefab"))
                   ->GetComponent<GameLogic>();
    ASSERT_NE(referee_, nullptr);
    Frame();
  }
  void TearDown() override {
    engine::Random::SetSource(nullptr);
    EngineTest::TearDown();
  }
  bool Moving() const {
    for (Ball* b : table_->AllBalls())
      if (!b->body()->isKinematic() && !b->body()->IsSleeping()) return true;
    return false;
  }
  void RunToRest(int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && Moving(); ++i) Frame();
    Frames(5);
  }
  Ball* BallNo(int n) const {
    for (Ball* b : table_->AllBalls())
      if (b->number == n) return b;
    return nullptr;
  }

  Table* table_ = nullptr;
  GameLogic* referee_ = nullptr;
};

TEST_F(RefereeOnTheTable, AStraightPotOnTheOpenTableGivesTheShooterThatGroup) {
  RunToRest();
  GameLogicRules& rules = referee_->rules();
  // The settled rack lets the breaker place the cue ball; this test skips the break.
  EXPECT_EQ(rules.currentState, GameState::BreakshotBallInHand);
  rules.currentState = GameState::OpenTableTableInPosition;
  // Everything but the cue ball and the 3 ball out of the way along the far rail.
  const float r = 0.028575f;
  float x = -1.1f;
  for (Ball* b : table_->AllBalls()) {
    if (b->number == 0 || b->number == 3) continue;
    b->SetPosition({x, r, -0.55f});
    x += 2 * r + 0.01f;
  }
  // The 3 ball short of the near foot corner pocket, the cue ball straight behind it.
  const engine::Vec3 corner{2.54f / 2, r, 1.27f / 2};
  const engine::Vec3 toPocket = engine::Vec3{1, 0, 1}.Normalized();
  Ball* three = BallNo(3);
  three->SetPosition(corner - toPocket * 0.25f);
  CueBall* cue = table_->cueBall.get();
  cue->SetBreaked(false);
  cue->SetPosition(three->position() - toPocket * 0.2f);
  RunToRest();

  cue->Strike(toPocket * 0.4f, cue->position());
  GameEvent::Named("cueBallStrikeFinished").Raise();
  EXPECT_EQ(rules.currentState, GameState::OpenTable);
  RunToRest();
  ASSERT_TRUE(three->isOut());
  EXPECT_EQ(rules.currentState, GameState::MainPhaseTableInPosition);
  EXPECT_EQ(rules.playerOneBallType, BallType::Solid);
  EXPECT_EQ(rules.solidsLeft, 6);
  EXPECT_TRUE(rules.playerOneTurn);
}
