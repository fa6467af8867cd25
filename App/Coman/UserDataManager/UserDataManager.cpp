/*
 * Keeps the signed-in user's record in two stores: the token in SecureStore, the other values in
 * PlayerPrefs. Saving writes the token first and goes on only if that worked. Reading the token
 * also moves a plain copy from preferences into protected storage. LogOut removes the token and
 * clears the login flag but leaves the rest of the record, while ClearUserData deletes the record
 * as well. Methods that change preferences finish with PlayerPrefs::Save.
 */
#include "Coman/UserDataManager/UserDataManager.h"

#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/SecureStore.h>

#include "Coman/UserDataManager/PlayerPrefsKeys.h"

using engine::Log;
using engine::PlayerPrefs;
using engine::SecureStore;

namespace {

// Does not call PlayerPrefs::Save itself; the deletion of the plain copy is saved together with
// the record by SaveUserData.
bool StoreToken(const std::string& token) {
  if (!SecureStore::Set(PlayerPrefsKeys::token, token)) {
    // Whatever copy was kept before stays: without it the player would be signed out.
    Log::Error("SaveUserData could not write the token to protected storage; nothing saved");
    return false;
  }
  // A plain-text copy from an older installation must not outlive the protected one; it goes
  // only now that the new token is stored.
  PlayerPrefs::DeleteKey(PlayerPrefsKeys::token);
  return true;
}

}  // namespace

bool UserDataManager::SaveUserData(const UserDataModel& userData) {
  // The token goes first so that a failed write leaves the previous record and login flag
  // untouched, rather than marking a user as logged in whose token was not stored.
  if (!StoreToken(userData.token)) return false;
  PlayerPrefs::SetInt(PlayerPrefsKeys::id, userData.id);
  PlayerPrefs::SetString(PlayerPrefsKeys::userName, userData.userName);
  PlayerPrefs::SetString(PlayerPrefsKeys::name, userData.name);
  PlayerPrefs::SetString(PlayerPrefsKeys::referralCode, userData.referralCode);
  PlayerPrefs::SetFloat(PlayerPrefsKeys::availableWalletBalance, userData.availableWalletBalance);
  PlayerPrefs::SetFloat(PlayerPrefsKeys::availableCoinBalance, userData.availableCoinBalance);
  PlayerPrefs::SetString(PlayerPrefsKeys::mobileNumber, userData.mobileNumber);
  PlayerPrefs::SetString(PlayerPrefsKeys::countryCode, userData.countryCode);
  PlayerPrefs::SetString(PlayerPrefsKeys::profilePicture, userData.profilePicture);
  // Flags are stored as 1 or 0, and the getters accept only 1 as true.
  PlayerPrefs::SetInt(PlayerPrefsKeys::isNewUser, userData.isNewUser ? 1 : 0);
  PlayerPrefs::SetInt(PlayerPrefsKeys::isLogin, 1);
  PlayerPrefs::Save();
  Log::Info("SaveUserData passed name  " + userData.name);
  // GetName reads the preference back, so the two log lines show whether the stored name matches
  // the one passed in.
  Log::Info("SaveUserData saved name " + GetName());
  return true;
}

bool UserDataManager::SaveUserData(const std::shared_ptr<UserDataModel>& userData) {
  // A null record changes nothing in either store.
  if (!userData) {
    Log::Warning("SaveUserData skipped: the reply carried no user record");
    return false;
  }
  return SaveUserData(*userData);
}

int UserDataManager::GetUserId() {
  return PlayerPrefs::GetInt(PlayerPrefsKeys::id, 0);
}

std::string UserDataManager::GetToken() {
  const auto stored = SecureStore::Get(PlayerPrefsKeys::token);
  // A non-empty protected token wins. A missing or empty one falls through to the plain copy in
  // preferences.
  if (stored && !stored->empty()) return *stored;
  // With no plain copy either, the result is an empty string, whether the protected entry was
  // missing or empty.
  if (!PlayerPrefs::HasKey(PlayerPrefsKeys::token)) return stored.value_or("");

  std::string plain = PlayerPrefs::GetString(PlayerPrefsKeys::token, "");
  if (!SecureStore::Set(PlayerPrefsKeys::token, plain)) {
    // Keep the plain copy rather than lose the sign-in; the next call tries again.
    Log::Warning("GetToken could not move the stored token to protected storage");
    return plain;
  }
  // The plain copy is deleted only after the protected write has succeeded, so one of the two
  // stores holds the token at each step.
  PlayerPrefs::DeleteKey(PlayerPrefsKeys::token);
  PlayerPrefs::Save();
  Log::Info("GetToken moved the stored token from preferences to protected storage");
  return plain;
}

std::string UserDataManager::GetName() {
  // Callers get "Player" to show when no name has been stored.
  return PlayerPrefs::GetString(PlayerPrefsKeys::name, "Player");
}

void UserDataManager::UpdateName(const std::string& name) {
  PlayerPrefs::SetString(PlayerPrefsKeys::name, name);
  PlayerPrefs::Save();
}

std::string UserDataManager::GetMobileNumberWithCountryCode() {
  // Without this test a missing number would give the country code followed by a space instead of
  // an empty string. Code `+1` and number `5550100` give `+1 5550100`.
  if (!PlayerPrefs::HasKey(PlayerPrefsKeys::mobileNumber)) return "";
  return PlayerPrefs::GetString(PlayerPrefsKeys::countryCode, "") + " " +
         PlayerPrefs::GetString(PlayerPrefsKeys::mobileNumber, "");
}

float UserDataManager::GetAvailableWalletBalance() {
  return PlayerPrefs::GetFloat(PlayerPrefsKeys::availableWalletBalance, 0.0f);
}

float UserDataManager::GetAvailableCoinBalance() {
  return PlayerPrefs::GetFloat(PlayerPrefsKeys::availableCoinBalance, 0.0f);
}

std::string UserDataManager::GetReferalCode() {
  return PlayerPrefs::GetString(PlayerPrefsKeys::referralCode, "");
}

std::string UserDataManager::GetProfilePictureUrl() {
  return PlayerPrefs::GetString(PlayerPrefsKeys::profilePicture, "");
}

bool UserDataManager::GetIsNewUser() {
  // A missing key and a stored value other than 1 both read as false.
  return PlayerPrefs::HasKey(PlayerPrefsKeys::isNewUser) &&
         PlayerPrefs::GetInt(PlayerPrefsKeys::isNewUser, 0) == 1;
}

// The flag alone decides; whether a token is stored is not looked at here.
bool UserDataManager::GetIsLogin() {
  return PlayerPrefs::HasKey(PlayerPrefsKeys::isLogin) &&
         PlayerPrefs::GetInt(PlayerPrefsKeys::isLogin, 0) == 1;
}

void UserDataManager::LogOut() {
  PlayerPrefs::SetInt(PlayerPrefsKeys::isLogin, 0);
  // Both copies have to go: a plain one left in preferences would be returned by the next GetToken
  // and moved back into protected storage.
  PlayerPrefs::DeleteKey(PlayerPrefsKeys::token);
  SecureStore::Remove(PlayerPrefsKeys::token);
  // Reading the token back shows whether the removal worked. A failure is only logged, and the
  // login flag is cleared regardless.
  if (SecureStore::Get(PlayerPrefsKeys::token)) {
    Log::Warning("LogOut could not remove the token from protected storage");
  }
  PlayerPrefs::Save();
}

void UserDataManager::ClearUserData() {
  // This list names each key in PlayerPrefsKeys; a key added there must be added here too, or its
  // value would outlive the clearing.
  for (const char* key :
       {PlayerPrefsKeys::id, PlayerPrefsKeys::userName, PlayerPrefsKeys::name,
        PlayerPrefsKeys::mobileNumber, PlayerPrefsKeys::countryCode, PlayerPrefsKeys::token,
        PlayerPrefsKeys::referralCode, PlayerPrefsKeys::isNewUser, PlayerPrefsKeys::profilePicture,
        PlayerPrefsKeys::availableWalletBalance, PlayerPrefsKeys::availableCoinBalance,
        PlayerPrefsKeys::isLogin}) {
    PlayerPrefs::DeleteKey(key);
  }
  // The loop deletes only from preferences, so the protected copy under the same key needs its own
  // removal.
  SecureStore::Remove(PlayerPrefsKeys::token);
  if (SecureStore::Get(PlayerPrefsKeys::token)) {
    Log::Warning("ClearUserData could not remove the token from protected storage");
  }
  PlayerPrefs::Save();
  Log::Info("ClearUserData User logged out");
}
