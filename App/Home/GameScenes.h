#pragma once
// The scene of each game, shared by the game-mode chooser and the waiting room, and the names
// the lobby screens log for the shared enum values.
#include <string>

struct GameScenes {
  GameScenes() = delete;

  // "TicTacToe", "SnakeAndLadder", "Ludo", "Chess" or "Pool" for GameName 1 to 5; "" else.
  static std::string SceneOf(int gameIndex);

  // Loads the game's scene. A value without a scene loads nothing and logs the warning
  // "No scene mapped for game: {0}" with the value; returns whether a load was requested.
  // A scene that is not built yet is the scene loader's to report (it logs the unknown name
  // and the current screen stays).
  static bool LoadGameScene(int gameIndex);

  // Names of the values, for log lines: the enumerator's name where the value has one, else
  // the number.
  static std::string GameNameText(int gameIndex);
  static std::string GameTypeText(int selectedGameType);
  static std::string ResultTTTText(int gameResultTTT);
  static std::string ResultChessText(int gameResultChess);
};
