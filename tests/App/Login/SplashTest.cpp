// The splash screen's routing on the fake clock: "Login" or "Home" after 2 seconds, the
// profile refresh of a signed-in player (stored only when it comes in time and carries a
// record), the no-network detour and the two services that outlive the splash screen.
#include <engine/Device.h>
#include <engine/Http.h>

#include <string>

#include "Coman/API/APIManager.h"
#include "LobbyScreenTest.h"

using namespace engine;
using lobby_test::TestReply;

namespace {

const char* kProfileReply =
    R"({"status":true,"message":"","data":{"id":7,"name":"Asha Rao","token":"stored-token-SECRET",)"
    R"("availableWalletBalance":250.5}})";

class SplashTest : public lobby_test::LobbyScreenTest {};

TEST_F(SplashTest, NewPlayerGoesToLoginAfterTwoSeconds) {
  LoadScene("Splash");
  Run(1.9);
  EXPECT_EQ(ActiveScene(), "Splash");
  Run(0.2);
  EXPECT_EQ(ActiveScene(), "Login");
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
}

TEST_F(SplashTest, ServicesWakeHereAndOutliveTheSplashScreen) {
  LoadScene("Splash");
  ASSERT_TRUE(APIManager::Instance);
  ASSERT_TRUE(ToastMessageManager::Instance);
  APIManager* api = APIManager::Instance.get();
  Run(2.1);
  ASSERT_EQ(ActiveScene(), "Login");
  Frame();  // the login scene's own copies have destroyed themselves by now
  EXPECT_EQ(APIManager::Instance.get(), api);
  EXPECT_EQ(CountObjects("APIManager"), 1);
  EXPECT_EQ(CountObjects("ToastMessageManager"), 1);
}

TEST_F(SplashTest, SignedInPlayerIsRefreshedAndGoesHome) {
  SignIn();
  server.Script(TestReply::Status(200, kProfileReply));
  LoadScene("Splash");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(ActiveScene(), "Splash");
  EXPECT_EQ(UserDataManager::GetName(), "Asha Rao");
  EXPECT_EQ(UserDataManager::GetAvailableWalletBalance(), 250.5f);

  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/quorvantis/api/users/7/profile");
  ASSERT_NE(request.Header("Authorization"), nullptr);
  EXPECT_EQ(*request.Header("Authorization"), "Bearer stored-token-SECRET");
  EXPECT_FALSE(Logged("ShowLoader called"));  // the splash refresh shows no overlay

  server.SetDefault(TestReply::Status(200, kProfileReply));  // Home's own refresh
  Run(2.1);
  EXPECT_EQ(ActiveScene(), "Home");
}

TEST_F(SplashTest, RefreshWithoutARecordStoresNothing) {
  SignIn();
  server.Script(TestReply::Status(200, R"({"status":true,"message":"","data":null})"));
  server.SetDefault(TestReply::Status(200, kProfileReply));
  LoadScene("Splash");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(UserDataManager::GetName(), "Asha");
  EXPECT_EQ(UserDataManager::GetToken(), "stored-token-SECRET");
  EXPECT_TRUE(Logged("no user record"));
  Run(2.1);
  EXPECT_EQ(ActiveScene(), "Home");
}

TEST_F(SplashTest, LateReplyIsNeverHandled) {
  SignIn();
  server.Script(TestReply::Stall());  // the splash refresh never gets its answer
  server.SetDefault(TestReply::Status(200, R"({"status":false,"message":"later"})"));
  LoadScene("Splash");
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= 1; }));
  Run(2.1);
  EXPECT_EQ(ActiveScene(), "Home");
  // Leaving the splash screen ended its refresh and dropped the transfer.
  EXPECT_TRUE(server.WaitForAbandonedStalls(1));
  EXPECT_EQ(UserDataManager::GetName(), "Asha");
}

TEST_F(SplashTest, FailedRefreshShowsItsTextAndStillGoesHome) {
  SignIn();
  server.Script(TestReply::Status(401, "{}"));
  server.SetDefault(TestReply::Status(200, kProfileReply));
  LoadScene("Splash");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(ToastText(), "Unauthorized");
  EXPECT_TRUE(UserDataManager::GetIsLogin());
  Run(2.1);
  EXPECT_EQ(ActiveScene(), "Home");
}

TEST_F(SplashTest, SignedInPlayerWithoutNetworkGoesToNoInternetAtOnce) {
  SignIn();
  device().reachable = false;
  LoadScene("Splash");  // the start frame asks for the profile, the loader switches at its end
  EXPECT_EQ(ActiveScene(), "InternetError");
  EXPECT_EQ(PlayerPrefs::GetString("InternetError-GoBackSceneName"), "Splash");
  Run(3.0);  // the 2-second load went with the splash screen
  EXPECT_EQ(ActiveScene(), "InternetError");
  EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
