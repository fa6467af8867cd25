// Pool's named channels: the order of a raise, registrations while a raise runs, the data a
// raise carries and its readers, and listeners wired from a scene file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pool/Ball.h"
#include "Pool/GameEvent.h"
#include "engine/Json.h"
#include "engine/Scene.h"
#include "support/EngineTest.h"

namespace {

// One list shared by every probe, so its order is the order of calls across all objects. Being
// static, it outlives a single test and has to be emptied between them.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Records what reaches it, by its object's name.
class ResponseProbe : public engine::Component {
 public:
  void Poke() { Calls().push_back(gameObject().name()); }
  // The entry joins name and data: a raise with BallType::Eight reaching the object "Target" is
  // recorded as "Target:Eight".
  void Take(const EventData& d) { Calls().push_back(gameObject().name() + ":" + d.Describe()); }
  // Unregisters the listeners named in `drop` from `channel` when called.
  void Drop() {
    Calls().push_back(gameObject().name());
    // channel has to be set before a non-empty drop list is walked. A listener may name itself
    // here, which removes it while its own response is still running.
    for (GameEventListener* l : drop) channel->UnregisterListener(*l);
  }
  // Neither pointer here is owned: the channel comes from GameEvent::Named and the listeners
  // belong to their game objects.
  GameEvent* channel = nullptr;
  std::vector<GameEventListener*> drop;
};
// Registration makes the probe reachable by text: the component as "ResponseProbe" in a scene's
// JSON, its methods as "ResponseProbe.Poke" and the like in AddResponse or a "call" entry.
QV_REGISTER_COMPONENT(ResponseProbe);
QV_REGISTER_EVENT_RESPONSE(ResponseProbe, Poke);
QV_REGISTER_EVENT_RESPONSE(ResponseProbe, Take);
QV_REGISTER_EVENT_RESPONSE(ResponseProbe, Drop);

class GameEventTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Calls recorded by an earlier test in the same process would otherwise show up in this one's
    // expectations.
    Calls().clear();
  }
  // An object with a probe and a listener on `channel` whose one response is `call`.
  GameEventListener* Listener(const std::string& name, GameEvent& channel,
                              const std::string& call = "ResponseProbe.Poke") {
    auto* o = engine::GameObject::Create(name);
    o->AddComponent<ResponseProbe>()->channel = &channel;
    auto* l = o->AddComponent<GameEventListener>();
    l->AddResponse(call);
    l->SetEvent(&channel);
    // Registration appends to the channel, so the order in which a test calls this helper fixes
    // the order of its raises.
    l->OnEnable();  // it was enabled before it had a channel
    return l;
  }
};

// A, B and C sit at indices 0, 1 and 2, and the raise walks down from 2.
TEST_F(GameEventTest, RaiseCallsTheLastRegisteredFirst) {
  GameEvent& ch = GameEvent::Named("test.order");
  Listener("A", ch);
  Listener("B", ch);
  Listener("C", ch);
  ch.Raise();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(GameEventTest, DoubleRegistrationIsCalledTwiceAndUnregisterRemovesOne) {
  GameEvent& ch = GameEvent::Named("test.twice");
  GameEventListener* a = Listener("A", ch);
  // The helper has already registered A once, so the channel now holds it twice.
  ch.RegisterListener(*a);
  ch.Raise();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A", "A"}));

  Calls().clear();
  ch.UnregisterListener(*a);
  ch.Raise();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A"}));

  // Removing a listener that is not there changes nothing.
  GameEvent& other = GameEvent::Named("test.twice.other");
  other.UnregisterListener(*a);
  EXPECT_EQ(other.ListenerCount(), 0);
  EXPECT_EQ(ch.ListenerCount(), 1);
}

// C at index 2 runs first and removes itself. B and A keep indices 1 and 0, so the running raise
// still reaches both, and the next raise has only those two.
TEST_F(GameEventTest, AListenerLeavingDuringARaiseLeavesTheRestOfThatRaise) {
  GameEvent& ch = GameEvent::Named("test.leave");
  Listener("A", ch);
  Listener("B", ch);
  GameEventListener* c = Listener("C", ch, "ResponseProbe.Drop");
  c->gameObject().GetComponent<ResponseProbe>()->drop = {c};
  ch.Raise();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"C", "B", "A"}));
  Calls().clear();
  ch.Raise();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(GameEventTest, AResponseThatEmptiesTheListDoesNotReachRemovedListeners) {
  GameEvent& ch = GameEvent::Named("test.empty");
  GameEventListener* a = Listener("A", ch);
  GameEventListener* b = Listener("B", ch);
  GameEventListener* c = Listener("C", ch, "ResponseProbe.Drop");
  c->gameObject().GetComponent<ResponseProbe>()->drop = {c, b, a};
  ch.Raise();  // the indices 1 and 0 no longer exist when their turn comes
  EXPECT_EQ(Calls(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(ch.ListenerCount(), 0);
}

TEST_F(GameEventTest, DisablingOrDestroyingAListenerUnregistersIt) {
  GameEvent& ch = GameEvent::Named("test.lifecycle");
  GameEventListener* a = Listener("A", ch);
  GameEventListener* b = Listener("B", ch);
  a->SetEnabled(false);
  ch.Raise();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"B"}));
  // Enabling registers A again without an explicit OnEnable call, which the later raise shows by
  // reaching A alone.
  a->SetEnabled(true);
  engine::Destroy(&b->gameObject());
  Frame();
  Calls().clear();
  ch.Raise();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(ch.ListenerCount(), 1);
  // A raise with nobody listening does nothing.
  engine::Destroy(&a->gameObject());
  Frame();
  // The raise carries data this time, so an empty channel is covered for that form too.
  ch.Raise(true);
  EXPECT_EQ(ch.ListenerCount(), 0);
}

TEST_F(GameEventTest, DataReadsBackAsItsKindAndAnyOtherKindReadsNeutralWithALog) {
  auto* o = engine::GameObject::Create("Ball9");
  Ball* ball = o->AddComponent<Ball>();
  // One value for each kind, each different from what a mismatched reader returns: true against
  // false, 0.5 against 0, Stripe against Cue. A matching read therefore can't be mistaken for the
  // neutral one.
  const std::vector<EventData> all = {EventData(),
                                      EventData(true),
                                      EventData(0.5f),
                                      EventData(engine::Vec2{1, -1}),
                                      EventData(BallType::Stripe),
                                      EventData("shot"),
                                      EventData(ball)};
  for (const EventData& d : all) {
    SCOPED_TRACE(d.Describe());
    // Cleared on each pass so that the error count below covers only this value's six reads. The
    // first pass also drops what adding the bare ball logged.
    log().Clear();
    const bool isBool = d.kind() == EventData::Kind::Bool;
    const bool isFloat = d.kind() == EventData::Kind::Float;
    const bool isVec = d.kind() == EventData::Kind::Vec2;
    const bool isType = d.kind() == EventData::Kind::BallType;
    const bool isText = d.kind() == EventData::Kind::String;
    const bool isBall = d.kind() == EventData::Kind::Ball;
    EXPECT_EQ(d.AsBool("r"), isBool);
    EXPECT_EQ(d.AsFloat("r"), isFloat ? 0.5f : 0.0f);
    EXPECT_EQ(d.AsVec2("r"), isVec ? engine::Vec2(1, -1) : engine::Vec2());
    EXPECT_EQ(d.AsBallType("r"), isType ? BallType::Stripe : BallType::Cue);
    EXPECT_EQ(d.AsString("r"), isText ? "shot" : "");
    EXPECT_EQ(d.AsBall("r"), isBall ? ball : nullptr);
    // Every reader of another kind complained (all six for a raise without data).
    EXPECT_EQ(log().Errors().size(), d.IsNone() ? 6u : 5u);
  }
  log().Clear();
  // The string given to a reader is the name its error message starts with.
  EXPECT_EQ(EventData().AsFloat("UpdateLabel"), 0.0f);
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Error, "UpdateLabel expects a float but was given nothing"));
}

TEST_F(GameEventTest, ABallHandleReadsAbsentOnceTheBallIsGone) {
  auto* o = engine::GameObject::Create("Ball3");
  EventData d(o->AddComponent<Ball>());
  log().Clear();  // the bare ball's complaint that it has no body
  ASSERT_NE(d.AsBall("r"), nullptr);
  engine::Destroy(o);
  // No frame runs between Destroy and this read, so the handle must read null at once. The kind
  // stays Ball and nothing is logged: a vanished ball is not a kind mismatch.
  EXPECT_EQ(d.AsBall("r"), nullptr);
  EXPECT_EQ(d.kind(), EventData::Kind::Ball);
  EXPECT_TRUE(log().Errors().empty());
  // A null ball given at construction counts as no data, unlike a ball that goes away later. The
  // cast gives the null a type, so the constructor taking a Ball is chosen.
  EXPECT_EQ(EventData(static_cast<Ball*>(nullptr)).kind(), EventData::Kind::None);
}

TEST_F(GameEventTest, SceneResponsesRunInOrderWithRaisedOrFixedData) {
  const auto json = engine::Fields::Json::parse(R"({
    "name": "Root",
    "children": [
      { "name": "Target", "id": "target", "components": [ { "type": "ResponseProbe" } ] },
      { "name": "Self",
        "components": [
          { "type": "ResponseProbe" },
          { "type": "GameEventListener", "Event": "test.scene",
            "Response": [
              { "target": "#target", "call": "ResponseProbe.Take" },
              { "call": "ResponseProbe.Poke" },
              { "target": "#target", "call": "ResponseProbe.Take", "arg": true },
              { "target": "#target", "call": "ResponseProbe.Take", "arg": [0.5, -1] },
              { "target": "#target", "call": "ResponseProbe.Poke", "arg": 3 },
              { "call": "Nobody.Here" } ] } ] } ] })");
  // Both warnings checked below come from loading, before anything is raised. The faulty entries
  // are kept, not dropped, as the raise further down shows.
  engine::GameObject* root = engine::Instantiate(engine::Prefab::FromJson(json));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "unregistered response 'Nobody.Here'"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "which takes none"));

  GameEvent& ch = GameEvent::Named("test.scene");
  // The listener found its channel by the name in "Event" and registered during Instantiate.
  ASSERT_EQ(ch.ListenerCount(), 1);
  log().Clear();
  ch.Raise(BallType::Eight);
  // Six entries give five calls. Without "arg" Take gets the raised Eight, with it the fixed true
  // or (0.5, -1). An entry without "target" runs on the listener's own object, Self. Poke ignores
  // its 3 but still runs, and Nobody.Here only logs an error.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Target:Eight", "Self", "Target:true",
                                               "Target:(0.5, -1)", "Target"}));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "'Nobody.Here' is not registered"));

  // A target that is gone is an error for its entries only.
  engine::Destroy(root->GetChild(0));
  Frame();
  Calls().clear();
  ch.Raise();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Self"}));
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Error, "the target of 'ResponseProbe.Take' is gone"));

  engine::Destroy(root);
  Frame();
  EXPECT_EQ(ch.ListenerCount(), 0);
}

TEST_F(GameEventTest, ASceneChannelIsSharedByName) {
  const auto json = engine::Fields::Json::parse(R"({
    "name": "Listener",
    "components": [ { "type": "ResponseProbe" },
                    { "type": "GameEventListener", "Event": "test.shared",
                      "Response": [ { "call": "ResponseProbe.Take" } ] } ] })");
  // Two instances of one prefab register separately on the channel, so a single raise is recorded
  // twice.
  engine::Instantiate(engine::Prefab::FromJson(json));
  engine::Instantiate(engine::Prefab::FromJson(json));
  GameEvent::Named("test.shared").Raise(2.5f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Listener:2.5", "Listener:2.5"}));
  // The same name has to give the same object, not an equal copy, or listeners and raisers would
  // miss each other.
  EXPECT_EQ(&GameEvent::Named("test.shared"), &GameEvent::Named("test.shared"));
}

}  // namespace
