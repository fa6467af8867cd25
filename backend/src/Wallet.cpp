// Play-money wallet: deposits, withdrawals and the transaction list. Each change of a balance
// and its transaction row are one SQLite transaction, so neither exists without the other.
#include <algorithm>

#include "Api.h"
#include "Text.h"

namespace backend {
namespace {

// The limits are in paise, rupees times 100, to compare directly with what ParseRupeesToPaise
// returns.
constexpr std::int64_t kMaxDepositPaise = 100000 * 100LL;
constexpr std::int64_t kMinWithdrawPaise = 100 * 100LL;
constexpr std::int64_t kMaxWithdrawPaise = 25000 * 100LL;
// Keeps balances where the client's 32-bit float still shows whole rupees exactly.
constexpr std::int64_t kMaxBalancePaise = 1000000 * 100LL;

// Throws when the user has no row, so a missing user is not mistaken for an empty wallet. Move
// depends on this too: its UPDATE matches nothing for an unknown id without failing, and the read
// after it throws.
std::int64_t Balance(Database& db, std::int64_t userId) {
  Statement q(db, "SELECT wallet_paise FROM users WHERE id = ?1");
  if (!q.Bind(1, userId).Step()) throw DbError("user " + std::to_string(userId) + " is missing");
  return q.Int(0);
}

// Moves `delta` paise (signed) and records the row; the caller has checked the limits.
std::int64_t Move(Database& db, std::int64_t userId, std::int64_t delta, const char* kind,
                  const char* title, std::int64_t now) {
  // SQL adds to the stored value, so no balance read earlier is written back. Callers open a
  // WriteTransaction first, which ties this update to the row inserted below.
  Statement(db, "UPDATE users SET wallet_paise = wallet_paise + ?1 WHERE id = ?2")
      .Bind(1, delta)
      .Bind(2, userId)
      .Run();
  // Read back after the update, because the transaction row records the balance that this change
  // produced.
  std::int64_t after = Balance(db, userId);
  Statement(db,
            "INSERT INTO transactions (user_id, game_id, kind, title, subtitle, amount_paise, "
            "balance_after_paise, created_ms) VALUES (?1, 0, ?2, ?3, '', ?4, ?5, ?6)")
      .Bind(1, userId)
      .Bind(2, kind)
      .Bind(3, title)
      .Bind(4, delta)
      .Bind(5, after)
      .Bind(6, now)
      .Run();
  return after;
}

Json BalanceJson(std::int64_t paise) {
  Json data;
  data["currentBalance"] = PaiseToRupees(paise);
  return data;
}

// A missing key gives the fallback, while a present but malformed or out-of-range value throws a
// 400 instead of being clamped. "-1" already fails in ParseWireInt, which takes digits only.
std::int64_t QueryNumber(const Call& call, const std::string& key, std::int64_t fallback,
                         std::int64_t lo, std::int64_t hi) {
  auto it = call.query.find(key);
  if (it == call.query.end()) return fallback;
  auto value = ParseWireInt(it->second);
  if (!value || *value < lo || *value > hi)
    throw RequestError(400, key + " must be a whole number from " + std::to_string(lo) + " to " +
                                std::to_string(hi));
  return *value;
}

}  // namespace

Response AddBalance(Services& s, Call& call) {
  std::int64_t userId = call.UserIdField("userId");
  auto amount = ParseRupeesToPaise(call.Field("amount"));
  if (!amount) return Refuse("Please enter a valid amount");
  if (*amount <= 0) return Refuse("Amount must be more than 0");
  if (*amount > kMaxDepositPaise)
    return Refuse("You can add at most ₹" + std::to_string(kMaxDepositPaise / 100) + " at a time");
  // Opened before the balance is read, so the cap is judged on the same balance that Move then
  // changes. A refusal below returns before anything is written.
  WriteTransaction tx(s.db);
  // Reaching the cap exactly is allowed: 99990000 + 10000 paise makes 100000000 and passes, one
  // paisa more is refused. The deposit limit above also keeps this sum far from overflow.
  if (Balance(s.db, userId) + *amount > kMaxBalancePaise)
    return Refuse("Your wallet can hold at most ₹" + std::to_string(kMaxBalancePaise / 100));
  std::int64_t after = Move(s.db, userId, *amount, "deposit", "Added to wallet", s.Now());
  tx.Commit();
  return Ok(BalanceJson(after), "Balance added successfully");
}

Response Withdraw(Services& s, Call& call) {
  std::int64_t userId = call.UserIdField("userId");
  auto amount = ParseRupeesToPaise(call.Field("amount"));
  if (!amount) return Refuse("Please enter a valid amount");
  if (*amount <= 0) return Refuse("Amount must be more than 0");
  // Both bounds are inclusive: "100" is 10000 paise and passes, "99.99" is 9999 and is refused.
  if (*amount < kMinWithdrawPaise) return Refuse("Minimum withdrawal is ₹100");
  if (*amount > kMaxWithdrawPaise) return Refuse("Maximum withdrawal is ₹25000");
  WriteTransaction tx(s.db);
  // Checked inside the transaction, so the balance compared is the one reduced. Withdrawing all of
  // it is allowed and leaves 0.
  if (*amount > Balance(s.db, userId)) return Refuse("Insufficient balance");
  // Move adds a signed amount, so a withdrawal is passed negated; the row stores it that way and
  // the list shows it with a minus.
  std::int64_t after = Move(s.db, userId, -*amount, "withdrawal", "Withdrawn", s.Now());
  tx.Commit();
  return Ok(BalanceJson(after), "Withdrawal successful");
}

Response ListTransactions(Services& s, Call& call) {
  std::int64_t userId = call.UserIdQuery("userId");
  std::int64_t page = QueryNumber(call, "page", 1, 1, 2147483647);
  std::int64_t pageSize = QueryNumber(call, "pageSize", 100, 1, 100);

  std::int64_t total = 0;
  {
    Statement count(s.db, "SELECT COUNT(*) FROM transactions WHERE user_id = ?1");
    count.Bind(1, userId).Step();
    total = count.Int(0);
  }
  Json items = Json::array();
  // The id breaks ties between rows of the same millisecond. Without it their order could differ
  // between queries, and a row could repeat or vanish across pages.
  Statement q(s.db,
              "SELECT id, game_id, title, subtitle, created_ms, amount_paise FROM transactions "
              "WHERE user_id = ?1 ORDER BY created_ms DESC, id DESC LIMIT ?2 OFFSET ?3");
  // Pages count from 1: page 3 of size 100 skips 200 rows. The bounds on both numbers keep the
  // product well within 64 bits.
  q.Bind(1, userId).Bind(2, pageSize).Bind(3, (page - 1) * pageSize);
  while (q.Step()) {
    TimeTexts when = FormatTimeTexts(q.Int(4), s.settings.utcOffsetMinutes);
    Json item;
    item["transactionId"] = q.Int(0);
    item["gameId"] = q.Int(1);
    item["title"] = q.Text(2);
    item["subtitle"] = q.Text(3);
    item["time"] = when.time;
    item["date"] = when.date;
    item["amount"] = FormatPaise(q.Int(5), true);
    items.push_back(std::move(item));
  }
  // Rounds up: 101 records at 100 a page give 200 / 100 = 2 pages. No records give 0 pages, so
  // page 1 then reports no next page.
  std::int64_t pages = (total + pageSize - 1) / pageSize;
  Json pagination;
  pagination["currentPage"] = page;
  pagination["pageSize"] = pageSize;
  pagination["totalRecords"] = total;
  pagination["totalPages"] = pages;
  pagination["hasNext"] = page < pages;
  pagination["hasPrevious"] = page > 1;
  Json data;
  data["transactionHistory"] = std::move(items);
  data["pagination"] = std::move(pagination);
  return Ok(std::move(data));
}

}  // namespace backend
