// The pool table template on the real physics: the rack, reports per pocket and fall, the
// rest reporting, the break's speed share, respots and the re-rack, and the channels the
// table answers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Pool/Ball.h"
#include "Pool/CueBall.h"
#include "Pool/GameEvent.h"
#include "Pool/Table.h"
#include "Pool/TableGeometry.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "support/EngineTest.h"

using engine::Physics;
using engine::Vec3;

namespace {

constexpr float R = table_geometry::kBallRadius;

// What the table raised, in order: "<channel>" or "<channel>:<ball name>".
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

class TableEar : public engine::Component {
 public:
  void Hear(const EventData& d) {
    std::string entry = gameObject().name();
    if (!d.IsNone()) {
      Ball* b = d.AsBall("TableEar");
      entry += ":" + (b != nullptr ? b->gameObject().name() : std::string("?"));
    }
    Heard().push_back(entry);
  }
};
QV_REGISTER_COMPONENT(TableEar);
QV_REGISTER_EVENT_RESPONSE(TableEar, Hear);

// A contact report as the physics gives one, for contacts set up by hand.
engine::Collision ContactWith(engine::GameObject& other, Vec3 from, Vec3 velocityAtStart,
                              Vec3 otherAt) {
  engine::Collision c;
  c.otherLayer = other.layer();
  c.positionAtContact = from;
  c.velocityAtStepStart = velocityAtStart;
  c.otherPositionAtContact = otherAt;
  if (auto* col = other.GetComponent<engine::Collider>()) c.other = col->ref<engine::Collider>();
  return c;
}

class TableTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Heard().clear();
    for (const char* channel : {"allBallsSleeping", "ballOffTheTable", "ballPocketed",
                                "ballHitByCueball", "ballHitRail"}) {
      auto* o = engine::GameObject::Create(channel);
      o->AddComponent<TableEar>();
      auto* l = o->AddComponent<GameEventListener>();
      l->AddResponse("TableEar.Hear");
      l->SetEvent(&GameEvent::Named(channel));
      l->OnEnable();
    }
  }
  void TearDown() override {
    engine::Random::SetSource(nullptr);
    EngineTest::TearDown();
  }

  // Builds the table from its template; the first frame racks it (Start).
  void Build(std::vector<double> chance = {0.0}) {
    engine::Random::SetSource(std::make_shared<engine::SequenceRandom>(std::move(chance)));
    root_ = engine::Instantiate(engine::Prefab::Load("Pool/TablePrefab"));
    ASSERT_NE(root_, nullptr);
    table_ = root_->GetComponent<Table>();
    ASSERT_NE(table_, nullptr);
    Frame();
  }
  Ball* BallNo(int n) const {
    for (Ball* b : table_->AllBalls())
      if (b->number == n) return b;
    return nullptr;
  }
  CueBall* Cue() const { return table_->cueBall.get(); }
  Ball* Eight() const { return table_->eightBall.get(); }
  // Steps until every ball rests (or the bound runs out).
  void SettleAll(int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      bool moving = false;
      for (Ball* b : table_->AllBalls())
        moving = moving || (!b->body()->isKinematic() && !b->body()->IsSleeping());
      if (!moving) break;
      Frame();
    }
  }
  // Balls moved out of the way so a test plays with a few of them alone.
  void ClearTableExcept(const std::set<int>& keep) {
    float x = -1.1f;
    for (Ball* b : table_->AllBalls()) {
      if (keep.count(b->number) != 0) continue;
      b->SetPosition({x, R, -0.55f});
      x += 2 * R + 0.01f;
    }
  }
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& h : Heard()) n += h == entry ? 1 : 0;
    return n;
  }
  // Whether a ball of radius R at `p` overlaps anything but `self` and the bed.
  static bool Crowded(Vec3 p, const Ball& self) {
    for (engine::Collider* c : Physics::OverlapSphere(p, R, kTableQueryMask))
      if (&c->gameObject() != &self.gameObject()) return true;
    return false;
  }

  engine::GameObject* root_ = nullptr;
  Table* table_ = nullptr;
};

TEST_F(TableTest, TheTemplateHoldsANineFootTableOnItsLayers) {
  Build();
  std::map<int, int> layers;
  for (const char* group : {"Cushions", "Pockets"})
    for (const auto& c : root_->FindChild(group)->children()) ++layers[c->layer()];
  EXPECT_EQ(root_->FindChild("Bed")->layer(), kBedLayer);
  EXPECT_EQ(layers[kRailLayer], 6);
  EXPECT_EQ(layers[kPocketLayer], 6);
  engine::GameObject* off = root_->FindChild("OffTable");
  EXPECT_EQ(off->layer(), kOffTableLayer);
  EXPECT_TRUE(off->GetComponent<engine::Collider>()->isTrigger);

  EXPECT_FLOAT_EQ(Ball::Radius(), R);
  EXPECT_FLOAT_EQ(table_->bedLength, 2.54f);
  EXPECT_FLOAT_EQ(table_->bedWidth, 1.27f);
  std::set<int> numbers;
  for (Ball* b : table_->AllBalls()) {
    numbers.insert(b->number);
    const BallType want = b->number == 0   ? BallType::Cue
                          : b->number == 8 ? BallType::Eight
                          : b->number < 8  ? BallType::Solid
                                           : BallType::Stripe;
    EXPECT_EQ(b->GetBallType(), want) << b->number;
  }
  EXPECT_EQ(numbers.size(), 16u);
  for (const auto& s : table_->solids) EXPECT_EQ(s->GetBallType(), BallType::Solid);
  for (const auto& s : table_->stripes) EXPECT_EQ(s->GetBallType(), BallType::Stripe);
  // The cue ball stands on the head spot, the rack's apex on the foot spot.
  EXPECT_NEAR(table_->cueballDefaultPos.x, -2.54f / 4, 1e-6f);
  EXPECT_NEAR(table_->eightballDefaultPos.x - 2 * (2 * R * 0.8660254f + 0.0001f), 2.54f / 4, 1e-5f);
  EXPECT_TRUE(Cue()->IsBreaked());
}

TEST_F(TableTest, TheRackAlternatesGroupsAndShufflesWithinThem) {
  struct Case {
    const char* what;
    std::vector<double> chance;  // the first draw picks the first group, then one per spot
    std::vector<int> numbers;    // the balls in placement order
  };
  const Case cases[] = {
      {"solids first, each group in order",
       {0.0},
       {1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15}},
      {"stripes first, each group from its end",
       {0.99},
       {15, 7, 14, 6, 13, 5, 12, 4, 11, 3, 10, 2, 9, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.chance);
    const Vec3 eight = Eight()->position();
    EXPECT_EQ(eight, table_->eightballDefaultPos);  // the rack leaves the eight ball be
    for (int i = 0; i < 14; ++i) {
      const Vec3 want = table_geometry::RackSpot(eight, R, i);
      const Vec3 got = BallNo(c.numbers[static_cast<std::size_t>(i)])->position();
      EXPECT_NEAR((got - want).Length(), 0, 1e-6f) << "spot " << i;
    }
    engine::Destroy(root_);
    Frame();
  }
}

TEST_F(TableTest, TheRackShowsBallsButLeavesTheirPhysicsAlone) {
  Build();
  Ball* nine = BallNo(9);
  nine->EnablePhysics(false);
  nine->OnTriggerEnter(*root_->FindChild("OffTable")->GetComponent<engine::Collider>());
  Frames(30);
  EXPECT_FALSE(nine->visible());
  table_->RackBalls();
  EXPECT_TRUE(nine->visible());
  EXPECT_FLOAT_EQ(nine->alpha(), 1.0f);
  EXPECT_TRUE(nine->body()->isKinematic());
}

TEST_F(TableTest, APocketedBallIsReportedOnceAndFadesOut) {
  Build();
  SettleAll();
  ClearTableExcept({0, 3});
  Heard().clear();
  // Ball 3 rolls into the near foot corner pocket.
  Ball* three = BallNo(3);
  const Vec3 corner{2.54f / 2, R, -1.27f / 2};
  three->SetPosition(corner + Vec3{-0.3f, 0, 0.3f});
  three->body()->SetVelocity(Vec3{1, 0, -1}.Normalized() * 1.5f);
  for (int i = 0; i < 120 && !three->isOut(); ++i) Frame();
  ASSERT_TRUE(three->isOut());
  EXPECT_TRUE(three->body()->isKinematic());
  EXPECT_FALSE(three->body()->detectCollisions());
  // Touches after it went down (another pocket collider, the off-table volume) add nothing.
  engine::GameObject* pocket = root_->FindChild("Pockets")->GetChild(0);
  three->OnCollisionEnter(ContactWith(*pocket, three->position(), {}, pocket->WorldPosition()));
  three->OnTriggerEnter(*root_->FindChild("OffTable")->GetComponent<engine::Collider>());
  Frames(30);
  EXPECT_EQ(Count("ballPocketed:Ball3"), 1);
  EXPECT_EQ(Count("ballOffTheTable:Ball3"), 0);
  EXPECT_FALSE(three->visible());
  EXPECT_FLOAT_EQ(three->alpha(), 0.0f);
  // Its report came before the table told of rest.
  ASSERT_FALSE(Heard().empty());
  EXPECT_EQ(Heard().front(), "ballPocketed:Ball3");
}

TEST_F(TableTest, ABallThatLeavesTheTableIsReportedOnce) {
  Build();
  SettleAll();
  ClearTableExcept({0});
  Heard().clear();
  // Ball 12 jumps the far foot cushion.
  Ball* twelve = BallNo(12);
  twelve->SetPosition({0.6f, R, 0.5f});
  twelve->body()->SetVelocity({0, 3.0f, 3.0f});
  for (int i = 0; i < 240 && !twelve->isOut(); ++i) Frame();
  ASSERT_TRUE(twelve->isOut());
  twelve->OnTriggerEnter(*root_->FindChild("OffTable")->GetComponent<engine::Collider>());
  Frames(10);
  EXPECT_EQ(Count("ballOffTheTable:Ball12"), 1);
  EXPECT_EQ(Count("ballPocketed:Ball12"), 0);
}

TEST_F(TableTest, ContactsOfABallThatIsDownReportNothing) {
  Build();
  Ball* five = BallNo(5);
  engine::GameObject* rail = root_->FindChild("Cushions")->GetChild(0);
  engine::GameObject* pocket = root_->FindChild("Pockets")->GetChild(0);
  five->OnCollisionEnter(ContactWith(*pocket, five->position(), {}, pocket->WorldPosition()));
  Heard().clear();
  // The cue ball runs into it, it meets a rail: nothing is told while it is down.
  Cue()->OnCollisionEnter(ContactWith(five->gameObject(), five->position() - Vec3{2 * R, 0, 0},
                                      {2, 0, 0}, five->position()));
  five->OnCollisionEnter(
      ContactWith(Cue()->gameObject(), five->position(), {-1, 0, 0}, Cue()->position()));
  five->OnCollisionEnter(ContactWith(*rail, five->position(), {1, 0, 0}, rail->WorldPosition()));
  EXPECT_TRUE(Heard().empty());
  EXPECT_TRUE(Cue()->IsBreaked());
}

TEST_F(TableTest, TheCueBallHittingABallIsReportedByTheBallMovingIntoTheOther) {
  Build();
  SettleAll();
  ClearTableExcept({0, 4});
  Cue()->SetBreaked(false);
  Ball* four = BallNo(4);
  // A thin cut: the cue ball's path passes 1.6 radii beside the object ball's centre.
  four->SetPosition({0.3f, R, 1.6f * R});
  Cue()->SetPosition({-0.3f, R, 0});
  Heard().clear();
  Cue()->Strike({0.17f * 2.0f, 0, 0}, Cue()->position());
  for (int i = 0; i < 90 && Count("ballHitByCueball:Ball4") == 0; ++i) Frame();
  EXPECT_EQ(Count("ballHitByCueball:Ball4"), 1);  // the object ball was at rest
  EXPECT_TRUE(log().Contains("Collision. CueBall collided with Ball4"));
  EXPECT_TRUE(log().Contains("Collision. Ball4 did not collide with CueBall"));
  // Two object balls touching tell nothing.
  Heard().clear();
  Ball* nine = BallNo(9);
  four->OnCollisionEnter(ContactWith(nine->gameObject(), four->position(), {1, 0, 0},
                                     four->position() + Vec3{2 * R, 0, 0}));
  EXPECT_TRUE(Heard().empty());
}

TEST_F(TableTest, AHitRightAfterACushionInTheSameStepCounts) {
  Build();
  Cue()->SetBreaked(false);
  Ball* nine = BallNo(9);
  const Vec3 at = nine->position() - Vec3{2 * R, 0, 0};
  // The step began with the cue ball heading for a cushion (-z); it came off it and ran into
  // the nine within that step.
  engine::Collision c = ContactWith(nine->gameObject(), at, {0, 0, -1}, nine->position());
  c.velocityBefore = {1, 0, 0.2f};
  Heard().clear();
  Cue()->OnCollisionEnter(c);
  EXPECT_EQ(Heard(), std::vector<std::string>{"ballHitByCueball:Ball9"});
  // Neither velocity heading into it: no hit.
  c.velocityBefore = {0, 0, 1};
  Heard().clear();
  Cue()->OnCollisionEnter(c);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(TableTest, RestIsReportedAfterWakingBallsAndOnceTheLastStops) {
  Build();
  SettleAll();
  Frame();
  // The freshly racked balls settle: rest is told once.
  EXPECT_EQ(Count("allBallsSleeping"), 1);
  Heard().clear();
  ASSERT_TRUE(table_->activeBalls().empty());

  // The cue ball is moving; in one step it stops while the eight ball starts: the set never
  // runs empty, so no rest is told.
  Cue()->body()->SetVelocity({0.5f, 0, 0});
  table_->ReportRestStates();
  EXPECT_EQ(table_->activeBalls().size(), 1u);
  Cue()->body()->Sleep();
  Eight()->body()->SetVelocity({0, 0, 0.5f});
  table_->ReportRestStates();
  EXPECT_EQ(Count("allBallsSleeping"), 0);
  ASSERT_EQ(table_->activeBalls().size(), 1u);
  EXPECT_EQ(table_->activeBalls()[0].get(), Eight());

  Eight()->body()->Sleep();
  table_->ReportRestStates();
  table_->ReportRestStates();  // told once, not every step of rest
  EXPECT_EQ(Count("allBallsSleeping"), 1);

  // A resting ball nudged between shots comes back to rest and rest is told again.
  BallNo(11)->body()->SetVelocity({0.05f, 0, 0});
  SettleAll();
  Frame();
  EXPECT_EQ(Count("allBallsSleeping"), 2);
}

TEST_F(TableTest, TheFirstCountedHitOfABreakSharesTheSpeedOnce) {
  Build();
  SettleAll();
  ClearTableExcept({0, 6, 14});
  // Off the bed and free of gravity, the velocities are the share's alone.
  Ball* six = BallNo(6);
  for (Ball* b : {static_cast<Ball*>(Cue()), six}) b->body()->useGravity = false;
  Cue()->SetPosition({0, 0.5f, 0});
  six->SetPosition({2 * R + 0.001f, 0.5f, 0});
  // The split's boost draws half its range: 5 %.
  engine::Random::SetSource(std::make_shared<engine::SequenceRandom>(std::vector<double>{0.5}));
  Cue()->body()->SetVelocity({2, 0, 0});
  Frame();  // the hit
  ASSERT_FALSE(Cue()->IsBreaked());
  const Vec3 cueAfterHit = Cue()->body()->velocity();
  const Vec3 sixAfterHit = six->body()->velocity();
  Frame();  // the share, a frame later (then one step of flight)
  const float s = 1.05f * (cueAfterHit.Length() + sixAfterHit.Length());
  EXPECT_NEAR(Cue()->body()->velocity().Length(), 0.15f * s, 1e-3f);
  EXPECT_NEAR(six->body()->velocity().Length(), 0.85f * s, 1e-3f);
  EXPECT_GT(six->body()->velocity().x, 0);

  // A later hit shares nothing.
  Ball* fourteen = BallNo(14);
  fourteen->body()->useGravity = false;
  fourteen->SetPosition(Cue()->position() + Vec3{2 * R + 0.001f, 0, 0});
  Cue()->body()->SetVelocity({1, 0, 0});
  Frame();
  const Vec3 after = fourteen->body()->velocity();
  Frame();
  EXPECT_NEAR((fourteen->body()->velocity() - after).Length(), 0, 1e-4f);
}

TEST_F(TableTest, TheBreakShareLeavesABallThatWentDownAtOnce) {
  Build();
  ClearTableExcept({0, 2});
  // In the air and free of gravity, nothing but the share would change their velocities.
  Ball* two = BallNo(2);
  for (Ball* b : {static_cast<Ball*>(Cue()), two}) b->body()->useGravity = false;
  Cue()->SetPosition({-0.5f, 0.5f, 0});
  two->SetPosition({0.5f, 0.5f, 0});
  Cue()->body()->SetVelocity({1, 0, 0});
  two->body()->SetVelocity({0.5f, 0, 0});
  Cue()->StartBreakSplit(*two);
  engine::GameObject* pocket = root_->FindChild("Pockets")->GetChild(0);
  two->OnCollisionEnter(ContactWith(*pocket, two->position(), {}, pocket->WorldPosition()));
  Frame();
  EXPECT_EQ(Cue()->body()->velocity(), Vec3(1, 0, 0));
  EXPECT_EQ(two->body()->velocity(), Vec3{});  // stopped when it went down
  EXPECT_TRUE(log().Contains("its speed is not shared out"));
}

TEST_F(TableTest, RespotsKeepAFreeSpotAndOtherwiseFindRoomOnTheBed) {
  Build();
  SettleAll();
  // A free spot keeps the ball exactly there; Respot alone never moves a ball to its spot.
  const Vec3 free{-0.4f, R, 0.3f};
  table_->RespotCueball(free, false);
  EXPECT_EQ(Cue()->position(), free);
  EXPECT_FALSE(Cue()->IsBreaked());
  Cue()->Respot({-0.2f, R, 0.1f});
  EXPECT_EQ(Cue()->position(), free);

  // Into the middle of the rack: the eight ball's own place is taken by the cue ball.
  Cue()->EnablePhysics(false);
  Cue()->SetPosition(table_->eightballDefaultPos);
  Cue()->EnablePhysics(true);
  const Vec3 crowdSpot = Cue()->position();
  EXPECT_FALSE(Crowded(crowdSpot, *Cue()));
  EXPECT_TRUE(table_->BedArea().Contains(crowdSpot));
  EXPECT_GT((crowdSpot - table_->eightballDefaultPos).Length(), 2 * R);

  // Against a rail, where a ball already lies: the ball ends on the bed, clear of the
  // cushion and the other ball.
  Ball* ten = BallNo(10);
  const Vec3 byRail{-0.3f, R, 1.27f / 2 - R - 0.001f};
  ten->SetPosition(byRail);
  SettleAll();
  table_->RespotEightball(byRail + Vec3{0.01f, 0, 0});
  const Vec3 eight = Eight()->position();
  EXPECT_TRUE(table_->BedArea().Contains(eight));
  EXPECT_FALSE(Crowded(eight, *Eight()));
  EXPECT_LT((eight - byRail).Length(), 4 * R);
  EXPECT_TRUE(Eight()->body()->detectCollisions());
  EXPECT_FALSE(Eight()->body()->isKinematic());
}

TEST_F(TableTest, ReRackPutsEveryBallBackInPlay) {
  Build();
  SettleAll();
  Ball* seven = BallNo(7);
  Ball* thirteen = BallNo(13);
  engine::GameObject* pocket = root_->FindChild("Pockets")->GetChild(0);
  seven->OnCollisionEnter(ContactWith(*pocket, seven->position(), {}, pocket->WorldPosition()));
  thirteen->OnTriggerEnter(*root_->FindChild("OffTable")->GetComponent<engine::Collider>());
  Eight()->OnCollisionEnter(ContactWith(*pocket, Eight()->position(), {}, pocket->WorldPosition()));
  Cue()->SetBreaked(false);
  Cue()->SetPosition({0.2f, R, 0.4f});
  Frames(30);

  GameEvent::Named("rerack").Raise();
  EXPECT_EQ(Cue()->position(), table_->cueballDefaultPos);
  EXPECT_EQ(Eight()->position(), table_->eightballDefaultPos);
  EXPECT_TRUE(Cue()->IsBreaked());
  for (Ball* b : table_->AllBalls()) {
    SCOPED_TRACE(b->number);
    EXPECT_TRUE(b->visible());
    EXPECT_FALSE(b->isOut());
    EXPECT_FALSE(b->body()->isKinematic());
    EXPECT_TRUE(b->body()->detectCollisions());
  }
  // The balls that went down take part in contacts and queries again.
  for (Ball* b : {seven, thirteen}) {
    bool seen = false;
    for (engine::Collider* c : Physics::OverlapSphere(b->position(), R / 2, kTableQueryMask))
      seen = seen || &c->gameObject() == &b->gameObject();
    EXPECT_TRUE(seen) << b->number;
  }
}

TEST_F(TableTest, TheRespotChannelsReachTheTable) {
  Build();
  SettleAll();
  const Vec3 before{-0.5f, R, -0.2f};
  Cue()->SetPosition(before);
  GameEvent::Named("cueBallStrikeBegan").Raise();
  EXPECT_EQ(table_->cueballPreStrikePos, before);
  Cue()->SetPosition({0.1f, R, 0.1f});
  Cue()->SetBreaked(false);

  GameEvent::Named("respotCueball").Raise(true);
  EXPECT_EQ(Cue()->position(), before);
  EXPECT_TRUE(Cue()->IsBreaked());

  // Data of the wrong kind reads as false, with a log.
  GameEvent::Named("respotCueball").Raise(1.0f);
  EXPECT_FALSE(Cue()->IsBreaked());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Table.RespotCueball expects a bool"));

  const Vec3 eightBefore = Eight()->position();
  Eight()->SetPosition({0.9f, R, 0.4f});
  GameEvent::Named("respotEightball").Raise();
  EXPECT_EQ(Eight()->position(), eightBefore);
}

}  // namespace
