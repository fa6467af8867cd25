/*
 * Runs the turns of a dice-and-token match, on one device or through the back end. A roll sets the
 * die in matchData, its animation ends in a test of which tokens may move, and a tap or the
 * computer then picks one; MakeNewActivePlayer hands the turn on. Online, UpdateDataInSocket sends
 * each roll and choice, and HandleGameUpdate checks what comes in before ApplyReceived makes it
 * the live state. Two guards tie the steps together: gate_ allows one choice per tested roll, and
 * moveRunning_ makes incoming states wait until the move has ended.
 */
#include "Coman/BoardGame/DiceTokenMatch.h"

#include <engine/Device.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <engine/Scene.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "Coman/API/Models.h"
#include "Coman/BoardGame/TokenPlacing.h"
#include "Coman/Sound/GameSounds.h"

using engine::GameObject;
using engine::Log;

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr int kRollFrames = 15;

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

using token_placing::At;
using token_placing::SetScale;

}  // namespace

template <class M, class S, class P>
DiceTokenMatch<M, S, P>::DiceTokenMatch(DiceTokenValues values) : values_(values) {
  this->timerValueInSec = 60;
  random = [](int low, int high) { return engine::Random::Range(low, high); };
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::Serialize(engine::Fields& f) {
  MatchShellBase::Serialize(f);
  // Each slot's keys are built from its number: 3 gives "player3ScoreText" but, with a capital,
  // "Player3KatiBaseLoactionArray". Changing a spelling changes the key under which the field is
  // serialized.
  for (int n = 1; n <= 4; ++n) {
    TokenSlotObjects& c = SlotObjects(n);
    const std::string p = "player" + std::to_string(n);
    f(p, c.player);
    f(p + "ScoreText", c.ScoreText);
    f(p + "DiceImage", c.DiceImage);
    f(p + "KatiArray", c.KatiArray);
    f("Player" + std::to_string(n) + "KatiBaseLoactionArray", c.KatiBaseLoactionArray);
    f(p + "KatiBottomImageArray", c.KatiBottomImageArray);
  }
  f("diceRollImages", diceRollImages);
  f("diceNumberImages", diceNumberImages);
  f("katiBottomImages", katiBottomImages);
  f("LeftImage", LeftImage);
}

// ---- Set-up and drawing ---------------------------------------------------------------------

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::SetUpMatch() {
  selectedGameType = GlobalData::SelectedGameType;
  userId = UserDataManager::GetUserId();
  // Matches that are not online seat two. Online, a contest size of 2 or 4 is taken over; any
  // other size, or no contest at all (size 0), falls back to two.
  NumberOfPlayers = 2;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    const int size =
        GlobalData::SelectedContestDetails ? GlobalData::SelectedContestDetails->contestSize : 0;
    if (size == 2 || size == 4) {
      NumberOfPlayers = size;
    } else {
      Log::Warning(std::string(values_.setUpName) + ": a contest for " + std::to_string(size) +
                   " players is played by two");
    }
  }
  matchDataOrg = M{};
  matchDataOrg.sessionId = values_.setUpSession;
  matchDataOrg.isContestStarted = true;
  matchDataOrg.activePlayerIndex = 1;
  matchDataOrg.playerKatiIndexToMove = 1;
  // -1 means that no roll has been made: StartDiceScaleAnimactionManager frees the die on it, and
  // the first roll raises it to 0.
  matchDataOrg.updateCount = -1;
  for (int i = 1; i <= NumberOfPlayers; ++i) {
    PlayerModel p;
    p.name = "Player " + std::to_string(i);
    p.userId = i;
    // Each player needs exactly this many entries, since ValidateReceived drops an online state
    // with any other number.
    p.playerKatisCurrentLocation.assign(static_cast<std::size_t>(values_.tokens), 0);
    matchDataOrg.players.push_back(std::move(p));
  }
  if (NumberOfPlayers == 2) {
    // Two players sit in slots 1 and 3, the two slots that the token taps work with, so the
    // objects of 2 and 4 are hidden.
    for (int slot : {2, 4}) {
      TokenSlotObjects& c = SlotObjects(slot);
      if (GameObject* o = c.player.get()) o->SetActive(false);
      for (const auto& t : c.KatiArray) {
        if (GameObject* o = t.get()) o->SetActive(false);
      }
      HideUnusedSlot(slot);
    }
  }
  // A deep copy, so that changes to the live state do not reach matchDataOrg.
  matchData = matchDataOrg.DeepCopy();
  // Whole-number units of the screen width.
  const int xUnit = engine::Device::ScreenWidth() / 35;
  const int yUnit = engine::Device::ScreenWidth() / 40;
  // The divisions above drop the fraction before this conversion: a screen 1080 wide gives 30 and
  // 27.
  Space1XUnit = static_cast<float>(xUnit);
  Space1YUnit = static_cast<float>(yUnit);
  this->SetUpPlayersByMode("Player 1", "Player 2");
}

// Returns a copy, which stays valid when matchData is replaced. A seat out of range gives an empty
// list, and the callers here then find no token that can move.
template <class M, class S, class P>
std::vector<int> DiceTokenMatch<M, S, P>::SeatLocations(int seat) const {
  if (seat < 1 || static_cast<std::size_t>(seat) > matchData.players.size()) return {};
  return matchData.players[static_cast<std::size_t>(seat - 1)].playerKatisCurrentLocation;
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::DrawBoard() {
  for (int i = 0; i < NumberOfPlayers; ++i) UpdatePlayerUIAndKati(i);
  // Comes after all seats are drawn, because tokens that share a spot can only be laid out once
  // each is in its place.
  checkMultipalKatiesAtSameLocationOrNot(false);
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::ShowScore(int seat) {
  if (seat < 1 || static_cast<std::size_t>(seat) > matchData.players.size()) return;
  const PlayerModel& p = matchData.players[static_cast<std::size_t>(seat - 1)];
  if (engine::Text* t = SlotObjects(SlotOfSeat(seat)).ScoreText.get()) {
    t->text = p.isRichedAllKatiToHome ? MaxScore : ScorePreText + std::to_string(p.score);
  }
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::UpdatePlayerUIAndKati(int index) {
  // `index` counts players from 0, while seats and slots count from 1; an index without a player
  // draws nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= matchData.players.size()) return;
  const int seat = index + 1;
  const int slot = SlotOfSeat(seat);
  const PlayerModel& p = matchData.players[static_cast<std::size_t>(index)];
  TokenSlotObjects& c = SlotObjects(slot);
  SeatObjects& s = Slot(slot);
  const engine::Color colour = p.isPlayerLeaveTheContest ? match_colors::kRed
                               : p.isRichedAllKatiToHome ? match_colors::kGreen
                                                         : kWhite;
  if (engine::Text* t = s.nameText.get()) {
    t->text = p.name;
    t->color = colour;
  }
  if (engine::Text* t = c.ScoreText.get()) t->color = colour;
  ShowScore(seat);
  if (p.isPlayerLeaveTheContest) {
    if (engine::Image* die = c.DiceImage.get()) {
      die->color = match_colors::kRed;
      die->sprite = LeftImage;
    }
    if (GameObject* bg = s.timerTextBgImage.get()) bg->SetActive(true);
    if (engine::Text* t = s.timerText.get()) t->gameObject().SetActive(false);
  }
  const int d = matchData.numberOfStepsToMove;
  // The rolled face belongs to the active seat alone. A die of 0 means no roll yet and leaves the
  // picture as it is, and a seat that left keeps LeftImage.
  if (d > 0 && d <= BoardTurn::kDieFaces && seat == matchData.activePlayerIndex &&
      !p.isPlayerLeaveTheContest) {
    if (engine::Image* die = c.DiceImage.get()) {
      if (static_cast<std::size_t>(d) <= diceNumberImages.size()) {
        die->sprite = diceNumberImages[static_cast<std::size_t>(d - 1)];
      }
    }
  }
  for (int t = 0; t < values_.tokens; ++t) {
    const int loc = t < static_cast<int>(p.playerKatisCurrentLocation.size())
                        ? p.playerKatisCurrentLocation[static_cast<std::size_t>(t)]
                        : 0;
    // Finishing comes before leaving here, the reverse of the colour choice above: a player who
    // finished and then left has a red name but tokens at home. One who left unfinished has the
    // tokens put back at 0.
    const int where = p.isRichedAllKatiToHome ? values_.home : p.isPlayerLeaveTheContest ? 0 : loc;
    PlaceToken(slot, t, where);
  }
}

// ---- Hand-over and finish -------------------------------------------------------------------

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::MakeNewActivePlayer() {
  // Must be cleared before ApplyWaitingStates below, which takes up no state while a move is
  // running.
  moveRunning_ = false;
  Log::Info("MakeNewActivePlayer start activePlayerIndex " +
            std::to_string(matchData.activePlayerIndex));
  // A die of 6, or a capture with any die, keeps the seat; a 4 without a capture passes the turn
  // on.
  const bool keep = BoardTurn::KeepsTurn(matchData.numberOfStepsToMove, IsKillAnyPlayer);
  if (keep) {
    Log::Info(" same player continue " + std::to_string(matchData.activePlayerIndex));
  } else {
    matchData.activePlayerIndex = GetNextActivePlayerIndex();
    Log::Info("MakeNewActivePlayer activePlayerIndex " +
              std::to_string(matchData.activePlayerIndex));
  }
  StartPlayerTimer();
  // Stays last: a waiting state replaces matchData, so the hand-over and its timer have to be done
  // by then.
  ApplyWaitingStates();
}

template <class M, class S, class P>
int DiceTokenMatch<M, S, P>::GetNextActivePlayerIndex() const {
  std::vector<BoardTurn::SeatOut> out;
  for (const PlayerModel& p : matchData.players) {
    // These flags matter with four players. With two, NextSeat ignores them and simply swaps the
    // seats.
    out.push_back({p.isPlayerLeaveTheContest, p.isRichedAllKatiToHome});
  }
  return BoardTurn::NextSeat(matchData.activePlayerIndex, NumberOfPlayers, out);
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::HandleMatchWon() {
  moveRunning_ = false;
  matchData.isContestCompleted = true;
  // Online, the completed state is sent and then any waiting states are applied. Without a back
  // end there is no echo to wait for, so the state is processed at once.
  if (selectedGameType == SelectedGameType::PlayOnline) {
    matchData.isJustUpdateDiceData = false;
    matchData.isJustSkipCountUpdate = false;
    UpdateDataInSocket();
    ApplyWaitingStates();
  } else {
    handlePlayersRecivedData();
  }
}

// ---- Turns ----------------------------------------------------------------------------------

template <class M, class S, class P>
bool DiceTokenMatch<M, S, P>::SeatKnown() const {
  // myIndex becomes non-zero when UpdateSockitDataAsLocalRequirment finds the local user among the
  // received players. Matches that are not online need no such lookup.
  return selectedGameType != SelectedGameType::PlayOnline || myIndex != 0;
}

template <class M, class S, class P>
bool DiceTokenMatch<M, S, P>::TurnStarting(int slot) {
  // The strike flag is read once, by this turn start, whatever the slot.
  strikeRestart_ = matchData.isJustSkipCountUpdate;
  // Cleared in the live state so that a later turn start does not take this strike for its own;
  // strikeRestart_ carries it on to StartDiceScaleAnimactionManager.
  matchData.isJustSkipCountUpdate = false;
  // While the seat is unknown the players are shown in the back end's order, so slot 1 may belong
  // to someone else and must not be offered a roll.
  if (slot == 1 && !SeatKnown()) {
    Log::Info("StartPlayerTimeIndicator: the local seat is not known yet; no turn prompt");
    IsIAmActive = false;
    return false;
  }
  return true;
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::PulseDie() {
  // A pulse runs for as long as its die exists, so the old one is stopped first; two at once would
  // both write the scale.
  StopAllDiceAnimaction();
  StartDiceScaleAnimactionCoroutine = StartRoutine(StartDiceScaleAnimaction());
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::StartDiceScaleAnimactionManager() {
  const bool slot1 = SlotOfSeat(matchData.activePlayerIndex) == 1;
  // A reference, so the branches below change the member itself. Slot 1 has its own flag and the
  // other slots share the second one.
  bool& rolled = slot1 ? IsDiceRolled : IsDiceRolledForPlayer2;
  if (matchDataOrg.isJustRemovePlayer) {
    // A player left and the turn was handed on: a fresh roll, even though the back end marks
    // that hand-over as a strike too (read as a strike, the seat would keep the rolled flag of
    // its last turn and could never roll again).
    PulseDie();
    rolled = false;
    matchDataOrg.isJustRemovePlayer = false;
  } else if (strikeRestart_) {
    // After a strike the flag is left alone: a seat that has rolled cannot roll a second time, and
    // its die pulses only while the roll is still open.
    if (!rolled) PulseDie();
  } else if (matchData.updateCount == -1 || matchData.numberOfStepsToMove != 0) {
    // The first roll of the match, or a new turn after a roll.
    PulseDie();
    rolled = false;
  }
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::PlayerRollDiceButtonTapped() {
  if (!IsIAmActive || IsDiceRolled) return;
  if (!SeatKnown()) {
    Log::Info("PlayerRollDiceButtonTapped: the local seat is not known yet; no roll");
    return;
  }
  // Set before the roll is made, so that a second tap during the animation or the wait for an echo
  // is refused above.
  IsDiceRolled = true;
  UpdateDiceData();
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::SecondPlayerRollDiceButtonTapped() {
  // Only in PlayOffline does a second person tap on this device; the computer's seat and the
  // online seats must not react to these buttons.
  if (selectedGameType != SelectedGameType::PlayOffline) return;
  if (!IsIAmActiveForPlayer2 || IsDiceRolledForPlayer2) return;
  IsDiceRolledForPlayer2 = true;
  UpdateDiceData();
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::UpdateDiceData() {
  StopAllDiceAnimaction();
  const int d = BoardTurn::RollDie(random);
  // A capture from the move before would otherwise make KeepsTurn hold the turn after this roll
  // too.
  IsKillAnyPlayer = false;
  matchData.numberOfStepsToMove = d;
  // Goes up by one with each roll; HandleGameUpdate passes this number to the inbox to tell older
  // states from newer ones.
  matchData.updateCount += 1;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    matchData.isJustUpdateDiceData = true;
    matchData.isJustSkipCountUpdate = false;
    // Online the roll is just sent, and no animation is started here. The other modes have no
    // exchange, so they animate at once.
    UpdateDataInSocket();
  } else {
    StopRoutine(diceRollCoroutine);
    diceRollCoroutine = StartRoutine(startDiceRollingAnimaction(d, matchData.activePlayerIndex));
  }
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::Player1KatiButtonTapped(int index) {
  // The buttons count tokens from 0 and the match counts from 1: button 0 is token 1.
  playerAndkatiIndex(index + 1);
}
template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::SecondPlayerKatiButtonTapped(int index) {
  playerAndkatiIndexForPlayer2(index + 1);
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::playerAndkatiIndex(int katiIndex) {
  Log::Info("--- - - - --- -- - - --- - - playerAndkatiIndex " + std::to_string(katiIndex));
  Log::Info(std::string(" IsDiceRolled ") + TrueFalse(IsDiceRolled) + " IsIAmActive " +
            TrueFalse(IsIAmActive));
  if (ChooseToken(1, katiIndex, IsDiceRolled, IsIAmActive)) IsIAmActive = false;
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::playerAndkatiIndexForPlayer2(int katiIndex) {
  Log::Info("--- - - - --- -- - - --- - - playerAndkatiIndexForPlayer2 " +
            std::to_string(katiIndex));
  Log::Info(std::string(" IsDiceRolledForPlayer2 ") + TrueFalse(IsDiceRolledForPlayer2) +
            " IsIAmActiveForPlayer2 " + TrueFalse(IsIAmActiveForPlayer2));
  if (selectedGameType != SelectedGameType::PlayOffline) return;
  if (ChooseToken(3, katiIndex, IsDiceRolledForPlayer2, IsIAmActiveForPlayer2)) {
    IsIAmActiveForPlayer2 = false;
  }
}

// Decides whether a tap counts as the choice for the current roll. The tests that change nothing
// come first and TakeChoice comes after them, because it uses up the one choice: a tap on a token
// that cannot move leaves the choice open for another.
template <class M, class S, class P>
bool DiceTokenMatch<M, S, P>::ChooseToken(int slot, int katiIndex, bool rolled, bool active) {
  if (!rolled || !active) return false;
  if (SlotOfSeat(matchData.activePlayerIndex) != slot) return false;
  const std::vector<int> locs = SeatLocations(matchData.activePlayerIndex);
  if (katiIndex < 1 || katiIndex > static_cast<int>(locs.size()) ||
      !CanMoveToken(locs[static_cast<std::size_t>(katiIndex - 1)], matchData.numberOfStepsToMove)) {
    return false;
  }
  // One choice per roll, and only once the roll's animation and test have run.
  if (!gate_.TakeChoice()) {
    Log::Info("Token choice: not a choice for this roll; ignored");
    return false;
  }
  // Ends the pulsing before the choice is handled, so that no token is still being scaled when its
  // move begins.
  StopAllKatiAnimaction();
  UpdatPlayData(katiIndex);
  IsKillAnyPlayer = false;
  return true;
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::UpdatPlayData(int katiIndex) {
  matchData.playerKatiIndexToMove = katiIndex;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    // With both flags false a message stands for a token choice; ValidateReceived reads it the
    // same way and then checks that the token fits the die.
    matchData.isJustUpdateDiceData = false;
    matchData.isJustSkipCountUpdate = false;
    UpdateDataInSocket();
  } else {
    handlePlayersRecivedData();
  }
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::StartActivePlayerKatiAnimactionManager() {
  StopRoutine(startActivePlayerKatiAnimactionCoroutine);
  startActivePlayerKatiAnimactionCoroutine = StartRoutine(startActivePlayerKatiAnimaction());
}

// Tests each token of the active seat against the roll. If none can move, the turn ends here;
// otherwise the gate opens and the movable tokens pulse until StopAllKatiAnimaction stops this
// routine.
template <class M, class S, class P>
engine::Routine DiceTokenMatch<M, S, P>::startActivePlayerKatiAnimaction() {
  const int a = matchData.activePlayerIndex;
  const int d = matchData.numberOfStepsToMove;
  const std::vector<int> locs = SeatLocations(a);
  std::vector<bool> movable(static_cast<std::size_t>(values_.tokens), false);
  std::string line;
  for (int t = 0; t < values_.tokens; ++t) {
    const auto at = static_cast<std::size_t>(t);
    // A token without a stored location counts as not movable.
    movable[at] = at < locs.size() && CanMoveToken(locs[at], d);
    line += std::string(t == 0 ? "" : " ") + "isPlayerKati" + std::to_string(t + 1) +
            "AbleToMove " + TrueFalse(movable[at]);
  }
  Log::Info(line);
  if (!BoardTurn::AnyMovable(movable)) {
    Log::Info("No kati is able to move activePlayerIndex " + std::to_string(a));
    HandlePlayerNotAbleToPlay();
    co_return;
  }
  Log::Info(std::string("IsIAmActive ==++==++ ") + TrueFalse(IsIAmActive));
  Log::Info("activePlayerIndex ==++==++ " + std::to_string(a));
  // Opened before the returns below, which merely skip the pulsing. The computer's choice passes
  // through the same gate, so it depends on this call as well.
  gate_.Tested();
  if (selectedGameType == SelectedGameType::PlayOnline && !IsIAmActive) co_return;
  const int slot = SlotOfSeat(a);
  if (slot != 1 && slot != 3) co_return;
  TokenSlotObjects& c = SlotObjects(slot);
  int j = 0;
  int step = 1;
  while (true) {
    for (int t = 0; t < values_.tokens; ++t) {
      if (!movable[static_cast<std::size_t>(t)]) continue;
      // j runs from 0 to 10 and back, so the scale goes from 1.0 to 1.5 in steps of 0.05,
      // nominally half a second each way.
      SetScale(At(c.KatiArray, t), 1.0f + 0.05f * static_cast<float>(j));
      if (engine::Image* ring = At(c.KatiBottomImageArray, t)) {
        if (katiBottomImages.size() > 1) ring->sprite = katiBottomImages[1];
        engine::Transform& tr = ring->gameObject().transform();
        const float z = tr.localRotation.EulerAngles().z;
        tr.localRotation = engine::Quat::Euler(0, 0, z + 5.0f);
      }
    }
    co_await engine::WaitForSeconds(0.05);
    // The direction turns at both ends before j moves: at 10 the next value is 9, at 0 it is 1.
    if (j == 10) step = -1;
    if (j == 0) step = 1;
    j += step;
  }
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::StopAllKatiAnimaction() {
  StopRoutine(startActivePlayerKatiAnimactionCoroutine);
  // A stopped routine leaves tokens at the size and rings at the angle of its last step, so both
  // are put back here.
  ResetAllKatiAnimaction();
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::ResetAllKatiAnimaction() {
  for (int slot : {1, 3}) {
    TokenSlotObjects& c = SlotObjects(slot);
    for (int t = 0; t < values_.tokens; ++t) {
      SetScale(At(c.KatiArray, t), 1.0f);
      if (engine::Image* ring = At(c.KatiBottomImageArray, t)) {
        if (!katiBottomImages.empty()) ring->sprite = katiBottomImages[0];
        ring->gameObject().transform().localRotation = engine::Quat{};
      }
    }
  }
  // Tokens that share a spot go back to their shared layout.
  if (!moveRunning_) checkMultipalKatiesAtSameLocationOrNot(false);
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::HandlePlayerNotAbleToPlay() {
  if (selectedGameType == SelectedGameType::PlayWithAI && matchData.activePlayerIndex == 2) {
    // The computer's steps may still be in their second wait; left running, they would wake up in
    // a turn that is already over.
    StopRoutine(AITurnCoroutine);
  }
  // KeepsTurn holds the seat on 0 and on 6, so a six that no token can use would give the same
  // seat another roll. With 1 and no capture the turn passes on, and being non-zero it still
  // counts as a finished roll for StartDiceScaleAnimactionManager.
  matchData.numberOfStepsToMove = 1;
  if (matchData.activePlayerIndex == 1) IsIAmActive = false;
  if (matchData.activePlayerIndex == 2 && NumberOfPlayers == 2) IsIAmActiveForPlayer2 = false;
  gate_.Close();
  MakeNewActivePlayer();
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::HandleSkipCount() {
  if (moveRunning_) {
    // The seat has made its move; the move's hand-over starts the next turn.
    Log::Info("HandleSkipCount: the turn ran out while a move is walked; no strike");
    return;
  }
  const int seat = matchData.activePlayerIndex;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    Log::Info("handel skip data for onlline  " + std::to_string(seat));
    // The strike is entered in the live state before the send below, so the message already
    // contains it.
    this->StrikeSeat(seat);
    matchData.isJustUpdateDiceData = false;
    // The back end's first seat owes the strikes of every seat; the others wait for its echo.
    if (myIndex == 1) UpdateDataInSocket();
    return;
  }
  this->StrikeSeat(seat);
  // No message is exchanged in the other modes, so the strike takes effect at once.
  handlePlayersRecivedData();
}

template <class M, class S, class P>
engine::Routine DiceTokenMatch<M, S, P>::AITurn() {
  // A new computer turn replaces one still running; this one only starts it.
  StopRoutine(AITurnCoroutine);
  // Started as a routine of its own so that AITurnCoroutine holds a handle to it, which
  // HandlePlayerNotAbleToPlay needs to stop the computer's turn.
  AITurnCoroutine = StartRoutine(AITurnSteps());
  co_return;
}

template <class M, class S, class P>
engine::Routine DiceTokenMatch<M, S, P>::AITurnSteps() {
  co_await engine::WaitForSeconds(BoardTurn::kComputerWait);
  UpdateDiceData();
  // This wait has to outlast the dice animation, which opens the gate at its end. If the roll is
  // still untested by then, TakeChoice below refuses and no token is chosen.
  co_await engine::WaitForSeconds(BoardTurn::kComputerWait);
  const int k = getKatiIndexToPlay();
  if (!gate_.TakeChoice()) {
    Log::Info("AITurn: the roll has not been tested yet; no choice");
    co_return;
  }
  StopAllKatiAnimaction();
  UpdatPlayData(k);
}

// ---- Dice -----------------------------------------------------------------------------------

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::StartDiceRollingAnimation(int diceNumber, int seat) {
  // A roll still being animated is dropped, so that two routines do not change the die and run the
  // token test twice.
  StopRoutine(diceRollCoroutine);
  diceRollCoroutine = StartRoutine(startDiceRollingAnimaction(diceNumber, seat));
}

template <class M, class S, class P>
engine::Routine DiceTokenMatch<M, S, P>::startDiceRollingAnimaction(int diceNumber,
                                                                    int ativePlayerIndex) {
  // Closes the gate before the first wait, so a tap during the animation cannot use the test of
  // the roll before.
  gate_.Rolled();
  StopAllKatiAnimaction();
  engine::Image* die = SlotObjects(SlotOfSeat(ativePlayerIndex)).DiceImage.get();
  const engine::Ref<engine::Image> dieRef =
      die != nullptr ? die->ref<engine::Image>() : engine::Ref<engine::Image>();
  S::PlayAudio("DiceRoll");
  for (int j = 0; j < kRollFrames; ++j) {
    // With fewer than 15 pictures the later frames keep the last one shown, and their waits still
    // pass.
    if (dieRef && static_cast<std::size_t>(j) < diceRollImages.size()) {
      dieRef->sprite = diceRollImages[static_cast<std::size_t>(j)];
    }
    co_await engine::WaitForSeconds(0.001);
  }
  // A face outside 1-6 picks no picture.
  if (dieRef && diceNumber >= 1 && diceNumber <= BoardTurn::kDieFaces &&
      static_cast<std::size_t>(diceNumber) <= diceNumberImages.size()) {
    dieRef->sprite = diceNumberImages[static_cast<std::size_t>(diceNumber - 1)];
  }
  // Started after the final face is shown; this step leads to the token test and so to the choice
  // or the hand-over.
  StartActivePlayerKatiAnimactionManager();
}

template <class M, class S, class P>
engine::Routine DiceTokenMatch<M, S, P>::StartDiceScaleAnimaction() {
  engine::Image* die = SlotObjects(SlotOfSeat(matchData.activePlayerIndex)).DiceImage.get();
  if (die == nullptr) co_return;
  const engine::Ref<engine::Image> dieRef = die->ref<engine::Image>();
  int j = 0;
  int step = 1;
  while (dieRef) {
    // j runs from 0 to 10 and back, so the die swings between 0.8 and 1.0 of its size. The loop
    // ends by itself once the image is gone.
    SetScale(&dieRef->gameObject(), 0.8f + 0.02f * static_cast<float>(j));
    co_await engine::WaitForSeconds(0.01);
    if (j == 10) step = -1;
    if (j == 0) step = 1;
    j += step;
  }
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::StopAllDiceAnimaction() {
  StopRoutine(StartDiceScaleAnimactionCoroutine);
  ResetAllDiceVisual();
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::ResetAllDiceVisual() {
  // All four dice are reset, not just the active one, because the turn may have passed to another
  // seat since the pulse began.
  for (int slot = 1; slot <= 4; ++slot) {
    if (engine::Image* die = SlotObjects(slot).DiceImage.get()) SetScale(&die->gameObject(), 1.0f);
  }
}

// ---- Result and online ----------------------------------------------------------------------

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::ShowResultScreen(int /*result*/) {
  // The result is kept before the scene change, and only for matches that are not online.
  if (selectedGameType != SelectedGameType::PlayOnline) KeepResult();
  engine::SceneManager::LoadScene("MatchComplite");
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::UpdateDataInSocket() {
  if (selectedGameType != SelectedGameType::PlayOnline) return;
  if (!SeatKnown()) {
    Log::Info("UpdateDataInSocket: the local seat is not known yet; nothing is sent");
    return;
  }
  // Remembers the state in the order shown on screen; the reordering below touches the payload
  // alone.
  matchDataOrg = matchData.DeepCopy();
  // The wire form is built in a copy: the live state stays as the screen shows it, so a lost
  // echo leaves nothing half converted.
  P payload;
  payload.action = values_.action;
  payload.data = matchData.DeepCopy();
  const int n = static_cast<int>(payload.data.players.size());
  // Turns the players back to the back end's order: with four players and myIndex 3, the local
  // user moves from first place to third.
  payload.data.players = BoardTurn::ToWireOrder(payload.data.players, myIndex);
  // The back end counts seats from 0. In that same match live seat 1 is wire seat 3 and is sent as
  // 2.
  payload.data.activePlayerIndex =
      BoardTurn::WireSeatOf(matchData.activePlayerIndex, myIndex, n) - 1;
  lastSent_ = payload.data;
  ++sendCount_;
  this->SendPayload(payload, engine::ToJsonPretty(payload.data));
}

// Returns the first problem as words for the log, or "" when the state can be used. The order
// matters: the numbers of players and tokens are settled first, because the check of the chosen
// token uses them to index the lists.
template <class M, class S, class P>
std::string DiceTokenMatch<M, S, P>::ValidateReceived(const M& s) const {
  if (static_cast<int>(s.players.size()) != NumberOfPlayers) {
    return "it names " + std::to_string(s.players.size()) + " players, the match has " +
           std::to_string(NumberOfPlayers);
  }
  for (std::size_t i = 0; i < s.players.size(); ++i) {
    const std::vector<int>& locs = s.players[i].playerKatisCurrentLocation;
    if (locs.size() != static_cast<std::size_t>(values_.tokens)) {
      return "player " + std::to_string(i + 1) + " has " + std::to_string(locs.size()) + " tokens";
    }
    for (int l : locs) {
      if (l < 0 || l > values_.home) {
        return "player " + std::to_string(i + 1) + " has a token at " + std::to_string(l);
      }
    }
  }
  if (s.numberOfStepsToMove < 0 || s.numberOfStepsToMove > BoardTurn::kDieFaces) {
    return "the die shows " + std::to_string(s.numberOfStepsToMove);
  }
  // Token 0 passes as "none named"; HandleGameUpdate turns it into token 1 afterwards.
  if (s.playerKatiIndexToMove < 0 || s.playerKatiIndexToMove > values_.tokens) {
    return "it names token " + std::to_string(s.playerKatiIndexToMove);
  }
  if (s.isJustUpdateDiceData && s.numberOfStepsToMove < 1) return "a roll without a die";
  const bool choice = !s.isContestCompleted && !s.isJustSkipCountUpdate && !s.isJustUpdateDiceData;
  if (choice && s.playerKatiIndexToMove >= 1) {
    // An active seat out of range falls back to the first player, just as
    // UpdateSockitDataAsLocalRequirment does, so the token is checked for the player who will be
    // shown as active.
    const int wire =
        s.activePlayerIndex >= 0 && s.activePlayerIndex < NumberOfPlayers ? s.activePlayerIndex : 0;
    const int l =
        s.players[static_cast<std::size_t>(wire)]
            .playerKatisCurrentLocation[static_cast<std::size_t>(s.playerKatiIndexToMove - 1)];
    const int d = s.numberOfStepsToMove;
    if (!ChoiceFits(l, d)) {
      return "token " + std::to_string(s.playerKatiIndexToMove) + " at " + std::to_string(l) +
             " cannot move " + std::to_string(d);
    }
  }
  return "";
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::HandleGameUpdate(const std::string& json) {
  Log::Info(std::string(18, '\n') +
            "HandleGameUpdate - - - - -- - -- - - -- --- - - json - - --   - - - -- - -- - - -- "
            "--- - - - - --  - - - -- - -- - - -- --- - - - - -- ");
  Log::Info(json);
  if (selectedGameType != SelectedGameType::PlayOnline) {
    Log::Info("HandleGameUpdate: not an online match; the message is ignored");
    return;
  }
  // Compares the raw text, so a repeated message is dropped before any decoding.
  if (inbox_.SeenRecently(json)) {
    Log::Info(match_shell_detail::kDuplicateLine);
    return;
  }
  engine::JsonResult<M> decoded = engine::FromJson<M>(json);
  if (!decoded.ok()) {
    Log::Warning("HandleGameUpdate: the message does not decode (" + decoded.error +
                 "); the state stays as it was");
    return;
  }
  M& state = decoded.value;
  // A session id of 0 is accepted for the running match; any other id has to be equal to its own.
  if (state.sessionId != 0 && state.sessionId != sessionId) {
    Log::Info("HandleGameUpdate: a message for session " + std::to_string(state.sessionId) +
              " is ignored");
    return;
  }
  const std::string problem = ValidateReceived(state);
  if (!problem.empty()) {
    Log::Warning("HandleGameUpdate: the state is dropped: " + problem);
    return;
  }
  if (inbox_.Older(state.updateCount)) {
    Log::Info("HandleGameUpdate: a state older than the one shown (update " +
              std::to_string(state.updateCount) + ") is dropped");
    return;
  }
  // Noted only for a state that passed all tests, so a dropped message does not count as seen. It
  // also has to come before the lines below, which may overwrite updateCount.
  inbox_.Accepted(json, state.updateCount);
  Log::Info(match_shell_detail::kReceiveHeader);
  Log::Info(engine::ToJsonPretty(state));
  // After ValidateReceived just 0 can still fall outside the range. Such a state is treated like
  // the start of a match: token 1 and an updateCount of -1, which frees the die for a first roll.
  if (state.playerKatiIndexToMove < 1 || state.playerKatiIndexToMove > values_.tokens) {
    state.playerKatiIndexToMove = 1;
    state.updateCount = -1;
  }
  // Applying the state now would replace matchData in the middle of the move. It is held, and
  // MakeNewActivePlayer or an online HandleMatchWon takes it up once the move is done.
  if (moveRunning_) {
    if (!inbox_.Hold(std::move(state))) {
      Log::Warning("HandleGameUpdate: too many states wait for the move; the oldest is dropped");
    }
    Log::Info("HandleGameUpdate: the state waits until the running move has ended");
    return;
  }
  ApplyReceived(std::move(state));
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::ApplyReceived(M state) {
  matchData = std::move(state);
  Log::Info("ReceiveMessages func sockit recived data");
  UpdateSockitDataAsLocalRequirment();
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::ApplyWaitingStates() {
  // Tested again for each state, because applying one may start a move; the rest then stay in the
  // inbox, in their order, until that move ends.
  while (!moveRunning_) {
    std::optional<M> next = inbox_.Next();
    if (!next) return;
    ApplyReceived(std::move(*next));
  }
}

template <class M, class S, class P>
void DiceTokenMatch<M, S, P>::UpdateSockitDataAsLocalRequirment() {
  const int n = static_cast<int>(matchData.players.size());
  int& seat = matchData.activePlayerIndex;
  // Wire seats start at 0, so 2 becomes 3, and a value outside the match becomes seat 1. `seat` is
  // a reference, so this writes into matchData.
  seat = seat >= 0 && seat < n ? seat + 1 : 1;
  IsKillAnyPlayer = false;
  for (int i = 0; i < n; ++i) {
    // Looked up while the players are still in the back end's order, which is what myIndex refers
    // to. If the user is not listed, the earlier value stays.
    if (matchData.players[static_cast<std::size_t>(i)].userId == userId) myIndex = i + 1;
  }
  // Copied before the rotation, so here matchDataOrg holds the players in the back end's order.
  matchDataOrg = matchData.DeepCopy();
  if (myIndex > 1) {
    matchData.players = BoardTurn::ToLiveOrder(matchData.players, myIndex);
    // The active seat has to turn together with the list: with four players and myIndex 3, wire
    // seat 4 becomes live seat 2.
    seat = BoardTurn::LiveSeatOf(seat, myIndex, n);
  }
  // After the rotation the local user sits in seat 1, so that number alone tells whose turn it is,
  // provided the seat is known.
  IsIAmActive = seat == 1 && SeatKnown();
  handlePlayersRecivedData();
}

// The member functions are defined in this source file, so other sources can link only to the
// forms instantiated here; a further game needs a line of its own.
template class DiceTokenMatch<LudoDataModel, LudoSound, LudoUpdatePayloadAllData>;
template class DiceTokenMatch<SALDataModel, SnakeAndLadderAudio, SALUpdatePayloadAllData>;
