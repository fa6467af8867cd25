/*
 * Links the referee's events and verdict to the two-seat match shell. PassTurn and MakeAIMove both
 * end in the shell's UpdateActivePlayer, and DrawBoard brings the referee's shooter back in line
 * with the local player. Update watches for the referee's decision and, except online, starts
 * EndDecidedGame, which leads through ShowResultScreen to the next scene. The checks on who may
 * play share PoolData, IsIAmActive and isGameAnimactionEnd with the shell.
 */
#include "Pool/PoolPlayer.h"

#include <engine/Device.h>
#include <engine/Log.h>
#include <engine/Scene.h>

#include "Coman/Landscape.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Pool/GameLogic.h"

using engine::Log;

QV_REGISTER_COMPONENT(PoolPlayer);
QV_REGISTER_UI_ACTION(PoolPlayer, BackButtonTapped);
QV_REGISTER_UI_ACTION(PoolPlayer, BackButtonAction);
QV_REGISTER_EVENT_RESPONSE(PoolPlayer, PassTurn);
QV_REGISTER_EVENT_RESPONSE(PoolPlayer, DisplayBall);
QV_REGISTER_EVENT_RESPONSE(PoolPlayer, ShowToastMessage);

namespace {

constexpr const char* kPassTurnPrefix = "- + - = - - - - - - - - - - - - - - - - PassTurn ";
constexpr const char* kToastPrefix = "- + - = - - - - - - - - - - - - - - - - ShowToastMessage ";

}  // namespace

PoolPlayer::PoolPlayer() {
  timerValueInSec = 99;
  shellValues.leaveDialogFontFromHeight = true;
  shellValues.singleArrow = true;
  shellValues.ruleCheck = false;
  // The seat that stays wins: XWin when seat 1 leaves, OWin when seat 2 does. Update uses the same
  // pairing, with OWin for a win of player one, so the two must change together.
  shellValues.resultWhenSeat1Left = GameResultTTT::XWin;
  shellValues.resultWhenSeat2Left = GameResultTTT::OWin;
}

void PoolPlayer::Serialize(engine::Fields& f) {
  MatchShellBase::Serialize(f);
  f("gameLogic", gameLogic);
  f("player1BallTypeImage", player1BallTypeImage);
  f("player2BallTypeImage", player2BallTypeImage);
  f("ImageBall8", ImageBall8);
  f("ImageBall1", ImageBall1);
  f("ImageBall9", ImageBall9);
}

void PoolPlayer::Start() {
  // A referee named by the scene takes precedence over the search. If none is found the screen
  // still starts: Referee() then returns null, IsGameDecided stays false and DrawBoard stops after
  // the arrow.
  if (!gameLogic) {
    if (GameLogic* found = engine::FindObjectOfType<GameLogic>(true)) {
      gameLogic = found->ref<GameLogic>();
    } else {
      Log::Warning("PoolPlayer: no referee on this screen");
    }
  }
  engine::Device::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  MatchShell::Start();
}

void PoolPlayer::Update() {
  MatchShellBase::Update();
  // The flag lets the decision be handled once; without it each later frame would start another
  // EndDecidedGame. A true IsGameDecided also means that Referee() is not null, which the call to
  // PlayerOneWon below relies on.
  if (decisionSeen_ || !IsGameDecided()) return;
  decisionSeen_ = true;
  if (selectedGameType == SelectedGameType::PlayOnline) {
    // Each phone judged its own table; the back end ends the match by a quit or its deadline.
    Log::Info("PoolPlayer: the game is decided on this table; the match waits for its end");
    return;
  }
  const std::optional<bool> playerOneWon = Referee()->PlayerOneWon();
  int result = GameResultTTT::None;
  // An empty optional, a decided game without a named winner, leaves the result at None.
  if (playerOneWon) result = *playerOneWon ? GameResultTTT::OWin : GameResultTTT::XWin;
  // No strike falls while the deciding message is read.
  StopAllPlayerTimers();
  StartRoutine(EndDecidedGame(result));
}

// The result is a copy taken when the decision was seen, so nothing that happens during the wait
// changes it.
engine::Routine PoolPlayer::EndDecidedGame(int result) {
  co_await engine::WaitForSeconds(2.0);
  ShowResultScreen(result);
}

void PoolPlayer::InitialDataSetup() {
  selectedGameType = GlobalData::SelectedGameType;
  userId = UserDataManager::GetUserId();
  PoolData.activePlayerIndex = 1;
  // The list is replaced as a whole, so no values of earlier players remain when the names are set
  // up.
  PoolData.players.assign(2, PoolPlayerDataModel{});
  SetUpPlayersByMode("Player 1", "Player 2");
}

GameLogicRules* PoolPlayer::Referee() const {
  GameLogic* logic = gameLogic.get();
  return logic != nullptr ? &logic->rules() : nullptr;
}

bool PoolPlayer::IsLocalUserOnMove() const {
  if (!isGameAnimactionEnd) return false;
  switch (selectedGameType) {
    case SelectedGameType::PlayOffline:
      return true;
    case SelectedGameType::PlayWithAI:
      return PoolData.activePlayerIndex == 1;
    case SelectedGameType::PlayOnline:
      return IsIAmActive;
    // A mode not listed above keeps the table locked.
    default:
      return false;
  }
}

bool PoolPlayer::IsGameDecided() const {
  const GameLogicRules* referee = Referee();
  return referee != nullptr && referee->IsGameOver();
}

void PoolPlayer::PassTurn(const EventData& data) {
  const bool playerOneTurn = data.AsBool("PoolPlayer.PassTurn");
  const char* value = playerOneTurn ? "true" : "false";
  Log::Info(std::string(kPassTurnPrefix) + value);
  Log::Info(playerOneTurn ? "- + - = - - - - - - - - - - - - - PassTurn true"
                          : "- + - = - - - - - - - - - - - - PassTurn false");
  UpdateActivePlayer();
}

void PoolPlayer::DisplayBall(const EventData& playerOneBallType) {
  Log::Info("- + - = - - - - - - - - - - - - - - DisplayBall");
  // Whatever is not Solid counts as stripes. If player one has stripes, player one's picture gets
  // ImageBall9 and player two's gets ImageBall1.
  const bool solids = playerOneBallType.AsBallType("PoolPlayer.DisplayBall") == BallType::Solid;
  Log::Info(solids ? "- + - = - - - - - - - - - - - - - p1 Solid"
                   : "- + - = - - - - - - - - - - - - - p1 strip");
  const std::string& mine = solids ? ImageBall1 : ImageBall9;
  const std::string& theirs = solids ? ImageBall9 : ImageBall1;
  for (auto [image, sprite] : {std::pair{player1BallTypeImage.get(), &mine},
                               std::pair{player2BallTypeImage.get(), &theirs}}) {
    // A picture the scene does not name is skipped, and the other one is still set.
    if (image == nullptr) continue;
    image->sprite = *sprite;
    image->gameObject().SetActive(true);
  }
}

void PoolPlayer::ShowToastMessage(const EventData& message) {
  // AsString is called only when the event carries data. A text that was sent empty stays empty;
  // only a missing one becomes "-".
  const std::string text = message.IsNone() ? "" : message.AsString("PoolPlayer.ShowToastMessage");
  const std::string shown = message.IsNone() ? "-" : text;
  Log::Info(std::string(kToastPrefix) + "message" + text);
  Log::Info(std::string(kToastPrefix) + "finalMessage " + shown);
  StartRoutine(ShowMessage(shown));
}

engine::Routine PoolPlayer::MakeAIMove() {
  // The computer never shoots: the turn comes back to seat 1 on the next frame.
  co_await engine::NextFrame();
  UpdateActivePlayer();
}

void PoolPlayer::DrawBoard() {
  // The one turn arrow sits between the seats and points at the one on move.
  if (engine::GameObject* arrow = ActivePlayerIndicatorImageArrow.get()) {
    if (auto* glyph = arrow->GetComponent<engine::Text>()) {
      glyph->text = PoolData.activePlayerIndex == 2 ? "\u25b6" : "\u25c0";
    }
  }
  // Where the same person shoots every visit, the referee's shooter follows the local player:
  // otherwise the rules would count every other visit as the opponent's and swap the groups.
  GameLogicRules* referee = Referee();
  if (referee == nullptr) return;
  // Offline play is left out because two people take turns there, so the referee's own change of
  // shooter is right. The test of playerOneTurn below keeps repeated redraws from calling
  // SetShooter again.
  const bool localOnMove =
      (selectedGameType == SelectedGameType::PlayWithAI && PoolData.activePlayerIndex == 1) ||
      (selectedGameType == SelectedGameType::PlayOnline && IsIAmActive);
  if (localOnMove && !referee->playerOneTurn) referee->SetShooter(true);
}

void PoolPlayer::UpdateDataInSocket() {
  // Only the shooter's own pass goes out, once: the broker's answer moves the seat.
  if (!IsIAmActive) {
    Log::Info("UpdateDataInSocket: the local user is not on move; no hand-over is sent");
    return;
  }
  // Cleared before the send, so a second pass that comes before the broker's answer stops at the
  // check above. It also makes IsLocalUserOnMove false online, which locks the table at once.
  IsIAmActive = false;
  SendMovePayload();
}

bool PoolPlayer::AcceptReceived(const PoolDataModel& state) {
  // Both seats must be named; a list with more than two entries is accepted.
  if (state.players.size() < 2) {
    Log::Warning("HandleGameUpdate: the state names " + std::to_string(state.players.size()) +
                 " players; dropped");
    return false;
  }
  return true;
}

void PoolPlayer::TurnUpright() {
  // The scene's landscape hold would turn the display back on its next frame.
  engine::World::Get().ForEachObject(
      [](engine::GameObject& o) {
        if (Landscape* hold = o.GetComponent<Landscape>()) hold->SetEnabled(false);
      },
      true);
  engine::Device::SetOrientation(engine::ScreenOrientation::Portrait);
}

void PoolPlayer::ShowResultScreen(int gameResultTTT) {
  LogGameResultTTT(gameResultTTT);
  // The result is put into GlobalData before the load, so it is already there when the next scene
  // starts.
  GlobalData::GameResultTTT = static_cast<::GameResultTTT>(gameResultTTT);
  TurnUpright();
  engine::SceneManager::LoadScene("MatchComplite");
}

void PoolPlayer::ShowHomeScreen() {
  StartRoutine(GoHome());
}

engine::Routine PoolPlayer::GoHome() {
  TurnUpright();
  // Leaves a tenth of a second between the turn to portrait and the load; ShowResultScreen loads
  // without such a wait.
  co_await engine::WaitForSeconds(0.1);
  engine::SceneManager::LoadScene("Home");
}
