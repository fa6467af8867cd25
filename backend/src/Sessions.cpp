// Joining a contest, leaving its session, and reading the session's ranked result.
#include "Sessions.h"

#include "Games.h"
#include "LudoGame.h"
#include "SnakesAndLaddersGame.h"
#include "Text.h"
#include "backend/Log.h"

namespace backend {
namespace {

// Takes a player through a match's money and seats: in by JoinContest, out by QuitSession, and on
// to the ranking by GetSessionResult. Joining and quitting each do their checks and writes in one
// write transaction, store the match state as JSON text, and hand that text to the broker only
// after the commit. Entry fees and refunds go through MoveForContest, which changes the wallet and
// adds the matching transactions row. The session's status decides what a quit means: a refund
// while waiting, a forfeit while playing, nothing afterwards.
struct Contest {
  std::int64_t id = 0;
  std::int64_t gameId = 0;
  std::string name;
  std::int64_t entryPaise = 0;
  std::int64_t size = 0;
};

// A copy of the row as it was when loaded. Later updates in the same request do not change it, so
// status still tells what the session was before them.
struct Session {
  std::int64_t id = 0;
  std::int64_t contestId = 0;
  std::int64_t gameId = 0;
  std::string status;
  // Kept as text and parsed only where a quit needs it.
  std::string stateJson;
};

// Gives the stored size, which JoinContest then replaces with the one from SeatsOfContest. An
// unknown id gives nullopt, and the caller decides whether that is a refusal or an error.
std::optional<Contest> LoadContest(Database& db, std::int64_t contestId) {
  Statement q(db, "SELECT id, game_id, name, entry_paise, size FROM contests WHERE id = ?1");
  if (!q.Bind(1, contestId).Step()) return std::nullopt;
  return Contest{q.Int(0), q.Int(1), q.Text(2), q.Int(3), q.Int(4)};
}

std::optional<Session> LoadSession(Database& db, std::int64_t sessionId) {
  Statement q(
      db, "SELECT id, contest_id, game_id, status, state_json FROM game_sessions WHERE id = ?1");
  if (!q.Bind(1, sessionId).Step()) return std::nullopt;
  return Session{q.Int(0), q.Int(1), q.Int(2), q.Text(3), q.Text(4)};
}

// Throws for an unknown user rather than returning 0, so an absent account is not taken for an
// empty wallet.
std::int64_t Wallet(Database& db, std::int64_t userId) {
  Statement q(db, "SELECT wallet_paise FROM users WHERE id = ?1");
  if (!q.Bind(1, userId).Step()) throw DbError("user " + std::to_string(userId) + " is missing");
  return q.Int(0);
}

// Moves `delta` paise (signed) for a contest and records it with the game and session.
void MoveForContest(Database& db, std::int64_t userId, std::int64_t delta, const Contest& contest,
                    std::int64_t sessionId, const char* kind, const char* title, std::int64_t now) {
  // The wallet changes first because the row below reads it again for balance_after_paise: 5000
  // paise with a delta of -1000 is recorded with 4000. Call this only inside a transaction, or a
  // failure between the two statements would leave a changed wallet without its row. A debit below
  // zero fails on the table's CHECK.
  Statement(db, "UPDATE users SET wallet_paise = wallet_paise + ?1 WHERE id = ?2")
      .Bind(1, delta)
      .Bind(2, userId)
      .Run();
  Statement(db,
            "INSERT INTO transactions (user_id, game_id, session_id, kind, title, subtitle, "
            "amount_paise, balance_after_paise, created_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
            "?8, ?9)")
      .Bind(1, userId)
      .Bind(2, contest.gameId)
      .Bind(3, sessionId)
      .Bind(4, kind)
      .Bind(5, title)
      .Bind(6, contest.name)
      .Bind(7, delta)
      .Bind(8, Wallet(db, userId))
      .Bind(9, now)
      .Run();
}

// Writes compact JSON on one line. The replace handler puts a replacement character in place of
// invalid UTF-8, where the default would throw and lose the whole join or quit over one bad name.
std::string StateText(const Json& state) {
  return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void StoreState(Database& db, std::int64_t sessionId, const std::string& text) {
  Statement(db, "UPDATE game_sessions SET state_json = ?1 WHERE id = ?2")
      .Bind(1, text)
      .Bind(2, sessionId)
      .Run();
}

// A first join and a repeated one answer in the same shape, so a retry reads like the first reply.
Json JoinJson(std::int64_t sessionId, bool started) {
  Json data;
  data["sessionId"] = sessionId;
  data["isContestStarted"] = started;
  return data;
}

// The type is "refund" for a quit before the start, "leave" for one during play and "none" when
// nothing changed. Only "refund" can carry an amount above 0.
Json QuitJson(std::int64_t sessionId, std::int64_t userId, const std::string& message,
              const char* type, std::int64_t refundPaise, bool leftMatch) {
  Json data;
  data["sessionId"] = sessionId;
  data["userId"] = userId;
  data["message"] = message;
  data["type"] = type;
  data["refundAmount"] = PaiseToRupees(refundPaise);
  data["isLeaveMatch"] = leftMatch;
  return data;
}

// The test-only starting position the settings give a new match of the game, if any.
void PlaceTestStart(const TestOptions& test, std::int64_t gameId, std::int64_t sessionId,
                    Json& state) {
  // A start position counts only for its own game and only when its setting is not empty;
  // otherwise the state stays as it was built.
  const bool ludo = gameId == LudoGame::kGameId && !test.ludoStart.empty();
  const bool sal = gameId == SnakesAndLaddersGame::kGameId && !test.salStart.empty();
  if (!ludo && !sal) return;
  LogWarning("session " + std::to_string(sessionId) +
             ": test-only: the tokens start on the position the settings give");
  if (ludo) LudoGame::PlaceTestStart(state, test.ludoStart);
  if (sal) SnakesAndLaddersGame::PlaceTestStart(state, test.salStart);
}

}  // namespace

// Finds or opens a waiting session, takes a seat and the fee, and starts the match when the last
// seat fills. The refusals and the repeated join all return before the first write. The write
// transaction covers the reads too, so the free seat found is still free when it is taken.
Response JoinContest(Services& s, BrokerContext& broker, Call& call) {
  std::int64_t userId = call.UserIdField("userId");
  std::int64_t now = s.Now();
  std::int64_t sessionId = 0;
  bool started = false;
  std::string state;
  {
    WriteTransaction tx(s.db);
    std::optional<Contest> contest = LoadContest(s.db, call.pathIds.at(0));
    if (!contest) return Refuse("Contest not found");
    // The search for a free seat and the start test below both use this size, so they cannot
    // disagree on when a session is full.
    contest->size = SeatsOfContest(GameOf(contest->gameId), contest->id, contest->size);

    // A second join (a retry, a second tap) lands in the session the user already plays in.
    {
      // The left_ms test lets a player who left a running match join the contest again, in another
      // session. Returning here also means that a repeated join pays no second fee.
      Statement q(s.db,
                  "SELECT g.id, g.status FROM session_seats t JOIN game_sessions g ON "
                  "g.id = t.session_id WHERE t.user_id = ?1 AND g.contest_id = ?2 AND "
                  "t.left_ms IS NULL AND g.status IN ('waiting', 'playing') ORDER BY g.id LIMIT 1");
      if (q.Bind(1, userId).Bind(2, contest->id).Step())
        return Ok(JoinJson(q.Int(0), q.Text(1) == "playing"), "Contest already joined");
    }

    // A wallet equal to the fee is enough: 1000 paise pays an entry of 1000 and ends at 0. Without
    // this test the debit would fail on the wallet's CHECK instead of giving a clear refusal.
    if (Wallet(s.db, userId) < contest->entryPaise) return Refuse("Insufficient balance");

    // The oldest session of this contest that still has a free seat, or a new one.
    {
      // Quitting before the start deletes the seat row, so the count is of seats in use now. With
      // a size of 4, a session with three rows is chosen and one with four is passed over. A
      // waiting session that everyone left is found again here.
      Statement q(s.db,
                  "SELECT g.id FROM game_sessions g WHERE g.contest_id = ?1 AND g.status = "
                  "'waiting' AND (SELECT COUNT(*) FROM session_seats t WHERE t.session_id = g.id) "
                  "< ?2 ORDER BY g.id LIMIT 1");
      if (q.Bind(1, contest->id).Bind(2, contest->size).Step()) sessionId = q.Int(0);
    }
    // AUTOINCREMENT ids start at 1, so 0 can stand for "none found".
    if (sessionId == 0) {
      Statement(s.db,
                "INSERT INTO game_sessions (contest_id, game_id, status, created_ms) VALUES "
                "(?1, ?2, 'waiting', ?3)")
          .Bind(1, contest->id)
          .Bind(2, contest->gameId)
          .Bind(3, now)
          .Run();
      sessionId = s.db.LastInsertId();
    }

    // The lowest free seat: seats given up before the start are taken again.
    std::int64_t seat = 0;
    {
      // Relies on the ascending order and stops at the first gap. Seats 0 and 2 taken: 0 matches
      // and seat becomes 1, then 2 differs, so seat 1 is given. A new session has no rows and
      // gives seat 0.
      Statement q(s.db, "SELECT seat FROM session_seats WHERE session_id = ?1 ORDER BY seat");
      q.Bind(1, sessionId);
      while (q.Step() && q.Int(0) == seat) ++seat;
    }
    // The seat must be stored before the players are loaded below, so that the newcomer is counted
    // and named in the state.
    Statement(s.db,
              "INSERT INTO session_seats (session_id, seat, user_id, joined_ms) VALUES (?1, ?2, "
              "?3, ?4)")
        .Bind(1, sessionId)
        .Bind(2, seat)
        .Bind(3, userId)
        .Bind(4, now)
        .Run();
    if (contest->entryPaise > 0)
      MoveForContest(s.db, userId, -contest->entryPaise, *contest, sessionId, "entry",
                     "Contest joined", now);

    std::vector<SessionPlayer> players = LoadSessionPlayers(s.db, sessionId);
    // In a contest of size 2 the first join gives 1 >= 2, still waiting, and the second gives 2 >=
    // 2, which starts the match.
    started = static_cast<std::int64_t>(players.size()) >= contest->size;
    if (started)
      Statement(s.db, "UPDATE game_sessions SET status = 'playing', started_ms = ?1 WHERE id = ?2")
          .Bind(1, now)
          .Bind(2, sessionId)
          .Run();
    // The state is built anew from the seats at each join, so nothing from an earlier waiting
    // state carries over.
    Json newState = NewSessionState(contest->gameId, sessionId, players, started);
    if (started) PlaceTestStart(s.settings.test, contest->gameId, sessionId, newState);
    state = StateText(newState);
    StoreState(s.db, sessionId, state);
    tx.Commit();
  }
  LogInfo("session " + std::to_string(sessionId) + ": user " + std::to_string(userId) + " joined" +
          (started ? "; the match starts" : ""));
  // Published after the commit, so subscribers do not see a join that the store then failed to
  // keep.
  broker.Publish(sessionId, state);
  return Ok(JoinJson(sessionId, started), "Contest joined successfully");
}

// Works by the session's status, as read inside the transaction. Only the waiting and playing
// branches reach the publishing at the end; refusals and repeated quits return earlier and send
// nothing to the other players.
Response QuitSession(Services& s, BrokerContext& broker, Call& call) {
  std::int64_t userId = call.UserIdField("userId");
  std::int64_t sessionId = call.pathIds.at(0);
  std::int64_t now = s.Now();
  std::string state;
  Json reply;
  std::string message;
  bool fourSeat = false;
  {
    WriteTransaction tx(s.db);
    std::optional<Session> session = LoadSession(s.db, sessionId);
    if (!session) return Refuse("Match not found");
    fourSeat = GameOf(session->gameId).seats == SeatFamily::FourSeat;
    bool seated = false, alreadyLeft = false;
    {
      // No row means the user holds no seat here, while a row with 1 means they left during play.
      // The two get different answers below.
      Statement q(s.db,
                  "SELECT left_ms IS NOT NULL FROM session_seats WHERE session_id = ?1 AND "
                  "user_id = ?2");
      if (q.Bind(1, sessionId).Bind(2, userId).Step()) {
        seated = true;
        alreadyLeft = q.Int(0) != 0;
      }
    }
    if (!seated) return Refuse("You are not in this match");
    // A session without its contest is a damaged store rather than a user's mistake, hence an
    // exception and not a refusal.
    std::optional<Contest> contest = LoadContest(s.db, session->contestId);
    if (!contest) throw DbError("contest of session " + std::to_string(sessionId) + " is missing");

    if (session->status == "waiting") {
      // Before the start: the seat is given up and what was paid for it comes back.
      Statement(s.db, "DELETE FROM session_seats WHERE session_id = ?1 AND user_id = ?2")
          .Bind(1, sessionId)
          .Bind(2, userId)
          .Run();
      std::int64_t paid = 0;
      {
        // Entries are negative and refunds positive, so the negated sum is what is still paid. A
        // user who joined for 1000, quit and took a seat in the same session again has -1000 +
        // 1000 - 1000, so 1000 comes back, not 2000. With no rows, as in a free contest, COALESCE
        // gives 0 and no refund is recorded.
        Statement q(s.db,
                    "SELECT COALESCE(-SUM(amount_paise), 0) FROM transactions WHERE user_id = ?1 "
                    "AND session_id = ?2 AND kind IN ('entry', 'refund')");
        q.Bind(1, userId).Bind(2, sessionId).Step();
        paid = q.Int(0);
      }
      if (paid > 0)
        MoveForContest(s.db, userId, paid, *contest, sessionId, "refund", "Entry fee refunded",
                       now);
      // The seats are read after the delete, so the new state no longer lists the leaver. The
      // session stays waiting and its seat can be taken again.
      state = StateText(
          NewSessionState(session->gameId, sessionId, LoadSessionPlayers(s.db, sessionId), false));
      StoreState(s.db, sessionId, state);
      message = "You left the contest; the entry fee is refunded";
      reply = QuitJson(sessionId, userId, message, "refund", paid, false);
    } else if (session->status == "playing" && !alreadyLeft) {
      // After the start the entry fee is spent: the player is marked as gone, and the match ends
      // when fewer than two players remain.
      Statement(s.db,
                "UPDATE session_seats SET left_ms = ?1 WHERE session_id = ?2 AND user_id = ?3")
          .Bind(1, now)
          .Bind(2, sessionId)
          .Bind(3, userId)
          .Run();
      // Loaded after left_ms is set, so the leaver already counts as gone in the tests below.
      std::vector<SessionPlayer> players = LoadSessionPlayers(s.db, sessionId);
      // With false as the last argument, text that is not JSON gives a discarded value instead of
      // an exception, and the check below can still lead to a rebuild.
      Json current = Json::parse(session->stateJson, nullptr, false);
      if (!NamesTheSeats(current, players)) {
        // Moves relayed as they came may have replaced the state; start again from the seats,
        // so the state that goes out names every player and who left.
        LogWarning("session " + std::to_string(sessionId) +
                   ": the stored state does not list the seats; rebuilt from the seats");
        current = NewSessionState(session->gameId, sessionId, players, true);
      }
      // A game may bring its own leave function; the others share MarkLeaver and the turn handling
      // further down.
      const GameEntry& game = GameOf(session->gameId);
      if (game.leave)
        game.leave(current, userId);
      else
        MarkLeaver(session->gameId, current, userId);
      // Holds pointers into players, so that vector must not grow or shrink while these are in
      // use.
      std::vector<const SessionPlayer*> staying;
      for (const SessionPlayer& p : players)
        if (!p.left) staying.push_back(&p);
      if (staying.size() <= 1) {
        std::vector<Placing> placings;
        if (staying.size() == 1) {
          placings = WinnerPlacings(session->gameId, players, staying[0]->userId, current);
        } else {
          // With nobody staying there is no winner to pass to WinnerPlacings, so all players get
          // the same values.
          for (const SessionPlayer& p : players) placings.push_back({p.userId, 1, 0, true});
        }
        // Shares the transaction with the left_ms update, so the leave and the completion are
        // committed together.
        RecordCompletion(s.db, sessionId, placings, current, now);
      } else if (!game.leave) {
        // The match goes on without the leaver; a turn of theirs passes to the next player.
        if (current.contains("isJustRemovePlayer")) current["isJustRemovePlayer"] = true;
        auto active = current.find("activePlayerIndex");
        if (active != current.end() && active->is_number_integer()) {
          auto n = static_cast<std::int64_t>(players.size());
          std::int64_t turn = active->get<std::int64_t>();
          // The range is tested before the index is used, since the stored state may come from
          // relayed moves. A turn held by someone still playing is left alone.
          if (turn >= 0 && turn < n && players[static_cast<std::size_t>(turn)].left) {
            // Goes round the table once from the seat after the leaver. With four players, turn 3
            // and player 0 also gone, step 1 gives (3 + 1) % 4 = 0, which is skipped, and step 2
            // gives 1, who gets the turn. At least two players stay in this branch, so one is
            // always found.
            for (std::int64_t step = 1; step < n; ++step) {
              std::int64_t next = (turn + step) % n;
              if (!players[static_cast<std::size_t>(next)].left) {
                *active = next;
                break;
              }
            }
          }
        }
        StoreState(s.db, sessionId, StateText(current));
      } else {
        StoreState(s.db, sessionId, StateText(current));
      }
      // Taken after the branches above, so the published text includes the leaver's mark and a
      // passed turn.
      state = StateText(current);
      message = "You left the match";
      reply = QuitJson(sessionId, userId, message, "leave", 0, true);
    } else {
      // Already left, or the match is over: nothing changes, and saying so is not a failure.
      message = "The match is already over for you";
      // isLeaveMatch is true here for a player who left earlier and false for one whose match
      // ended while they were still seated.
      tx.Commit();
      return Ok(QuitJson(sessionId, userId, message, "none", 0, alreadyLeft), message);
    }
    tx.Commit();
  }
  LogInfo("session " + std::to_string(sessionId) + ": user " + std::to_string(userId) + " quit");
  // The four-seat screens act on the state as it comes: the leaver's screen must have its reply
  // (and gone home) before a state that might open the result screen or show it still seated.
  if (fourSeat)
    broker.PublishSoon(sessionId, state);
  else
    broker.Publish(sessionId, state);
  return Ok(std::move(reply), message);
}

// Only reads. The seat check comes before the status check, so an outsider gets 403 whether or not
// the match is finished. Someone who left during play still has a seat row and may look; someone
// who quit before the start does not.
Response GetSessionResult(Services& s, BrokerContext& /*broker*/, Call& call) {
  std::int64_t sessionId = call.pathIds.at(0);
  std::optional<Session> session = LoadSession(s.db, sessionId);
  if (!session) return Refuse("Match not found");
  {
    Statement q(s.db, "SELECT 1 FROM session_seats WHERE session_id = ?1 AND user_id = ?2");
    if (!q.Bind(1, sessionId).Bind(2, call.userId).Step())
      throw RequestError(403, "Only the players of this match can see its result");
  }
  // A cancelled session gets this same answer, as only "completed" passes.
  if (session->status != "completed") return Refuse("The result is not ready yet");
  // Starts as an array so that a session without result rows gives [] and not null.
  Json rows = Json::array();
  // Players with equal rank come in seat order, which keeps the list the same on each call. The
  // LEFT JOIN keeps a result even if its seat row is gone.
  Statement q(s.db,
              "SELECT r.score, r.rank, r.user_id, r.prize_paise, r.is_leave_match, u.name FROM "
              "session_results r JOIN users u ON u.id = r.user_id LEFT JOIN session_seats t ON "
              "t.session_id = r.session_id AND t.user_id = r.user_id WHERE r.session_id = ?1 "
              "ORDER BY r.rank, t.seat");
  q.Bind(1, sessionId);
  while (q.Step()) {
    Json row;
    row["score"] = q.Int(0);
    row["rank"] = q.Int(1);
    row["userId"] = q.Int(2);
    row["prize"] = PaiseToRupees(q.Int(3));
    row["isLeaveMatch"] = q.Int(4) != 0;
    row["name"] = q.Text(5);
    rows.push_back(std::move(row));
  }
  Json data;
  data["result"] = std::move(rows);
  return Ok(std::move(data));
}

}  // namespace backend
