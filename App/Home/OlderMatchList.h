#pragma once
// What the two older contest-list screens ("MatchListNew" and its earlier twin "MatchList")
// share: the header (the name under "UDD-User-name" or "Player 1", "₹" and the balance under
// "UDD-User-totalAmount" or 0), the list request in the older request form, the cells, the
// message pop-up, the prize-detail pop-up and the pick. Each screen says in its own class how
// it decodes the reply, filters, and writes fees and durations.
//
// Templates, addressed by child paths from their root (a label is filled only when its object
// is there):
//   cell          category 0/0/0, fee 0/1/1/0, prize 0/2/1/0, bonus 0/3/1/0, duration
//                 0/3/0/0/1, game picture on child 0 of 0/4/3; buttons: play with a friend
//                 0/4/1/0, online 0/4/0/0, prize details 0/2/0/1/0
//   prize detail  picture on child 0 of 1/0/1/0, category 1/0/0/0/0, duration 1/0/1/1/0/1,
//                 prize lines 1/0/0/1/0 and 1/0/0/2/0, entry line 1/0/0/3/0; close buttons on
//                 2/0 and on child 0
//   message       text 1/1/0/0; close button on child 0
//
// A pick writes "isPlayWithFriens", "PWF-GD-shareId", "contextId" and "numberOfPlayers" and
// opens the waiting room with no contest selected: the waiting room joins only what the current
// contest list hands it, so it then sends no join and, on leaving, no quit.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <optional>
#include <string>
#include <vector>

#include "Home/MatchData.h"

class OlderMatchList : public engine::Component {
 public:
  int selectedGameIndex = 0;
  engine::Ref<engine::Scrollbar> scrollBar;
  engine::Prefab LoderPrefab;
  engine::Prefab MessagePopupPrefab;
  engine::Prefab MatchDetailsPrefab;
  std::vector<std::string> GamesImagesArray;  // sprite per game, index = game index - 1
  std::string SelectedButtonImage;
  std::string UnSelectedButtonImage;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> amountText;
  engine::Prefab SpacePrefab;
  engine::Prefab cellPrefab;
  engine::Ref<engine::GameObject> list;
  engine::Ref<engine::Image> profileImage;
  engine::Ref<engine::GameObject> ListMainView;
  // Absent until a reply has been decoded.
  std::optional<MatchData> matchData;
  std::optional<MatchData> matchSelectedData;  // what the cells show; cell k is entry k
  std::string SelectedCategory = "All";
  bool isHighToLowPriceSortSelected = false;
  engine::Ref<engine::GameObject> popup;
  engine::Ref<engine::GameObject> matchDetailPopup;

  void Serialize(engine::Fields& f) override;
  void Update() override;

  engine::Routine GetMatchListApiData();
  void createUI(bool needToRemoveCells);
  engine::Routine SetScrollBarValue();
  engine::Routine ShowPopUp(std::string message);
  void HidePopUpOnButtonTapped(int index);
  void showMatchDetailsButtonTapped(int indexs);
  void ShowMatchDetailPopup(int index);
  void MatchDetailPopupHideButtonTapped(int indexs);
  void HideMatchDetailPopup();
  void playWithFriendButtonTapped(int indexs);
  void onlineButtonTapped(int index);
  void ShowWattingScreen(int index);
  void ProfileButtonTapped();
  void WalletButtonTapped();
  void homeButtonTapped();
  void BackButtonAction();

 protected:
  // Name and balance into the header.
  void FillHeader();
  // A status-200 reply of the list request.
  virtual void OnListReply(const std::string& replyText) = 0;
  virtual bool LogsAppVersion() const = 0;
  virtual std::string FeeText(const MatchData::Data& contest) const = 0;
  virtual std::string DurationText(const std::string& time) const = 0;
  // The text between the first and the second prize of a four-player prize line.
  virtual std::string SecondPrizeJoin() const = 0;
  virtual std::string EntryLinePrefix() const = 0;
  virtual void LogCellBonus(const MatchData::Data& /*contest*/) const {}
  virtual void LogPick() const {}

  // Decodes the reply into `into`; false (logged) when the mapper cannot read it.
  static bool Decode(const std::string& replyText, std::optional<MatchData>& into);
  // A filter button: background on child 0, label on child 0 of child 1.
  void SetButtonLook(engine::GameObject* button, bool chosen, engine::Color chosenLabel) const;
  // False (logged) before a reply has been decoded: nothing to filter yet.
  bool HasReply() const;

 private:
  const MatchData::Data* EntryOrLog(int index) const;
  void ShowGamePicture(engine::GameObject* holder) const;
};

// The duration label of the newer list: "FullMatch" for "0 Min", else the text itself.
std::string FullMatchOr(const std::string& time);
