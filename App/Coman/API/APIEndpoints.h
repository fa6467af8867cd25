#pragma once
// URLs of every REST endpoint the current screens call. Each is the base (the secure scheme,
// the back-end host from the setting "backend.host" and the prefix "/quorvantis/api/")
// followed by the endpoint's path; numbers are written in decimal. The host is read on every
// call, so a test or a command-line setting takes effect at once.
#include <string>

class APIEndpoints {
 public:
  APIEndpoints() = delete;

  static std::string SendOtp();                   // POST auth/send-otp
  static std::string VerifyOtp();                 // POST auth/verify-otp
  static std::string GetContestList(int gameId);  // GET games/{gameId}/contests
  static std::string JoinContest(int contestId);  // POST contests/{contestId}/join
  static std::string QuitContest();               // POST game-results/game/{session}/quit
  static std::string GetContestResult();          // GET game-results/session/{session}
  static std::string GetUserProfile();            // GET users/{userId}/profile
  static std::string UpdateUserProfile();         // PUT users/{userId}/update
  static std::string AddMoney();                  // POST wallet/add-balance
  static std::string Withdraw();                  // POST wallet/withdraw
  static std::string GetTransactions();           // GET wallet/transactions?userId=...

  // The back-end host ("name:port") from the setting, or the local stand-in's.
  static std::string BackendHost();

 private:
  static std::string Base();
};
