/*
 * Runs the table's side of a game: racking, tracking which balls move, and putting balls back.
 * Each physics step ReportRestStates compares every ball's body with its isSleeping flag and feeds
 * ReportActive and ReportInactive, which keep activeBalls_; when a report empties that set,
 * allBallsSleeping is raised. Pocketed and lost balls leave through the same path, after their own
 * event. Awake must record the default spots before a respot or ReRack can use them, and RackBalls
 * builds around wherever the eight ball stands at that moment.
 */
#include "Pool/Table.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"

using engine::Log;
using engine::Vec3;

QV_REGISTER_COMPONENT(Table);
QV_REGISTER_EVENT_RESPONSE(Table, UpdatePreStrikePos);
QV_REGISTER_EVENT_RESPONSE(Table, RespotCueball);
QV_REGISTER_EVENT_RESPONSE(Table, RespotEightball);
QV_REGISTER_EVENT_RESPONSE(Table, ReRack);

void Table::Serialize(engine::Fields& f) {
  SerializeGameEvent(f, "allBallsSleeping", allBallsSleeping);
  SerializeGameEvent(f, "ballOffTheTable", ballOffTheTable);
  SerializeGameEvent(f, "ballPocketed", ballPocketed);
  SerializeGameEvent(f, "ballHitByCueball", ballHitByCueball);
  SerializeGameEvent(f, "ballHitRail", ballHitRail);
  f("eightBall", eightBall);
  f("cueBall", cueBall);
  f("stripes", stripes);
  f("solids", solids);
  f("bedLength", bedLength);
  f("bedWidth", bedWidth);
  f("respotRingLimit", respotRingLimit);
  // The ring search counts from 1, so a smaller limit would leave it no ring to try around the
  // requested spot.
  if (respotRingLimit < 1) {
    Log::Error("Table: respotRingLimit must be at least 1; it is 48");
    respotRingLimit = 48;
  }
}

void Table::Awake() {
  Ball::SetTable(this);
  if (CueBall* cue = cueBall.get()) {
    cue->SetBreaked(true);
    cueballDefaultPos = cue->gameObject().WorldPosition();
  } else {
    Log::Error("Table: no cue ball");
  }
  if (Ball* eight = eightBall.get())
    eightballDefaultPos = eight->gameObject().WorldPosition();
  else
    Log::Error("Table: no eight ball");
  if (solids.size() != 7 || stripes.size() != 7)
    Log::Error("Table: a rack needs seven solids and seven stripes, not " +
               std::to_string(solids.size()) + " and " + std::to_string(stripes.size()));
  // Until the first UpdatePreStrikePos, a respot then goes to the scene places and not to the
  // world origin.
  cueballPreStrikePos = cueballDefaultPos;
  eightballPreStrikePos = eightballDefaultPos;
}

void Table::Start() {
  RackBalls();
}

void Table::OnDestroy() {
  // Another table may have registered itself since; its registration must survive this one's end.
  if (Ball::table() == this) Ball::SetTable(nullptr);
}

void Table::FixedUpdate() {
  ReportRestStates();
}

table_geometry::BedArea Table::BedArea() const {
  return {gameObject().WorldPosition(), bedLength, bedWidth, Ball::Radius()};
}

Vec3 Table::DefaultSpotOf(const Ball& b) const {
  if (b.type == BallType::Cue) return cueballDefaultPos;
  // Solids and stripes have no spot of their own and share the eight ball's.
  return eightballDefaultPos;
}

std::vector<Ball*> Table::AllBalls() const {
  std::vector<Ball*> out;
  if (Ball* c = cueBall.get()) out.push_back(c);
  if (Ball* e = eightBall.get()) out.push_back(e);
  for (const auto* group : {&solids, &stripes})
    for (const auto& b : *group)
      if (b) out.push_back(b.get());
  return out;
}

void Table::RackBalls() {
  Ball* eight = eightBall.get();
  if (eight == nullptr) {
    Log::Error("Table: cannot rack without the eight ball");
    return;
  }
  // The eight ball itself is not moved here, so a caller who wants the rack at its usual place
  // must put the eight ball there first.
  const Vec3 centre = eight->position();
  const bool firstIsSolids = engine::Random::Range(0, 2) == 0;
  std::vector<Ball*> left[2];  // [0] solids, [1] stripes
  for (const auto& b : solids)
    if (b) left[0].push_back(b.get());
  for (const auto& b : stripes)
    if (b) left[1].push_back(b.get());
  for (int c = 0; c < static_cast<int>(table_geometry::kRackSlots.size()); ++c) {
    // Seven of the fourteen slots are even and seven odd, so full groups run out exactly at the
    // end. With firstIsSolids false, slot 0 takes a stripe and slot 1 a solid.
    auto& group = left[table_geometry::SlotTakesSolid(c, firstIsSolids) ? 0 : 1];
    if (group.empty()) continue;  // a scene short of balls was logged when the table woke
    const int pick = engine::Random::Range(0, static_cast<int>(group.size()));
    Ball* ball = group[static_cast<std::size_t>(pick)];
    // Taking the drawn ball out of the group keeps it from being placed in a second slot.
    group.erase(group.begin() + pick);
    ball->SetPosition(table_geometry::RackSpot(centre, Ball::Radius(), c));
    ball->SetRotation(engine::Quat{});
    ball->Show();
  }
}

void Table::UpdatePreStrikePos() {
  if (CueBall* cue = cueBall.get()) cueballPreStrikePos = cue->position();
  if (Ball* eight = eightBall.get()) eightballPreStrikePos = eight->position();
}

void Table::Raise(GameEvent* channel, const EventData& data) {
  if (channel != nullptr) channel->Raise(data);
}

void Table::ReportActive(Ball& b) {
  // A moving ball is reported again on each step, so it must be entered only once.
  for (const auto& a : activeBalls_)
    if (a.get() == &b) return;
  activeBalls_.push_back(b.ref<Ball>());
}

void Table::ReportInactive(Ball& b) {
  // References whose ball no longer exists go too; one left behind would keep the set from ever
  // becoming empty.
  std::erase_if(activeBalls_, [&b](const engine::Ref<Ball>& a) { return a.get() == &b || !a; });
  // With two balls moving, the first to stop leaves one in the set and raises nothing; the second
  // raises the event. An already empty set raises it as well, so callers report a ball only when
  // it really stops.
  if (activeBalls_.empty()) Raise(allBallsSleeping, {});
}

void Table::ForgetBall(const Ball& b) {
  std::erase_if(activeBalls_, [&b](const engine::Ref<Ball>& a) { return a.get() == &b || !a; });
}

void Table::ReportOffTheTable(Ball& b) {
  Raise(ballOffTheTable, &b);
  ReportInactive(b);
}

void Table::ReportPocketed(Ball& b) {
  // The pocketing is announced before the ball leaves the set, so listeners hear of it ahead of
  // the allBallsSleeping it may cause. ReportOffTheTable keeps the same order.
  Raise(ballPocketed, &b);
  ReportInactive(b);
}

void Table::ReportHitByCueball(Ball& b) {
  Raise(ballHitByCueball, &b);
}

void Table::ReportRailHit(Ball& b) {
  Raise(ballHitRail, &b);
}

void Table::ReportRestStates() {
  std::vector<Ball*> fellAsleep;
  for (Ball* b : AllBalls()) {
    engine::Rigidbody* body = b->body();
    if (body == nullptr || body->isKinematic()) continue;
    if (body->IsSleeping()) {
      // Only the change from awake to asleep counts. Without the flag, a table at rest would raise
      // allBallsSleeping on every step.
      if (!b->isSleeping) fellAsleep.push_back(b);
    } else {
      b->isSleeping = false;
      ReportActive(*b);
    }
  }
  for (Ball* b : fellAsleep) {
    // The flag is set before the report, so a ReRack set off by the report can clear it again
    // without being overwritten here.
    b->isSleeping = true;
    ReportInactive(*b);
  }
}

void Table::RespotCueball(const EventData& respotBehindHeadstring) {
  // The one bool serves as the breaker flag; the position is the one last stored by
  // UpdatePreStrikePos.
  RespotCueball(cueballPreStrikePos, respotBehindHeadstring.AsBool("Table.RespotCueball"));
}

void Table::RespotCueball(Vec3 pos, bool isBreaker) {
  CueBall* cue = cueBall.get();
  if (cue == nullptr) return;
  cue->SetBreaked(isBreaker);
  // The ball is moved while its physics is off, and shown last, once it stands at its new place.
  cue->EnablePhysics(false);
  cue->SetPosition(pos);
  cue->EnablePhysics(true);
  cue->Show();
}

void Table::RespotEightball() {
  RespotEightball(eightballPreStrikePos);
}

void Table::RespotEightball(Vec3 pos) {
  Ball* eight = eightBall.get();
  if (eight == nullptr) return;
  eight->EnablePhysics(false);
  eight->SetPosition(pos);
  eight->EnablePhysics(true);
  eight->Show();
}

void Table::ReRack() {
  RespotCueball(cueballDefaultPos, true);
  // This has to come before RackBalls, which takes the eight ball's current position as the centre
  // of the triangle.
  RespotEightball(eightballDefaultPos);
  if (CueBall* cue = cueBall.get()) cue->SetRotation(engine::Quat{});
  if (Ball* eight = eightBall.get()) eight->SetRotation(engine::Quat{});
  RackBalls();
  // A ball pocketed or knocked off in the last game is back in the triangle: it must be a
  // ball again, not a ghost the others pass through.
  for (const auto* group : {&solids, &stripes})
    for (const auto& b : *group)
      if (b) b->ReturnToPlay();
  // The racked balls lie still, so the solver can wake them for their new places and put them
  // back to sleep within one step, before the rest reports ever see them awake. Count them as
  // moving until the next report finds them asleep, so the new rack tells its rest once and the
  // break that waits for it can start.
  for (Ball* b : AllBalls()) {
    engine::Rigidbody* body = b->body();
    // ReportRestStates skips the same balls. One entered here would not be taken out by it, and
    // the rest event would not come.
    if (body == nullptr || body->isKinematic()) continue;
    b->isSleeping = false;
    ReportActive(*b);
  }
}
