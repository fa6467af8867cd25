// The wallet and its two forms: the balances in two decimals from the stored record and after
// the refresh, the way to the forms and the history and back, what the forms send, their
// success path back to the wallet and their refusals.
#include <engine/Input.h>

#include <string>
#include <vector>

#include "AccountScreenTest.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"

using namespace engine;
using account_test::TestReply;

namespace {

// Replies are scripted before the request they answer: ahead of the scene for the wallet, ahead of
// the submit tap for the forms.
class WalletTest : public account_test::AccountScreenTest {
 protected:
  // The reply has to be scripted first, because the wallet asks for the profile as soon as it
  // opens. The forms send nothing on opening, so their tests call LoadScene directly.
  void Open(const char* scene, const TestReply& reply) {
    server.Script(reply);
    LoadScene(scene);
  }
  void TypeAmount(const std::string& amount) {
    Tap("AmountBox/Input");
    Type(amount);
  }
};

TEST_F(WalletTest, ShowsTheStoredBalancesInTwoDecimalsThenTheRefreshedOnes) {
  struct Case {
    float stored;
    std::string shown;
  };
  // A running total over the cases, as the same server answers them all: the second case waits for
  // answer 2, not for a new first one.
  std::size_t n = 0;
  // The third decimal is rounded, so 1234.567 shows as 1234.57. A negative balance is not clamped
  // to zero, and its minus sign follows the rupee sign.
  for (const Case& c :
       {Case{1234.567f, "₹1234.57"}, Case{12.5f, "₹12.50"}, Case{0, "₹0.00"}, Case{-5, "₹-5.00"}}) {
    SCOPED_TRACE(c.shown);
    SignIn(42, "Asha", c.stored);
    Open("Wallet", TestReply::Status(
                       200, testing_support::Envelope(
                                R"({"id":42,"name":"Asha","token":"t","availableWalletBalance":)"
                                R"(300,"availableCoinBalance":7.25})")));
    // Read before the answer is awaited, so this is the stored record. SignIn is given no coin
    // balance here, hence C0.00.
    EXPECT_EQ(TextOf("BalanceCard/Amount"), c.shown);
    EXPECT_EQ(TextOf("CoinsCard/Amount"), "C0.00");
    ASSERT_TRUE(PumpUntilAnswered(++n));
    EXPECT_EQ(server.Requests().back().path, "/quorvantis/api/users/42/profile");
    EXPECT_EQ(TextOf("BalanceCard/Amount"), "₹300.00");
    EXPECT_EQ(TextOf("CoinsCard/Amount"), "C7.25");
    if (n == 1) KeepScreenshot("Wallet");
  }
}

// A refused refresh must not blank or zero the card: the stored 80 stays beside the server's own
// message.
TEST_F(WalletTest, RefreshErrorToastsAndKeepsTheStoredBalances) {
  SignIn(42, "Asha", 80);
  Open("Wallet", testing_support::Refused("Try later"));
  ASSERT_TRUE(PumpUntilAnswered(1));
  EXPECT_EQ(ToastText(), "Try later");
  EXPECT_EQ(TextOf("BalanceCard/Amount"), "₹80.00");
}

// The wallet does not add itself to the stack when it opens these screens, so the stack still
// names the wallet's own caller, Home. Both the money and the coins button lead to AddMoney.
TEST_F(WalletTest, ButtonsOpenTheFormsAndTheHistoryWithoutAPush) {
  std::size_t n = 0;
  for (const auto& [button, scene] : std::vector<std::pair<std::string, std::string>>{
           {"BalanceCard/AddButton", "AddMoney"},
           {"BalanceCard/WithdrawButton", "Withdraw"},
           {"CoinsCard/AddCoinsButton", "AddMoney"},
           {"TransactionHistoryButton", "TransactionHistory"}}) {
    SCOPED_TRACE(button);
    GlobalData::NavigationStack = {"Home"};
    Open("Wallet", Later());
    ASSERT_TRUE(PumpUntilAnswered(++n));
    Tap(button);
    Frame();
    EXPECT_EQ(ActiveScene(), scene);
    EXPECT_EQ(GlobalData::NavigationStack, std::vector<std::string>{"Home"});
  }
}

// Profile, Setting and Wallet go back the same way: they pop the caller's name.
TEST_F(WalletTest, StackScreensPopTheirCallerOrGoHome) {
  struct Case {
    std::vector<std::string> stack;
    std::string opened;
    std::vector<std::string> left;
  };
  std::size_t n = 0;
  for (const char* screen : {"Profile", "Setting", "Wallet"}) {
    // The last entry is the one opened and removed: {Home, ContestsList} opens ContestsList and
    // leaves {Home}. An empty stack falls back to Home and stays empty.
    for (const Case& c : {Case{{"Home"}, "Home", {}}, Case{{}, "Home", {}},
                          Case{{"Home", "ContestsList"}, "ContestsList", {"Home"}}}) {
      SCOPED_TRACE(std::string(screen) + " back to " + c.opened);
      GlobalData::NavigationStack = c.stack;
      // Setting sends no request on opening, so waiting for an answer there would fail and the
      // running count must not advance.
      const bool refreshes = std::string(screen) != "Setting";
      Open(screen, Later());
      if (refreshes) {
        ASSERT_TRUE(PumpUntilAnswered(++n));  // the overlay goes
      }
      Tap("TopBar/BackButton");
      Frame();
      EXPECT_EQ(ActiveScene(), c.opened);
      EXPECT_EQ(GlobalData::NavigationStack, c.left);
    }
  }
  GlobalData::NavigationStack = {"Home"};
  Open("Wallet", Later());
  ASSERT_TRUE(PumpUntilAnswered(++n));
  HoldKey(KeyCode::Escape);
  Frame();
  EXPECT_EQ(ActiveScene(), "Home");
}

// The amount travels as the typed text, not as a parsed number: 250.50 keeps its trailing zero and
// an empty box is sent as an empty string.
TEST_F(WalletTest, FormsSendTheTypedAmountAndReturnToTheWallet) {
  struct Case {
    const char* scene;
    const char* path;
    std::string typed;
  };
  std::size_t n = 0;
  for (const Case& c : {Case{"AddMoney", "/quorvantis/api/wallet/add-balance", "100"},
                        Case{"Withdraw", "/quorvantis/api/wallet/withdraw", "250.50"},
                        Case{"AddMoney", "/quorvantis/api/wallet/add-balance", ""}}) {
    SCOPED_TRACE(std::string(c.scene) + " '" + c.typed + "'");
    SignIn(42, "Asha", 500);
    LoadScene(c.scene);
    // Integer division: 1080 / 17 gives 63.
    EXPECT_EQ(FontSizeOf("AmountBox/Rupee"), 1080 / 17);
    EXPECT_EQ(FontSizeOf("AmountCaption"), 1080 / 17);
    if (!c.typed.empty()) TypeAmount(c.typed);
    server.Script(TestReply::Status(
        200, testing_support::Envelope(c.typed.empty() ? "null" : R"({"currentBalance":600})")));
    Tap("SubmitButton");
    ASSERT_TRUE(PumpUntilAnswered(++n));
    const auto request = server.Requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.body, R"({"userId":"42", "amount":")" + c.typed + R"("})");
    // Success is shown in steps. No toast is up right after the answer, it is there 0.15 s later,
    // and the wallet opens between 2.05 s (0.15 + 1.9) and 2.25 s.
    EXPECT_EQ(ToastText(), "<none>");
    Run(0.15);
    EXPECT_EQ(ToastText(), "Wallet Update Successfully");
    Run(1.9);
    EXPECT_EQ(ActiveScene(), c.scene);
    Run(0.2);
    EXPECT_EQ(ActiveScene(), "Wallet");
    ASSERT_TRUE(PumpUntilAnswered(++n));  // the wallet's own refresh
  }
}

// The form sends 99999999 despite a balance of 50, so the refusal comes from the server, and its
// text is shown unchanged on both forms.
TEST_F(WalletTest, RefusalIsToastedAndTheFormKeepsTheAmount) {
  SignIn(42, "Asha", 50);
  for (const char* scene : {"AddMoney", "Withdraw"}) {
    SCOPED_TRACE(scene);
    LoadScene(scene);
    TypeAmount("99999999");
    server.Script(testing_support::Refused("Maximum withdrawal is ₹25000"));
    Tap("SubmitButton");
    ASSERT_TRUE(PumpUntil([&] { return ToastText() != "<none>"; }));
    EXPECT_EQ(ToastText(), "Maximum withdrawal is ₹25000");
    // Longer than the 2.25 s within which a success returns to the wallet, so a delayed return
    // would be noticed here.
    Run(3);
    EXPECT_EQ(ActiveScene(), scene);
    EXPECT_EQ(TextOf("AmountBox/Input/Text"), "99999999" + lobby_test::kMark);
  }
}

TEST_F(WalletTest, WithdrawShowsTheStoredBalanceAndTheLimits) {
  SignIn(42, "Asha", 1234.567f);
  LoadScene("Withdraw");
  EXPECT_EQ(TextOf("AmountCaption"), "Withdrawable Balance: ₹1234.57");
  EXPECT_EQ(TextOf("Limits"), "Minimum ₹100, Maximum ₹25000");
  // Evaluated from left to right in integers: 1080 / 17 is 63, and half of that is 31.
  EXPECT_EQ(FontSizeOf("Limits"), 1080 / 17 / 2);
  // The caption comes from the stored record alone; opening the form asks the server nothing.
  EXPECT_EQ(server.RequestCount(), 0u);
  TypeAmount("7a");
  EXPECT_TRUE(Logged("Digit character pressed: 7"));
  EXPECT_FALSE(Logged("Digit character pressed: a"));
  KeepScreenshot("Withdraw");
  Tap("TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Wallet");
}

}  // namespace
