/*
 * Maps the shared integer values for games, modes and results to text, and turns a game into a
 * scene load. SceneOf marks an unmapped game with an empty string, which LoadGameScene checks
 * before it asks for a scene. The text functions instead fall back to the number, so a log line
 * still shows an unexpected value.
 */
#include "Home/GameScenes.h"

#include <engine/Log.h>
#include <engine/Scene.h>

#include "Coman/UserDataManager/GameEnums.h"

// Scene names are not the enumerator names: SnakesAndLadders gives "SnakeAndLadder" and
// EightBallPool gives "Pool". GameNameText therefore cannot stand in for this function.
std::string GameScenes::SceneOf(int gameIndex) {
  switch (gameIndex) {
    case GameName::TicTacToe:
      return "TicTacToe";
    case GameName::SnakesAndLadders:
      return "SnakeAndLadder";
    case GameName::Ludo:
      return "Ludo";
    case GameName::Chess:
      return "Chess";
    case GameName::EightBallPool:
      return "Pool";
    default:
      return "";
  }
}

bool GameScenes::LoadGameScene(int gameIndex) {
  const std::string scene = SceneOf(gameIndex);
  // For example, 9 has no scene, so the log reads "No scene mapped for game: 9" and the result is
  // false.
  if (scene.empty()) {
    engine::Log::Warning("No scene mapped for game: " + GameNameText(gameIndex));
    return false;
  }
  engine::SceneManager::LoadScene(scene);
  return true;
}

std::string GameScenes::GameNameText(int gameIndex) {
  switch (gameIndex) {
    case GameName::TicTacToe:
      return "TicTacToe";
    case GameName::SnakesAndLadders:
      return "SnakesAndLadders";
    case GameName::Ludo:
      return "Ludo";
    case GameName::Chess:
      return "Chess";
    case GameName::EightBallPool:
      return "EightBallPool";
    default:
      return std::to_string(gameIndex);
  }
}

// The parameter is a plain int, so a value outside the enumerators can arrive; the default case
// prints it as digits.
std::string GameScenes::GameTypeText(int selectedGameType) {
  switch (selectedGameType) {
    case SelectedGameType::PlayOffline:
      return "PlayOffline";
    case SelectedGameType::PlayWithAI:
      return "PlayWithAI";
    case SelectedGameType::PlayOnline:
      return "PlayOnline";
    default:
      return std::to_string(selectedGameType);
  }
}

std::string GameScenes::ResultTTTText(int gameResultTTT) {
  switch (gameResultTTT) {
    case GameResultTTT::None:
      return "None";
    case GameResultTTT::XWin:
      return "XWin";
    case GameResultTTT::OWin:
      return "OWin";
    case GameResultTTT::Draw:
      return "Draw";
    default:
      return std::to_string(gameResultTTT);
  }
}

// Kept apart from ResultTTTText because the win names differ: White and Black here, X and O there.
std::string GameScenes::ResultChessText(int gameResultChess) {
  switch (gameResultChess) {
    case GameResultChess::None:
      return "None";
    case GameResultChess::WhiteWin:
      return "WhiteWin";
    case GameResultChess::BlackWin:
      return "BlackWin";
    case GameResultChess::Draw:
      return "Draw";
    default:
      return std::to_string(gameResultChess);
  }
}
