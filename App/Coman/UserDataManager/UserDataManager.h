#pragma once
// The signed-in user's record, kept across runs under the PlayerPrefsKeys keys. Every field is
// ordinary preference data except the bearer token, which lives in protected storage under
// the name "UDD-User-token" and never in the preference file. Only saving a record can fail
// (protected storage refusing the token); a missing value reads as the getter's default. Main
// thread only.
#include <memory>
#include <string>

#include "Coman/API/Models.h"

class UserDataManager {
 public:
  UserDataManager() = delete;

  // Stores the whole record as received (empty values included), sets the login flag and saves.
  // The token goes first: when protected storage cannot take it, the error is logged, nothing
  // of the record is stored (the token and record already kept stay as they were) and the
  // result is false.
  static bool SaveUserData(const UserDataModel& userData);
  // The same for a reply's payload; an absent record is logged, stores nothing and gives false.
  static bool SaveUserData(const std::shared_ptr<UserDataModel>& userData);

  static int GetUserId();
  // The bearer token, "" when none. Moves a token that an older installation left as plain
  // preference text into protected storage the first time it finds protected storage empty.
  static std::string GetToken();
  static std::string GetName();  // "Player" when absent
  static void UpdateName(const std::string& name);
  // "<country code> <mobile number>", or "" when no mobile number is stored.
  static std::string GetMobileNumberWithCountryCode();
  static float GetAvailableWalletBalance();
  static float GetAvailableCoinBalance();
  static std::string GetReferalCode();
  static std::string GetProfilePictureUrl();
  static bool GetIsNewUser();  // true only when the stored value is 1
  static bool GetIsLogin();    // true only when the stored value is 1
  // Signs the user out: the login flag becomes 0 and the bearer token leaves protected storage
  // (and any plain copy an older installation left), so a signed-out device holds no working
  // credential; the rest of the record stays. Saves.
  static void LogOut();
  // Deletes the whole record, token and login flag included, and saves.
  static void ClearUserData();
};
