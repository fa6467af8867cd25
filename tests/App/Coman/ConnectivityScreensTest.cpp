// The no-internet and update screens as scenes, and the connection probe against the HTTPS
// test server, all on the fake clock.
#include <engine/Engine.h>
#include <engine/Http.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/Settings.h>
#include <engine/UI.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Coman/AppUpdate.h"
#include "Coman/InternetError.h"
#include "Coman/PingChecker.h"
#include "ComanScreenTest.h"
#include "support/TestCerts.h"
#include "support/TlsTestServer.h"

using namespace engine;
using testing_support::TestCerts;
using testing_support::TestReply;
using testing_support::TlsTestServer;

namespace {

// ---- No-internet screen ------------------------------------------------------------------

class InternetErrorTest : public coman_test::ComanScreenTest {
 protected:
  static int Popups() { return CountObjects("MessagePopupPrefab"); }
  std::string PopupText() {
    auto* screen = FindObjectOfType<InternetError>();
    if (screen == nullptr || !screen->popup) return "<none>";
    GameObject* label = screen->popup->FindByPath("1/1/0/0");
    return label != nullptr ? label->GetComponent<Text>()->text : "<no label>";
  }
};

TEST_F(InternetErrorTest, ShowsTheMessageSizedFromTheScreenWidth) {
  for (int width : {1080, 720}) {
    SCOPED_TRACE(width);
    device().width = width;
    LoadScene("InternetError");
    EXPECT_EQ(TextOf("Message"), "No internet connection!");
    EXPECT_EQ(FontSizeOf("Message"), width / 15);
    EXPECT_EQ(FontSizeOf("TryAgainButton"), width / 15);
  }
}

TEST_F(InternetErrorTest, RetryWithNetworkReturnsToTheAskingScreen) {
  struct Case {
    std::optional<std::string> saved;
    std::optional<int> gameIndex;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"Wallet", std::nullopt, "Wallet"},
      {std::nullopt, std::nullopt, "Home"},
      {"MatchList", 4, "MatchList"},
      {"MatchList", 2, "MatchListNew"},
      {"MatchList", std::nullopt, "MatchListNew"},
      {"Wallet", 4, "Wallet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saved.value_or("<none>")) + " / " +
                 (c.gameIndex ? std::to_string(*c.gameIndex) : "<none>"));
    PlayerPrefs::DeleteAll();
    if (c.saved) PlayerPrefs::SetString("InternetError-GoBackSceneName", *c.saved);
    if (c.gameIndex) PlayerPrefs::SetInt("GameIndex", *c.gameIndex);
    LoadScene("InternetError");
    Tap("TryAgainButton");
    Frame();
    EXPECT_EQ(ActiveScene(), c.expected);
  }
}

TEST_F(InternetErrorTest, RetryOfflineShowsAPopUpAndStays) {
  device().reachable = false;
  LoadScene("InternetError");
  Tap("TryAgainButton");
  EXPECT_EQ(ActiveScene(), "InternetError");
  ASSERT_EQ(Popups(), 1);
  EXPECT_EQ(PopupText(), "No internet connection!");
  // The pop-up says it alone: the screen's own icon and message step back behind it.
  EXPECT_FALSE(IsActive("SafeArea/Card"));
  Run(2.9);
  EXPECT_EQ(Popups(), 1);
  Run(0.2);
  EXPECT_EQ(Popups(), 0);
  EXPECT_TRUE(IsActive("SafeArea/Card"));
}

TEST_F(InternetErrorTest, ASecondOfflineRetryReplacesThePopUpWhichTheFirstOnesEndRemoves) {
  device().reachable = false;
  LoadScene("InternetError");
  Tap("TryAgainButton");  // the first pop-up: its 3 seconds start now
  Run(1.0);
  Tap("MessagePopupPrefab/1");  // a tap on the card itself closes nothing
  EXPECT_EQ(Popups(), 1);
  // The backdrop covers the retry button, so the second retry calls the handler directly.
  auto* screen = FindObjectOfType<InternetError>();
  screen->TryAgainButtonTapped();
  EXPECT_EQ(Popups(), 1);
  GameObject* second = screen->popup.get();
  ASSERT_NE(second, nullptr);
  Run(1.5);
  EXPECT_EQ(screen->popup.get(), second);
  Run(0.6);  // the first pop-up's 3 seconds are over: it removes the second one
  EXPECT_EQ(Popups(), 0);
  Run(1.5);  // past the second one's own end, which finds nothing
  EXPECT_EQ(Popups(), 0);
  EXPECT_EQ(ActiveScene(), "InternetError");
}

TEST_F(InternetErrorTest, ThePopUpsFirstChildButtonClosesItEarly) {
  device().reachable = false;
  LoadScene("InternetError");
  Tap("TryAgainButton");
  ASSERT_EQ(Popups(), 1);
  TapAt({40, 40});  // the backdrop, beside the card
  EXPECT_EQ(Popups(), 0);
  Run(3.5);  // the pop-up's own timer then finds nothing to remove
  EXPECT_EQ(ActiveScene(), "InternetError");
}

TEST_F(InternetErrorTest, TheBackKeyDoesNothing) {
  LoadScene("InternetError");
  HoldKey(KeyCode::Escape);
  Frames(3);
  EXPECT_EQ(ActiveScene(), "InternetError");
}

// ---- Update screen -----------------------------------------------------------------------

using AppUpdateTest = coman_test::ComanScreenTest;

TEST_F(AppUpdateTest, AnOptionalUpdateCanBeLeftByCloseOrBack) {
  struct Case {
    std::optional<int> forced;
    std::optional<std::string> goBack;
    bool useBackKey;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, false, "Home"},
      {0, std::nullopt, true, "Home"},
      {0, "Wallet", false, "Wallet"},
      {std::nullopt, "Wallet", true, "Wallet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.useBackKey ? "back key" : "close button") + " to " + c.expected);
    PlayerPrefs::DeleteAll();
    if (c.forced) PlayerPrefs::SetInt("AppUpdate-isForceUpdate", *c.forced);
    if (c.goBack) PlayerPrefs::SetString("AppUpdate-GoBackSceneName", *c.goBack);
    LoadScene("AppUpdate");
    EXPECT_TRUE(log().Contains("AppUpdate - isForceUpdate 0"));
    ASSERT_TRUE(IsActive("CloseButton"));
    EXPECT_EQ(TextOf("Card/Title"), "Update available");
    if (c.useBackKey) {
      HoldKey(KeyCode::Escape);
    } else {
      Tap("CloseButton");
    }
    Frame();
    EXPECT_EQ(ActiveScene(), c.expected);
  }
}

TEST_F(AppUpdateTest, AForcedUpdateOnlyOffersTheDownload) {
  PlayerPrefs::SetInt("AppUpdate-isForceUpdate", 1);
  PlayerPrefs::SetString("AppUpdate-GoBackSceneName", "Wallet");
  LoadScene("AppUpdate");
  EXPECT_TRUE(log().Contains("AppUpdate - isForceUpdate 1"));
  EXPECT_FALSE(IsActive("CloseButton"));
  // It cannot be put off, and the screen says so.
  EXPECT_EQ(TextOf("Card/Title"), "Update required");
  EXPECT_EQ(TextOf("Card/Body").find("available"), std::string::npos);
  HoldKey(KeyCode::Escape);
  Frames(2);
  FindObjectOfType<AppUpdate>()->HideButtonTapped();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "AppUpdate");

  Tap("DownloadButton");
  EXPECT_EQ(device().openedUrlCount, 1);
  EXPECT_EQ(device().lastOpenedUrl, "https://www.zentavo.example/");
  Settings::Set("maker.url", "https://maker.test/get");
  Tap("DownloadButton");
  EXPECT_EQ(device().lastOpenedUrl, "https://maker.test/get");
  Settings::Clear("maker.url");
}

// ---- Connection probe --------------------------------------------------------------------

class PingCheckerTest : public coman_test::ComanScreenTest {
 protected:
  void SetUp() override {
    ComanScreenTest::SetUp();
    ASSERT_TRUE(TestCerts::Shared().ok()) << TestCerts::Shared().error();
    ASSERT_TRUE(server.ok()) << server.error();
    Settings::Set("http.caFile", TestCerts::Shared().caFile());
    LoadScene("Home");
  }
  void TearDown() override {
    ComanScreenTest::TearDown();
    Settings::Clear("http.caFile");
    Settings::Clear("ping.url");
  }

  PingChecker* AddProbe() {
    GameObject* label = GameObject::Create("PingLabel", Get("StandInCanvas"));
    label->AddComponent<Text>();
    return label->AddComponent<PingChecker>();
  }
  Text& Label() { return *Get("PingLabel")->GetComponent<Text>(); }

  // Normal frames, one at a time, until the next probe has gone out (it notes the wall clock
  // in the frame it starts, so the wall moves no further before the test steps it).
  bool StepUntilProbeOut() {
    for (int i = 0; i < 60 && Http::ActiveTransfers() == 0; ++i) Frame(1.0 / 60.0);
    return Http::ActiveTransfers() == 1;
  }

  // Frames that move no clock, while the transfer runs in real time, until `done` holds.
  bool RunStillUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    return RunFramesUntil(done, kClockStanding, maxFrames);
  }

  TlsTestServer server;
};

TEST_F(PingCheckerTest, WithoutAProbePageNothingIsProbed) {
  Settings::Clear("ping.url");
  AddProbe();
  Run(6.0);
  EXPECT_EQ(Label().text, "");
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(PingCheckerTest, ShowsEachProbesTimeUntilAnAnswerOtherThan200) {
  Settings::Set("ping.url", server.Url("/"));
  server.Script(TestReply::Status(200, "<html>home</html>"));
  server.Script(TestReply::Status(200, "<html>home</html>"));
  server.Script(TestReply::Status(404));
  PingChecker* probe = AddProbe();
  Frame(0);  // Start: the first probe notes the wall clock and goes out

  // The measured time is the wall clock's step while the probe is out.
  struct Probe {
    std::int64_t wallMillis;
    const char* label;
    double lowPingCount;
  };
  const std::vector<Probe> probes = {{400, "Ping Time 0.40s", 0}, {2600, "Ping Time 2.60s", 1}};
  for (std::size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(probes[i].label);
    ASSERT_EQ(Http::ActiveTransfers(), 1u);
    clock().AdvanceWall(probes[i].wallMillis);
    ASSERT_TRUE(RunStillUntil([&] { return Label().text == probes[i].label; })) << Label().text;
    EXPECT_EQ(Label().color, Color(1, 1, 1, 1));
    EXPECT_EQ(probe->LowPingCount, probes[i].lowPingCount);
    Run(2.4);
    EXPECT_EQ(Http::ActiveTransfers(), 0u) << "the next probe waits 2.5 seconds";
    ASSERT_TRUE(StepUntilProbeOut());
  }
  // The third probe is answered 404: probing stops for good and the label keeps the last time.
  ASSERT_TRUE(RunStillUntil([] { return Http::ActiveTransfers() == 0; }));
  Run(10.0);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
  EXPECT_EQ(server.RequestCount(), 3u);
  EXPECT_EQ(Label().text, "Ping Time 2.60s");
  for (const auto& r : server.Requests()) {
    EXPECT_EQ(r.Header("Authorization"), nullptr);
    EXPECT_EQ(r.Header("x-app-os"), nullptr);
  }
}

TEST_F(PingCheckerTest, ANetworkFailureShowsSlowInternetAndProbesAgainLater) {
  Settings::Set("ping.url", server.Url("/"));
  server.Script(TestReply::CloseMidReply());
  server.Script(TestReply::Status(200, "ok"));
  PingChecker* probe = AddProbe();
  Frame(0);
  ASSERT_TRUE(RunStillUntil([&] { return Label().text == "Slow Internet"; })) << Label().text;
  EXPECT_EQ(Label().color, Color(1, 0, 0, 1));
  EXPECT_EQ(probe->LowPingCount, 1);
  Run(2.4);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
  ASSERT_TRUE(StepUntilProbeOut());
  ASSERT_TRUE(RunStillUntil([&] { return Label().text.rfind("Ping Time ", 0) == 0; }))
      << Label().text;
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(Label().color, Color(1, 1, 1, 1));
  EXPECT_EQ(probe->LowPingCount, 0);
}

TEST_F(PingCheckerTest, ACertificateFaultIsLoggedAsSuchAndIsNoSlowNetwork) {
  TestCerts otherAuthority;
  ASSERT_TRUE(otherAuthority.ok()) << otherAuthority.error();
  Settings::Set("http.caFile", otherAuthority.caFile());
  Settings::Set("ping.url", server.Url("/"));
  PingChecker* probe = AddProbe();
  Frame(0);
  ASSERT_TRUE(RunStillUntil([&] {
    return log().Contains(LogLevel::Warning, "PingChecker: the probe failed with a TLS fault");
  }));
  EXPECT_EQ(Label().text, "");
  EXPECT_EQ(probe->LowPingCount, 0);
  Run(6.0);
  EXPECT_EQ(Http::ActiveTransfers(), 0u) << "no further probe";
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(PingCheckerTest, TheProbeEndsWithItsScreen) {
  Settings::Set("ping.url", server.Url("/"));
  server.Script(TestReply::Stall());
  AddProbe();
  Frame(0);
  ASSERT_TRUE(RunStillUntil([&] { return server.RequestCount() == 1; }));
  SceneManager::LoadScene("Wallet");
  Frame(0);
  ASSERT_TRUE(RunStillUntil([&] { return server.AbandonedStalls() == 1; }));
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
}

}  // namespace
