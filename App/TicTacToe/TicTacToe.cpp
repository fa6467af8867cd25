/*
 * Turns taps, computer moves and received states into one nine-cell board and draws it. A placed
 * mark goes through PlaceMark and is followed by UpdateActivePlayer, which the shell supplies;
 * results and computer moves are worked out by TicTacToeRules. For received states, the three
 * overrides at the end note null cells, bring the board to nine cells and swap the marks for the
 * second seat.
 */
#include "TicTacToe/TicTacToe.h"

#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <engine/Scene.h>

#include <algorithm>

#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "TicTacToe/TicTacToeRules.h"

using engine::Log;

QV_REGISTER_COMPONENT(TicTacToe);
QV_REGISTER_UI_ACTION(TicTacToe, AllButtonTappedAction);
QV_REGISTER_UI_ACTIONS_NUMBERED(TicTacToe, "Button", "Tapped", TicTacToeRules::kCells,
                                AllButtonTappedAction);
QV_REGISTER_UI_ACTION(TicTacToe, BackButtonTapped);
QV_REGISTER_UI_ACTION(TicTacToe, BackButtonAction);

namespace {

constexpr engine::Color kInvisible{0, 0, 0, 0};

}  // namespace

// The results look crossed because seat 1 plays "O": when it leaves, "X" wins.
TicTacToe::TicTacToe() {
  timerValueInSec = 60;
  shellValues.resultWhenSeat1Left = GameResultTTT::XWin;
  shellValues.resultWhenSeat2Left = GameResultTTT::OWin;
}

void TicTacToe::Serialize(engine::Fields& f) {
  MatchShellBase::Serialize(f);
  f("TTTBoardImagesArray", TTTBoardImagesArray);
  f("ImageX", ImageX);
  f("ImageO", ImageO);
}

void TicTacToe::TTTInitialDataSetup() {
  selectedGameType = GlobalData::SelectedGameType;
  userId = UserDataManager::GetUserId();
  TTTData.activePlayerIndex = 1;
  // Unlike a resize, assign also wipes marks left from an earlier match.
  TTTData.ticTacToeBoard.assign(TicTacToeRules::kCells, std::string());
  TTTData.players.assign(2, TicTacToePlayerDataModel{});
  SetUpPlayersByMode("Player O", "Player X");
}

void TicTacToe::PlaceMark(int cell, const char* mark) {
  // The rules count a missing cell as empty, so a tap may reach a cell the vector does not hold
  // yet; the board is grown before the write.
  if (TTTData.ticTacToeBoard.size() < TicTacToeRules::kCells) {
    TTTData.ticTacToeBoard.resize(TicTacToeRules::kCells);
  }
  TTTData.ticTacToeBoard[static_cast<std::size_t>(cell)] = mark;
}

void TicTacToe::AllButtonTappedAction(int index) {
  // This must come before the empty test: IsEmptyCell answers true for any index outside the
  // board, and PlaceMark does not check its index.
  if (index < 0 || index >= TicTacToeRules::kCells) {
    Log::Warning("AllButtonTappedAction: no cell " + std::to_string(index));
    return;
  }
  if (!TicTacToeRules::IsEmptyCell(TTTData.ticTacToeBoard, index)) {
    StartRoutine(ShowMessage("You can't place here. Try another cell"));
    return;
  }
  switch (selectedGameType) {
    case SelectedGameType::PlayOffline:
      // Both users share the screen here, so the mark follows the active seat.
      PlaceMark(index, TTTData.activePlayerIndex == 2 ? "X" : "O");
      UpdateActivePlayer();
      break;
    case SelectedGameType::PlayWithAI:
      if (TTTData.activePlayerIndex == 1) {
        PlaceMark(index, "O");
        UpdateActivePlayer();
      } else {
        StartRoutine(ShowMessage("Please wait for your turn."));
      }
      break;
    case SelectedGameType::PlayOnline:
      if (IsIAmActive) {
        // Cleared before anything else, so a second tap gets the wait message instead of placing
        // another mark in the same turn.
        IsIAmActive = false;
        PlaceMark(index, "O");
        position = index;
        UpdateActivePlayer();
      } else {
        StartRoutine(ShowMessage("Please wait for your turn."));
      }
      break;
    default:
      Log::Info("-error ");
      break;
  }
}

int TicTacToe::CheckGameResult() {
  return TicTacToeRules::CheckGameResult(TTTData.ticTacToeBoard);
}

int TicTacToe::FindWinningMove(const std::string& mark) const {
  return TicTacToeRules::FindWinningMove(TTTData.ticTacToeBoard, mark);
}

int TicTacToe::GetAIMove(const std::string& aiMark, const std::string& playerMark) const {
  return TicTacToeRules::GetAIMove(
      TTTData.ticTacToeBoard, aiMark, playerMark,
      [](int low, int high) { return engine::Random::Range(low, high); });
}

engine::Routine TicTacToe::MakeAIMove() {
  // Chosen on the board as the computer's turn begins; the user cannot tap meanwhile.
  const int move = GetAIMove("X", "O");
  co_await engine::WaitForSeconds(2.0);
  // -1 means the board had no empty cell; the routine ends without passing the turn on.
  if (move == -1) co_return;
  if (TTTData.activePlayerIndex == 2) {
    PlaceMark(move, "X");
  } else if (TTTData.activePlayerIndex == 1) {
    PlaceMark(move, "O");
  }
  UpdateActivePlayer();
}

void TicTacToe::ShowResultScreen(int gameResultTTT) {
  LogGameResultTTT(gameResultTTT);
  // Stored before the scene change is requested, so the next screen finds it set. The cast relies
  // on the rules' result numbers matching the enum.
  GlobalData::GameResultTTT = static_cast<::GameResultTTT>(gameResultTTT);
  engine::SceneManager::LoadScene("MatchComplite");
}

void TicTacToe::UpdateDataInSocket() {
  SendMovePayload();
}

void TicTacToe::DrawBoard() {
  // Either list may be shorter than the other; only cells that have both a picture and a text are
  // drawn.
  const std::size_t cells = std::min(TTTBoardImagesArray.size(), TTTData.ticTacToeBoard.size());
  for (std::size_t i = 0; i < cells; ++i) {
    engine::Image* image = TTTBoardImagesArray[i].get();
    if (image == nullptr) continue;
    const std::string& mark = TTTData.ticTacToeBoard[i];
    // A cell the broker sent as null counts as empty for the rules, but its picture stays.
    if (std::find(keptPictures_.begin(), keptPictures_.end(), i) != keptPictures_.end()) continue;
    // An empty cell loses its sprite and becomes transparent, so a mark has to set the colour
    // again as well as the sprite. Any other text leaves the picture unchanged.
    if (mark.empty()) {
      image->sprite.clear();
      image->color = kInvisible;
    } else if (mark == "X") {
      image->sprite = ImageX;
      image->color = match_colors::kRed;
    } else if (mark == "O") {
      image->sprite = ImageO;
      image->color = match_colors::kGreen;
    }
  }
}

void TicTacToe::NoteReceivedText(const std::string& json) {
  // Replaced with each received text, so a cell is held back only until a later text arrives
  // without a null there.
  keptPictures_ = engine::NullElementsOf(json, "ticTacToeBoard");
}

void TicTacToe::FixUpReceived(TicTacToeDataModel& state) {
  if (state.ticTacToeBoard.size() != TicTacToeRules::kCells) {
    Log::Warning("HandleGameUpdate: the board holds " +
                 std::to_string(state.ticTacToeBoard.size()) + " cells; taken as nine");
    // A short board is filled up with empty cells and a long one loses everything after the ninth.
    state.ticTacToeBoard.resize(TicTacToeRules::kCells);
  }
}

void TicTacToe::TransformForSecondSeat(TicTacToeDataModel& state) {
  for (std::string& cell : state.ticTacToeBoard) {
    // The else matters: with two separate tests an "X" turned into "O" would be turned straight
    // back. Empty cells stay as they are.
    if (cell == "X") {
      cell = "O";
    } else if (cell == "O") {
      cell = "X";
    }
  }
}
