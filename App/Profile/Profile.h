#pragma once
// Controller of the "Profile" screen: the stored user record at once (name, wallet and coin
// balances, mobile number, referral code, picture), then a refresh from the back end under the
// loading overlay. The name and the picture open the name editor ("EditProfile", told which
// field through the preference "UDD-UpdateFieldName"); the refer button copies the referral
// code and, 1.4 seconds later, opens the support chat where the player pastes it. Back pops
// the name that Home or Setting pushed on the navigation stack ("Home" when there is none).
// A refresh reply without a user record saves nothing and leaves the labels as they are.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

class Profile : public engine::Component {
 public:
  static constexpr const char* kUpdateFieldNameKey = "UDD-UpdateFieldName";

  int fontSize = 36;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Text> AmountText;
  engine::Ref<engine::Text> MobileNumberText;
  engine::Ref<engine::Text> CoinsText;
  engine::Ref<engine::Text> ReferalCodeText;
  engine::Ref<engine::Text> NamePlaceholderText;
  engine::Ref<engine::Text> AmountPlaceholderText;
  engine::Ref<engine::Text> MobileNumberPlaceholderText;
  engine::Ref<engine::Text> CoinsPlaceholderText;
  engine::Ref<engine::Text> ReferalCodePlaceholderText;
  engine::Ref<engine::Image> profileImage;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void UpdateUI();
  engine::Routine GetProfileDataApiCall();
  void NameButtonTapped();
  void ImageButtonTapped();
  void ShowEditProfileScreen();
  void ReferButtonTapped();
  engine::Routine CopyReferCodeAndOpenWhatsApp();
  void BackButtonTapped();
  void BackButtonAction();
};
