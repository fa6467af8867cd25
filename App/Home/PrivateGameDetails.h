#pragma once
// Controller of the older private-game screen "PrivateGameDetails": the details of a game with
// a friend, read once at the start from the "PWF-GD-" keys (fee, duration, game, category,
// bonus, prize), laid out like a cell of the older contest lists (category 0/0/0, fee 0/1/1/0,
// prize 0/2/1/0, bonus 0/3/1/0, duration 0/3/0/0/1 of gameDataCellView), with the game's
// picture on child 0 of GameImage. Join stores "GameIndex", "isPlayWithFriens" 1, "contextId"
// and "numberOfPlayers" and opens the waiting room with no contest selected (so it joins
// nothing); back and the back key open "JoinPrivateRoom".
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/UI.h>

#include <string>
#include <vector>

class PrivateGameDetails : public engine::Component {
 public:
  engine::Ref<engine::GameObject> gameDataCellView;
  std::vector<std::string> GamesImagesArray;  // sprite per game, index = game id - 1
  engine::Ref<engine::GameObject> GameImage;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void createUI();
  void BackButtonTapped();
  void BackButtonAction();
  void JoinButtonTapped();
};
