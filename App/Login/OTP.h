#pragma once
// Controller of the "OTP" screen: the six-character one-time password for the number chosen on
// the login screen, a resend offered after a 50-second countdown, and the verification that
// stores the returned user record (which signs the player in) and opens "Home".
//
// The countdown is a routine with its own counter that writes `time` and the resend button's
// text once a second, from 50 down to 0; a resend is accepted only while `time` is 0. A
// successful resend starts a new countdown without stopping the old one: the old one, if still
// in its last second, then finds `time` no longer 0 and leaves the button text alone.
//
// A verification reply without a usable user record (no record, or one without a user id or
// token) is a failure: the player sees a toast and stays here, signed out.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

#include "Coman/API/Models.h"

class OTP : public engine::Component {
 public:
  // Toast of a verification success that carried no usable user record.
  static inline const std::string kNoUserRecordMessage = "Login failed. Please try again.";

  engine::Ref<engine::Text> mobileNumberText;     // "OTP Sent to +91 " and the number
  engine::Ref<engine::Text> resendOtpButtonText;  // also shows the countdown
  engine::Ref<engine::Text> OTPTextField;         // the password entry's text label
  engine::RoutineHandle reSendOtpTimer;           // the countdown started last
  float time = 60;                                // seconds until a resend is allowed; 0 when it is
  std::string mobileNumber;
  std::string otp;
  UserDataModel userData;  // kept as declared; nothing reads it

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void LoginButtonTapped();
  void ResendOtpButtonTapped();
  void BackButtonTapped();
  void BackButtonAction();
  engine::Routine ReSendOtpTimerFunc();
  // The resend control looks disabled while its countdown runs (taps do nothing then).
  void ShowResendReady(bool ready);
  engine::Routine ReSendOtpApiCall();
  engine::Routine LoginApiCall();
  void SaveApiDataAndShowHomeScreen(UserDataModel userData);
};
