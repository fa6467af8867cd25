#pragma once
// Controller of the "MatchComplite" screen, which every game screen opens when a match ends.
// For a match on one phone or against the computer it builds two result rows from the result
// the game left in GlobalData; for an online match it fetches the ranked result of the match
// session from the back end and lists every row. Rows are shown by rank with rank, name,
// score, prize and a mark for a player who left, under a title line naming the winner. Pool
// gets no result here. The home button and the back key return to "Home".
//
// Row view i (playersView[i]) shows row i after sorting: its panel is child 0, with the labels
// 0/0/0 rank, 0/2/0 name, 0/3/0 score, 0/4/0 prize and the left-the-match mark 0/5. Rows beyond
// the row views are not shown.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>
#include <vector>

#include "Coman/API/Models.h"

class MatchComplite : public engine::Component {
 public:
  std::string selectedPlayerBgImage;  // named by the scene; no code reads it
  int fontSize = 36;
  std::vector<engine::Ref<engine::GameObject>> playersView;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> rankText;  // no code reads it
  engine::Ref<engine::Text> scoreTopText;
  engine::Ref<engine::Text> priceTopText;
  ContestResultDataModel contestResultDataModel;
  TicTacToeDataModel TTTData;  // no code reads it
  std::string winnerText;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void UpdateData();
  engine::Routine CallGetResultApi();
  void UpdateUI();

  void GoToHomeButtonTapped();
  void BackButtonAction();

 private:
  // With no title line (an online result names no winner) the table moves up into its place,
  // so no blank line stands between the heading and the table.
  void CloseTitleGap();
  float titleGapClosed_ = 0;
  // Tic-tac-toe and chess: `firstWins` / `secondWins` are the result values in which row 0 or
  // row 1 wins; the names are of row 0 and row 1, and of the two winners' titles.
  void TwoPlayerResult(int result, int firstWins, int secondWins, const char* firstWinText,
                       const char* secondWinText);
  template <class Model>
  void BoardGameResult(const Model& state);
};
