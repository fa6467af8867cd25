/*
 * Turns the result of the match just played into a ranked table. Start sets the font size and runs
 * UpdateData, which takes one of two routes by game type: a local match gets its two rows here and
 * is drawn at once, while an online match goes through CallGetResultApi, whose success handler
 * replaces the rows and draws them later. Both routes meet in UpdateUI, which reads
 * contestResultDataModel and winnerText, so these must be filled before it is called.
 */
#include "Home/MatchComplite.h"

#include <engine/Device.h>
#include <engine/Input.h>
#include <engine/Log.h>

#include <algorithm>

#include "Coman/API/APIEndpoints.h"
#include "Coman/API/APIManager.h"
#include "Coman/Alert/ScreenToast.h"
#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/GameEnums.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Home/GameScenes.h"

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(MatchComplite);
QV_REGISTER_UI_ACTION(MatchComplite, GoToHomeButtonTapped);

namespace {

// A missing object or text component skips that one label, so the rest of the row is still filled
// in.
void SetRowLabel(GameObject& row, const char* path, const std::string& text, int fontSize) {
  GameObject* o = row.FindByPath(path);
  if (o == nullptr) return;
  auto* label = o->GetComponent<engine::Text>();
  if (label == nullptr) return;
  label->text = text;
  label->fontSize = fontSize;
}

// Every row starts at rank 1, so two rows that get no winner stand as equals.
ResultDataModel Row(const std::string& name) {
  ResultDataModel row;
  row.name = name;
  row.rank = 1;
  return row;
}

}  // namespace

void MatchComplite::Serialize(engine::Fields& f) {
  f("selectedPlayerBgImage", selectedPlayerBgImage);
  f("fontSize", fontSize);
  f("playersView", playersView);
  f("titleText", titleText);
  f("rankText", rankText);
  f("scoreTopText", scoreTopText);
  f("priceTopText", priceTopText);
}

void MatchComplite::Start() {
  // Replaces the size loaded from the scene, so the text follows the screen: a width of 1080 gives
  // 46. It must be set before UpdateData, which draws a local match within the same call.
  fontSize = engine::Device::ScreenWidth() / 23;
  UpdateData();
}

void MatchComplite::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

// Writes rows 0 and 1 without a size check, so the caller must have put two rows in place. The
// winner gets score 1 and rank 1, the loser score 0 and rank 2.
void MatchComplite::TwoPlayerResult(int result, int firstWins, int secondWins,
                                    const char* firstWinText, const char* secondWinText) {
  std::vector<ResultDataModel>& rows = contestResultDataModel.result;
  if (result == firstWins) {
    winnerText = firstWinText;
    rows[0].rank = 1;
    rows[0].score = 1;
    rows[1].rank = 2;
    rows[1].score = 0;
  } else if (result == secondWins) {
    winnerText = secondWinText;
    rows[0].rank = 2;
    rows[0].score = 0;
    rows[1].rank = 1;
    rows[1].score = 1;
  } else if (result == 3) {
    // Ranks are left alone, so both players keep the rank 1 that Row gave them.
    winnerText = "Game Draw";
  }
  // None leaves both rows at rank 1 with no score and the title as it was.
}

// Accepts any state whose players have a name and a score. With scores 40 and 55 the second branch
// runs: row 0 gets rank 2, row 1 gets rank 1, and UpdateUI later lists player 2 first. Equal
// scores share rank 1.
template <class Model>
void MatchComplite::BoardGameResult(const Model& state) {
  std::vector<ResultDataModel>& rows = contestResultDataModel.result;
  // The game screen leaves two players; a state with fewer keeps the placeholder rows.
  for (std::size_t i = 0; i < 2 && i < state.players.size(); ++i) {
    rows[i].name = state.players[i].name;
    rows[i].score = state.players[i].score;
  }
  if (rows[0].score > rows[1].score) {
    winnerText = "Player 1 Win the game";
    rows[0].rank = 1;
    rows[1].rank = 2;
  } else if (rows[1].score > rows[0].score) {
    winnerText = "Player 2 Win the game";
    rows[0].rank = 2;
    rows[1].rank = 1;
  } else {
    winnerText = "Game Draw";
    rows[0].rank = 1;
    rows[1].rank = 1;
  }
}

void MatchComplite::UpdateData() {
  Log::Info("updateUI start");
  // Starts from a clean model and then two placeholder rows; the helpers below index rows[0] and
  // rows[1] and rely on them.
  contestResultDataModel = ContestResultDataModel{};
  contestResultDataModel.result = {Row("Player 1"), Row("Player 2")};
  std::vector<ResultDataModel>& rows = contestResultDataModel.result;

  const int type = GlobalData::SelectedGameType;
  const int game = GlobalData::SelectedGameIndex;
  Log::Info("-- --- --- selectedGameType  --- ----" + GameScenes::GameTypeText(type));
  Log::Info("-- --- --- TTT gameResult  --- ----" +
            GameScenes::ResultTTTText(GlobalData::GameResultTTT));
  Log::Info("-- --- --- Chess gameResult  --- ----" +
            GameScenes::ResultChessText(GlobalData::GameResultChess));
  Log::Info("-- --- --- selectedGame  --- ----" + GameScenes::GameNameText(game));

  const bool offline = type == SelectedGameType::PlayOffline;
  const bool againstAI = type == SelectedGameType::PlayWithAI;
  bool showLocal = false;
  // A case that breaks goes on to the shared steps after the switch; one that returns skips them,
  // so it neither draws, fetches nor moves the table.
  switch (game) {
    case GameName::TicTacToe:
    case GameName::Chess: {
      const bool ttt = game == GameName::TicTacToe;
      Log::Info(ttt ? "-- --- --- TicTacToe  --- ----" : "-- --- --- Chess  --- ----");
      // The range test relies on PlayOffline being the lowest and PlayOnline the highest game
      // type. A new type has to lie between them or this check must change.
      if (type < SelectedGameType::PlayOffline || type > SelectedGameType::PlayOnline) {
        Log::Info("-- --- --- error  --- ----");
        Log::Info("updateUI end");
        return;
      }
      // An online match needs no local rows and leaves for the request after the switch.
      if (!offline && !againstAI) break;
      // The two games have separate result enums; as plain ints they can share TwoPlayerResult.
      const int result = ttt ? static_cast<int>(GlobalData::GameResultTTT)
                             : static_cast<int>(GlobalData::GameResultChess);
      if (offline) {
        Log::Info("-- --- --- PlayOffline  --- ----");
        rows[0].name = ttt ? "Player O" : "Player White";
        rows[1].name = ttt ? "Player X" : "Player Black";
      } else {
        rows[0].name = "You";
        rows[1].name = "AI";
      }
      // Row 0 is the first player: "O" in tic-tac-toe, White in chess.
      const int firstWins =
          ttt ? static_cast<int>(GameResultTTT::OWin) : static_cast<int>(GameResultChess::WhiteWin);
      const int secondWins =
          ttt ? static_cast<int>(GameResultTTT::XWin) : static_cast<int>(GameResultChess::BlackWin);
      // The opponent decides the title before the game does: against the AI both games say "You"
      // or "AI", otherwise the side is named.
      const char* firstText = againstAI ? "You Win the game"
                              : ttt     ? "O Win the game"
                                        : "White Win the game";
      const char* secondText = againstAI ? "AI Win the game"
                               : ttt     ? "X Win the game"
                                         : "Black Win the game";
      TwoPlayerResult(result, firstWins, secondWins, firstText, secondText);
      showLocal = true;
      break;
    }
    case GameName::SnakesAndLadders:
      Log::Info("-- --- --- SnakesAndLadders  --- ----");
      if (!offline && !againstAI) break;
      BoardGameResult(GlobalData::SALGameResultData);
      showLocal = true;
      break;
    case GameName::Ludo:
      Log::Info("-- --- --- Ludo  --- ----");
      if (!offline && !againstAI) break;
      BoardGameResult(GlobalData::LudoGameResultData);
      showLocal = true;
      break;
    case GameName::EightBallPool:
      // Pool shows no result, in any mode.
      Log::Info("-- --- --- TicTacToe  --- ----");
      Log::Info("updateUI end");
      return;
    default:
      Log::Warning("Invalid game selected");
      Log::Info("updateUI end");
      return;
  }
  // The fetch is started and not waited for, so the steps below run before its reply is handled.
  if (!offline && !againstAI) {
    StartRoutine(CallGetResultApi());
    Log::Info("-- --- --- PlayOnline  --- ----");
  } else if (showLocal) {
    UpdateUI();
  }
  // Comes after UpdateUI because it tests the title text that UpdateUI has just written for a
  // local match.
  CloseTitleGap();
  Log::Info("updateUI end");
}

// Moves the table by the difference between the wanted shift and the one already applied, so
// repeated calls do not add up. An empty title gives want 110 and move 110; a second call gives
// move 0; once a title is there, want 0 gives move -110 and the table returns.
void MatchComplite::CloseTitleGap() {
  constexpr float kTitleLine = 110;  // the title's height and the space under it
  if (!titleText) return;
  GameObject* area = titleText->gameObject().parent();
  if (area == nullptr) return;
  const float want = titleText->text.empty() ? kTitleLine : 0;
  const float move = want - titleGapClosed_;
  if (move == 0) return;
  // Looks at the title's siblings and picks them by name, so a table part must be called "Header"
  // or begin with "Row" to move along.
  for (int i = 0; i < area->childCount(); ++i) {
    GameObject* child = area->GetChild(i);
    if (child != nullptr && (child->name() == "Header" || child->name().starts_with("Row")))
      child->rect().anchoredPosition.y += move;
  }
  // Recorded after the move, as the starting point for the next call.
  titleGapClosed_ = want;
}

engine::Routine MatchComplite::CallGetResultApi() {
  // Without a client the routine ends before UpdateUI, so the placeholder rows are not drawn.
  APIManager* api = APIManager::Instance.get();
  if (api == nullptr) {
    Log::Warning("MatchComplite: no REST client in this scene; the result is not fetched");
    co_return;
  }
  // Both handlers are named locals of the routine, which keeps them alive while the request is
  // awaited. They capture this and use the screen's members.
  APIManager::SuccessHandler<ContestResultDataModel> onSuccess =
      [this](const APIResponse<ContestResultDataModel>& response) {
        // The reply's text stays out of the log; its size is enough to follow the flow.
        const std::size_t count = response.data ? response.data->result.size() : 0;
        Log::Info("response: status true, " + std::to_string(count) + " result rows");
        // A reply without data becomes an empty model. That drops the "Player 1" and "Player 2"
        // placeholders, so UpdateUI fills no rows.
        contestResultDataModel = response.data ? *response.data : ContestResultDataModel{};
        UpdateUI();
      };
  // A failed request shows its error as a toast and leaves the table undrawn.
  APIManager::ErrorHandler onError = [this](const std::string& error) {
    ShowScreenToast(*this, error);
  };
  co_await api->Get<ContestResultDataModel>(APIEndpoints::GetContestResult(), onSuccess, onError,
                                            true);
}

void MatchComplite::UpdateUI() {
  Log::Info("updateUI start");
  std::vector<ResultDataModel>& rows = contestResultDataModel.result;
  // The stable sort keeps players of equal rank in their earlier order, so a draw still lists
  // player 1 above player 2. Sorting must precede the loop, which pairs row i with view i.
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const ResultDataModel& a, const ResultDataModel& b) { return a.rank < b.rank; });
  if (priceTopText) priceTopText->fontSize = fontSize - 2;
  if (scoreTopText) scoreTopText->fontSize = fontSize - 2;
  if (titleText) {
    titleText->text = winnerText;
    titleText->gameObject().SetActive(true);
  }
  // Stops at the shorter of the two lists, so extra rows or extra views do no harm.
  for (std::size_t i = 0; i < rows.size() && i < playersView.size(); ++i) {
    GameObject* view = playersView[i].get();
    if (view == nullptr) continue;
    GameObject* panel = view->FindByPath("0");
    if (panel == nullptr) continue;
    // Panels are switched on just for views that have a row; the other views stay as they were.
    panel->SetActive(true);
    const ResultDataModel& row = rows[i];
    SetRowLabel(*view, "0/0/0", std::to_string(row.rank), fontSize);
    SetRowLabel(*view, "0/2/0", row.name, fontSize);
    SetRowLabel(*view, "0/3/0", std::to_string(row.score), fontSize);
    SetRowLabel(*view, "0/4/0", Rupees(row.prize), fontSize);
    // Set both ways, so a mark left on by an earlier draw goes off again.
    if (GameObject* mark = view->FindByPath("0/5")) mark->SetActive(row.isLeaveMatch);
  }
  Log::Info("updateUI end");
}

void MatchComplite::GoToHomeButtonTapped() {
  engine::SceneManager::LoadScene("Home");
}

// Goes through the home button's handler so that both exits stay the same.
void MatchComplite::BackButtonAction() {
  GoToHomeButtonTapped();
}
