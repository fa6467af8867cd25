#pragma once
// Controller of the "ContestsList" screen: fetches the paid contests of the chosen game, lists
// them as cells (name, entry fee, first prize and a play button), and hands the contest the
// player picks to the waiting room through GlobalData::SelectedContestDetails. The top bar
// shows the player's name and balance; the wallet screen returns here through the navigation
// stack, and the back button and back key return to "GameType".
//
// Cells are copies of cellPrefab under `list`, addressed by child paths from the cell's root:
// name 0/0/0, entry fee 0/1/1/0, first prize 0/2/1/0, play button 0/3/0/0; a template without
// a label keeps its other labels and its button. A contest without prizes shows "₹0".
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include "Coman/API/Models.h"

class ContestsList : public engine::Component {
 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Scrollbar> scrollBar;
  engine::Prefab MatchDetailsPrefab;  // named by the scene; no code reads it
  engine::Prefab SpacePrefab;
  engine::Prefab cellPrefab;
  engine::Ref<engine::GameObject> list;
  engine::Ref<engine::GameObject> ListMainView;
  // The last reply's data; absent until a reply with data arrives.
  std::shared_ptr<ContestListDataModel> contestListData;
  int selectedGameIndex = 0;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void UpdateTopViewUI();
  engine::Routine GetContestListAPIData();
  void CreateContestListUI();
  engine::Routine SetScrollBarValue();

  void playOnlneGameButtonTapped(int index);
  void ShowWattingScreen(int index);
  void WalletButtonTapped();
  void BackButtonTapped();
  void BackButtonAction();
};
