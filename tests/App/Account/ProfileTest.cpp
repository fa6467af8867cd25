// The profile screen and the name editor: the labels from the stored record and after the
// refresh, the editor's two modes, what is sent as the new name, the refer button's clipboard
// and chat link, and the back steps with the navigation stack.
#include <engine/Input.h>
#include <engine/Prefs.h>

#include <string>
#include <vector>

#include "AccountScreenTest.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "Coman/UserDataManager/UserDataManager.h"

using namespace engine;
using account_test::TestReply;

namespace {

// The adjacent raw literals join into one JSON object, the data part of the reply. Its name,
// balance, coins, number and code all differ from what a fresh install shows, so a label that
// missed the refresh can't pass by chance.
const char* const kFullRecord =
    R"({"id":7,"name":"Asha Rao","token":"t-NEW","mobileNumber":"9876543210","countryCode":"91",)"
    R"("referralCode":"ASHA77","availableWalletBalance":250.75,"availableCoinBalance":40})";

class ProfileTest : public account_test::AccountScreenTest {
 protected:
  // The reply is queued before the scene loads because the screen sends its request by itself on
  // opening. The method returns without waiting, so a test can still look at the labels drawn from
  // the stored record and then wait with PumpUntilAnswered.
  void OpenProfile(const TestReply& reply) {
    server.Script(reply);
    LoadScene("Profile");
  }
  std::string Value(const char* row) { return TextOf(std::string(row) + "Row/Value"); }
};

TEST_F(ProfileTest, FreshInstallShowsDefaultsThenTheRefreshedRecord) {
  OpenProfile(TestReply::Status(200, testing_support::Envelope(kFullRecord)));
  // These checks have to stay ahead of PumpUntilAnswered, since the reply overwrites the labels.
  // With no number stored the mobile row is a bare "+", without the space that separates country
  // code and number later on.
  EXPECT_EQ(Value("Name"), "Player");
  EXPECT_EQ(Value("Amount"), "₹0");
  EXPECT_EQ(Value("MobileNumber"), "+");
  EXPECT_EQ(Value("Coins"), "C0");
  EXPECT_EQ(Value("ReferalCode"), "");
  // Integer division gives 1080 / 17 = 63. The caption is derived from that size: 63 / 1.7 is
  // about 37.06, cut to 37.
  EXPECT_EQ(FontSizeOf("NameRow/Value"), 1080 / 17);
  EXPECT_EQ(FontSizeOf("CoinsRow/Caption"), static_cast<int>(63 / 1.7f));
  ASSERT_TRUE(PumpUntilAnswered(1));

  EXPECT_EQ(server.Requests().at(0).method, "GET");
  // Nobody is signed in, so the path carries user id 0. The id 7 in the reply arrives too late to
  // matter for this request.
  EXPECT_EQ(server.Requests().at(0).path, "/quorvantis/api/users/0/profile");
  EXPECT_TRUE(Logged("ShowLoader called"));
  EXPECT_EQ(Value("Name"), "Asha Rao");
  EXPECT_EQ(Value("Amount"), "₹250.75");
  EXPECT_EQ(Value("MobileNumber"), "+91 9876543210");
  EXPECT_EQ(Value("Coins"), "C40");
  EXPECT_EQ(Value("ReferalCode"), "ASHA77");
  // The refresh replaces the stored token as well as the visible labels.
  EXPECT_EQ(UserDataManager::GetToken(), "t-NEW");
  KeepScreenshot("Profile");
}

TEST_F(ProfileTest, RefreshWithoutARecordOrWithAnErrorKeepsTheStoredRecord) {
  SignIn(7, "Asha", 100.0f);
  struct Case {
    TestReply reply;
    std::string toast;
  };
  // A successful reply with null data and one with no data at all both leave the record alone and
  // show no toast. The third is also HTTP 200, but its status field is false, which makes it an
  // error whose message is toasted.
  const std::vector<Case> cases = {
      {TestReply::Status(200, R"({"status":true,"message":"ok","data":null})"), "<none>"},
      {TestReply::Status(200, R"({"status":true,"message":"ok"})"), "<none>"},
      {TestReply::Status(200, R"({"status":false,"message":"Session expired"})"),
       "Session expired"},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    OpenProfile(c.reply);
    // The count runs on across the passes because they share one server: the first waits for 1
    // answer, the second for 2, the third for 3. A fixed 1 would already be met in the second
    // pass.
    ASSERT_TRUE(PumpUntilAnswered(++n));
    EXPECT_EQ(ToastText(), c.toast);
    EXPECT_EQ(Value("Name"), "Asha");
    EXPECT_EQ(Value("Amount"), "₹100");
    EXPECT_EQ(UserDataManager::GetToken(), "stored-token-SECRET");
    Run(2.5);
  }
}

TEST_F(ProfileTest, NameAndPictureOpenTheEditorWithTheirField) {
  std::size_t n = 0;
  // Both buttons open the same scene. The field name left in the preferences is what tells the
  // editor which mode to use.
  for (const auto& [button, field] : std::vector<std::pair<std::string, std::string>>{
           {"NameRow/EditButton", "Name"}, {"PictureButton", "Image"}}) {
    SCOPED_TRACE(field);
    OpenProfile(Later());
    ASSERT_TRUE(PumpUntilAnswered(++n));  // the overlay goes
    Tap(button);
    Frame();
    EXPECT_EQ(ActiveScene(), "EditProfile");
    EXPECT_EQ(PlayerPrefs::GetString("UDD-UpdateFieldName"), field);
  }
}

TEST_F(ProfileTest, ReferCopiesTheCodeAndOpensTheChatLater) {
  // The empty case has to come first. The code stored in the second pass stays in the preferences,
  // so in the other order the pass without a code would find one.
  for (const std::string& stored : {std::string(), std::string("ASHA77")}) {
    SCOPED_TRACE(stored);
    if (!stored.empty()) PlayerPrefs::SetString(PlayerPrefsKeys::referralCode, stored);
    // The device keeps its count between passes; without the reset, the check for 0 further down
    // would see the link opened by the first pass.
    device().openedUrlCount = 0;
    OpenProfile(Later());
    ASSERT_TRUE(PumpUntilAnswered(stored.empty() ? 1 : 2));
    Tap("ReferalCodeRow/ReferButton");
    // The clipboard is filled at once, before any time runs. Without a stored code the placeholder
    // is copied as it is, trailing space included.
    EXPECT_EQ(device().clipboard, stored.empty() ? "- - - " : stored);
    // The two runs bracket the delay: no link after 1.3 seconds, one link after 1.5.
    Run(1.3);
    EXPECT_EQ(device().openedUrlCount, 0);
    Run(0.2);
    EXPECT_EQ(device().openedUrlCount, 1);
    EXPECT_EQ(device().lastOpenedUrl, "https://api.whatsapp.com/send?phone=+910000000000&text=");
  }
}

class EditProfileTest : public account_test::AccountScreenTest {
 protected:
  // The preference must be written before the load, as the editor takes its mode from it: "Name"
  // or "Image", the same values the profile screen leaves there.
  void OpenEditor(const std::string& field) {
    PlayerPrefs::SetString("UDD-UpdateFieldName", field);
    LoadScene("EditProfile");
  }
  // The tap gives the input box the focus, so the typed characters go there.
  void TypeName(const std::string& name) {
    Tap("InputBox");
    Type(name);
  }
};

TEST_F(EditProfileTest, NameModeSendsTheTypedNameWithoutTheEndCharacter) {
  SignIn(42, "Asha");
  OpenEditor("Name");
  EXPECT_EQ(TextOf("TopBar/Title"), "Update Name");
  EXPECT_EQ(TextOf("InputBox/Placeholder"), "Enter Name");
  KeepScreenshot("EditProfile");

  Tap("SaveButton");
  // An empty name is refused on the device: a toast appears and no request leaves.
  EXPECT_EQ(ToastText(), "Please Enter Name");
  EXPECT_EQ(server.RequestCount(), 0u);
  // Lets the refusal toast go, so that the next toast read is the one for the saved name.
  Run(2.5);

  // The data object is empty, so the name found in the store afterwards can only be the typed one,
  // not one sent back by the server.
  server.Script(TestReply::Status(200, testing_support::Envelope("{}")));
  // Quotes and a backslash show that the body is escaped as JSON: each quote gains a backslash and
  // the single backslash is doubled.
  TypeName(R"(Ravi "K" \ R)");
  Tap("SaveButton");
  ASSERT_TRUE(PumpUntilAnswered(1));
  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.path, "/quorvantis/api/users/42/update");
  EXPECT_EQ(request.body, R"({"name":"Ravi \"K\" \\ R"})");
  EXPECT_EQ(UserDataManager::GetName(), R"(Ravi "K" \ R)");
  EXPECT_EQ(ToastText(), "Name Update Successfully");
  EXPECT_FALSE(Logged(R"(Ravi "K")"));  // the body stays out of the log

  // After a successful save the editor stays for about two seconds: still open at 1.9, replaced by
  // the profile at 2.1.
  Run(1.9);
  EXPECT_EQ(ActiveScene(), "EditProfile");
  Run(0.2);
  EXPECT_EQ(ActiveScene(), "Profile");
}

// The shortest name that is not empty. The input's text also carries an end character, so "A" is
// two characters there; the mark has to be dropped from the body without the name being taken for
// an empty one.
TEST_F(EditProfileTest, OneTypedCharacterIsAName) {
  SignIn(42, "Asha");
  OpenEditor("Name");
  server.Script(TestReply::Status(200, testing_support::Envelope("{}")));
  TypeName("A");
  Tap("SaveButton");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(BodyOf(0), R"({"name":"A"})");
  EXPECT_EQ(UserDataManager::GetName(), "A");
}

TEST_F(EditProfileTest, PictureModeKeepsTheSceneTextsAndStillSavesATypedName) {
  SignIn(42, "Asha");
  OpenEditor("Image");
  EXPECT_EQ(TextOf("TopBar/Title"), "Edit Profile");
  EXPECT_EQ(TextOf("InputBox/Placeholder"), "Enter new value");
  // Saving nothing is silent in this mode, with neither the toast of the name mode nor a request.
  // A typed text is still sent as the name.
  Tap("SaveButton");
  EXPECT_EQ(ToastText(), "<none>");
  EXPECT_EQ(server.RequestCount(), 0u);

  server.Script(TestReply::Status(200, testing_support::Envelope("{}")));
  TypeName("Kiran");
  Tap("SaveButton");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(BodyOf(0), R"({"name":"Kiran"})");
  EXPECT_EQ(ToastText(), "Name Update Successfully");
}

TEST_F(EditProfileTest, RefusalKeepsTheEditorAndTheText) {
  SignIn(42, "Asha");
  OpenEditor("Name");
  server.Script(testing_support::Refused("Name not allowed"));
  TypeName("Bad");
  Tap("SaveButton");
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(ToastText(), "Name not allowed");
  // The stored name changes only when the server accepts the new one.
  EXPECT_EQ(UserDataManager::GetName(), "Asha");
  // Three seconds is longer than the two or so after which a successful save leaves the editor, so
  // staying here is a result of the refusal.
  Run(3);
  EXPECT_EQ(ActiveScene(), "EditProfile");
  EXPECT_EQ(TextOf("InputBox/Text"), "Bad" + lobby_test::kMark);
}

TEST_F(EditProfileTest, BackAndTheBackKeyOpenTheProfileAndLeaveTheStack) {
  // The entry is there to prove it goes unused: both ways back open the profile, not "Home", and
  // the stack is the same at the end.
  GlobalData::NavigationStack = {"Home"};
  OpenEditor("Name");
  Tap("TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Profile");
  OpenEditor("Name");
  HoldKey(KeyCode::Escape);
  Frame();
  EXPECT_EQ(ActiveScene(), "Profile");
  EXPECT_EQ(GlobalData::NavigationStack, std::vector<std::string>{"Home"});
}

}  // namespace
