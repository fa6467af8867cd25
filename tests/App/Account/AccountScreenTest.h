#pragma once
// Fixture for the account screens (profile, settings, help, refer-and-earn, wallet and its
// forms, transaction history): their real scenes, the real home and login scenes they lead
// to, and stand-ins for the web page viewer, so a test sees which screen was opened. The REST
// calls go to a scripted HTTPS test server.
#include <engine/Render.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "App/Login/LobbyScreenTest.h"

namespace account_test {

using testing_support::TestReply;

class AccountScreenTest : public lobby_test::LobbyScreenTest {
 protected:
  std::vector<std::string> RealScenes() const override {
    return {"Profile",  "EditProfile", "Setting",           "Help", "ReferAndEarn", "Wallet",
            "AddMoney", "Withdraw",    "TransactionHistory"};
  }
  // Home and Login stand in too: the tests only look at which screen opened, and Home's own
  // refresh would take the next scripted reply.
  std::vector<std::string> StandInScenes() const override {
    return {"Home",         "Login",   "ContestsList", "SWebView", "InternetError",
            "AppUpdate",    "Profile", "EditProfile",  "Setting",  "Help",
            "ReferAndEarn", "Wallet",  "AddMoney",     "Withdraw", "TransactionHistory"};
  }

  // A reply that fails the screen's request, for tests that do not look at it.
  static TestReply Later() {
    return TestReply::Status(200, R"({"status":false,"message":"later"})");
  }

  // Saves the screen where QV_SCREENSHOT_DIR points (a developer looking at the screen).
  static void KeepScreenshot(const std::string& name) {
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))
      engine::RenderToPng(std::string(dir) + "/" + name + ".png");
  }

  // The body of the request with this index ("<no request>" when there is none).
  std::string BodyOf(std::size_t request) const {
    auto all = server.Requests();
    return request < all.size() ? all[request].body : "<no request>";
  }
};

}  // namespace account_test
