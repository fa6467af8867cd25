/*
 * Joins request URLs as plain text, taking game and contest ids from the caller but session and
 * user ids from shared state at the moment of the call.
 */
#include "Coman/API/APIEndpoints.h"

#include <engine/Settings.h>

#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"

namespace {
// The local stand-in back end, for a developer's machine.
constexpr const char* kDefaultBackendHost = "127.0.0.1:8443";
}  // namespace

// APIManager::CheckInternet tests reachability with this same text, so it must stay a bare host
// and port, without scheme or path.
std::string APIEndpoints::BackendHost() {
  return engine::Settings::Get("backend.host", kDefaultBackendHost);
}

// Ends in a slash, so the paths appended to it start without one.
std::string APIEndpoints::Base() {
  return "https://" + BackendHost() + "/quorvantis/api/";
}

std::string APIEndpoints::SendOtp() {
  return Base() + "auth/send-otp";
}

std::string APIEndpoints::VerifyOtp() {
  return Base() + "auth/verify-otp";
}

std::string APIEndpoints::GetContestList(int gameId) {
  return Base() + "games/" + std::to_string(gameId) + "/contests";
}

std::string APIEndpoints::JoinContest(int contestId) {
  return Base() + "contests/" + std::to_string(contestId) + "/join";
}

// CurrentGameSessionId must already hold the match being left; a URL built earlier keeps the old
// id.
std::string APIEndpoints::QuitContest() {
  return Base() + "game-results/game/" + std::to_string(GlobalData::CurrentGameSessionId) + "/quit";
}

std::string APIEndpoints::GetContestResult() {
  return Base() + "game-results/session/" + std::to_string(GlobalData::CurrentGameSessionId);
}

std::string APIEndpoints::GetUserProfile() {
  return Base() + "users/" + std::to_string(UserDataManager::GetUserId()) + "/profile";
}

std::string APIEndpoints::UpdateUserProfile() {
  return Base() + "users/" + std::to_string(UserDataManager::GetUserId()) + "/update";
}

std::string APIEndpoints::AddMoney() {
  return Base() + "wallet/add-balance";
}

std::string APIEndpoints::Withdraw() {
  return Base() + "wallet/withdraw";
}

// The paging is fixed: page 1 with a size of 100, whatever the total.
std::string APIEndpoints::GetTransactions() {
  return Base() + "wallet/transactions?userId=" + std::to_string(UserDataManager::GetUserId()) +
         "&page=1&pageSize=100";
}
