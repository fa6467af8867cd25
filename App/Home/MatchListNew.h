#pragma once
// Controller of the older contest list "MatchListNew": the contests of the game under
// "GameIndex" (2 when absent) with a category row and a duration row of five buttons each,
// labelled from the reply ("All" first, then each category or duration in the order it first
// appears; "0 Min" reads "FullMatch"), and an order button (child 5 of the duration row) that
// shows the filtered list in the reverse of the reply's order. Fees read as the cash part plus
// the bonus ("₹8+2"). The shared parts (header, request, cells, pop-ups, the pick) are in
// OlderMatchList.h.
#include "Home/OlderMatchList.h"

class MatchListNew : public OlderMatchList {
 public:
  engine::Ref<engine::GameObject> ButtonsViewCategory;
  engine::Ref<engine::GameObject> ButtonsViewTime;
  const engine::Color SelectedButtonColor{219.0f / 255, 133.0f / 255, 2.0f / 255, 1};
  std::vector<std::string> timeTypeList;
  std::vector<std::string> categoryTypeList;
  std::optional<MatchData> matchSelectedDataTemp;
  std::string SelectedTime = "All";

  void Serialize(engine::Fields& f) override;
  void Start() override;

  void SetUp();
  void ShowAvalabelCategoryAndTime();
  void shortDataAndCreateNewUI();

  void CategoryAllButtonTapped();
  void P2W1ButtonTapped();
  void P4W1ButtonTapped();
  void P4W2ButtonTapped();
  void P4W3ButtonTapped();
  void TimeAllButtonTapped();
  void Time1ButtonTapped();
  void Time2MatchButtonTapped();
  void Time3MatchButtonTapped();
  void Time4MatchButtonTapped();
  void Time5MatchButtonTapped();

 protected:
  void OnListReply(const std::string& replyText) override;
  bool LogsAppVersion() const override { return true; }
  std::string FeeText(const MatchData::Data& contest) const override;
  std::string DurationText(const std::string& time) const override { return FullMatchOr(time); }
  std::string SecondPrizeJoin() const override { return "   2 Price ₹"; }
  std::string EntryLinePrefix() const override { return "Entry Price ₹"; }
  void LogCellBonus(const MatchData::Data& contest) const override;

 private:
  void ChooseCategory(std::size_t entry);
  void ChooseTime(std::size_t entry);
};
