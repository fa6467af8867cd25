#pragma once
// Fixture for the splash, login, one-time password and home screens: a scratch assets tree
// with the real scenes of these screens, the real no-internet and update screens and every
// real template, plus a stand-in "GameType" (a canvas only), so a test sees which screen was
// opened without running another screen's controller. Screens not in the tree ("Setting",
// "Profile", "Wallet", "SWebView") are unknown to the loader, as they are until they are built.
// The REST calls go to a scripted HTTPS test server.
#include <engine/Engine.h>
#include <engine/GameObject.h>
#include <engine/Http.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/SecureStore.h>
#include <engine/Settings.h>
#include <engine/UI.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Coman/Alert/ToastMessageManager.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "Coman/UserStaticData.h"
#include "support/ScreenTest.h"
#include "support/StubBackend.h"
#include "support/TempAssets.h"

namespace lobby_test {

using testing_support::ReceivedRequest;
using testing_support::TestReply;

inline const std::string kMark = "\u200B";  // the entry control's invisible end character

class LobbyScreenTest : public testing_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    assets_.Make(RealScenes(), StandInScenes());

    ASSERT_TRUE(backend_.Start());
    GlobalData::Reset();
    UserStaticData::Reset();
    // The toast service logs the start of every toast at error level.
    ExpectErrorLog("ShowToastMessage ");
  }

  // The real scenes in the scratch tree, and the screens that are only a bare canvas there.
  virtual std::vector<std::string> RealScenes() const {
    return {"Splash", "Login", "OTP", "Home", "InternetError", "AppUpdate"};
  }
  virtual std::vector<std::string> StandInScenes() const { return {"GameType"}; }

  void TearDown() override {
    ScreenTest::TearDown();
    GlobalData::Reset();
    backend_.Stop();
    assets_.Remove();
  }

  // The network moves on while every timer of the screen stands still.
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    return RunFramesUntil(done, kClockStanding, maxFrames);
  }
  // Until the server has answered `count` requests and the client has taken the replies in.
  bool PumpUntilAnswered(std::size_t count) {
    if (!PumpUntil([&] { return server.RequestCount() >= count; })) return false;
    const bool idle = PumpUntil([] { return engine::Http::ActiveTransfers() == 0; });
    Frame(0);
    Frame(0);
    return idle;
  }

  // A signed-in player as the one-time password screen leaves it.
  static void SignIn(int id = 7, const std::string& name = "Asha", float balance = 120.0f,
                     const std::string& token = "stored-token-SECRET") {
    testing_support::StubBackend::SignIn(id, name, token, balance, "9876543210");
  }

  // The text of the toast shown now, "<none>" when there is none.
  static std::string ToastText() {
    engine::GameObject* toast = ToastMessageManager::shownToast.get();
    if (toast == nullptr) return "<none>";
    auto* label = toast->GetComponentInChildren<engine::Text>(true);
    return label != nullptr ? label->text : "<no label>";
  }

  // Whether any log line holds `part`.
  bool Logged(std::string_view part) { return log().Contains(part); }

  testing_support::StubBackend backend_;
  testing_support::TlsTestServer& server = backend_.server;

 private:
  testing_support::TempAssets assets_;
};

}  // namespace lobby_test
