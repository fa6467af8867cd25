// The image loader behind the top bars' profile pictures: http and https only, no credentials
// sent, the size cap, pictures that do not decode, a newer load replacing an older one, the
// transfer ending with the image's object, the optional fade, and log lines without the
// address's secrets.
#include <engine/GameObject.h>
#include <engine/Http.h>
#include <engine/ImageLoader.h>
#include <engine/Render.h>
#include <engine/Settings.h>
#include <engine/UI.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/ScreenTest.h"
#include "support/TestCerts.h"
#include "support/TlsTestServer.h"

using namespace engine;
using testing_support::ReceivedRequest;
using testing_support::TestReply;
using testing_support::TlsTestServer;

namespace {

// Runs the image loader against a local test server and checks what ends up on an Image component,
// in the log and in the server's record of requests. Each test scripts a reply, starts a load and
// pumps frames until no download is pending; only then are the picture and the warnings looked at.
// Frames are pumped with the clock standing, so waiting for the network does not use up any fade
// time. The fixture's two sprites differ in size, which lets a test tell from the width which one
// arrived.
std::string ReadSprite(const std::string& name) {
  std::ifstream file(AssetsDir() + "/resources/Sprites/" + name + ".png", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TlsTestServer::Options PlainHttp() {
  TlsTestServer::Options o;
  o.tls = false;
  return o;
}

class ImageLoaderTest : public testing_support::ScreenTest {
 protected:
  // The base fixture comes first, since the canvas and image are built on the engine it sets up.
  // The assertions stop a test early when the certificates, the server or the sprites are
  // unavailable; ReadSprite returns an empty string for a file it cannot open, which is caught
  // here.
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(testing_support::TestCerts::Shared().ok());
    ASSERT_TRUE(server.ok()) << server.error();
    // Lets the client accept the test server's certificate over https. The setting is global, so
    // TearDown clears it again.
    Settings::Set("http.caFile", testing_support::TestCerts::Shared().caFile());
    logo = ReadSprite("lobby-logo");          // 256 x 256
    small = ReadSprite("lobby-checkbox-on");  // 96 x 96
    ASSERT_FALSE(logo.empty());
    ASSERT_FALSE(small.empty());
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    holder = GameObject::Create("Picture", canvas);
    image = holder->AddComponent<Image>();
    image->sprite = "Sprites/lobby-profile-default";
    // An alpha below 1 lets the tests tell the image's own alpha from plain full opacity, both
    // after a load and at the end of a fade.
    image->color = {1, 1, 1, 0.8f};
  }
  void TearDown() override {
    ScreenTest::TearDown();
    Settings::Clear("http.caFile");
  }

  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    return RunFramesUntil(done, kClockStanding, maxFrames);
  }
  // Runs two more frames after the count reaches zero, with no time passing, so that anything left
  // for a following frame is done before the checks. The result tells only whether the wait ended
  // in time, not whether a picture was loaded.
  bool PumpUntilSettled() {
    const bool ok = PumpUntil([] { return ImageLoader::PendingDownloads() == 0; });
    Frames(2, 0);
    return ok;
  }
  // Counts over the whole log of the test, so callers that load repeatedly compare with a count
  // taken beforehand.
  int Warnings(const std::string& part) {
    int n = 0;
    for (const auto& line : log().Lines())
      if (line.level == LogLevel::Warning && line.text.find(part) != std::string::npos) ++n;
    return n;
  }
  TestReply Png(const std::string& bytes) {
    return TestReply::Status(200, bytes, {{"Content-Type", "image/png"}});
  }

  TlsTestServer server;
  std::string logo, small;
  GameObject* holder = nullptr;
  Image* image = nullptr;
};

TEST_F(ImageLoaderTest, HttpsAndHttpPicturesReplaceTheDefault) {
  TlsTestServer plain(PlainHttp());
  ASSERT_TRUE(plain.ok()) << plain.error();
  for (TlsTestServer* s : {&server, &plain}) {
    SCOPED_TRACE(s->Url("/"));
    // Without this the second round could pass on the picture left by the first.
    image->picture.reset();
    s->Script(Png(logo));
    ImageLoader::Load(s->Url("/p/7.png"), image, 0);
    EXPECT_EQ(ImageLoader::PendingDownloads(), 1);
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_NE(image->picture, nullptr);
    EXPECT_EQ(image->picture->width, 256);
    EXPECT_EQ(image->picture->height, 256);
    EXPECT_EQ(image->sprite, "Sprites/lobby-profile-default");
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    const ReceivedRequest request = s->Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/p/7.png");
    EXPECT_EQ(request.Header("Authorization"), nullptr);  // none of our credentials
  }
}

TEST_F(ImageLoaderTest, OnlyWebAddressesAreFetched) {
  // Besides foreign schemes, the list holds addresses with no scheme, with no host, and one whose
  // scheme merely begins with "http", so a prefix test alone would not do.
  const std::vector<std::string> refused = {
      "ftp://127.0.0.1/p.png",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "data:image/png;base64,AAA",
      "https://",
      "//127.0.0.1/p.png",
      "https:///p.png",
      "httpx://host/p.png",
      "p.png",
  };
  for (const std::string& url : refused) {
    SCOPED_TRACE(url);
    const int before = Warnings("only http and https");
    ImageLoader::Load(url, image, 0);
    EXPECT_EQ(ImageLoader::PendingDownloads(), 0);
    EXPECT_EQ(Warnings("only http and https"), before + 1);
  }
  const std::size_t lines = log().Lines().size();
  ImageLoader::Load("", image, 0);  // an empty address does nothing at all
  EXPECT_EQ(log().Lines().size(), lines);
  // A load without a target image must not reach the network either. The frames that follow give a
  // wrongly started transfer the chance to show up in the server's count.
  ImageLoader::Load(server.Url("/p.png"), nullptr, 0);
  Frames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
  EXPECT_EQ(image->picture, nullptr);
}

// The header string is built with an explicit length because it contains zero bytes, at which a
// plain literal would end. The 33 bytes are 8 of signature, 4 of length, 4 of chunk type, 13 of
// data and 4 of CRC.
TEST_F(ImageLoaderTest, FailuresKeepTheDefaultPicture) {
  // A PNG header claiming 100000 x 100000 pixels, with nothing behind it.
  std::string huge(
      "\x89PNG\r\n\x1a\n"  // signature
      "\0\0\0\x0dIHDR"     // header chunk
      "\0\x01\x86\xa0"
      "\0\x01\x86\xa0"  // 100000 x 100000
      "\x08\x06\0\0\0"
      "\0\0\0\0",  // RGBA, then a CRC
      33);
  // `why` is a part of the warning text expected for that reply, so a load that fails for another
  // reason does not pass.
  struct Case {
    const char* name;
    TestReply reply;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"not found", TestReply::Status(404, "gone"), "404"},
      {"not a picture", TestReply::Status(200, "<html>hello</html>"), "not a usable picture"},
      {"huge dimensions", Png(huge), "not a usable picture"},
      {"over the cap", TestReply::Huge(ImageLoader::kMaxBytes + 1), "too large"},
      {"over the cap, no length", TestReply::Huge(ImageLoader::kMaxBytes + 1, false), "too large"},
      {"cut off", TestReply::CloseMidReply(), "not loaded"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Script(c.reply);
    const int before = Warnings(c.why);
    // A fresh address for each case keeps the result independent of how the loader treats an
    // address it has seen before.
    ImageLoader::Load(server.Url("/p/" + std::to_string(++n) + ".png"), image, 0);
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_EQ(image->picture, nullptr);
    EXPECT_EQ(Warnings(c.why), before + 1);
    EXPECT_EQ(image->sprite, "Sprites/lobby-profile-default");
  }
  // A picture exactly at the cap would still be taken: the last failure leaves a working slot.
  server.Script(Png(logo));
  ImageLoader::Load(server.Url("/p/ok.png"), image, 0);
  ASSERT_TRUE(PumpUntilSettled());
  EXPECT_NE(image->picture, nullptr);
}

TEST_F(ImageLoaderTest, DestroyingTheImagesObjectCancelsTheDownload) {
  server.Script(TestReply::Stall());
  ImageLoader::Load(server.Url("/slow.png"), image, 0);
  // Waits until the request has reached the server, so that the object is destroyed during a
  // running transfer and not before it began.
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= 1; }));
  Frame(0);
  EXPECT_EQ(ImageLoader::PendingDownloads(), 1);
  Destroy(holder);
  // The destruction is checked after a frame has run, not straight after the call.
  Frame(0);
  EXPECT_EQ(ImageLoader::PendingDownloads(), 0);
  EXPECT_EQ(Http::ActiveTransfers(), 0u);
  EXPECT_TRUE(server.WaitForAbandonedStalls(1));
}

TEST_F(ImageLoaderTest, NewerLoadReplacesAnOlderOneAndTheSameAddressIsFetchedOnce) {
  // The old address never gets a full reply. Were its load not dropped, the pending count would
  // stay above zero and PumpUntilSettled would fail.
  server.SetHandler([this](const ReceivedRequest& r) {
    if (r.path == "/old.png") return TestReply::Stall();
    return Png(r.path == "/small.png" ? small : logo);
  });
  ImageLoader::Load(server.Url("/old.png"), image, 0);
  ImageLoader::Load(server.Url("/new.png"), image, 0);
  EXPECT_EQ(ImageLoader::PendingDownloads(), 1);
  ImageLoader::Load(server.Url("/new.png"), image, 0);  // already on its way
  ASSERT_TRUE(PumpUntilSettled());
  ASSERT_NE(image->picture, nullptr);
  EXPECT_EQ(image->picture->width, 256);
  ImageLoader::Load(server.Url("/new.png"), image, 0);  // already shown
  EXPECT_EQ(ImageLoader::PendingDownloads(), 0);
  // Gives a mistaken second request time to reach the server before the requests are counted.
  Frames(3, 0);
  std::size_t newRequests = 0;
  for (const auto& r : server.Requests())
    if (r.path == "/new.png") ++newRequests;
  EXPECT_EQ(newRequests, 1u);

  ImageLoader::Load(server.Url("/small.png"), image, 0);
  ASSERT_TRUE(PumpUntilSettled());
  EXPECT_EQ(image->picture->width, 96);
}

TEST_F(ImageLoaderTest, FadeRunsFromTransparentToTheImagesAlpha) {
  server.SetDefault(Png(logo));
  ImageLoader::Load(server.Url("/fade.png"), image, 1.0f);
  ASSERT_TRUE(PumpUntilSettled());
  ASSERT_NE(image->picture, nullptr);
  // Exactly zero, because the clock stood still while the picture was being fetched.
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
  // Half of the one-second fade gives 0.5 x 0.8 = 0.4. The next 0.6 s bring the total to 1.1 s,
  // past the end, and the alpha must stop at 0.8.
  Run(0.5);
  EXPECT_NEAR(image->color.a, 0.4f, 0.05f);
  Run(0.6);
  EXPECT_FLOAT_EQ(image->color.a, 0.8f);

  // Hidden in the middle of a fade: the picture shows at its full alpha when it comes back.
  ImageLoader::Load(server.Url("/fade2.png"), image, 1.0f);
  ASSERT_TRUE(PumpUntilSettled());
  Run(0.3);
  EXPECT_LT(image->color.a, 0.8f);
  holder->SetActive(false);
  // Checked with no frame in between: hiding the object has to finish the fade at once.
  EXPECT_FLOAT_EQ(image->color.a, 0.8f);
}

TEST_F(ImageLoaderTest, WarningsNameTheHostOnly) {
  server.Script(TestReply::Status(404, "gone"));
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  // The marker sits in the password, the path and the query, so a leak of any of these parts is
  // found by one search.
  ImageLoader::Load("https://user:pw-SECRET@" + host + "/private-SECRET/p.png?sig=SIG-SECRET",
                    image, 0);
  ASSERT_TRUE(PumpUntilSettled());
  EXPECT_EQ(Warnings("ImageLoader: picture from " + host + " not loaded"), 1);
  // Goes through lines of every level, where Warnings would look at warnings only.
  for (const auto& line : log().Lines())
    EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
}

}  // namespace
