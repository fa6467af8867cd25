/*
 * Carries calls both ways between the event channels and the rules object. Inbound, BallOf reduces
 * a ball report to a type and a number for rules_; outbound, the rules call the private sink
 * overrides, which pass the value on through Raise. The rules answer inside the call that
 * reported, so these channels can be raised before the inbound operation returns. No decision
 * about the game is taken here.
 */
#include "Pool/GameLogic.h"

#include <optional>
#include <string>

#include "Pool/Ball.h"
#include "engine/Log.h"
#include "engine/Scene.h"

QV_REGISTER_COMPONENT(GameLogic);
QV_REGISTER_EVENT_RESPONSE(GameLogic, TableSet);
QV_REGISTER_EVENT_RESPONSE(GameLogic, CueballHit);
QV_REGISTER_EVENT_RESPONSE(GameLogic, BallPocketed);
QV_REGISTER_EVENT_RESPONSE(GameLogic, BallOffTheTable);
QV_REGISTER_EVENT_RESPONSE(GameLogic, RailHit);
QV_REGISTER_EVENT_RESPONSE(GameLogic, HitByCueball);
QV_REGISTER_EVENT_RESPONSE(GameLogic, StartGame);
QV_REGISTER_EVENT_RESPONSE(GameLogic, RestartGame);

namespace {

// The ball a report carries, or none (the reader logs data of another kind).
std::optional<RefereeBall> BallOf(const EventData& data, const char* reader) {
  const Ball* ball = data.AsBall(reader);
  if (ball == nullptr) return std::nullopt;
  // Type and number are copied out, so the rules can keep the record for the rest of the shot
  // without holding on to the Ball.
  return RefereeBall{ball->GetBallType(), ball->GetNumber()};
}

// A null channel drops the answer silently, and the rules carry on as if it had been heard.
void Raise(GameEvent* channel, const EventData& data = {}) {
  if (channel != nullptr) channel->Raise(data);
}

}  // namespace

// rules_ takes this object as its sink while the component is still being built; the rules only
// store the reference then, so no channel is raised from here.
GameLogic::GameLogic()
    : cbReadyForStrike(&GameEvent::Named("cbReadyForStrike")),
      cbReadyForRepositioning(&GameEvent::Named("cbReadyForRepositioning")),
      respotCueball(&GameEvent::Named("respotCueball")),
      respotEightball(&GameEvent::Named("respotEightball")),
      rerack(&GameEvent::Named("rerack")),
      passTurn(&GameEvent::Named("passTurn")),
      groupsAssigned(&GameEvent::Named("groupsAssigned")),
      showToastMessage(&GameEvent::Named("showToastMessage")) {}

void GameLogic::Serialize(engine::Fields& f) {
  SerializeGameEvent(f, "cbReadyForStrike", cbReadyForStrike);
  SerializeGameEvent(f, "cbReadyForRepositioning", cbReadyForRepositioning);
  SerializeGameEvent(f, "respotCueball", respotCueball);
  SerializeGameEvent(f, "respotEightball", respotEightball);
  SerializeGameEvent(f, "rerack", rerack);
  SerializeGameEvent(f, "passTurn", passTurn);
  SerializeGameEvent(f, "groupsAssigned", groupsAssigned);
  SerializeGameEvent(f, "showToastMessage", showToastMessage);
  f("playerOneBallType", rules_.playerOneBallType);
  f("playerTwoBallType", rules_.playerTwoBallType);
  f("playerOneTurn", rules_.playerOneTurn);
  f("currentState", rules_.currentState);
  f("pendingState", rules_.pendingState);
  KeepInRange("playerOneBallType", rules_.playerOneBallType, BallType::Stripe, BallType::Cue);
  KeepInRange("playerTwoBallType", rules_.playerTwoBallType, BallType::Stripe, BallType::Cue);
  KeepInRange("currentState", rules_.currentState, GameState::GameOver, GameState::Undefined);
  KeepInRange("pendingState", rules_.pendingState, GameState::GameOver, GameState::Undefined);
}

// Works for enumerations whose values run from 0 to `last`. With GameOver as the last state, a
// stored 10 is kept, while 11 or -1 is logged and becomes Undefined.
template <class E>
void GameLogic::KeepInRange(const char* key, E& value, E last, E none) {
  const int raw = static_cast<int>(value);
  if (raw >= 0 && raw <= static_cast<int>(last)) return;
  engine::Log::Error("GameLogic on '" + gameObject().name() + "': " + key + " " +
                     std::to_string(raw) + " is out of range; read as " +
                     std::to_string(static_cast<int>(none)));
  value = none;
}

// StartGame sets currentState and playerOneTurn afresh, replacing what was read into them; the
// ball types and pendingState keep their values here.
void GameLogic::Start() {
  rules_.StartGame();
}

void GameLogic::BallPocketed(const EventData& ball) {
  if (auto b = BallOf(ball, "GameLogic.BallPocketed")) rules_.BallPocketed(*b);
}

void GameLogic::BallOffTheTable(const EventData& ball) {
  if (auto b = BallOf(ball, "GameLogic.BallOffTheTable")) rules_.BallOffTheTable(*b);
}

void GameLogic::RailHit(const EventData& ball) {
  if (auto b = BallOf(ball, "GameLogic.RailHit")) rules_.RailHit(*b);
}

void GameLogic::HitByCueball(const EventData& ball) {
  if (auto b = BallOf(ball, "GameLogic.HitByCueball")) rules_.HitByCueball(*b);
}

void GameLogic::CbReadyForStrike() {
  Raise(cbReadyForStrike);
}

void GameLogic::CbReadyForRepositioning() {
  Raise(cbReadyForRepositioning);
}

void GameLogic::RespotCueball(bool afterBreak) {
  Raise(respotCueball, afterBreak);
}

void GameLogic::RespotEightball() {
  Raise(respotEightball);
}

void GameLogic::Rerack() {
  Raise(rerack);
}

void GameLogic::PassTurn(bool playerOneTurn) {
  Raise(passTurn, playerOneTurn);
}

// One value is enough: AssignGroups gives the players opposite groups, so Stripe here means player
// two has Solid.
void GameLogic::GroupsAssigned(BallType playerOneBallType) {
  Raise(groupsAssigned, playerOneBallType);
}

void GameLogic::ShowToastMessage(const std::string& text) {
  Raise(showToastMessage, text);
}

void GameLogic::LogLine(const std::string& line) {
  engine::Log::Info(line);
}
