/*
 * Checks how coroutines owned by a component start, wait, nest, fail and end. On an active object
 * StartRoutine runs a routine up to its first suspension at once, and later calls of Frame()
 * resume it when its wait is over. Tracer's routines append to the fixture's trace vector, which
 * shows how far they got; Holder keeps a counted local alive across a wait to show when a
 * coroutine's frame is freed. Game time and real time can be advanced separately, so waits on
 * either can be tested without delay.
 */
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A component whose routines write what they did into a shared trace.
class Tracer : public Component {
 public:
  // Points at the fixture's vector. The routines use it unchecked, so MakeTracer sets it before a
  // routine can start.
  std::vector<std::string>* trace = nullptr;

  Routine WaitGame(double s) {
    trace->push_back("start");
    co_await WaitForSeconds(s);
    trace->push_back("after-game");
  }
  Routine WaitReal(double s) {
    trace->push_back("start");
    co_await WaitForSecondsRealtime(s);
    trace->push_back("after-real");
  }
  Routine WaitFrame() {
    trace->push_back("start");
    co_await NextFrame();
    trace->push_back("frame1");
    co_await NextFrame();
    trace->push_back("frame2");
  }
  // The pointer is read again on later frames, so the bool must outlive the wait.
  Routine WaitFlag(const bool* flag) {
    auto isSet = [flag] { return *flag; };
    co_await WaitUntil(isSet);
    trace->push_back("flag");
  }
  // Suspends once before returning, so Outer gets its value a frame later: Compute(21) gives 42.
  Task<int> Compute(int x) {
    trace->push_back("compute");
    co_await NextFrame();
    co_return x * 2;
  }
  Routine Outer() {
    int v = co_await Compute(21);
    trace->push_back("got " + std::to_string(v));
  }
  Task<int> Immediate(int x) { co_return x + 1; }
  // Immediate(0) returns 1 without waiting, so the sum equals n and the loop never needs a frame.
  Routine ManyImmediate(int n) {
    int total = 0;
    for (int i = 0; i < n; ++i) total += co_await Immediate(0);
    trace->push_back("sum " + std::to_string(total));
  }
  Routine EndsInside() {
    trace->push_back("inner");
    co_await EndRoutine();
    trace->push_back("never");
  }
  Routine EndsFromNested() {
    co_await EndsInside();
    trace->push_back("outer-never");
  }
  // The wait comes first so that the exception is thrown while a frame resumes the routine, not
  // inside StartRoutine.
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
};

// Counts live instances of a routine local, to show frames are destroyed with their locals.
struct LocalCounter {
  static int live;
  LocalCounter() { ++live; }
  ~LocalCounter() { --live; }
  // An implicit copy would not raise live, yet its destructor would lower it.
  LocalCounter(const LocalCounter&) = delete;
  LocalCounter& operator=(const LocalCounter&) = delete;
};
// Not reset between tests: the counts hold only if each test sees its local destroyed.
int LocalCounter::live = 0;

class Holder : public Component {
 public:
  bool reached = false;
  Routine HoldLocal() {
    LocalCounter c;
    // Longer than the few frames the tests run, so the routine stays suspended unless the clock is
    // moved.
    co_await WaitForSeconds(10);
    reached = true;
  }
};

class RoutineTest : public testing_support::EngineTest {
 protected:
  Tracer* MakeTracer() {
    auto* o = GameObject::Create("tracer");
    auto* t = o->AddComponent<Tracer>();
    t->trace = &trace;
    return t;
  }
  std::vector<std::string> trace;
};

TEST_F(RoutineTest, FirstStepRunsAtOnce) {
  auto* t = MakeTracer();
  t->StartRoutine(t->WaitFrame());
  EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
  Frame();
  EXPECT_EQ(trace.back(), "frame1");
  Frame();
  EXPECT_EQ(trace.back(), "frame2");
}

TEST_F(RoutineTest, GameTimeWaitEndsAfterItsSecondsOfGameTime) {
  auto* t = MakeTracer();
  t->StartRoutine(t->WaitGame(0.5));
  Frames(29, 1.0 / 60.0);  // 0.483 s
  EXPECT_EQ(trace.size(), 1u);
  // 31 frames make 0.517 s. Stopping at 30 would land on 0.5 s, where rounding could decide.
  Frames(2, 1.0 / 60.0);
  EXPECT_EQ(trace.back(), "after-game");
}

TEST_F(RoutineTest, BackgroundJumpMovesRealTimeWaitsButNotGameWaits) {
  auto* t = MakeTracer();
  t->StartRoutine(t->WaitGame(5));
  t->StartRoutine(t->WaitReal(5));
  clock().AdvanceReal(10);  // the app was in the background
  Frame();
  // The jump of 10 s covers the 5 s of real time, while game time has moved by one frame only.
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "start", "after-real"}));
}

TEST_F(RoutineTest, ShortOrNegativeWaitsResumeOnTheNextFrame) {
  for (double s : {0.0, -1.0, 0.0001}) {
    trace.clear();
    auto* t = MakeTracer();
    t->StartRoutine(t->WaitGame(s));
    EXPECT_EQ(trace.size(), 1u) << s;  // never within the frame it began
    Frame();
    EXPECT_EQ(trace.back(), "after-game") << s;
  }
}

TEST_F(RoutineTest, ConditionIsTestedEachFrame) {
  auto* t = MakeTracer();
  bool flag = false;
  t->StartRoutine(t->WaitFlag(&flag));
  Frames(3);
  // WaitFlag logs nothing before its wait, so an empty trace means the condition has not passed.
  EXPECT_TRUE(trace.empty());
  flag = true;
  Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"flag"}));
}

TEST_F(RoutineTest, AwaitingATaskRunsItAndHandsBackItsValue) {
  auto* t = MakeTracer();
  t->StartRoutine(t->Outer());
  EXPECT_EQ(trace, (std::vector<std::string>{"compute"}));  // the child's first step ran at once
  Frame();
  EXPECT_EQ(trace.back(), "got 42");
}

TEST_F(RoutineTest, LongChainsOfImmediateAwaitsDoNotGrowTheStack) {
  auto* t = MakeTracer();
  // The whole loop finishes inside StartRoutine. If each finished await resumed its caller through
  // a nested call, 200000 of them would pile up on the stack.
  t->StartRoutine(t->ManyImmediate(200000));
  EXPECT_EQ(trace.back(), "sum 200000");
}

TEST_F(RoutineTest, StoppedRoutineNeverRunsAgainAndItsLocalsAreGone) {
  auto* o = GameObject::Create("h");
  auto* h = o->AddComponent<Holder>();
  RoutineHandle handle = h->StartRoutine(h->HoldLocal());
  EXPECT_TRUE(handle.running());
  EXPECT_EQ(LocalCounter::live, 1);
  h->StopRoutine(handle);
  // The local is destroyed within StopRoutine, with no frame in between.
  EXPECT_EQ(LocalCounter::live, 0);
  EXPECT_FALSE(handle.running());
  // 20 s is past the 10 s wait, so a routine that was still alive would set reached in the next
  // frame.
  clock().AdvanceGame(20);
  Frame();
  EXPECT_FALSE(h->reached);
}

TEST_F(RoutineTest, DestroyingTheOwnerMidWaitDestroysTheRoutine) {
  auto* o = GameObject::Create("h");
  auto* h = o->AddComponent<Holder>();
  RoutineHandle handle = h->StartRoutine(h->HoldLocal());
  Destroy(o);
  Frame();  // destroys are carried out at the end of the frame
  // The frame destroyed h too, so only the counter and the handle are looked at from here on.
  EXPECT_EQ(LocalCounter::live, 0);
  EXPECT_FALSE(handle.running());
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesAndInactiveObjectsStartNone) {
  auto* o = GameObject::Create("h");
  auto* h = o->AddComponent<Holder>();
  RoutineHandle handle = h->StartRoutine(h->HoldLocal());
  o->SetActive(false);
  EXPECT_FALSE(handle.running());
  EXPECT_EQ(LocalCounter::live, 0);
  EXPECT_FALSE(h->StartRoutine(h->HoldLocal()).running());
}

TEST_F(RoutineTest, EndRoutineFromANestedRoutineEndsTheWholeRoutine) {
  auto* t = MakeTracer();
  RoutineHandle h = t->StartRoutine(t->EndsFromNested());
  // Everything happens inside StartRoutine: the inner routine logs, then ends itself and the outer
  // one that awaits it. The frames below show that neither resumes later.
  EXPECT_FALSE(h.running());
  Frames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"inner"}));
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndTheLoopGoesOn) {
  auto* t = MakeTracer();
  t->StartRoutine(t->Throws());
  // Started after the failing routine and due in the same frame, so its "frame1" shows that the
  // exception did not stop the others.
  t->StartRoutine(t->WaitFrame());
  Frame();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(trace.back(), "frame1");
}

}  // namespace
