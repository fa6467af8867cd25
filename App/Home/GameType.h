#pragma once
// Controller of the "GameType" screen, the game-mode chooser between the home screen and a
// match: the chosen game's picture, and three modes. Offline (two players on one phone) and
// against the computer open the game's own scene at once; online opens the contest list. The
// top bar shows the player's name and balance; the settings screen returns here through the
// navigation stack, and the back button and back key return to "Home".
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

class GameType : public engine::Component {
 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Image> gameImage;
  // Pictures of the games: resource paths of sprites.
  std::string ludoSprite;
  std::string chessSprite;
  std::string snakesAndLaddersSprite;
  std::string ticTacToeSprite;
  std::string eightBallPoolSprite;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void UpdateTopViewUI();
  // Puts the chosen game's picture into gameImage; another value logs "Invalid game selected".
  void GetSelectedGameIndex();

  void PlayOfflineButtonTapped();
  void PlayWithAIButtonTapped();
  void PlayOnlineButtonTapped();
  void SettingButtonTapped();
  void BackButtonTapped();
  void BackButtonAction();

  void ShowGameScreen();
  void ShowContestsListScreen();
};
