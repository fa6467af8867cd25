#pragma once
// The pool table: racks the balls, keeps the set of moving balls, turns the balls' contacts,
// pockets, rails and falls into table events on the named channels, and puts the cue ball and
// the eight ball back on request. It judges nothing; the referee listens.
//
// Scene data: the five channels it raises ("allBallsSleeping", "ballOffTheTable",
// "ballPocketed", "ballHitByCueball", "ballHitRail", each a channel name), "eightBall",
// "cueBall", "stripes" and "solids" (object references), the bed's size ("bedLength",
// "bedWidth", in metres, centred on the table's object) and "respotRingLimit".
#include <vector>

#include "Pool/Ball.h"
#include "Pool/CueBall.h"
#include "Pool/GameEvent.h"
#include "Pool/TableGeometry.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Table : public engine::Component {
 public:
  GameEvent* allBallsSleeping = nullptr;
  GameEvent* ballOffTheTable = nullptr;
  GameEvent* ballPocketed = nullptr;
  GameEvent* ballHitByCueball = nullptr;
  GameEvent* ballHitRail = nullptr;

  engine::Ref<Ball> eightBall;
  engine::Ref<CueBall> cueBall;
  std::vector<engine::Ref<Ball>> stripes;
  std::vector<engine::Ref<Ball>> solids;

  float bedLength = table_geometry::kBedLength;
  float bedWidth = table_geometry::kBedWidth;
  // How many rings the respot search tries around the spot asked for before it falls back to
  // the ball's default spot.
  int respotRingLimit = 48;

  engine::Vec3 cueballPreStrikePos;
  engine::Vec3 eightballPreStrikePos;
  engine::Vec3 cueballDefaultPos;
  engine::Vec3 eightballDefaultPos;

  // Racks the fourteen object balls around the eight ball: solids and stripes alternate along
  // the placement order, the first group and the order within each group drawn by chance.
  void RackBalls();
  void UpdatePreStrikePos();

  void ReportActive(Ball& b);
  void ReportInactive(Ball& b);
  void ReportOffTheTable(Ball& b);
  void ReportPocketed(Ball& b);
  void ReportHitByCueball(Ball& b);
  void ReportRailHit(Ball& b);
  const std::vector<engine::Ref<Ball>>& activeBalls() const { return activeBalls_; }

  // Response form: the data is the bool "behind the head string" (true after a scratch on
  // the break), and the cue ball returns to where it stood before the shot.
  void RespotCueball(const EventData& respotBehindHeadstring);
  void RespotCueball(engine::Vec3 pos, bool isBreaker);
  void RespotEightball();
  void RespotEightball(engine::Vec3 pos);
  // Everything back to the start of a game: the cue ball and the eight ball to their scene
  // places, a fresh rack, and every racked ball a normal colliding ball again.
  void ReRack();

  // One physics step of rest reporting for every ball: those awake are reported active first,
  // then those that fell asleep inactive, so a shot never reads as over in the step it starts.
  void ReportRestStates();

  // Where a respotted ball may lie, and where a ball goes when its own spot has no room.
  table_geometry::BedArea BedArea() const;
  engine::Vec3 DefaultSpotOf(const Ball& b) const;
  // Every ball of the table: the cue ball, the eight ball, the solids, the stripes.
  std::vector<Ball*> AllBalls() const;
  // A ball going away leaves the moving set without a report.
  void ForgetBall(const Ball& b);

  void Serialize(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  static void Raise(GameEvent* channel, const EventData& data);
  std::vector<engine::Ref<Ball>> activeBalls_;
};
