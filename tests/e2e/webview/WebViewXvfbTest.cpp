// The information page screen as a player sees it on the desktop: the real "SWebView" scene in
// an SDL window, the real web view laid over its page area, a page served over HTTPS by the
// real stand-in (its certificate accepted only after it verified against the client's CA),
// and the page's "ua=" message arriving through the script bridge into the status line.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WebView/SampleWebView.h"
#include "backend/BackendFixture.h"
#include "backend/RunningServer.h"
#include "engine/DesktopWebView.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SecureStore.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/WebView.h"

namespace {

class WebViewXvfbTest : public backend_test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    engine::Engine::Shutdown();
    engine::Time::SetClock(nullptr);
    engine::Time::Reset();
    engine::PlayerPrefs::OpenInMemory();
    engine::SecureStore::OpenInMemory();
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    engine::WebView::SetBackend(nullptr);
    engine::Engine::SetPlatform(nullptr);
    engine::Device::SetBackend(nullptr);
    for (const char* key : {"http.caFile", "backend.host", "web.pagesHost"})
      engine::Settings::Clear(key);
    BackendTest::TearDown();
  }

  static std::string StatusText() {
    engine::GameObject* status = engine::FindObject("Status");
    auto* text = status != nullptr ? status->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : "";
  }
  // The client's window and the real web view; "" when both are up, else why not.
  std::string OpenDesktop() {
    engine::Device::SetBackend(std::make_shared<engine::DesktopDevice>(dir_));
    std::string error;
    std::shared_ptr<engine::Platform> window = engine::MakeSdlPlatform("SWebView", &error);
    if (!window) return "no X display to open a window on: " + error;
    engine::Engine::SetPlatform(window);
    std::shared_ptr<engine::WebViewBackend> pages = engine::MakeDesktopWebView(&error);
    if (!pages) return "no web view can run here: " + error;
    engine::WebView::SetBackend(pages);
    engine::EventSystem::Install();
    return "";
  }
  // Real frames until `done` or two minutes.
  static void RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      engine::Engine::RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The whole X screen, web view included, for a developer to look at (ImageMagick's import).
  static void KeepScreenshot(const std::string& dir) {
    const std::string path = dir + "/SWebView-xvfb.png";
    std::vector<char*> argv;
    std::string args[] = {"import", "-window", "root", path};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "import", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path;
  }
  int Count(const std::string& part) {
    int n = 0;
    for (const auto& line : clientLog_.log().Lines())
      if (line.text.find(part) != std::string::npos) ++n;
    return n;
  }

  engine::ScopedRecordingLog clientLog_;
};

TEST_F(WebViewXvfbTest, AStandInPageLoadsInTheRealViewAndSendsItsUserAgent) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  backend_test::RunningServer server(app(), tls);
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  engine::Settings::Set("http.caFile", tls.caCert);
  engine::Settings::Set("backend.host", host);
  engine::Settings::Set("web.pagesHost", host);
  if (const std::string why = OpenDesktop(); !why.empty()) GTEST_SKIP() << why;

  engine::PlayerPrefs::SetString("WebViewPageName", "HowToPlay");
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("SWebView"));
  const std::string page = "https://" + host + "/how-to-play.html";
  // Two messages: the page's own once it has loaded, and the answer to the screen's script.
  RunUntil([this] { return Count("CallFromJS[ua=") >= 2; });
  // A moment more, so the view has drawn what it loaded before anyone looks.
  for (int i = 0; i < 60; ++i) {
    engine::Engine::RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (const char* dir = std::getenv("QV_SCREENSHOT_DIR")) KeepScreenshot(dir);

  EXPECT_EQ(Count("CallOnLoaded[" + page + "]"), 1);
  EXPECT_EQ(Count("verifies against the configured CA"), 1);
  EXPECT_EQ(Count("CallFromJS[ua=Mozilla/5.0"), 2);
  EXPECT_EQ(StatusText().rfind("ua=Mozilla/5.0", 0), 0u) << StatusText();
  EXPECT_EQ(Count("CallOnError["), 0);
  EXPECT_EQ(Count("CallOnHttpError["), 0);
  EXPECT_EQ(engine::WebView::OpenPages(), 1);

  // Back closes the real view with its screen, while the view is still alive and drawing.
  engine::GameObject* canvas = engine::FindObject("Canvas");
  auto* screen = canvas != nullptr ? canvas->GetComponent<SampleWebView>() : nullptr;
  ASSERT_NE(screen, nullptr);
  screen->BackButtonAction();
  RunUntil([] { return engine::SceneManager::GetActiveSceneName() == "Login"; });
  engine::Engine::RunFrame();
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Login");
  EXPECT_EQ(engine::WebView::OpenPages(), 0);
}

TEST_F(WebViewXvfbTest, ACertificateFromAnotherAuthorityIsRefusedEvenForThePagesHost) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  backend::TlsFiles stranger = backend::EnsureCertificates(settings_.dataDir + "/other");
  backend_test::RunningServer server(app(), tls);
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  engine::Settings::Set("http.caFile", stranger.caCert);
  engine::Settings::Set("web.pagesHost", host);
  if (const std::string why = OpenDesktop(); !why.empty()) GTEST_SKIP() << why;

  engine::PlayerPrefs::SetString("WebViewPageName", "FAQ");
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("SWebView"));
  RunUntil([this] { return Count("CallOnError[") > 0; });
  EXPECT_EQ(Count("CallOnError[The page's certificate is not trusted"), 1);
  EXPECT_EQ(StatusText().rfind("The page's certificate is not trusted", 0), 0u) << StatusText();
  EXPECT_EQ(Count("CallOnLoaded["), 0);
  EXPECT_EQ(Count("CallFromJS["), 0);
}

}  // namespace
