/*
 * Puts the shared static fields back to their starting values; a field added to GlobalData needs
 * its line in Reset too.
 */
#include "Coman/UserDataManager/GlobalData.h"

void GlobalData::Reset() {
  SelectedMobileNumber.clear();
  SelectedGameIndex = 0;
  CurrentGameSessionId = 0;
  // Inside the struct the plain name means the field, so `::` is needed to reach the enum.
  SelectedGameType = ::SelectedGameType::PlayOffline;
  GameResultTTT = ::GameResultTTT::None;
  GameResultChess = ::GameResultChess::None;
  SelectedContestDetails.reset();
  LastScreenName.clear();
  NavigationStack.clear();
  SALGameResultData = SALDataModel{};
  LudoGameResultData = LudoDataModel{};
}
