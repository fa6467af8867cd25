#pragma once
// The table's pointer handling on the pool screen: a press on the cue ball picks it up and a
// drag carries it (ball in hand), any other press turns the cue by dragging (a press on a ball
// first aims straight at it). Presses over the screen's controls are left to them.
//
// The controls are gated (ShotGate): the cue ball is carried only after the referee's
// ready-for-repositioning and the stick is shown and turned only after its ready-for-strike,
// each until the strike; nothing after the game is decided; online nothing while the other
// player is on move. The camera looks straight down: the table view's projection turns screen
// points into points on the table.
#include <functional>

#include <engine/GameObject.h>
#include <engine/Math.h>
#include <engine/Ref.h>

#include "Pool/Aiming.h"
#include "Pool/GameEvent.h"
#include "Pool/ShotGate.h"

class Ball;
class CueBall;
class CueStick;
class PoolPlayer;
class PoolTableView;

class GameController : public engine::Component {
 public:
  using UserInput = std::function<void()>;

  GameEvent* mouseClickedNotOverUI = nullptr;
  engine::Ref<CueStick> cueStick;
  engine::Ref<CueBall> cueBall;
  engine::Ref<engine::GameObject> tableBadTopLeft;
  engine::Ref<engine::GameObject> tableBadBottomRight;
  engine::Ref<engine::GameObject> kichenBottomRight;
  // The top-down drawing whose projection stands for the main camera.
  engine::Ref<PoolTableView> cam;
  // The match controller: whose turn it is and whether the game is decided (found in the
  // scene when unset; without one, as offline, the local user is always on move).
  engine::Ref<PoolPlayer> match;

  engine::Vec2 pervMPos;
  UserInput userInput;
  bool rotateCusstick = false;
  bool moveCueBall = false;
  bool clickAboveBall = false;
  bool clickRightOfBall = false;
  Ball* clickedBall = nullptr;

  void Serialize(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void MouseControl();
  void HandlePointDown(engine::Vec2 pointerPos);
  void HandelPointUp();
  void MoveCueBall(engine::Vec2 pos);
  void RotateCueStick(engine::Vec2 pos);

  // Gate inputs (channel responses and the match controller).
  void ReadyForStrike();
  void ReadyForRepositioning();
  void GameDecided();
  void SetLocalOnMove(bool onMove);
  // The strike was made (the power slider tells): closes both controls.
  void Struck();

  const ShotGate& gate() const { return gate_; }
  bool CanStrike() const { return gate_.CanStrike(); }
  // Whether the cue ball may be picked up now (the drawing marks it).
  bool BallInHand() const { return gate_.CanCarry(); }
  PoolAim::BedMarkers Markers() const;

 private:
  void ShowStickIfPlayable();
  ShotGate gate_;
};
