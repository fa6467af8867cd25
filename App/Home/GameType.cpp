/*
 * Shows the game chosen on the home screen and records which mode the player wants. The game
 * arrives in GlobalData::SelectedGameIndex and is only read here, while each mode button writes
 * GlobalData::SelectedGameType and then opens the next scene. Offline and computer play go through
 * GameScenes, and online play goes to the contest list.
 */
#include "Home/GameType.h"

#include <engine/Input.h>
#include <engine/Log.h>

#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/GameEnums.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Home/GameScenes.h"

QV_REGISTER_COMPONENT(GameType);
QV_REGISTER_UI_ACTION(GameType, PlayOfflineButtonTapped);
QV_REGISTER_UI_ACTION(GameType, PlayWithAIButtonTapped);
QV_REGISTER_UI_ACTION(GameType, PlayOnlineButtonTapped);
QV_REGISTER_UI_ACTION(GameType, SettingButtonTapped);
QV_REGISTER_UI_ACTION(GameType, BackButtonTapped);

void GameType::Serialize(engine::Fields& f) {
  f("nameText", nameText);
  f("amountText", amountText);
  f("gameImage", gameImage);
  f("ludoSprite", ludoSprite);
  f("chessSprite", chessSprite);
  f("snakesAndLaddersSprite", snakesAndLaddersSprite);
  f("ticTacToeSprite", ticTacToeSprite);
  f("eightBallPoolSprite", eightBallPoolSprite);
}

void GameType::Start() {
  UpdateTopViewUI();
  GetSelectedGameIndex();
}

void GameType::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void GameType::UpdateTopViewUI() {
  if (nameText) nameText->text = UserDataManager::GetName();
  if (amountText) amountText->text = Rupees(UserDataManager::GetAvailableWalletBalance());
}

// Picks the sprite path by address first and assigns it once at the end, so the check for a
// missing image stands in one place.
void GameType::GetSelectedGameIndex() {
  const std::string* sprite = nullptr;
  switch (GlobalData::SelectedGameIndex) {
    case GameName::TicTacToe:
      sprite = &ticTacToeSprite;
      break;
    case GameName::SnakesAndLadders:
      sprite = &snakesAndLaddersSprite;
      break;
    case GameName::Ludo:
      sprite = &ludoSprite;
      break;
    case GameName::Chess:
      sprite = &chessSprite;
      break;
    case GameName::EightBallPool:
      sprite = &eightBallPoolSprite;
      break;
    default:
      engine::Log::Warning("Invalid game selected");
      // Must return here: sprite is still null and would be dereferenced below. The image keeps
      // the picture it had.
      return;
  }
  if (gameImage) gameImage->sprite = *sprite;
}

void GameType::PlayOfflineButtonTapped() {
  // The mode is set before the scene load is requested, so it is already in place for the next
  // scene.
  GlobalData::SelectedGameType = SelectedGameType::PlayOffline;
  ShowGameScreen();
}

void GameType::PlayWithAIButtonTapped() {
  GlobalData::SelectedGameType = SelectedGameType::PlayWithAI;
  ShowGameScreen();
}

void GameType::PlayOnlineButtonTapped() {
  GlobalData::SelectedGameType = SelectedGameType::PlayOnline;
  // Online play does not open the game's scene from here; the contest list reads the same
  // SelectedGameIndex to fetch that game's contests.
  ShowContestsListScreen();
}

void GameType::SettingButtonTapped() {
  // Adds this screen to the stack without clearing it, so earlier entries stay beneath.
  GlobalData::NavigationStack.push_back("GameType");
  engine::SceneManager::LoadScene("Setting");
}

void GameType::BackButtonTapped() {
  BackButtonAction();
}

void GameType::BackButtonAction() {
  engine::SceneManager::LoadScene("Home");
}

void GameType::ShowGameScreen() {
  // The result is not used: for a game without a scene the warning is logged, no load is requested
  // and the mode just stored remains.
  GameScenes::LoadGameScene(GlobalData::SelectedGameIndex);
}

void GameType::ShowContestsListScreen() {
  engine::SceneManager::LoadScene("ContestsList");
}
