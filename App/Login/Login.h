#pragma once
// Controller of the "Login" screen: a ten-character mobile number, the terms check box and the
// request for a one-time password, after which "OTP" opens with the number in
// GlobalData::SelectedMobileNumber. The number entry starts out showing "200". The back key
// (held, polled every frame) quits the app, so a key still held when this screen opens from
// the one-time-password screen quits at once.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

class Login : public engine::Component {
 public:
  engine::Ref<engine::Text> mobileNumber91Text;         // the "+91" label beside the entry
  engine::Ref<engine::Text> mobileNumberTextField;      // the number entry's text label
  engine::Ref<engine::Button> termsAndConditionButton;  // the check box; its image shows a sprite
  std::string checkBoxUnselectedImage;                  // sprite resource paths
  std::string checkBoxSelectedImage;
  std::string mobileNumber;  // the number read by the last Login tap
  int fontSize = 36;         // screen width / 16 from the start on
  // The terms count as accepted until the box is first tapped.
  bool isTermsAndConditionAccepted = true;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void LoginButtonTapped();
  void TermsAndConditionCheckBoxButtonTapped();
  void TermsAndConditionButtonTapped();
  void PrivacyPolicyButtonTapped();
  void BackButtonAction();
  engine::Routine SendOtpApiCall();
  void ShowOtpScreen();

 private:
  void ShowWebPage(const char* pageName);
};
