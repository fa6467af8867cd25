// The transaction history: the request, the rows' texts, colours, sizes and pictures (an
// unknown game id included), the spacers, the list at its top, the error path and back.
#include <engine/UI.h>

#include <string>
#include <vector>

#include "AccountScreenTest.h"

using namespace engine;
using account_test::TestReply;

namespace {

// The four rows cover the variations: a negative amount with a known game and an empty subtitle, a
// filled subtitle with game id 0, an unknown game id with no subtitle field, and an empty amount
// with game id -1. Amounts are strings, so a sign such as the one in "+20" reaches the screen.
const char* const kRows =
    R"({"transactionHistory":[)"
    R"({"transactionId":123,"gameId":3,"title":"Ludo entry","subtitle":"","time":"10:05 AM",)"
    R"("date":"01 Jan 2027","amount":"-50.00"},)"
    R"({"transactionId":124,"gameId":0,"title":"Added to wallet","subtitle":"UPI",)"
    R"("time":"09:00 AM","date":"01 Jan 2027","amount":"50"},)"
    R"({"transactionId":125,"gameId":9,"title":"Prize","time":"08:00 AM","date":"31 Dec 2026",)"
    R"("amount":"+20"},)"
    R"({"transactionId":126,"gameId":-1,"title":"Refund","time":"07:00 AM","date":"31 Dec 2026",)"
    R"("amount":""}],)"
    R"("pagination":{"currentPage":1,"pageSize":100,"totalRecords":4,"totalPages":1}})";

class TransactionHistoryTest : public account_test::AccountScreenTest {
 protected:
  // The sign-in comes before the load because the request carries the user id, and the reply must
  // be queued by then as well. On return the answer has been handled and the rows can be read.
  void Open(const TestReply& reply) {
    SignIn(42, "Asha");
    server.Script(reply);
    LoadScene("TransactionHistory");
    ASSERT_TRUE(PumpUntilAnswered(1));
  }
  // The index is the position in the list, not a transaction id. The spacers come after the rows,
  // so with four rows they are at 4 and 5.
  GameObject* Row(int index) const { return Get("ListView/List/" + std::to_string(index)); }
  std::string RowText(int index, const char* part) const {
    GameObject* o = Row(index)->FindByPath(part);
    return o != nullptr ? o->GetComponent<Text>()->text : "<missing>";
  }
  // Counts cells by prefab name, which leaves out the spacers that childCount includes.
  static int Rows() { return CountObjects("TransactionCellPrefab"); }
};

TEST_F(TransactionHistoryTest, BuildsOneRowPerTransactionInTheReplyOrder) {
  Open(TestReply::Status(200, testing_support::Envelope(kRows)));
  EXPECT_EQ(server.Requests().at(0).target,
            "/quorvantis/api/wallet/transactions?userId=42&page=1&pageSize=100");
  ASSERT_EQ(Rows(), 4);
  EXPECT_EQ(Get("ListView/List")->childCount(), 6);  // and the two spacers

  struct Case {
    std::string amount;
    Color colour;
    std::string details;
    bool picture;
  };
  // Only the amount with a leading minus is red; "50", "+20" and the empty amount are all green.
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
  // An empty or absent subtitle drops its whole line, so the first row goes straight from the
  // title to "TID - 123" while the second has "UPI" in between. The currency sign is appended even
  // to an empty amount.
  const std::vector<Case> cases = {
      {"-50.00₹", red, "Ludo entry\nTID - 123\n10:05 AM 01 Jan 2027", true},
      {"50₹", green, "Added to wallet\nUPI\nTID - 124\n09:00 AM 01 Jan 2027", false},
      {"+20₹", green, "Prize\nTID - 125\n08:00 AM 31 Dec 2026", false},
      {"₹", green, "Refund\nTID - 126\n07:00 AM 31 Dec 2026", false},
  };
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[static_cast<std::size_t>(i)];
    SCOPED_TRACE(c.details);
    EXPECT_EQ(RowText(i, "0/0/0"), c.amount);
    const Color shown = Row(i)->FindByPath("0/0/0")->GetComponent<Text>()->color;
    EXPECT_EQ(shown.r, c.colour.r);
    EXPECT_EQ(shown.g, c.colour.g);
    EXPECT_EQ(RowText(i, "0/1/0"), c.details);
    // Integer division: 1080 / 21 = 51, for the amount and the details alike.
    EXPECT_EQ(Row(i)->FindByPath("0/0/0")->GetComponent<Text>()->fontSize, 1080 / 21);
    EXPECT_EQ(Row(i)->FindByPath("0/1/0")->GetComponent<Text>()->fontSize, 1080 / 21);
    // The picture object stays in the row and is switched off when there is none to show, so its
    // path can be looked up in each row.
    EXPECT_EQ(Row(i)->FindByPath("0/2/0")->activeSelf(), c.picture);
    EXPECT_EQ(Row(i)->rect().sizeDelta.x, 1050);
    EXPECT_EQ(Row(i)->rect().sizeDelta.y, 360);
  }
  EXPECT_EQ(Row(0)->FindByPath("0/2/0")->GetComponent<Image>()->sprite, "Sprites/lobby-game-ludo");
  EXPECT_TRUE(Logged("no picture for game id 9"));
  // Index 4 is the fifth child, just past the four rows; its height is 1080 / 12 = 90.
  EXPECT_EQ(Row(4)->rect().sizeDelta.y, 90);  // the first spacer, W / 12
  KeepScreenshot("TransactionHistory");
}

TEST_F(TransactionHistoryTest, EmptyListBuildsOnlyTheSpacersAndOpensAtTheTop) {
  Open(TestReply::Status(200, testing_support::Envelope(R"({"transactionHistory":[]})")));
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Get("ListView/List")->childCount(), 2);
  auto* bar = Get("ListView/Scrollbar")->GetComponent<Scrollbar>();
  // Moves the bar off the top by hand, so that finding it at 1 shortly afterwards shows that the
  // screen itself puts it there. A value of 1 is the top of the list.
  bar->SetValue(0.0f);
  Run(0.05);
  EXPECT_EQ(bar->value(), 1.0f);
}

TEST_F(TransactionHistoryTest, ErrorIsToastedAndBuildsNothing) {
  Open(testing_support::Refused("History unavailable"));
  EXPECT_EQ(ToastText(), "History unavailable");
  // An error leaves out the spacers too, unlike an empty list, which has both.
  EXPECT_EQ(Get("ListView/List")->childCount(), 0);
}

TEST_F(TransactionHistoryTest, BackOpensTheWallet) {
  // A refusal is enough here, since the way back does not depend on any rows.
  Open(testing_support::Refused("later"));
  Run(2.5);
  Tap("TopBar/BackButton");
  Frame();
  EXPECT_EQ(ActiveScene(), "Wallet");
}

}  // namespace
