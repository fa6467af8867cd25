#pragma once
// Controller of the older match-type screen "MatchTypeSelection": a full match or a
// time-based match. Both buttons store 1 under "GameIndex" and open the older contest list
// "MatchListNew". The header shows the name and balance as the older lists do; the two button
// labels take a font size of a twelfth of the screen width. The back key does nothing here.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/UI.h>

class MatchTypeSelection : public engine::Component {
 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Text> FullMatchText;
  engine::Ref<engine::Text> TimeBaseMatchText;

  void Serialize(engine::Fields& f) override;
  void Start() override;

  void SetUp();
  void FullMatchButtonTapped();
  void TimeBaseMatchButtonTapped();

 private:
  void OpenList();
};
