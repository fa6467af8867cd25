#pragma once
// Keys of the signed-in user's record in the preference store. Each key is "UDD-User-" followed
// by the constant's own name; the macro builds it from the name so the two cannot drift apart.
// The token's key names its place in protected storage, not a preference (UserDataManager).

#define QV_USER_PREF_KEY_(member) static constexpr const char* member = "UDD-User-" #member;

struct PlayerPrefsKeys {
  QV_USER_PREF_KEY_(id)
  QV_USER_PREF_KEY_(userName)
  QV_USER_PREF_KEY_(name)
  QV_USER_PREF_KEY_(mobileNumber)
  QV_USER_PREF_KEY_(countryCode)
  QV_USER_PREF_KEY_(token)
  QV_USER_PREF_KEY_(referralCode)
  QV_USER_PREF_KEY_(isNewUser)
  QV_USER_PREF_KEY_(profilePicture)
  QV_USER_PREF_KEY_(availableWalletBalance)
  QV_USER_PREF_KEY_(availableCoinBalance)
  QV_USER_PREF_KEY_(isLogin)
};

#undef QV_USER_PREF_KEY_
