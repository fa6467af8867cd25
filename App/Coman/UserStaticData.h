#pragma once
// Compiled-in configuration and the fixed message texts. The support contacts are deployment
// settings and the device identifier comes from the device; those three are read once, at
// their first use, and kept for the life of the process.
#include <string>

struct UserStaticData {
  static inline const std::string APIBaseURL = "0.1";  // prefix of the older, unreached calls
  static constexpr float AppVersionFloat = 0.1f;
  static inline const std::string AppVersion = "0.1";
  static inline const std::string AppOS = "iOS";  // the same on every platform
  static inline const std::string AppName = "Zentavo";
  static constexpr float PopUpTime = 3.0f;  // seconds a timed pop-up stays
  static inline const std::string NoInternetErrorMessage = "No internet connection!";
  static inline const std::string leaveMatchConfirmationPopUpMessage =
      "Do you want to leave this Match?";
  static inline const std::string AppCloseMessage = "Do you want to close Zentavo?";

  // Setting "support.email".
  static const std::string& HelpEmail();
  // Setting "support.whatsapp": international form with a leading "+".
  static const std::string& HelpWhatsAppMobileNumber();
  // The device's unique identifier as the platform reports it.
  static const std::string& DeviceUniqueIdentifie();

  // Forgets the values read at first use, so the next use reads them again (tests).
  static void Reset();
};
