#pragma once
// Controller of the "Waiting" screen, the waiting room between the contest list and a match.
// It shows the picked contest, joins it through the back end, connects the game channel for
// the match session the join answers, shows the names of the players who have joined (a
// loading indicator in an empty slot), and opens the game's scene when the broker reports the
// match as started. There is no timer: it waits for the start or for the player to leave
// through the confirmation dialog, which sends the quit request and returns to the contest
// list.
//
// Player slots: slot n (1 to 4) is child n - 1 of playerDataView; its panel is (n - 1)/0 and
// its name label (n - 1)/0/1/0. Loading indicators are copies of LoderPrefab under the panels
// of slots 1 and 2. The dialog is a copy of AlertPrefab (the shared confirmation dialog:
// message 1/0/0, No 1/1/0/0, Yes 1/1/1/0, close 2/0, backdrop 0) under this screen's object,
// drawn above everything.
//
// What this visit knows about its own join decides what leaving does: after a failed join Yes
// opens the contest list without a quit request (there is no session of this visit to quit);
// while the join is still on its way Yes waits for its answer and then quits the new session;
// after a successful join Yes quits it. A broker message naming another session than this
// visit's is ignored: channels of earlier matches stay open by design and must not start or
// change this one.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

#include "Coman/API/Models.h"

class Waiting : public engine::Component {
 public:
  engine::Ref<engine::Text> contestNameText;
  engine::Ref<engine::Text> entryPriceText;
  engine::Ref<engine::Text> winningPriceDetailText;
  engine::Ref<engine::Text> contestDetailText;
  engine::Ref<engine::GameObject> loder1;
  engine::Ref<engine::GameObject> loder2;
  engine::Ref<engine::GameObject> loder3;  // named by the scene; no code reads them
  engine::Ref<engine::GameObject> loder4;
  int selectedContextId = 0;  // named by the scene; no code reads them
  int isPlayWithFriens = 0;
  int selectedGameIndex = 0;
  engine::Prefab LoderPrefab;
  engine::Prefab AlertPrefab;
  engine::Ref<engine::GameObject> playerDataView;
  engine::Ref<engine::GameObject> BackgrounView2player;  // no code reads it
  engine::Ref<engine::GameObject> BackgrounView4player;
  int fontSize = 36;
  std::string PlayerId;                   // no code reads it
  engine::Ref<engine::GameObject> alert;  // the leave dialog while it is open

  // Where this visit's join stands.
  enum class JoinState { Pending, Joined, Failed };
  JoinState joinState() const { return joinState_; }
  // The session this visit joined (0 until the join succeeds).
  int joinedSessionId() const { return joinedSessionId_; }

  void Serialize(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void setupData();
  engine::Routine CallJoinContestApi();
  void HandleJoinContestApiResponse(const std::shared_ptr<JoinContestDataModel>& joinContestData);
  void HandleGameUpdate(const std::string& json);
  void CreateUIForShowAvalebleUsers(const TicTacToeDataModel& ticTacToeData);
  void ShowGameScreen();

  void BackButtonTapped();
  void BackButtonAction();
  void showLeaveMatchAlert();
  void hideLeaveMatchAlert();
  void alertYesButtonTapped(int indexs);
  void alertNoButtonTapped(int indexs);
  void alertHideButtonTapped(int indexs);
  engine::Routine QuitContestApiCall();
  void ShowLastScreen();

  // How long Yes waits for a join that is still on its way: longer than the REST client's
  // own time-out, so an answer that can come has come by then.
  static constexpr double kJoinAnswerWaitSeconds = 45.0;

 private:
  engine::Routine LeaveWhenJoinAnswers();
  engine::Text* SlotNameLabel(int slot) const;
  engine::GameObject* SlotPanel(int slot) const;
  void ShowSlot(int slot, const std::vector<TicTacToePlayerDataModel>& players,
                engine::Ref<engine::GameObject>& loader);

  int gameUpdateListener_ = 0;
  JoinState joinState_ = JoinState::Pending;
  int joinedSessionId_ = 0;
  bool leaving_ = false;  // Yes was tapped and its quit (or its wait for the join) is under way
};
