#pragma once
// Controller of the earlier older contest list "MatchList". Its start fills the header (and
// the profile picture) and then runs GetSelectedGameIndex, which reads "GameIndex" (0 until
// then) and sends the list request. Four
// fixed category buttons (children 0 to 3 of ButtonsView: "All" and the three four-player
// categories, labelled by the scene) and an order button (child 4); no duration filter. Fees
// read as the whole entry ("₹10") and durations as the text without its last three characters
// followed by "Match" ("10 Min" -> "10 Match"). The shared parts are in OlderMatchList.h.
#include "Home/OlderMatchList.h"

class MatchList : public OlderMatchList {
 public:
  engine::Ref<engine::GameObject> ButtonsView;
  const engine::Color SelectedButtonColor{219.0f / 255, 133.0f / 255, 2.0f / 255, 1};

  void Serialize(engine::Fields& f) override;
  void Start() override;

  void SetUp();
  void GetSelectedGameIndex();
  void shortDataAndCreateNewUI();

  void AllButtonTapped();
  void P4W1ButtonTapped();
  void P4W2ButtonTapped();
  void P4W3ButtonTapped();
  void SortHighToLowPriceButtonTapped();

 protected:
  void OnListReply(const std::string& replyText) override;
  bool LogsAppVersion() const override { return false; }
  std::string FeeText(const MatchData::Data& contest) const override;
  std::string DurationText(const std::string& time) const override;
  std::string SecondPrizeJoin() const override { return "   2 Price ₹ "; }
  std::string EntryLinePrefix() const override { return "Entry Price ₹ "; }
  void LogPick() const override;

 private:
  void ChooseCategory(const char* category);
};
