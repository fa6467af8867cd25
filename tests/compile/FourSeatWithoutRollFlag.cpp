// A four-seat board game whose match state lacks the roll flag (isJustUpdateDiceData). The
// match shell must refuse to compile it; built with QV_WITH_ROLL_FLAG the same game, with the
// flag, compiles, so the refusal is the missing flag and nothing else.
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/MatchShell/MatchShell.h"
#include "Coman/Sound/GameSounds.h"

struct NoRollDataModel {
  int sessionId = 0;
  bool isContestStarted = false;
  bool isContestCompleted = false;
  int activePlayerIndex = 0;
  int numberOfStepsToMove = 0;
  bool isJustSkipCountUpdate = false;
#ifdef QV_WITH_ROLL_FLAG
  bool isJustUpdateDiceData = false;
#endif
  std::vector<LudoPlayerDataModel> players;
  NoRollDataModel DeepCopy() const {
    return *this;
  }
  QV_SERIALIZABLE(NoRollDataModel, sessionId, isContestStarted, isContestCompleted,
                  activePlayerIndex, numberOfStepsToMove, isJustSkipCountUpdate, players)
};

class NoRollGame : public MatchShell<SeatFamily::FourSeats, NoRollDataModel, LudoSound> {
 public:
  void InitialDataSetup() override {}
  void ShowResultScreen(int /*result*/) override {}
  void UpdateDataInSocket() override {}
};

int main() {
  NoRollGame game;
  game.handlePlayersRecivedData();
  return 0;
}
