#pragma once
// Process-wide selection and match state that screens hand to each other. Lives in memory for
// the life of the process and is never persisted. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/UserDataManager/GameEnums.h"

struct GlobalData {
  static inline std::string SelectedMobileNumber;
  static inline int SelectedGameIndex = 0;  // a GameName value; 0 until a game is tapped
  static inline int CurrentGameSessionId = 0;
  static inline ::SelectedGameType SelectedGameType = ::SelectedGameType::PlayOffline;
  static inline ::GameResultTTT GameResultTTT = ::GameResultTTT::None;
  static inline ::GameResultChess GameResultChess = ::GameResultChess::None;
  // nullptr until a contest has been picked in this run of the app.
  static inline std::shared_ptr<ContestDataModel> SelectedContestDetails;
  static inline std::string LastScreenName;
  // Screen names pushed before opening a secondary screen; popped by its back action.
  static inline std::vector<std::string> NavigationStack;
  static inline SALDataModel SALGameResultData;
  static inline LudoDataModel LudoGameResultData;

  // Back to the state of a fresh start (tests).
  static void Reset();
};
