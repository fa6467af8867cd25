/*
 * Turns a GameName into its integer id; Chess gives 4.
 */
#pragma once
#include "Coman/UserDataManager/GameEnums.h"

struct GameNameHelper {
  static constexpr int GetGameId(GameName gameName) { return static_cast<int>(gameName); }
};
