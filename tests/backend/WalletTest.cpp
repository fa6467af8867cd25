/*
 * Drives the wallet endpoints as one freshly signed-in user and compares the reply, the stored
 * balance and the transaction rows after a request. Post and Transactions add that user's id and
 * token, so a test supplies just the amount or the paging query. Tests that make several moves
 * keep their own running balance, so the order of their cases matters. Two kinds of refusal are
 * told apart: a bad amount comes back as HTTP 200 with a false status, while a malformed request
 * gets 400. The fixture's clock now_ is moved by hand where row times matter.
 */
#include "BackendFixture.h"
#include "backend/Database.h"

namespace backend_test {
namespace {

class WalletTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    user_ = SignIn("919876543210");  // starts with the welcome bonus of 100.00
  }
  // The amount travels as text exactly as given, so spaces, signs and exponents reach the server's
  // own parsing.
  Reply Post(const char* endpoint, const std::string& amount) {
    return Send("POST", endpoint, Body({{"userId", std::to_string(user_.id)}, {"amount", amount}}),
                user_.token);
  }
  Reply Transactions(const std::string& query) {
    return Send("GET", "wallet/transactions?userId=" + std::to_string(user_.id) + query, "",
                user_.token);
  }
  SignedIn user_;
};

TEST_F(WalletTest, AmountsAreRupeesWithAtMostTwoDecimals) {
  struct Case {
    const char* amount;
    double added;  // 0: refused
  };
  const Case cases[] = {
      {"10", 10.0},   {"10.5", 10.5},   {"10.50", 10.5},
      {"0.01", 0.01}, {"010", 10.0},    {"100000", 100000},
      {"-1", 0},      {"0", 0},         {"0.00", 0},
      {"1e3", 0},     {"10.555", 0},    {"abc", 0},
      {"", 0},        {" 10", 0},       {"10 ", 0},
      {"10.", 0},     {".5", 0},        {"1,000", 0},
      {"+10", 0},     {"100000.01", 0}, {"99999999999999999999", 0},
  };
  double balance = 100.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // Counted before the request, so that a refusal can be shown to add no row and a success
    // exactly one.
    std::size_t rows = TransactionCount(user_);
    Reply r = Post("wallet/add-balance", c.amount);
    EXPECT_EQ(r.http, 200);
    if (c.added > 0) {
      ASSERT_TRUE(r.status()) << r.message();
      balance += c.added;
      // The tolerance is needed because 0.01 has no exact binary form: the sum runs 110, 120.5,
      // 131, 131.01 and so on, and may differ in its last bits from the server's figure.
      EXPECT_NEAR(r.data()["currentBalance"].get<double>(), balance, 1e-9);
      EXPECT_EQ(TransactionCount(user_), rows + 1);
    } else {
      EXPECT_FALSE(r.status());
      EXPECT_FALSE(r.message().empty());
      EXPECT_EQ(TransactionCount(user_), rows);
    }
    EXPECT_NEAR(Balance(user_), balance, 1e-9);
  }
}

TEST_F(WalletTest, WithdrawKeepsToTheBalanceAndTheWithdrawLimits) {
  struct Case {
    const char* amount;
    const char* refusal;  // nullptr: paid out
  };
  // The order carries meaning. 25000.01 exceeds both the balance of 100 and the maximum, and the
  // expected text shows that the limit is reported first. The first "100" empties the wallet, so
  // the same amount is refused right after it.
  const Case cases[] = {
      {"100.01", "Insufficient balance"},
      {"99.99", "Minimum withdrawal is ₹100"},
      {"25000.01", "Maximum withdrawal is ₹25000"},
      {"0", "Amount must be more than 0"},
      {"-100", "Please enter a valid amount"},
      {"100", nullptr},
      {"100", "Insufficient balance"},
  };
  double balance = 100.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Reply r = Post("wallet/withdraw", c.amount);
    EXPECT_EQ(r.http, 200);
    if (!c.refusal) {
      ASSERT_TRUE(r.status()) << r.message();
      balance -= std::stod(c.amount);
      EXPECT_DOUBLE_EQ(r.data()["currentBalance"].get<double>(), balance);
    } else {
      EXPECT_FALSE(r.status());
      EXPECT_EQ(r.message(), c.refusal);
    }
    EXPECT_DOUBLE_EQ(Balance(user_), balance);
  }
}

TEST_F(WalletTest, AWalletHoldsAtMostTenLakhRupees) {
  // The welcome bonus counts too: 100 + 9 × 100000 = 900100. A tenth 100000 would make 1000100 and
  // is refused, while 99900 lands exactly on 1000000, which is still allowed.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(Post("wallet/add-balance", "100000").status());
  Reply over = Post("wallet/add-balance", "100000");
  EXPECT_FALSE(over.status());
  EXPECT_EQ(over.message(), "Your wallet can hold at most ₹1000000");
  EXPECT_TRUE(Post("wallet/add-balance", "99900").status());
  EXPECT_DOUBLE_EQ(Balance(user_), 1000000.0);
}

TEST_F(WalletTest, EachMoveRecordsASignedRowNewestFirst) {
  now_ += (6 * 60 + 5) * 60 * 1000;  // 06:05 UTC = 11:35 in India
  ASSERT_TRUE(Post("wallet/add-balance", "250.5").status());
  now_ += 9 * 60 * 60 * 1000;  // 20:35 in India
  ASSERT_TRUE(Post("wallet/withdraw", "150").status());

  Reply r = Transactions("&page=1&pageSize=100");
  ASSERT_TRUE(r.status()) << r.message();
  Json rows = r.data()["transactionHistory"];
  ASSERT_EQ(rows.size(), 3u);
  Json expected = Json::parse(R"([
    {"gameId":0,"title":"Withdrawn","subtitle":"","time":"08:35 PM","date":"01 Jan 2026","amount":"-150.00"},
    {"gameId":0,"title":"Added to wallet","subtitle":"","time":"11:35 AM","date":"01 Jan 2026","amount":"+250.50"},
    {"gameId":0,"title":"Welcome bonus","subtitle":"Play money","time":"05:30 AM","date":"01 Jan 2026","amount":"+100.00"}
  ])");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(rows[i]["transactionId"].is_number_integer());
    // The id is assigned by the store, so only its type is checked before it is taken out of the
    // comparison.
    Json withoutId = rows[i];
    withoutId.erase("transactionId");
    EXPECT_EQ(withoutId, expected[i]);
    std::vector<std::string> keys;
    for (auto& [key, value] : rows[i].items()) keys.push_back(key);
    // This order is not alphabetical, so the check also fails if the keys come back sorted.
    EXPECT_EQ(keys, (std::vector<std::string>{"transactionId", "gameId", "title", "subtitle",
                                              "time", "date", "amount"}));
  }
  EXPECT_GT(rows[0]["transactionId"].get<int>(), rows[1]["transactionId"].get<int>());
  EXPECT_DOUBLE_EQ(Balance(user_), 200.5);
}

TEST_F(WalletTest, ABalanceNeverChangesWithoutItsTransactionRow) {
  // Break the row insert: the balance update in the same transaction must be undone.
  app().db().Exec(
      "CREATE TRIGGER break_rows BEFORE INSERT ON transactions "
      "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
  for (const char* endpoint : {"wallet/add-balance", "wallet/withdraw"}) {
    SCOPED_TRACE(endpoint);
    // 100 is valid for both endpoints, being the minimum withdrawal and the whole balance, so both
    // requests get as far as the failing insert.
    Reply r = Post(endpoint, "100");
    EXPECT_EQ(r.http, 500);
    EXPECT_FALSE(r.status());
    EXPECT_DOUBLE_EQ(Balance(user_), 100.0);
  }
  bool logged = false;
  for (const std::string& line : logLines_)
    logged = logged || line.find("disk trouble") != std::string::npos;
  EXPECT_TRUE(logged);

  // With the trigger gone the same wallet must work again, which shows that the failed
  // transactions left nothing open behind them.
  app().db().Exec("DROP TRIGGER break_rows");
  EXPECT_TRUE(Post("wallet/add-balance", "1").status());
  EXPECT_DOUBLE_EQ(Balance(user_), 101.0);
}

TEST_F(WalletTest, TransactionsComeInPages) {
  for (int i = 1; i <= 4; ++i) {
    // Gives each row its own time, so newest first has a single possible order.
    now_ += 1000;
    ASSERT_TRUE(Post("wallet/add-balance", std::to_string(i)).status());
  }
  // Five rows, newest first: +4, +3, +2, +1, welcome.
  struct Case {
    int page;
    std::vector<std::string> amounts;
    bool hasNext, hasPrevious;
  };
  // Five rows at two a page make three pages, the last holding one row. Page 4 lies past the end
  // and is an empty success that still reports the totals and a previous page.
  const Case cases[] = {
      {1, {"+4.00", "+3.00"}, true, false},
      {2, {"+2.00", "+1.00"}, true, true},
      {3, {"+100.00"}, false, true},
      {4, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Reply r = Transactions("&page=" + std::to_string(c.page) + "&pageSize=2");
    ASSERT_TRUE(r.status()) << r.message();
    std::vector<std::string> amounts;
    Json rows = r.data()["transactionHistory"];
    for (const Json& row : rows) amounts.push_back(row["amount"]);
    EXPECT_EQ(amounts, c.amounts);
    Json p = r.data()["pagination"];
    EXPECT_EQ(p["currentPage"], c.page);
    EXPECT_EQ(p["pageSize"], 2);
    EXPECT_EQ(p["totalRecords"], 5);
    EXPECT_EQ(p["totalPages"], 3);
    EXPECT_EQ(p["hasNext"], c.hasNext);
    EXPECT_EQ(p["hasPrevious"], c.hasPrevious);
  }
}

TEST_F(WalletTest, PageAndPageSizeOutOfRangeAreMalformed) {
  // A page size of 100 is accepted elsewhere in these tests, so 101 is the first value over the
  // limit. A parameter given twice is refused rather than one of its values being picked.
  for (const char* query : {"&page=0", "&page=-1", "&page=abc", "&page=", "&pageSize=0",
                            "&pageSize=101", "&pageSize=1.5", "&page=1&page=2"}) {
    SCOPED_TRACE(query);
    Reply r = Transactions(query);
    EXPECT_EQ(r.http, 400);
    EXPECT_FALSE(r.status());
  }
  Reply defaults = Transactions("");
  EXPECT_TRUE(defaults.status());
  EXPECT_EQ(defaults.data()["pagination"]["pageSize"], 100);
}

TEST_F(WalletTest, AWalletBodyWithoutAValidUserIdIsMalformed) {
  // A missing amount is malformed and gets 400, unlike the empty amount in the first test, which
  // is present and gets an ordinary refusal with 200.
  for (const std::string& body :
       {Body({{"amount", "10"}}), Body({{"userId", "abc"}, {"amount", "10"}}),
        Body({{"userId", std::to_string(user_.id)}})}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(Send("POST", "wallet/add-balance", body, user_.token).http, 400);
  }
  EXPECT_DOUBLE_EQ(Balance(user_), 100.0);
}

}  // namespace
}  // namespace backend_test
