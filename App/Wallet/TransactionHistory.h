#pragma once
// Controller of the "TransactionHistory" screen: the first page (up to 100) of the signed-in
// user's wallet transactions, fetched once when the screen opens, one row each: the amount
// followed by "₹" in red for a debit (a leading '-') and green otherwise, the title, optional
// subtitle, "TID - <id>", time and date, and the picture of the game the row belongs to
// (GamesImagesArray[gameId - 1]). Game id 0, or one without a picture, shows no picture; the
// rest of the row and the list still show. Rows are copies of cellPrefab under `list`,
// addressed by child paths from the row's root: amount label 0/0/0, details label 0/1/0,
// picture 0/2/0. Back opens "Wallet".
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>
#include <vector>

#include "Coman/API/Models.h"

class TransactionHistory : public engine::Component {
 public:
  engine::Prefab cellPrefab;
  engine::Ref<engine::GameObject> list;
  engine::Prefab SpacePrefab;
  engine::Ref<engine::Scrollbar> scrollBar;
  std::vector<std::string> GamesImagesArray;  // sprite paths, index = game id - 1
  int fontSize = 36;
  TransactionHistoryDataModel transactionHistoryApiData;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Routine GetTransactionHistoryApiData();
  void CreateTransactionHistoryListUI();
  engine::Routine SetScrollBarValue();
  void BackButtonAction();
  void BackButtonTapped();

 private:
  void FillRow(engine::GameObject& row, const TransactionHistoryItemDataModel& item);
};
