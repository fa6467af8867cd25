#pragma once
// The referee component of the pool screen: GameLogicRules on the screen's event channels. The
// table's reports reach its operations through listeners configured in the scene
// (allBallsSleeping -> GameLogic.TableSet, ballPocketed -> GameLogic.BallPocketed, ...; the
// strike -> GameLogic.CueballHit), and it answers on its eight out-channels. A channel field the
// scene does not name is the channel of the field's own name.
//
// Event data that is not what an operation expects (a ball report without a ball) is logged by
// the data's reader and the report is passed over.
#include "Pool/GameEvent.h"
#include "Pool/GameLogicRules.h"
#include "engine/GameObject.h"

class GameLogic : public engine::Component, private GameLogicSink {
 public:
  GameLogic();

  // ---- Out-channels.
  GameEvent* cbReadyForStrike = nullptr;         // the cue ball may be struck
  GameEvent* cbReadyForRepositioning = nullptr;  // the cue ball may be placed by hand
  GameEvent* respotCueball = nullptr;            // bool: after a cue ball pocketed on the break
  GameEvent* respotEightball = nullptr;
  GameEvent* rerack = nullptr;
  GameEvent* passTurn = nullptr;          // bool: the new playerOneTurn
  GameEvent* groupsAssigned = nullptr;    // BallType: player one's group
  GameEvent* showToastMessage = nullptr;  // the message text

  // Scene values: playerOneBallType, playerTwoBallType, playerOneTurn, currentState and
  // pendingState are read into the rules.
  void Serialize(engine::Fields& f) override;
  void Start() override;

  // ---- Operations for the listeners' responses.
  void TableSet() { rules_.TableSet(); }
  void CueballHit() { rules_.CueballHit(); }
  void BallPocketed(const EventData& ball);
  void BallOffTheTable(const EventData& ball);
  void RailHit(const EventData& ball);
  void HitByCueball(const EventData& ball);
  void StartGame() { rules_.StartGame(); }
  void RestartGame() { rules_.RestartGame(); }

  GameLogicRules& rules() { return rules_; }
  const GameLogicRules& rules() const { return rules_; }

 private:
  void CbReadyForStrike() override;
  void CbReadyForRepositioning() override;
  void RespotCueball(bool afterBreak) override;
  void RespotEightball() override;
  void Rerack() override;
  void PassTurn(bool playerOneTurn) override;
  void GroupsAssigned(BallType playerOneBallType) override;
  void ShowToastMessage(const std::string& text) override;
  void LogLine(const std::string& line) override;
  // A scene value of an enumeration outside its values is logged and read as `none`.
  template <class E>
  void KeepInRange(const char* key, E& value, E last, E none);

  GameLogicRules rules_{*this};
};
