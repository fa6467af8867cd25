#include "Ludo/Ludo.h"

#include <engine/Device.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <engine/Scene.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Ludo/LudoRules.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(Ludo);
QV_REGISTER_UI_ACTION(Ludo, PlayerRollDiceButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, Player2RollDiceButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, Player1KatiButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, Player2KatiButtonTapped);
QV_REGISTER_UI_ACTIONS_NUMBERED(Ludo, "Player1Kati", "ButtonTapped", LudoRules::kTokens,
                                Player1KatiButtonTapped);
QV_REGISTER_UI_ACTIONS_NUMBERED(Ludo, "Player2Kati", "ButtonTapped", LudoRules::kTokens,
                                Player2KatiButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, BackButtonTapped);
QV_REGISTER_UI_ACTION(Ludo, BackButtonAction);

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr int kRollFrames = 15;

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(i)].get();
}

void SetScale(GameObject* o, float s) {
  if (o != nullptr) o->transform().localScale = engine::Vec3{s, s, 1};
}

// Puts `token` on `point`, offset by (dx, dy), at scale `s`.
void Place(GameObject* token, GameObject* point, float dx, float dy, float s) {
  if (token == nullptr || point == nullptr) return;
  token->rect().anchoredPosition =
      engine::Vec2{point->rect().anchoredPosition.x + dx, point->rect().anchoredPosition.y + dy};
  token->transform().localPosition.z = 0;
  SetScale(token, s);
}

bool AllHome(const LudoPlayerDataModel& p) {
  if (p.playerKatisCurrentLocation.size() < static_cast<std::size_t>(LudoRules::kTokens)) {
    return false;
  }
  return std::all_of(p.playerKatisCurrentLocation.begin(), p.playerKatisCurrentLocation.end(),
                     [](int l) { return l == LudoRules::kHome; });
}

LudoPlayerDataModel SetUpRecord(int i) {
  LudoPlayerDataModel p;
  p.name = "Player " + std::to_string(i);
  p.userId = i;
  p.playerKatisCurrentLocation.assign(LudoRules::kTokens, 0);
  return p;
}

}  // namespace

Ludo::Ludo() {
  timerValueInSec = 60;
  random = [](int low, int high) { return engine::Random::Range(low, high); };
}

void Ludo::Serialize(engine::Fields& f) {
  MatchShellBase::Serialize(f);
  for (int n = 1; n <= 4; ++n) {
    LudoCornerObjects& c = corners[static_cast<std::size_t>(n - 1)];
    const std::string p = "player" + std::to_string(n);
    const std::string P = "Player" + std::to_string(n);
    f(p, c.player);
    f(p + "KatiBase", c.KatiBase);
    f(p + "ScoreText", c.ScoreText);
    f(p + "DiceImage", c.DiceImage);
    f(p + "KatiArray", c.KatiArray);
    f(P + "PathArray", c.PathArray);
    f(P + "KatiBaseLoactionArray", c.KatiBaseLoactionArray);
    f(P + "HomeBaseLoactionArray", c.HomeBaseLoactionArray);
    f(p + "KatiBottomImageArray", c.KatiBottomImageArray);
  }
  f("diceRollImages", diceRollImages);
  f("diceNumberImages", diceNumberImages);
  f("katiBottomImages", katiBottomImages);
  f("LeftImage", LeftImage);
}

// ---- Set-up ---------------------------------------------------------------------------------

void Ludo::LudoInitialDataSetup() {
  selectedGameType = GlobalData::SelectedGameType;
  userId = UserDataManager::GetUserId();
  NumberOfPlayers = 2;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    const int size =
        GlobalData::SelectedContestDetails ? GlobalData::SelectedContestDetails->contestSize : 0;
    if (size == 2 || size == 4) {
      NumberOfPlayers = size;
    } else {
      Log::Warning("LudoInitialDataSetup: a contest for " + std::to_string(size) +
                   " players is played by two");
    }
  }
  ludoOrgData = LudoDataModel{};
  ludoOrgData.sessionId = 201;
  ludoOrgData.isContestStarted = true;
  ludoOrgData.activePlayerIndex = 1;
  ludoOrgData.playerKatiIndexToMove = 1;
  ludoOrgData.updateCount = -1;
  for (int i = 1; i <= NumberOfPlayers; ++i) ludoOrgData.players.push_back(SetUpRecord(i));
  if (NumberOfPlayers == 2) {
    for (int slot : {2, 4}) {
      LudoCornerObjects& c = corners[static_cast<std::size_t>(slot - 1)];
      if (GameObject* o = c.player.get()) o->SetActive(false);
      if (GameObject* o = c.KatiBase.get()) o->SetActive(false);
      for (const auto& t : c.KatiArray) {
        if (GameObject* o = t.get()) o->SetActive(false);
      }
    }
  }
  ludoData = ludoOrgData.DeepCopy();
  // Whole-number units of the screen width.
  const int xUnit = engine::Device::ScreenWidth() / 35;
  const int yUnit = engine::Device::ScreenWidth() / 40;
  Space1XUnit = static_cast<float>(xUnit);
  Space1YUnit = static_cast<float>(yUnit);
  SetUpPlayersByMode("Player 1", "Player 2");
}

LudoCornerObjects& Ludo::CornerOfSeatObjects(int seat) {
  return corners[static_cast<std::size_t>(LudoRules::CornerOfSeat(seat, NumberOfPlayers) - 1)];
}

std::vector<int> Ludo::SeatLocations(int seat) const {
  if (seat < 1 || static_cast<std::size_t>(seat) > ludoData.players.size()) return {};
  return ludoData.players[static_cast<std::size_t>(seat - 1)].playerKatisCurrentLocation;
}

std::vector<int> Ludo::SlotGlobals() const {
  std::vector<int> globals;
  for (int seat = 1; seat <= NumberOfPlayers; ++seat) {
    const std::vector<int> locs = SeatLocations(seat);
    for (int t = 0; t < LudoRules::kTokens; ++t) {
      const int l =
          static_cast<std::size_t>(t) < locs.size() ? locs[static_cast<std::size_t>(t)] : 0;
      globals.push_back(LudoRules::GlobalIndex(seat, NumberOfPlayers, l));
    }
  }
  return globals;
}

namespace {
int GlobalOf(const LudoDataModel& d, int seat, int players, int token) {
  if (seat < 1 || static_cast<std::size_t>(seat) > d.players.size()) return 0;
  const std::vector<int>& locs =
      d.players[static_cast<std::size_t>(seat - 1)].playerKatisCurrentLocation;
  if (token < 0 || static_cast<std::size_t>(token) >= locs.size()) return 0;
  return LudoRules::GlobalIndex(seat, players, locs[static_cast<std::size_t>(token)]);
}
}  // namespace

int Ludo::GetPlayer1GlobelPathIndex(int playerIndex) const {
  return GlobalOf(ludoData, 1, NumberOfPlayers, playerIndex);
}
int Ludo::GetPlayer2GlobelPathIndexFor2PlayerGame(int playerIndex) const {
  return GlobalOf(ludoData, 2, 2, playerIndex);
}
int Ludo::GetPlayer2GlobelPathIndex(int playerIndex) const {
  return GlobalOf(ludoData, 2, 4, playerIndex);
}
int Ludo::GetPlayer3GlobelPathIndex(int playerIndex) const {
  return GlobalOf(ludoData, 3, 4, playerIndex);
}
int Ludo::GetPlayer4GlobelPathIndex(int playerIndex) const {
  return GlobalOf(ludoData, 4, 4, playerIndex);
}

// ---- Drawing --------------------------------------------------------------------------------

void Ludo::DrawBoard() {
  for (int i = 0; i < NumberOfPlayers; ++i) UpdatePlayerUIAndKati(i);
  checkMultipalKatiesAtSameLocationOrNot(false);
}

void Ludo::ShowScore(int seat) {
  if (seat < 1 || static_cast<std::size_t>(seat) > ludoData.players.size()) return;
  const LudoPlayerDataModel& p = ludoData.players[static_cast<std::size_t>(seat - 1)];
  if (engine::Text* t = CornerOfSeatObjects(seat).ScoreText.get()) {
    t->text = p.isRichedAllKatiToHome ? MaxScore : ScorePreText + std::to_string(p.score);
  }
}

void Ludo::UpdatePlayerUIAndKati(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= ludoData.players.size()) return;
  const int seat = index + 1;
  const int slot = SlotOfSeat(seat);
  const LudoPlayerDataModel& p = ludoData.players[static_cast<std::size_t>(index)];
  LudoCornerObjects& c = corners[static_cast<std::size_t>(slot - 1)];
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
  const int d = ludoData.numberOfStepsToMove;
  if (d > 0 && d <= 6 && seat == ludoData.activePlayerIndex && !p.isPlayerLeaveTheContest) {
    if (engine::Image* die = c.DiceImage.get()) {
      if (static_cast<std::size_t>(d) <= diceNumberImages.size()) {
        die->sprite = diceNumberImages[static_cast<std::size_t>(d - 1)];
      }
    }
  }
  for (int t = 0; t < LudoRules::kTokens; ++t) {
    const int loc = t < static_cast<int>(p.playerKatisCurrentLocation.size())
                        ? p.playerKatisCurrentLocation[static_cast<std::size_t>(t)]
                        : 0;
    const int where = p.isRichedAllKatiToHome     ? LudoRules::kHome
                      : p.isPlayerLeaveTheContest ? 0
                                                  : loc;
    GameObject* token = At(c.KatiArray, t);
    if (where == LudoRules::kHome) {
      Place(token, At(c.HomeBaseLoactionArray, t), 0, 0, 1);
    } else if (where >= 1 && where < LudoRules::kHome) {
      Place(token, At(c.PathArray, where - 1), 0, 0, 1);
    } else {
      Place(token, At(c.KatiBaseLoactionArray, t), 0, 0, 1);
    }
  }
}

void Ludo::UpdateAllKatiesToScallAndPosition() {
  for (int seat = 1; seat <= NumberOfPlayers; ++seat) {
    LudoCornerObjects& c = CornerOfSeatObjects(seat);
    const std::vector<int> locs = SeatLocations(seat);
    const bool left = NumberOfPlayers == 4 &&
                      ludoData.players[static_cast<std::size_t>(seat - 1)].isPlayerLeaveTheContest;
    for (int t = 0; t < LudoRules::kTokens; ++t) {
      const int l = !left && static_cast<std::size_t>(t) < locs.size()
                        ? locs[static_cast<std::size_t>(t)]
                        : 0;
      GameObject* token = At(c.KatiArray, t);
      if (l > 0 && l <= LudoRules::kHome) {
        Place(token, At(c.PathArray, l - 1), 0, 0, 1);
      } else {
        Place(token, At(c.KatiBaseLoactionArray, t), 0, 0, 1);
      }
    }
  }
}

void Ludo::checkMultipalKatiesAtSameLocationOrNot(bool isNeedToCallKilChecker) {
  Log::Info("checkMultipalKatiesAtSameLocationOrNot func start");
  if (isNeedToCallKilChecker) GlodelKatiIndexsToKill.clear();
  UpdateAllKatiesToScallAndPosition();
  const std::vector<int> globals = SlotGlobals();
  for (const LudoRules::Group& g : LudoRules::SharedSquares(globals)) {
    const int n = static_cast<int>(g.slots.size());
    for (int m = 0; m < n; ++m) {
      const int slot = g.slots[static_cast<std::size_t>(m)];
      const int seat = slot / LudoRules::kTokens + 1;
      const int t = slot % LudoRules::kTokens;
      LudoCornerObjects& c = CornerOfSeatObjects(seat);
      const int l = SeatLocations(seat)[static_cast<std::size_t>(t)];
      if (l == LudoRules::kHome) {
        Place(At(c.KatiArray, t), At(c.HomeBaseLoactionArray, t), 0, 0, 1);
      } else {
        const LudoRules::Offset o = LudoRules::GroupOffset(n, m, Space1XUnit, Space1YUnit);
        Place(At(c.KatiArray, t), At(c.PathArray, l - 1), o.dx, o.dy, LudoRules::GroupScale(n));
      }
    }
  }
  if (isNeedToCallKilChecker) {
    GlodelKatiIndexsToKill = LudoRules::CaptureSquares(globals);
    for (int g : GlodelKatiIndexsToKill) Log::Info("allIndexs[tpkindex] " + std::to_string(g));
  }
  Log::Info("checkMultipalKatiesAtSameLocationOrNot func end");
  if (isNeedToCallKilChecker) {
    killCoroutine_ = StartRoutine(NumberOfPlayers == 4 ? PlayerKilCheckFor4Players()
                                                       : PlayerKilCheckFor2Players());
  }
}

// ---- The move chain -------------------------------------------------------------------------

void Ludo::StartMovePlayerKati() {
  // A move may end (and the next state start the next move) inside the step of the routine
  // that walked it, so the old handle is only replaced, never stopped from here.
  moveCoroutine_ = StartRoutine(MovePlayerKati());
}

engine::Routine Ludo::MovePlayerKati() {
  Log::Info("MovePlayerKati func start");
  moveRunning_ = true;
  const int seat = ludoData.activePlayerIndex;
  const int d = ludoData.numberOfStepsToMove;
  const int k = ludoData.playerKatiIndexToMove;
  std::vector<int> locs = SeatLocations(seat);
  if (k < 1 || k > LudoRules::kTokens || locs.size() < static_cast<std::size_t>(k)) {
    Log::Warning("MovePlayerKati: seat " + std::to_string(seat) + " has no token " +
                 std::to_string(k) + "; nothing moves");
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  const LudoRules::WalkPlan plan = LudoRules::PlanWalk(locs[static_cast<std::size_t>(k - 1)], d);
  if (!plan.valid) {
    Log::Warning("MovePlayerKati: token " + std::to_string(k) + " at " + std::to_string(plan.from) +
                 " cannot walk " + std::to_string(d) + "; nothing moves");
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  LudoCornerObjects& c = CornerOfSeatObjects(seat);
  GameObject* token = At(c.KatiArray, k - 1);
  const auto player = [this, seat]() -> LudoPlayerDataModel& {
    return ludoData.players[static_cast<std::size_t>(seat - 1)];
  };
  if (plan.leavesBase) {
    Place(token, At(c.PathArray, 0), 0, 0, 1);
    StartRoutine(PlaySoundSafeOnStar());
    co_await engine::WaitForSeconds(NextStepTime);
    ShowScore(seat);
    player().playerKatisCurrentLocation[static_cast<std::size_t>(k - 1)] = plan.to;
  } else if (!plan.points.empty()) {
    player().playerKatisCurrentLocation[static_cast<std::size_t>(k - 1)] = plan.to;
    for (std::size_t n = 0; n < plan.points.size(); ++n) {
      const int i = plan.points[n];
      Log::Info("final pos check MovePlayerKati " + std::to_string(i));
      Place(token, At(c.PathArray, i), 0, 0, 1);
      if (n + 1 == plan.points.size()) {
        Log::Info(
            "currentLoaction currentLoaction currentLoaction currentLoaction currentLoaction " +
            std::to_string(i));
        StartRoutine(plan.endsOnSafe ? PlaySoundSafeOnStar() : PlaySoundTap());
      } else {
        StartRoutine(PlaySoundTap());
      }
      co_await engine::WaitForSeconds(NextStepTime);
      player().score += 1;
      player().position += 1;
      ShowScore(seat);
    }
  }
  if (plan.reachesHome) {
    LudoSound::PlayAudio("Home");
    player().score += BonusPointsToReachHome;
    player().position += BonusPointsToReachHome;
    StartRoutine(ShowMessage("Extra Points +" + std::to_string(BonusPointsToReachHome)));
    ShowScore(seat);
  }
  Log::Info("MovePlayerKati func end");
  if (!AllHome(player())) {
    checkMultipalKatiesAtSameLocationOrNot(true);
    co_return;
  }
  int count = 1;
  for (const LudoPlayerDataModel& p : ludoOrgData.players) count += p.isRichedAllKatiToHome ? 1 : 0;
  Log::Info("pos pos pos pos pos " + std::to_string(count));
  player().position += LudoRules::FinishBonus(count - 1);
  player().isRichedAllKatiToHome = true;
  HandleMatchWon();
}

float Ludo::KillNextStepTimeFunc(int currentIndex) const {
  // Whole tens: from square 10 on the wait is negative and each step takes one frame.
  const int tens = currentIndex / 10;
  return KillNextStepTime - static_cast<float>(tens);
}

engine::Routine Ludo::PlayerKilCheckFor2Players() {
  return PlayerKilCheck();
}
engine::Routine Ludo::PlayerKilCheckFor4Players() {
  return PlayerKilCheck();
}

engine::Routine Ludo::PlayerKilCheck() {
  Log::Info(NumberOfPlayers == 4 ? "PlayerKilCheckFor4Players Start "
                                 : "PlayerKilCheckFor2Players func start");
  const int mover = ludoData.activePlayerIndex;
  const int k = ludoData.playerKatiIndexToMove;
  const std::vector<int> globals = SlotGlobals();
  const std::optional<LudoRules::Capture> capture =
      LudoRules::FindCapture(globals, mover, k - 1, GlodelKatiIndexsToKill);
  if (capture) {
    const int slot = (mover - 1) * LudoRules::kTokens + k - 1;
    const int g = globals[static_cast<std::size_t>(slot)];
    Log::Info("currentIndex " + std::to_string(g));
    IsKillAnyPlayer = true;
    LudoSound::PlayAudio("PlayerDie");
    const float wait = KillNextStepTimeFunc(g);
    const int victim = capture->seat;
    LudoCornerObjects& c = CornerOfSeatObjects(victim);
    GameObject* token = At(c.KatiArray, capture->token);
    const int from = SeatLocations(victim)[static_cast<std::size_t>(capture->token)];
    for (int i = from - 1; i >= 0; --i) {
      Place(token, At(c.PathArray, i), 0, 0, 1);
      co_await engine::WaitForSeconds(wait);
      LudoPlayerDataModel& p = ludoData.players[static_cast<std::size_t>(victim - 1)];
      if (i > 0) {
        p.score -= 1;
        p.position -= 1;
      }
      ShowScore(victim);
    }
    ludoData.players[static_cast<std::size_t>(victim - 1)]
        .playerKatisCurrentLocation[static_cast<std::size_t>(capture->token)] = 0;
    Place(token, At(c.KatiBaseLoactionArray, capture->token), 0, 0, 1);
  }
  if (NumberOfPlayers != 4) Log::Info("PlayerKilCheckFor2Players func end");
  checkMultipalKatiesAtSameLocationOrNot(false);
  MakeNewActivePlayer();
}

void Ludo::MakeNewActivePlayer() {
  moveRunning_ = false;
  Log::Info("MakeNewActivePlayer start activePlayerIndex " +
            std::to_string(ludoData.activePlayerIndex));
  const bool keep = BoardTurn::KeepsTurn(ludoData.numberOfStepsToMove, IsKillAnyPlayer);
  if (keep) {
    Log::Info(" same player continue " + std::to_string(ludoData.activePlayerIndex));
  } else {
    ludoData.activePlayerIndex = GetNextActivePlayerIndex();
    Log::Info("MakeNewActivePlayer ludoData.activePlayerIndex " +
              std::to_string(ludoData.activePlayerIndex));
  }
  StartPlayerTimer();
  ApplyWaitingStates();
}

int Ludo::GetNextActivePlayerIndex() const {
  std::vector<BoardTurn::SeatOut> out;
  for (const LudoPlayerDataModel& p : ludoData.players) {
    out.push_back({p.isPlayerLeaveTheContest, p.isRichedAllKatiToHome});
  }
  return BoardTurn::NextSeat(ludoData.activePlayerIndex, NumberOfPlayers, out);
}

void Ludo::HandleMatchWon() {
  moveRunning_ = false;
  ludoData.isContestCompleted = true;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    ludoData.isJustUpdateDiceData = false;
    ludoData.isJustSkipCountUpdate = false;
    UpdateDataInSocket();
    ApplyWaitingStates();
  } else {
    handlePlayersRecivedData();
  }
}

// ---- Turns ----------------------------------------------------------------------------------

bool Ludo::SeatKnown() const {
  return selectedGameType != SelectedGameType::PlayOnline || myIndex != 0;
}

bool Ludo::TurnStarting(int slot) {
  // The strike flag is read once, by this turn start, whatever the slot.
  strikeRestart_ = ludoData.isJustSkipCountUpdate;
  ludoData.isJustSkipCountUpdate = false;
  if (slot == 1 && !SeatKnown()) {
    Log::Info("StartPlayerTimeIndicator: the local seat is not known yet; no turn prompt");
    IsIAmActive = false;
    return false;
  }
  return true;
}

void Ludo::PulseDie() {
  StopAllDiceAnimaction();
  StartDiceScaleAnimactionCoroutine = StartRoutine(StartDiceScaleAnimaction());
}

void Ludo::StartDiceScaleAnimactionManager() {
  const bool slot1 = SlotOfSeat(ludoData.activePlayerIndex) == 1;
  bool& rolled = slot1 ? IsDiceRolled : IsDiceRolledForPlayer2;
  if (ludoOrgData.isJustRemovePlayer) {
    // A player left and the turn was handed on: a fresh roll, even though the back end marks
    // that hand-over as a strike too (read as a strike, the seat would keep the rolled flag of
    // its last turn and could never roll again).
    PulseDie();
    rolled = false;
    ludoOrgData.isJustRemovePlayer = false;
  } else if (strikeRestart_) {
    if (!rolled) PulseDie();
  } else if (ludoData.updateCount == -1 || ludoData.numberOfStepsToMove != 0) {
    // The first roll of the match, or a new turn after a roll.
    PulseDie();
    rolled = false;
  }
}

void Ludo::PlayerRollDiceButtonTapped() {
  if (!IsIAmActive || IsDiceRolled) return;
  if (!SeatKnown()) {
    Log::Info("PlayerRollDiceButtonTapped: the local seat is not known yet; no roll");
    return;
  }
  IsDiceRolled = true;
  UpdateDiceData();
}

void Ludo::Player2RollDiceButtonTapped() {
  if (selectedGameType != SelectedGameType::PlayOffline) return;
  if (!IsIAmActiveForPlayer2 || IsDiceRolledForPlayer2) return;
  IsDiceRolledForPlayer2 = true;
  UpdateDiceData();
}

void Ludo::UpdateDiceData() {
  StopAllDiceAnimaction();
  const int d = BoardTurn::RollDie(random);
  IsKillAnyPlayer = false;
  ludoData.numberOfStepsToMove = d;
  ludoData.updateCount += 1;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    ludoData.isJustUpdateDiceData = true;
    ludoData.isJustSkipCountUpdate = false;
    UpdateDataInSocket();
  } else {
    StopRoutine(diceRollCoroutine);
    diceRollCoroutine = StartRoutine(startDiceRollingAnimaction(d, ludoData.activePlayerIndex));
  }
}

void Ludo::Player1KatiButtonTapped(int index) {
  playerAndkatiIndex(index + 1);
}
void Ludo::Player2KatiButtonTapped(int index) {
  playerAndkatiIndexForPlayer2(index + 1);
}

void Ludo::playerAndkatiIndex(int katiIndex) {
  Log::Info("--- - - - --- -- - - --- - - playerAndkatiIndex " + std::to_string(katiIndex));
  Log::Info(std::string(" IsDiceRolled ") + TrueFalse(IsDiceRolled) + " IsIAmActive " +
            TrueFalse(IsIAmActive));
  if (ChooseToken(1, katiIndex, IsDiceRolled, IsIAmActive)) IsIAmActive = false;
}

void Ludo::playerAndkatiIndexForPlayer2(int katiIndex) {
  Log::Info("--- - - - --- -- - - --- - - playerAndkatiIndexForPlayer2 " +
            std::to_string(katiIndex));
  Log::Info(std::string(" IsDiceRolledForPlayer2 ") + TrueFalse(IsDiceRolledForPlayer2) +
            " IsIAmActiveForPlayer2 " + TrueFalse(IsIAmActiveForPlayer2));
  if (selectedGameType != SelectedGameType::PlayOffline) return;
  if (ChooseToken(3, katiIndex, IsDiceRolledForPlayer2, IsIAmActiveForPlayer2)) {
    IsIAmActiveForPlayer2 = false;
  }
}

bool Ludo::ChooseToken(int slot, int katiIndex, bool rolled, bool active) {
  if (!rolled || !active) return false;
  if (SlotOfSeat(ludoData.activePlayerIndex) != slot) return false;
  const std::vector<int> locs = SeatLocations(ludoData.activePlayerIndex);
  if (katiIndex < 1 || katiIndex > static_cast<int>(locs.size()) ||
      !LudoRules::CanMove(locs[static_cast<std::size_t>(katiIndex - 1)],
                          ludoData.numberOfStepsToMove)) {
    return false;
  }
  // One choice per roll, and only once the roll's animation and test have run.
  if (!gate_.TakeChoice()) {
    Log::Info("Token choice: not a choice for this roll; ignored");
    return false;
  }
  StopAllKatiAnimaction();
  UpdatPlayData(katiIndex);
  IsKillAnyPlayer = false;
  return true;
}

void Ludo::UpdatPlayData(int katiIndex) {
  ludoData.playerKatiIndexToMove = katiIndex;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    ludoData.isJustUpdateDiceData = false;
    ludoData.isJustSkipCountUpdate = false;
    UpdateDataInSocket();
  } else {
    handlePlayersRecivedData();
  }
}

void Ludo::StartActivePlayerKatiAnimactionManager() {
  StopRoutine(startActivePlayerKatiAnimactionCoroutine);
  startActivePlayerKatiAnimactionCoroutine = StartRoutine(startActivePlayerKatiAnimaction());
}

engine::Routine Ludo::startActivePlayerKatiAnimaction() {
  const int a = ludoData.activePlayerIndex;
  const int d = ludoData.numberOfStepsToMove;
  const std::vector<bool> movable = LudoRules::MovableTokens(SeatLocations(a), d);
  Log::Info(std::string("isPlayerKati1AbleToMove ") + TrueFalse(movable[0]) +
            " isPlayerKati2AbleToMove " + TrueFalse(movable[1]) + " isPlayerKati3AbleToMove " +
            TrueFalse(movable[2]) + " isPlayerKati4AbleToMove " + TrueFalse(movable[3]));
  Log::Info(std::string("isPlayerKati1AbleToMove ") + TrueFalse(movable[0]));
  if (!BoardTurn::AnyMovable(movable)) {
    Log::Info("No kati is able to move activePlayerIndex " + std::to_string(a));
    HandlePlayerNotAbleToPlay();
    co_return;
  }
  gate_.Tested();
  if (selectedGameType == SelectedGameType::PlayOnline && !IsIAmActive) co_return;
  const int slot = SlotOfSeat(a);
  if (slot != 1 && slot != 3) co_return;
  LudoCornerObjects& c = corners[static_cast<std::size_t>(slot - 1)];
  int j = 0;
  int step = 1;
  while (true) {
    for (int t = 0; t < LudoRules::kTokens; ++t) {
      if (!movable[static_cast<std::size_t>(t)]) continue;
      SetScale(At(c.KatiArray, t), 1.0f + 0.05f * static_cast<float>(j));
      if (engine::Image* ring = At(c.KatiBottomImageArray, t)) {
        if (katiBottomImages.size() > 1) ring->sprite = katiBottomImages[1];
        engine::Transform& tr = ring->gameObject().transform();
        const float z = tr.localRotation.EulerAngles().z;
        tr.localRotation = engine::Quat::Euler(0, 0, z + 5.0f);
      }
    }
    co_await engine::WaitForSeconds(0.05);
    if (j == 10) step = -1;
    if (j == 0) step = 1;
    j += step;
  }
}

void Ludo::StopAllKatiAnimaction() {
  StopRoutine(startActivePlayerKatiAnimactionCoroutine);
  ResetAllKatiAnimaction();
}

void Ludo::ResetAllKatiAnimaction() {
  for (int slot : {1, 3}) {
    LudoCornerObjects& c = corners[static_cast<std::size_t>(slot - 1)];
    for (int t = 0; t < LudoRules::kTokens; ++t) {
      SetScale(At(c.KatiArray, t), 1.0f);
      if (engine::Image* ring = At(c.KatiBottomImageArray, t)) {
        if (!katiBottomImages.empty()) ring->sprite = katiBottomImages[0];
        ring->gameObject().transform().localRotation = engine::Quat{};
      }
    }
  }
  // Tokens that share a square go back to their smaller size.
  if (!moveRunning_) checkMultipalKatiesAtSameLocationOrNot(false);
}

void Ludo::HandlePlayerNotAbleToPlay() {
  if (selectedGameType == SelectedGameType::PlayWithAI && ludoData.activePlayerIndex == 2) {
    StopRoutine(AITurnCoroutine);
  }
  ludoData.numberOfStepsToMove = 1;
  if (ludoData.activePlayerIndex == 1) IsIAmActive = false;
  if (ludoData.activePlayerIndex == 2 && NumberOfPlayers == 2) IsIAmActiveForPlayer2 = false;
  gate_.Close();
  MakeNewActivePlayer();
}

void Ludo::HandleSkipCount() {
  if (moveRunning_) {
    // The seat has made its move; the move's hand-over starts the next turn.
    Log::Info("HandleSkipCount: the turn ran out while a move is walked; no strike");
    return;
  }
  const int seat = ludoData.activePlayerIndex;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    Log::Info("handel skip data for onlline  " + std::to_string(seat));
    StrikeSeat(seat);
    ludoData.isJustUpdateDiceData = false;
    Log::Info("handel skip data for onlline  " + std::to_string(seat));
    // The back end's first seat owes the strikes of every seat; the others wait for its echo.
    if (myIndex == 1) UpdateDataInSocket();
    return;
  }
  StrikeSeat(seat);
  handlePlayersRecivedData();
}

int Ludo::getKatiIndexToPlay() const {
  return BoardTurn::FirstMovable(LudoRules::MovableTokens(SeatLocations(ludoData.activePlayerIndex),
                                                          ludoData.numberOfStepsToMove));
}

engine::Routine Ludo::AITurn() {
  // A new computer turn replaces one still running; this one only starts it.
  StopRoutine(AITurnCoroutine);
  AITurnCoroutine = StartRoutine(AITurnSteps());
  co_return;
}

engine::Routine Ludo::AITurnSteps() {
  co_await engine::WaitForSeconds(BoardTurn::kComputerWait);
  UpdateDiceData();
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

void Ludo::StartDiceRollingAnimation(int diceNumber, int seat) {
  StopRoutine(diceRollCoroutine);
  diceRollCoroutine = StartRoutine(startDiceRollingAnimaction(diceNumber, seat));
}

engine::Routine Ludo::startDiceRollingAnimaction(int diceNumber, int ativePlayerIndex) {
  gate_.Rolled();
  StopAllKatiAnimaction();
  engine::Image* die =
      corners[static_cast<std::size_t>(SlotOfSeat(ativePlayerIndex) - 1)].DiceImage.get();
  const engine::Ref<engine::Image> dieRef =
      die != nullptr ? die->ref<engine::Image>() : engine::Ref<engine::Image>();
  LudoSound::PlayAudio("DiceRoll");
  for (int j = 0; j < kRollFrames; ++j) {
    if (dieRef && static_cast<std::size_t>(j) < diceRollImages.size()) {
      dieRef->sprite = diceRollImages[static_cast<std::size_t>(j)];
    }
    co_await engine::WaitForSeconds(0.001);
  }
  if (dieRef && diceNumber >= 1 &&
      static_cast<std::size_t>(diceNumber) <= diceNumberImages.size()) {
    dieRef->sprite = diceNumberImages[static_cast<std::size_t>(diceNumber - 1)];
  }
  StartActivePlayerKatiAnimactionManager();
}

engine::Routine Ludo::StartDiceScaleAnimaction() {
  engine::Image* die =
      corners[static_cast<std::size_t>(SlotOfSeat(ludoData.activePlayerIndex) - 1)].DiceImage.get();
  if (die == nullptr) co_return;
  const engine::Ref<engine::Image> dieRef = die->ref<engine::Image>();
  int j = 0;
  int step = 1;
  while (dieRef) {
    SetScale(&dieRef->gameObject(), 0.8f + 0.02f * static_cast<float>(j));
    co_await engine::WaitForSeconds(0.01);
    if (j == 10) step = -1;
    if (j == 0) step = 1;
    j += step;
  }
}

void Ludo::StopAllDiceAnimaction() {
  StopRoutine(StartDiceScaleAnimactionCoroutine);
  ResetAllDiceVisual();
}

void Ludo::ResetAllDiceVisual() {
  for (LudoCornerObjects& c : corners) {
    if (engine::Image* die = c.DiceImage.get()) SetScale(&die->gameObject(), 1.0f);
  }
}

// ---- Result and online ----------------------------------------------------------------------

void Ludo::ShowResultScreen(int /*result*/) {
  if (selectedGameType != SelectedGameType::PlayOnline) {
    GlobalData::LudoGameResultData = ludoData.DeepCopy();
  }
  engine::SceneManager::LoadScene("MatchComplite");
}

void Ludo::UpdateDataInSocket() {
  if (selectedGameType != SelectedGameType::PlayOnline) return;
  if (!SeatKnown()) {
    Log::Info("UpdateDataInSocket: the local seat is not known yet; nothing is sent");
    return;
  }
  ludoOrgData = ludoData.DeepCopy();
  // The wire form is built in a copy: the live state stays as the screen shows it, so a lost
  // echo leaves nothing half converted.
  LudoUpdatePayloadAllData payload;
  payload.action = "ludoUpdate";
  payload.data = ludoData.DeepCopy();
  const int n = static_cast<int>(payload.data.players.size());
  payload.data.players = BoardTurn::ToWireOrder(payload.data.players, myIndex);
  payload.data.activePlayerIndex =
      BoardTurn::WireSeatOf(ludoData.activePlayerIndex, myIndex, n) - 1;
  lastSent_ = payload.data;
  ++sendCount_;
  SendPayload(payload, engine::ToJsonPretty(payload.data));
}

std::string Ludo::ValidateReceived(const LudoDataModel& s) const {
  if (static_cast<int>(s.players.size()) != NumberOfPlayers) {
    return "it names " + std::to_string(s.players.size()) + " players, the match has " +
           std::to_string(NumberOfPlayers);
  }
  for (std::size_t i = 0; i < s.players.size(); ++i) {
    const std::vector<int>& locs = s.players[i].playerKatisCurrentLocation;
    if (locs.size() != static_cast<std::size_t>(LudoRules::kTokens)) {
      return "player " + std::to_string(i + 1) + " has " + std::to_string(locs.size()) + " tokens";
    }
    for (int l : locs) {
      if (l < LudoRules::kBase || l > LudoRules::kHome) {
        return "player " + std::to_string(i + 1) + " has a token at " + std::to_string(l);
      }
    }
  }
  if (s.numberOfStepsToMove < 0 || s.numberOfStepsToMove > LudoRules::kSix) {
    return "the die shows " + std::to_string(s.numberOfStepsToMove);
  }
  if (s.playerKatiIndexToMove < 0 || s.playerKatiIndexToMove > LudoRules::kTokens) {
    return "it names token " + std::to_string(s.playerKatiIndexToMove);
  }
  if (s.isJustUpdateDiceData && s.numberOfStepsToMove < 1) return "a roll without a die";
  const bool choice = !s.isContestCompleted && !s.isJustSkipCountUpdate && !s.isJustUpdateDiceData;
  if (choice && s.playerKatiIndexToMove >= 1) {
    const int wire =
        s.activePlayerIndex >= 0 && s.activePlayerIndex < NumberOfPlayers ? s.activePlayerIndex : 0;
    const int l =
        s.players[static_cast<std::size_t>(wire)]
            .playerKatisCurrentLocation[static_cast<std::size_t>(s.playerKatiIndexToMove - 1)];
    const int d = s.numberOfStepsToMove;
    const bool able = d == 0 ? LudoRules::PlanWalk(l, d).valid : LudoRules::CanMove(l, d);
    if (!able) {
      return "token " + std::to_string(s.playerKatiIndexToMove) + " at " + std::to_string(l) +
             " cannot move " + std::to_string(d);
    }
  }
  return "";
}

void Ludo::HandleGameUpdate(const std::string& json) {
  Log::Info(std::string(18, '\n') +
            "HandleGameUpdate - - - - -- - -- - - -- --- - - json - - --   - - - -- - -- - - -- "
            "--- - - - - --  - - - -- - -- - - -- --- - - - - -- ");
  Log::Info(json);
  if (selectedGameType != SelectedGameType::PlayOnline) {
    Log::Info("HandleGameUpdate: not an online match; the message is ignored");
    return;
  }
  if (inbox_.SeenRecently(json)) {
    Log::Info(match_shell_detail::kDuplicateLine);
    return;
  }
  engine::JsonResult<LudoDataModel> decoded = engine::FromJson<LudoDataModel>(json);
  if (!decoded.ok()) {
    Log::Warning("HandleGameUpdate: the message does not decode (" + decoded.error +
                 "); the state stays as it was");
    return;
  }
  LudoDataModel& state = decoded.value;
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
  inbox_.Accepted(json, state.updateCount);
  Log::Info(match_shell_detail::kReceiveHeader);
  Log::Info(engine::ToJsonPretty(state));
  if (state.playerKatiIndexToMove < 1 || state.playerKatiIndexToMove > LudoRules::kTokens) {
    state.playerKatiIndexToMove = 1;
    state.updateCount = -1;
  }
  if (moveRunning_) {
    if (!inbox_.Hold(std::move(state))) {
      Log::Warning("HandleGameUpdate: too many states wait for the move; the oldest is dropped");
    }
    Log::Info("HandleGameUpdate: the state waits until the running move has ended");
    return;
  }
  ApplyReceived(std::move(state));
}

void Ludo::ApplyReceived(LudoDataModel state) {
  ludoData = std::move(state);
  Log::Info("ReceiveMessages func sockit recived data");
  UpdateSockitDataAsLocalRequirment();
}

void Ludo::ApplyWaitingStates() {
  while (!moveRunning_) {
    std::optional<LudoDataModel> next = inbox_.Next();
    if (!next) return;
    ApplyReceived(std::move(*next));
  }
}

void Ludo::UpdateSockitDataAsLocalRequirment() {
  const int n = static_cast<int>(ludoData.players.size());
  int& seat = ludoData.activePlayerIndex;
  seat = seat >= 0 && seat < n ? seat + 1 : 1;
  IsKillAnyPlayer = false;
  for (int i = 0; i < n; ++i) {
    if (ludoData.players[static_cast<std::size_t>(i)].userId == userId) myIndex = i + 1;
  }
  ludoOrgData = ludoData.DeepCopy();
  if (myIndex > 1) {
    ludoData.players = BoardTurn::ToLiveOrder(ludoData.players, myIndex);
    seat = BoardTurn::LiveSeatOf(seat, myIndex, n);
  }
  IsIAmActive = seat == 1 && SeatKnown();
  handlePlayersRecivedData();
}
