// The in-app web page screen through the recording web view: the page table and its address,
// the title, the margins that leave the title band free, the way back over the navigation
// stack, the page's events in the status line, and the page's life with the screen.
#include <engine/Input.h>
#include <engine/Prefs.h>
#include <engine/Settings.h>
#include <engine/WebView.h>

#include <string>
#include <vector>

#include "AccountScreenTest.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "WebView/SampleWebView.h"

using namespace engine;

namespace {

using Stack = std::vector<std::string>;

// The tests steer the screen through what it reads, namely the stored page name, the navigation
// stack and the settings, and then judge it by what the recording web view and the log kept.
class WebViewTest : public account_test::AccountScreenTest {
 protected:
  // The tests tap and read controls inside both added scenes, so these join the base fixture's
  // list.
  std::vector<std::string> RealScenes() const override {
    auto scenes = AccountScreenTest::RealScenes();
    scenes.insert(scenes.end(), {"SWebView", "Login"});
    return scenes;
  }
  // Settings outlive a test. A host left behind would break the test that expects the back end's
  // host when no setting is given.
  void TearDown() override {
    Settings::Clear("web.pagesHost");
    AccountScreenTest::TearDown();
  }

  // Opens the screen for `page` (nullptr: the key absent) as `caller` would.
  void Open(const char* page, const char* caller = "Setting") {
    // An absent key and a stored empty string are separate cases. The key must be deleted
    // explicitly, because an earlier Open in the same test may have left a name.
    if (page != nullptr) {
      PlayerPrefs::SetString("WebViewPageName", page);
    } else {
      PlayerPrefs::DeleteKey("WebViewPageName");
    }
    GlobalData::NavigationStack = {caller};
    LoadScene("SWebView");
  }
  // Gives the page opened last, even after it was closed. Each visit to the screen makes a new
  // page, so fetch it again after every Open. EXPECT is used because ASSERT needs a function that
  // returns void.
  FakeWebView::Page& Page() {
    FakeWebView::Page* p = webViews().last();
    EXPECT_NE(p, nullptr) << "no web page was opened";
    static FakeWebView::Page none;
    return p != nullptr ? *p : none;
  }
  const TextAnimation* Pulse() { return Get("TopBar/Status")->GetComponent<TextAnimation>(); }
};

TEST_F(WebViewTest, EachPageNameOpensItsPageUnderItsTitle) {
  Settings::Set("web.pagesHost", "pages.test:9443");
  struct Case {
    const char* name;  // nullptr: no stored name
    const char* path;
    const char* title;
  };
  // Names match by exact case: "faq" is as unknown as an empty or absent name, and all three open
  // index.html under the default title.
  for (const Case& c :
       {Case{"FAQ", "faq.html", "FAQ"},
        Case{"PrivacyPolicy", "privacy-policy.html", "Privacy Policy"},
        Case{"TermsAndConditions", "terms-and-conditions.html", "Terms & Conditions"},
        Case{"HowToPlay", "how-to-play.html", "How To Play"},
        Case{"faq", "index.html", "Tamberlyn"}, Case{"", "index.html", "Tamberlyn"},
        Case{nullptr, "index.html", "Tamberlyn"}}) {
    SCOPED_TRACE(c.name ? c.name : "<absent>");
    Open(c.name);
    const std::string url = std::string("https://pages.test:9443/") + c.path;
    EXPECT_EQ(TextOf("TopBar/Title"), c.title);
    // Comparing the whole list also proves that the page was loaded just once.
    EXPECT_EQ(Page().loads, Stack{url});
    EXPECT_TRUE(log().Contains("CallOnStarted[" + url + "]"));
    EXPECT_TRUE(log().Contains("CallOnLoaded[" + url + "]"));
    // The stored name is read, never cleared.
    if (c.name != nullptr) {
      EXPECT_EQ(PlayerPrefs::GetString("WebViewPageName", "<none>"), c.name);
    }
  }
}

TEST_F(WebViewTest, TheViewIsAskedForAnOpaqueZoomablePageAtFullTextSize) {
  Open("FAQ");
  const FakeWebView::Page& page = Page();
  EXPECT_FALSE(page.options.transparent);
  EXPECT_TRUE(page.options.zoom);
  EXPECT_EQ(page.options.userAgent, "");
  EXPECT_EQ(page.options.cornerRadius, 0.0f);
  EXPECT_EQ(page.textZoom, 100);
  EXPECT_TRUE(page.visible);
}

TEST_F(WebViewTest, PagesComeFromTheBackEndsHostUnlessTheSettingNamesOneAndBlanksAreEscaped) {
  Open("HowToPlay");
  // With no web.pagesHost set, the address is built from backend.host.
  EXPECT_EQ(SampleWebView::AddressOf("how-to-play.html"),
            "https://" + Settings::Get("backend.host") + "/how-to-play.html");
  EXPECT_EQ(Page().loads.at(0), SampleWebView::AddressOf("how-to-play.html"));

  // The setting may carry a path after the host. Its slash is kept and only the blank is escaped,
  // as %20.
  Settings::Set("web.pagesHost", "pages.test/help pages");
  Open("HowToPlay");
  EXPECT_EQ(Page().loads, Stack{"https://pages.test/help%20pages/how-to-play.html"});

  // The host whose certificate may be checked against the app's own CA: the pages' host alone.
  struct Case {
    const char* setting;
    const char* host;
  };
  // Port, path and IPv6 brackets are all stripped: [::1]:8443 gives ::1, so the colons inside the
  // brackets must not be taken for the start of a port.
  for (const Case& c : {Case{"127.0.0.1:8443", "127.0.0.1"}, Case{"localhost", "localhost"},
                        Case{"[::1]:8443", "::1"}, Case{"pages.test/help pages", "pages.test"}}) {
    SCOPED_TRACE(c.setting);
    Settings::Set("web.pagesHost", c.setting);
    Open("FAQ");
    EXPECT_EQ(Page().options.ownCaHost, c.host);
  }
}

TEST_F(WebViewTest, TheTopMarginLeavesASeventhOfTheScreenAboveTheSafeAreaForTheTitle) {
  struct Case {
    int height;
    RectF safeArea;
    int top;
  };
  // The seventh is taken from the full height and the fraction dropped: 1920 / 7 gives 274, and
  // 2400 / 7 = 342.86 gives 342. The safe area's y is added on top, so 274 + 68 = 342 in the
  // second case. A seventh of the safe area's own 1790 would give a smaller margin.
  for (const Case& c : {Case{1920, {0, 0, 1080, 1920}, 274}, Case{1920, {0, 68, 1080, 1790}, 342},
                        Case{2400, {0, 0, 1080, 2400}, 342}}) {
    SCOPED_TRACE(c.top);
    // The device is changed before the screen opens, so that the new page gets margins for this
    // size.
    device().height = c.height;
    device().safeArea = c.safeArea;
    Open("FAQ");
    EXPECT_EQ(Page().margins, (WebViewMargins{0, c.top, 0, 0}));
    EXPECT_TRUE(log().Contains("top " + std::to_string(c.top)));
  }
}

TEST_F(WebViewTest, BackPopsTheCallerOrGoesHomeOrToLogin) {
  struct Case {
    Stack stack;
    bool signedIn;
    const char* opens;
    Stack left;
  };
  // A filled stack decides alone. The login flag counts only when the stack is empty: signed in
  // goes Home, signed out goes to Login.
  for (const Case& c :
       {Case{{"Login"}, false, "Login", {}}, Case{{"Home", "Setting"}, true, "Setting", {"Home"}},
        Case{{}, true, "Home", {}}, Case{{}, false, "Login", {}}}) {
    // Going back pops the stack, so the scene, flag and stack are set up afresh for the button and
    // for the key.
    for (bool key : {false, true}) {
      SCOPED_TRACE(std::string(c.opens) + (key ? " by the back key" : " by the button"));
      PlayerPrefs::SetInt(PlayerPrefsKeys::isLogin, c.signedIn ? 1 : 0);
      LoadScene("SWebView");
      // Set after the scene has loaded, which works because the stack is read when the user goes
      // back, not when the screen opens.
      GlobalData::NavigationStack = c.stack;
      if (key) {
        HoldKey(KeyCode::Escape);
      } else {
        Tap("TopBar/BackButton");
      }
      Frame();
      EXPECT_EQ(ActiveScene(), c.opens);
      EXPECT_EQ(GlobalData::NavigationStack, c.left);
    }
  }
}

TEST_F(WebViewTest, SettingsAndLoginOpenTheirPagesAndGetThemBack) {
  GlobalData::NavigationStack = {"Home"};
  LoadScene("Setting");
  Tap("HowToPlayButton");
  Frame();
  ASSERT_EQ(ActiveScene(), "SWebView");
  EXPECT_EQ(TextOf("TopBar/Title"), "How To Play");
  Tap("TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Setting");
  // The round trip leaves the stack as it was before the link was tapped, so whatever the way in
  // pushed, the way back popped.
  EXPECT_EQ(GlobalData::NavigationStack, Stack{"Home"});

  GlobalData::NavigationStack.clear();
  LoadScene("Login");
  Tap("TermsLink");
  Frame();
  ASSERT_EQ(ActiveScene(), "SWebView");
  EXPECT_EQ(TextOf("TopBar/Title"), "Terms & Conditions");
  KeepScreenshot("SWebView");
  HoldKey(KeyCode::Escape);
  Frame();
  EXPECT_EQ(ActiveScene(), "Login");
  EXPECT_TRUE(GlobalData::NavigationStack.empty());
}

TEST_F(WebViewTest, EveryLoadAsksTheUserAgentAndThePagesMessagesAndErrorsShowAsText) {
  // Must be set before Open. The test then fires the load itself and can see that no script runs
  // ahead of it.
  webViews().autoLoad = false;
  Open("FAQ");
  FakeWebView::Page& page = Page();
  EXPECT_TRUE(page.scripts.empty()) << "a script ran before the page loaded";
  page.PageLoaded(page.loads.at(0));
  Frame();
  ASSERT_EQ(page.scripts, Stack{SampleWebView::UserAgentScript()});
  // The script reports through the bridge object with the prefix ua=, the same form as the first
  // message in the table below.
  EXPECT_NE(page.scripts[0].find(std::string(kWebViewBridgeObject) + ".call('ua=' + "),
            std::string::npos);
  // A link followed inside the page loads again: the question is asked again.
  page.PageLoaded("https://pages.test/faq.html#wallet");
  Frame();
  EXPECT_EQ(page.scripts.size(), 2u);

  struct Case {
    // A pointer to the member function, so one loop can fire three different page events.
    void (FakeWebView::Page::*event)(const std::string&);
    std::string text;
    std::string logged;
  };
  // The screen is not reloaded between cases, so its play count keeps growing: one pulse for each
  // event.
  int pulses = 0;
  for (const Case& c :
       {Case{&FakeWebView::Page::PageSends, "ua=Mozilla/5.0 (X11) Test/1.0",
             "CallFromJS[ua=Mozilla/5.0 (X11) Test/1.0]"},
        Case{&FakeWebView::Page::PageFailed, "Could not connect: Connection refused",
             "CallOnError[Could not connect: Connection refused]"},
        Case{&FakeWebView::Page::PageHttpError, "404 Not Found", "CallOnHttpError[404 Not Found]"},
        // Markup from the page stays text: the status line never runs or shows it as anything.
        Case{&FakeWebView::Page::PageSends, "<b>ua=</b><script>x()</script>",
             "CallFromJS[<b>ua=</b><script>x()</script>]"}}) {
    SCOPED_TRACE(c.text);
    (page.*c.event)(c.text);
    // Page events are queued until the next frame. This check needs each case's text to differ
    // from the one shown before it.
    EXPECT_NE(TextOf("TopBar/Status"), c.text) << "shown before the frame delivered it";
    Frame();
    EXPECT_EQ(TextOf("TopBar/Status"), c.text);
    EXPECT_TRUE(log().Contains(c.logged));
    EXPECT_EQ(Pulse()->timesPlayed(), ++pulses);
  }
  // A hooked address is only logged. The status line keeps the text of the last case in the table.
  page.PageHooked("https://pages.test/out");
  Frame();
  EXPECT_TRUE(log().Contains("CallOnHooked[https://pages.test/out]"));
  EXPECT_EQ(TextOf("TopBar/Status"), "<b>ua=</b><script>x()</script>");
}

TEST_F(WebViewTest, ThePageGoesWithTheScreenAndEachVisitLoadsAgain) {
  Open("FAQ");
  ASSERT_EQ(WebView::OpenPages(), 1);
  Tap("TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Setting");
  // The recording keeps closed pages, so the page can still be examined here and can still send
  // its late message below.
  EXPECT_TRUE(Page().closed);
  EXPECT_EQ(WebView::OpenPages(), 0);
  // A message that arrives after the screen has gone reaches nobody.
  Page().PageSends("ua=late");
  Frame();
  EXPECT_FALSE(log().Contains("CallFromJS[ua=late]"));

  Open("PrivacyPolicy");
  // Both visits are counted, the closed page included: the second visit opened a new page instead
  // of reusing the first.
  ASSERT_EQ(webViews().pages().size(), 2u);
  EXPECT_EQ(Page().loads.size(), 1u);
  EXPECT_NE(Page().loads[0].find("privacy-policy.html"), std::string::npos);
}

TEST_F(WebViewTest, WithoutAWebViewTheScreenKeepsItsTitleAndItsWayBack) {
  // Set before Open, so that opening the page fails. The Page() helper would report a failure
  // here, hence the direct look at the empty list below.
  webViews().canOpen = false;
  Open("TermsAndConditions", "Login");
  EXPECT_EQ(TextOf("TopBar/Title"), "Terms & Conditions");
  EXPECT_TRUE(webViews().pages().empty());
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no page"));
  EXPECT_EQ(WebView::OpenPages(), 0);
  Tap("TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Login");
}

}  // namespace
