/*
 * Turns mouse presses and drags into carrying the cue ball or turning the cue. Each frame the
 * match state goes to the gate first and the input function runs after it. A press chooses which
 * drag begins, the held frames continue it from the previous pointer position, and the release
 * ends it. The gate, set by event responses and the match, decides what a press may start and when
 * the stick shows.
 */
#include "Pool/GameController.h"

#include <engine/Input.h>
#include <engine/Scene.h>
#include <engine/Time.h>
#include <engine/UI.h>

#include "Pool/Ball.h"
#include "Pool/CueBall.h"
#include "Pool/CueStick.h"
#include "Pool/PoolCasts.h"
#include "Pool/PoolPlayer.h"
#include "Pool/PoolTableView.h"

QV_REGISTER_COMPONENT(GameController);

using engine::Vec2;
using engine::Vec3;

void GameController::Serialize(engine::Fields& f) {
  SerializeGameEvent(f, "mouseClickedNotOverUI", mouseClickedNotOverUI);
  f("cueStick", cueStick);
  f("cueBall", cueBall);
  f("tableBadTopLeft", tableBadTopLeft);
  f("tableBadBottomRight", tableBadBottomRight);
  f("kichenBottomRight", kichenBottomRight);
  f("cam", cam);
  f("match", match);
}

void GameController::Awake() {
  // Update calls whatever function is stored here; an empty one stops pointer handling while the
  // match state still reaches the gate.
  userInput = [this] { MouseControl(); };
}

void GameController::Start() {
  if (!match)
    if (PoolPlayer* p = engine::FindObjectOfType<PoolPlayer>()) match = p->ref<PoolPlayer>();
}

void GameController::Update() {
  if (const PoolPlayer* m = match.get()) {
    // The gate is asked too, so that GameDecided is not repeated each frame once the gate holds
    // the game as decided.
    if (m->IsGameDecided() && !gate_.decided()) GameDecided();
    SetLocalOnMove(m->IsLocalUserOnMove());
  }
  if (userInput) userInput();
}

void GameController::MouseControl() {
  const Vec2 pointer = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    if (engine::EventSystem::IsPointerOverGameObject()) return;
    // Raised before the press is handled, so anything a listener changes in the gate already
    // counts for this press.
    if (mouseClickedNotOverUI != nullptr) mouseClickedNotOverUI->Raise();
    HandlePointDown(pointer);
  }
  // Must come before the held check below, which leaves the method once the button is no longer
  // down.
  if (engine::Input::GetMouseButtonUp(0)) HandelPointUp();
  if (!engine::Input::GetMouseButton(0)) return;
  if (moveCueBall) MoveCueBall(pointer);
  if (rotateCusstick) RotateCueStick(pointer);
  pervMPos = pointer;
}

void GameController::HandlePointDown(Vec2 pointerPos) {
  // MouseControl goes on to the drag code in the same frame, so this makes the first step zero
  // instead of a jump from the last drag's end.
  pervMPos = pointerPos;
  const PoolTableView* view = cam.get();
  CueBall* cue = cueBall.get();
  if (view == nullptr || cue == nullptr) return;
  const Vec3 at = view->Projection().ToWorld(pointerPos);
  moveCueBall = false;
  clickedBall = nullptr;
  if (engine::GameObject* hit = PoolCasts::ObjectUnder(at)) {
    moveCueBall = hit->GetComponent<CueBall>() != nullptr && gate_.CanCarry();
    clickedBall = hit->GetComponent<Ball>();
  }
  if (moveCueBall) {
    if (CueStick* stick = cueStick.get()) stick->Hide();
    // Physics stays off while the ball is carried. HandelPointUp turns it on again only if
    // moveCueBall is still set, so code that clears the flag elsewhere must also restore physics.
    cue->EnablePhysics(false);
    return;
  }
  // Turning (and aiming at a tapped ball) only while a strike may follow.
  if (!gate_.CanStrike()) {
    clickedBall = nullptr;
    return;
  }
  // A press on the cue ball that may not be carried gets this far; it is excluded here because the
  // stick cannot aim from the ball at itself.
  if (clickedBall != nullptr && clickedBall != static_cast<Ball*>(cue)) {
    if (CueStick* stick = cueStick.get()) stick->AimAtBall(*clickedBall);
  }
  clickedBall = nullptr;
  rotateCusstick = true;
  const Vec2 ballOnScreen = view->Projection().ToScreen(cue->gameObject().WorldPosition());
  // The sides are taken once at the press and kept for the drag, so what TurnDegrees is told does
  // not change when the pointer crosses the ball.
  clickAboveBall = pointerPos.y > ballOnScreen.y;
  clickRightOfBall = pointerPos.x > ballOnScreen.x;
}

void GameController::HandelPointUp() {
  rotateCusstick = false;
  if (!moveCueBall) return;
  moveCueBall = false;
  if (CueBall* cue = cueBall.get()) cue->EnablePhysics(true);
  ShowStickIfPlayable();
}

void GameController::MoveCueBall(Vec2 pos) {
  const PoolTableView* view = cam.get();
  CueBall* cue = cueBall.get();
  if (view == nullptr || cue == nullptr) return;
  const TableProjection p = view->Projection();
  const Vec3 current = cue->gameObject().WorldPosition();
  // A straight-down camera: both pointer points lie at the cue ball's height.
  const Vec3 step = p.ToWorld(pos, current.y) - p.ToWorld(pervMPos, current.y);
  // The pointer's movement is added to the ball's position, which keeps the grab offset: a ball at
  // x 2.0 gripped at 2.1 goes to 2.4 when the pointer reaches 2.5, before clamping.
  cue->Move(PoolAim::ClampBallInHand(current + step, Markers(), cue->IsBreaked()));
}

void GameController::RotateCueStick(Vec2 pos) {
  const float angle = PoolAim::TurnDegrees(pos - pervMPos, clickRightOfBall, clickAboveBall,
                                           engine::Time::deltaTime());
  if (angle == 0.0f) return;
  if (CueStick* stick = cueStick.get()) stick->Rotate(angle);
}

PoolAim::BedMarkers GameController::Markers() const {
  PoolAim::BedMarkers m;
  if (const auto* o = tableBadTopLeft.get()) m.bedTopLeft = o->WorldPosition();
  if (const auto* o = tableBadBottomRight.get()) m.bedBottomRight = o->WorldPosition();
  if (const auto* o = kichenBottomRight.get()) m.kitchenBottomRight = o->WorldPosition();
  return m;
}

void GameController::ShowStickIfPlayable() {
  if (!gate_.CanStrike()) return;
  if (CueStick* stick = cueStick.get()) stick->Show();
}

void GameController::ReadyForStrike() {
  gate_.ReadyForStrike();
  ShowStickIfPlayable();
}

void GameController::ReadyForRepositioning() {
  gate_.ReadyForRepositioning();
}

void GameController::GameDecided() {
  gate_.GameDecided();
  rotateCusstick = false;
  if (CueStick* stick = cueStick.get()) stick->Hide();
}

void GameController::SetLocalOnMove(bool onMove) {
  // Read before the gate changes, because Update calls this every frame while there is a match.
  // Only a change acts: false to true shows the stick, true to false ends the turn and hides it.
  const bool could = gate_.CanStrike();
  gate_.SetLocalOnMove(onMove);
  if (!could && gate_.CanStrike()) ShowStickIfPlayable();
  if (could && !gate_.CanStrike()) {
    rotateCusstick = false;
    if (CueStick* stick = cueStick.get()) stick->Hide();
  }
}

void GameController::Struck() {
  gate_.Struck();
  rotateCusstick = false;
}

QV_REGISTER_EVENT_RESPONSE(GameController, ReadyForStrike);
QV_REGISTER_EVENT_RESPONSE(GameController, ReadyForRepositioning);
QV_REGISTER_EVENT_RESPONSE(GameController, GameDecided);
