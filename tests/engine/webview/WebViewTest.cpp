// The web-view service: a page's life with its object, settings given before the page exists,
// events held for the frame loop, and the label pulse of a status line.
#include "engine/WebView.h"

#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/UI.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Runs web-view objects against a fake backend that records the pages opened, so no real browser
// is needed. An object passes its settings and handlers on at Init, loads go to the backend, and
// the page's events come back in a later frame. Some tests replace the backend with one that uses
// the system browser or one that is made on demand. The last test has no page: it steps a label
// animation through frames of known length.
class WebViewServiceTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WebView::SetBackend(fake_);
  }
  void TearDown() override {
    // The base teardown comes first, so a page closed during it still has its backend.
    EngineTest::TearDown();
    WebView::SetBackend(nullptr);
  }
  std::shared_ptr<FakeWebView> fake_ = std::make_shared<FakeWebView>();
};

TEST_F(WebViewServiceTest, APageGetsWhatWasSetBeforeItAndGoesWithItsObject) {
  GameObject* holder = GameObject::Create("Holder");
  auto* view = holder->AddComponent<WebViewObject>();
  view->SetMargins(0, 274, 0, 0);
  view->SetVisibility(true);
  view->SetTextZoom(120);
  std::vector<std::string> seen;
  WebViewHandlers handlers;
  handlers.onLoaded = [&](const std::string& url) { seen.push_back("loaded " + url); };
  handlers.onMessage = [&](const std::string& text) { seen.push_back("message " + text); };
  ASSERT_TRUE(view->Init(handlers));
  ASSERT_NE(fake_->last(), nullptr);
  // The page is looked at again after its object is destroyed, which works because the fake keeps
  // closed pages.
  FakeWebView::Page& page = *fake_->last();
  EXPECT_EQ(page.margins, (WebViewMargins{0, 274, 0, 0}));
  EXPECT_TRUE(page.visible);
  EXPECT_EQ(page.textZoom, 120);
  EXPECT_EQ(WebView::OpenPages(), 1);

  view->LoadURL("https://pages.test/faq.html");
  page.PageSends("ua=x");
  EXPECT_TRUE(seen.empty()) << "events reach the handlers only in the frame loop";
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded https://pages.test/faq.html", "message ua=x"}));

  // Destruction is carried out by the frame loop, so the page is checked only after the next
  // frame.
  Destroy(holder);
  Frame();
  EXPECT_TRUE(page.closed);
  EXPECT_EQ(WebView::OpenPages(), 0);
}

TEST_F(WebViewServiceTest, WithoutAPageNothingIsCountedOrLoaded) {
  // Init reports the failure through its result, and a later LoadURL only logs a warning, so
  // callers may go on without a page.
  fake_->canOpen = false;
  auto* view = GameObject::Create("Holder")->AddComponent<WebViewObject>();
  EXPECT_FALSE(view->Init({}));
  view->LoadURL("https://pages.test/faq.html");
  EXPECT_EQ(WebView::OpenPages(), 0);
  EXPECT_TRUE(fake_->pages().empty());
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no page to load"));
}

TEST_F(WebViewServiceTest, WithoutAViewOnTheDesktopThePageOpensInTheBrowserAndTheScreenIsTold) {
  auto device = std::make_shared<FakeDevice>();
  Device::SetBackend(device);
  WebView::SetBackend(std::make_shared<SystemBrowserWebView>());
  auto* view = GameObject::Create("Holder")->AddComponent<WebViewObject>();
  std::vector<std::string> errors;
  WebViewHandlers handlers;
  handlers.onError = [&](const std::string& text) { errors.push_back(text); };
  ASSERT_TRUE(view->Init(handlers));
  // The address reaches the device within this call, while the notice waits for the frame loop
  // like other page events. The notice comes through onError although the page did open.
  view->LoadURL("https://pages.test/faq.html");
  EXPECT_EQ(device->lastOpenedUrl, "https://pages.test/faq.html");
  EXPECT_TRUE(errors.empty());
  Frame();
  EXPECT_EQ(errors, std::vector<std::string>{"The page opened in your web browser"});
  Device::SetBackend(nullptr);
}

TEST_F(WebViewServiceTest, TheDesktopViewIsMadeOnlyWhenTheFirstPageOpensAndOnlyOnce) {
  int made = 0;
  WebView::SetBackend(std::make_shared<DeferredWebView>([&](std::string*) {
    ++made;
    // Handing out the fixture's own fake lets the test see that pages opened through the deferred
    // backend arrive there.
    return std::static_pointer_cast<WebViewBackend>(fake_);
  }));
  EXPECT_EQ(made, 0);
  auto* first = GameObject::Create("First")->AddComponent<WebViewObject>();
  ASSERT_TRUE(first->Init({}));
  auto* second = GameObject::Create("Second")->AddComponent<WebViewObject>();
  ASSERT_TRUE(second->Init({}));
  EXPECT_EQ(made, 1);
  EXPECT_NE(fake_->last(), nullptr);
}

TEST_F(WebViewServiceTest, ADesktopViewThatCannotBeMadeSendsEveryPageToTheBrowser) {
  auto device = std::make_shared<FakeDevice>();
  Device::SetBackend(device);
  int tries = 0;
  WebView::SetBackend(std::make_shared<DeferredWebView>([&](std::string* error) {
    ++tries;
    *error = "no display for GTK";
    // An empty pointer means that no view could be made; the reason travels through the error text
    // into the log.
    return std::shared_ptr<WebViewBackend>();
  }));
  for (const char* url : {"https://pages.test/faq.html", "https://pages.test/terms.html"}) {
    auto* view = GameObject::Create("Holder")->AddComponent<WebViewObject>();
    ASSERT_TRUE(view->Init({}));
    view->LoadURL(url);
    EXPECT_EQ(device->lastOpenedUrl, url);
  }
  // Two pages but one try: the failure is remembered, and the second page goes straight to the
  // browser.
  EXPECT_EQ(tries, 1);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no display for GTK"));
  Device::SetBackend(nullptr);
}

TEST_F(WebViewServiceTest, AStatusPulseFadesInAndAlwaysEndsWhereTheLabelWas) {
  GameObject* label = GameObject::Create("Status");
  auto* text = label->AddComponent<Text>();
  // An alpha of 0.8 rather than 1 shows whether the pulse returns to the label's own value or just
  // to full opacity.
  text->color = {1, 1, 1, 0.8f};
  auto* pulse = label->AddComponent<TextAnimation>();
  pulse->duration = 0.25f;
  pulse->Play();
  EXPECT_TRUE(pulse->isPlaying());
  // No frame has run yet: Play itself applies the faded, enlarged starting look.
  EXPECT_LT(text->color.a, 0.8f * 0.5f);
  EXPECT_GT(label->transform().localScale.x, 1.0f);
  Frame(0.1);
  // Played again half-way: it starts over from the label's own look, not from the half-faded one.
  pulse->Play();
  // Counted from the second Play, two frames make 0.2 of the 0.25 seconds, so it still runs; the
  // third reaches 0.3 and ends it. Without the restart it would have ended after the second.
  Frame(0.1);
  Frame(0.1);
  EXPECT_TRUE(pulse->isPlaying());
  Frame(0.1);
  EXPECT_FALSE(pulse->isPlaying());
  EXPECT_FLOAT_EQ(text->color.a, 0.8f);
  EXPECT_FLOAT_EQ(label->transform().localScale.x, 1.0f);
  // Starts are counted, not finished runs: the first pulse was cut short and still counts.
  EXPECT_EQ(pulse->timesPlayed(), 2);
}

}  // namespace
