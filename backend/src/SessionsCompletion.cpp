// The end of a match: ranked results, prizes paid into the wallets, the completed state; and
// the frame that game rules plug into (MatchGame).
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "Games.h"
#include "Sessions.h"
#include "backend/Log.h"

namespace backend {
namespace {

// Dumps on one line. The replace handler swaps bytes that are not valid UTF-8 for the replacement
// character, where the library's strict default would throw and stop a state from being stored or
// published.
std::string StateText(const Json& state) {
  return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A player's score as the session's state holds it, for the result. Only a game whose rules
// run here writes the state's scores itself; a relayed state is whatever a client sent, so
// none of its scores is taken (the stand-in has no score of its own for such a game yet).
int ScoreIn(const GameEntry& game, const Json& state, std::int64_t userId) {
  // IsSessionState vouches for the "players" array and each integer "userId", so the loop below
  // can read them unchecked.
  if (!game.HasOwnRules() || !IsSessionState(state)) return 0;
  for (const Json& p : state["players"]) {
    if (p["userId"].get<std::int64_t>() != userId) continue;
    auto score = p.find("score");
    if (score == p.end() || !score->is_number_integer()) return 0;
    // Clamped while still 64 bits wide, so narrowing to int cannot change the value: with a
    // maxScore of 100, a stored 250 gives 100 and -5 gives 0.
    return static_cast<int>(std::clamp<std::int64_t>(score->get<std::int64_t>(), 0, game.maxScore));
  }
  return 0;
}

// Throws for an unknown session, so a caller never goes on with a game id that was not read.
std::int64_t GameIdOf(Database& db, std::int64_t sessionId) {
  Statement q(db, "SELECT game_id FROM game_sessions WHERE id = ?1");
  if (!q.Bind(1, sessionId).Step())
    throw std::runtime_error("session " + std::to_string(sessionId) + " does not exist");
  return q.Int(0);
}

// Claims a payload makes about ids ("userId", "sessionId") must be the ones the broker knows.
bool ClaimMatches(const Json& payload, const char* key, std::int64_t expected) {
  // The claim is optional: a payload without the key passes. One that has it must hold an integer
  // equal to the broker's id, so for id 7 the text "7" is refused as well as 8.
  auto it = payload.find(key);
  if (it == payload.end()) return true;
  return it->is_number_integer() && it->get<std::int64_t>() == expected;
}

}  // namespace

// Ranks are worked out from the seats' left flags and times, not from the state, which is used for
// scores alone. The result is in seat order, with one placing per seat as RecordCompletion
// demands.
std::vector<Placing> WinnerPlacings(std::int64_t gameId, const std::vector<SessionPlayer>& players,
                                    std::int64_t winnerUserId, const Json& state) {
  const GameEntry& game = GameOf(gameId);
  // Without this check a wrong winner id would give a ranking with nobody on rank 1.
  bool found = std::any_of(players.begin(), players.end(),
                           [&](const SessionPlayer& p) { return p.userId == winnerUserId; });
  if (!found) throw std::runtime_error("the winner is not a player of the session");
  // Decides where the leavers' ranks begin: at 3 when someone besides the winner stayed, at 2 when
  // the winner is the only one left.
  bool othersStayed = std::any_of(players.begin(), players.end(), [&](const SessionPlayer& p) {
    return p.userId != winnerUserId && !p.left;
  });
  // Leavers rank after the stayers, the latest to leave first.
  std::set<std::int64_t, std::greater<>> leftTimes;
  for (const SessionPlayer& p : players)
    if (p.userId != winnerUserId && p.left) leftTimes.insert(p.leftMs);
  std::vector<Placing> placings;
  for (const SessionPlayer& p : players) {
    // Example: A wins, B stayed, C left at 100 and D at 200. The set holds 200 then 100, so D is
    // at distance 0 and gets rank 3, and C at distance 1 gets rank 4. Had B not stayed, D and C
    // would get 2 and 3. The winner keeps rank 1 whatever their left flag says.
    int rank = 1;
    if (p.userId != winnerUserId && !p.left) rank = 2;
    if (p.userId != winnerUserId && p.left)
      rank = (othersStayed ? 3 : 2) +
             static_cast<int>(std::distance(leftTimes.begin(), leftTimes.find(p.leftMs)));
    placings.push_back({p.userId, rank, ScoreIn(game, state, p.userId), p.left});
  }
  return placings;
}

// Must run inside the caller's write transaction, since it issues several writes that belong
// together. The checks on the session and the placings all come before the first write.
// `finalState` is changed in place, so the caller publishes the same state that was stored.
void RecordCompletion(Database& db, std::int64_t sessionId, const std::vector<Placing>& placings,
                      Json& finalState, std::int64_t now, Ending ending) {
  std::int64_t contestId = 0, gameId = 0;
  std::string contestName;
  {
    Statement q(db,
                "SELECT s.contest_id, s.game_id, s.status, c.name FROM game_sessions s "
                "JOIN contests c ON c.id = s.contest_id WHERE s.id = ?1");
    if (!q.Bind(1, sessionId).Step())
      throw std::runtime_error("session " + std::to_string(sessionId) + " does not exist");
    // This keeps prizes from being paid twice: the first completion sets the status to
    // 'completed', so a second call for the same session throws here.
    if (q.Text(2) != "playing")
      throw std::runtime_error("session " + std::to_string(sessionId) + " is not being played");
    contestId = q.Int(0);
    gameId = q.Int(1);
    contestName = q.Text(3);
  }

  // Every seat placed exactly once, in seat order for sharing.
  std::vector<SessionPlayer> players = LoadSessionPlayers(db, sessionId);
  // Holds pointers into `placings`, which must stay unchanged while the map is used.
  std::map<std::int64_t, const Placing*> byUser;
  for (const Placing& p : placings) {
    if (p.rank < 1) throw std::runtime_error("a rank below 1");
    if (!byUser.emplace(p.userId, &p).second) throw std::runtime_error("a player is placed twice");
  }
  // Equal sizes here, together with each seat being found below, prove that placings and seats
  // match one to one. The later byUser[...] lookups rely on that, since a missing key would yield
  // a null pointer.
  if (byUser.size() != players.size())
    throw std::runtime_error("the placings do not cover the session's seats");
  for (const SessionPlayer& p : players)
    if (!byUser.count(p.userId)) throw std::runtime_error("a placing names a non-player");

  std::vector<std::int64_t> prizes;  // by rank - 1
  {
    Statement q(db, "SELECT rank, prize_paise FROM contest_prizes WHERE contest_id = ?1");
    q.Bind(1, contestId);
    while (q.Step()) {
      // The list grows to fit whichever rank comes, so the rows may arrive in any order and a rank
      // without a row is worth 0: prizes for ranks 1 and 3 alone give a list of three with 0 in
      // the middle.
      auto rank = static_cast<std::size_t>(q.Int(0));
      if (prizes.size() < rank) prizes.resize(rank, 0);
      prizes[rank - 1] = q.Int(1);
    }
  }
  // A rank beyond the last prize pays 0, so a contest may have fewer prizes than seats.
  auto prizeOfRank = [&](int rank) {
    auto i = static_cast<std::size_t>(rank - 1);
    return i < prizes.size() ? prizes[i] : 0;
  };

  // Players who tie on rank r over k places share the prizes of ranks r to r + k - 1.
  std::map<int, std::vector<std::int64_t>> tied;  // rank -> users in seat order
  // Walking the seats rather than the placings puts tied users in seat order, which decides who
  // receives the remainder below.
  for (const SessionPlayer& p : players) tied[byUser[p.userId]->rank].push_back(p.userId);
  std::map<std::int64_t, std::int64_t> prizeOf;
  // Example: two users tie on rank 2, with prizes of 301 for rank 2 and 200 for rank 3. The pool
  // is 501, so the first in seat order gets 250 + 1 and the other 250. The shares add up to the
  // pool exactly, because the whole remainder goes to one user.
  for (const auto& [rank, users] : tied) {
    std::int64_t pool = 0;
    for (std::size_t i = 0; i < users.size(); ++i) pool += prizeOfRank(rank + static_cast<int>(i));
    auto count = static_cast<std::int64_t>(users.size());
    for (std::size_t i = 0; i < users.size(); ++i)
      prizeOf[users[i]] = pool / count + (i == 0 ? pool % count : 0);
  }

  const GameEntry& game = GameOf(gameId);
  for (const SessionPlayer& p : players) {
    const Placing& placing = *byUser[p.userId];
    std::int64_t prize = prizeOf[p.userId];
    // A score outside the game's range is a fault of its rules; the result keeps to the range.
    const int score = std::clamp(placing.score, 0, game.maxScore);
    if (score != placing.score)
      LogError("session " + std::to_string(sessionId) + ": score " + std::to_string(placing.score) +
               " of user " + std::to_string(p.userId) + " is outside 0 to " +
               std::to_string(game.maxScore) + "; recorded as " + std::to_string(score));
    // Each seat gets a result row, including those who left or won nothing.
    Statement(db,
              "INSERT INTO session_results (session_id, user_id, rank, score, prize_paise, "
              "is_leave_match) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, sessionId)
        .Bind(2, p.userId)
        .Bind(3, placing.rank)
        .Bind(4, score)
        .Bind(5, prize)
        .Bind(6, placing.leftMatch ? 1 : 0)
        .Run();
    // Without a prize the wallet stays as it is and no transaction row is written.
    if (prize <= 0) continue;
    Statement(db, "UPDATE users SET wallet_paise = wallet_paise + ?1 WHERE id = ?2")
        .Bind(1, prize)
        .Bind(2, p.userId)
        .Run();
    // Has to follow the wallet update, because the SELECT reads wallet_paise as the balance after
    // the prize: a wallet of 1000 and a prize of 250 give a row with amount 250 and balance 1250.
    Statement(db,
              "INSERT INTO transactions (user_id, game_id, session_id, kind, title, subtitle, "
              "amount_paise, balance_after_paise, created_ms) SELECT ?1, ?2, ?3, 'prize', "
              "'Contest won', ?4, ?5, wallet_paise, ?6 FROM users WHERE id = ?1")
        .Bind(1, p.userId)
        .Bind(2, gameId)
        .Bind(3, sessionId)
        .Bind(4, contestName)
        .Bind(5, prize)
        .Bind(6, now)
        .Run();
  }

  // With Ending::OnTheBoard the state is stored as the game left it. The is_object test matters
  // because setting a key on an array or a plain value would throw.
  if (ending == Ending::Completed && finalState.is_object())
    finalState["isContestCompleted"] = true;
  // Changing the status is what makes OnMove refuse further moves for this session.
  Statement(db,
            "UPDATE game_sessions SET status = 'completed', completed_ms = ?1, state_json = ?2 "
            "WHERE id = ?3")
      .Bind(1, now)
      .Bind(2, StateText(finalState))
      .Bind(3, sessionId)
      .Run();
  LogInfo("session " + std::to_string(sessionId) + ": completed");
}

// `finalState` is a copy of its own because RecordCompletion may set the completed flag in it. The
// inner block ends the transaction before the publish, and a throw inside it skips the publish
// altogether.
void CompleteSession(BrokerContext& broker, std::int64_t sessionId,
                     const std::vector<Placing>& placings, Json finalState, Ending ending) {
  {
    WriteTransaction tx(broker.db());
    RecordCompletion(broker.db(), sessionId, placings, finalState, broker.Now(), ending);
    tx.Commit();
  }
  broker.Publish(sessionId, StateText(finalState));
}

void CompleteSessionWithWinner(BrokerContext& broker, std::int64_t sessionId,
                               std::int64_t winnerUserId, Json finalState, Ending ending) {
  std::vector<Placing> placings;
  {
    WriteTransaction tx(broker.db());
    // The seats are read inside the transaction that records the result, so the ranking and the
    // rows rest on the same view of who has left. A winner who holds no seat throws here, before
    // anything is recorded.
    placings = WinnerPlacings(GameIdOf(broker.db(), sessionId),
                              LoadSessionPlayers(broker.db(), sessionId), winnerUserId, finalState);
    RecordCompletion(broker.db(), sessionId, placings, finalState, broker.Now(), ending);
    tx.Commit();
  }
  broker.Publish(sessionId, StateText(finalState));
}

// Checks run from cheap to costly: the payload alone, then the session row, then the seats, and
// the stored state last. A failed check logs a warning and returns, without an answer to the
// sender and without touching the store.
void MatchGame::OnMove(std::int64_t sessionId, std::int64_t senderUserId, std::string_view json,
                       BrokerContext& context) {
  std::string where = "session " + std::to_string(sessionId) + ": move from user " +
                      std::to_string(senderUserId) + " dropped: ";
  Move move;
  move.sessionId = sessionId;
  move.senderUserId = senderUserId;
  move.now = context.Now();
  // With exceptions turned off, malformed text gives a discarded value, which the next line tests
  // for.
  move.payload = Json::parse(json, nullptr, false);
  if (move.payload.is_discarded()) return LogWarning(where + "the body is not JSON");
  if (!move.payload.is_object()) return LogWarning(where + "the body is not a JSON object");
  if (!ClaimMatches(move.payload, "userId", senderUserId))
    return LogWarning(where + "its userId is not the sender's");
  if (!ClaimMatches(move.payload, "sessionId", sessionId))
    return LogWarning(where + "its sessionId is another session's");

  std::string status, stateText;
  {
    Statement q(context.db(),
                "SELECT game_id, status, state_json FROM game_sessions WHERE id = ?1");
    if (!q.Bind(1, sessionId).Step()) return LogWarning(where + "no such session");
    move.gameId = q.Int(0);
    status = q.Text(1);
    stateText = q.Text(2);
  }
  // Refuses moves both before the start and after the end, since 'waiting' and 'completed' fail
  // alike.
  if (status != "playing") return LogWarning(where + "the match is " + status);

  move.players = LoadSessionPlayers(context.db(), sessionId);
  auto sender = std::find_if(move.players.begin(), move.players.end(),
                             [&](const SessionPlayer& p) { return p.userId == senderUserId; });
  // A player who left keeps their seat in the list, so finding the sender is not enough; the left
  // flag has to be tested too.
  if (sender == move.players.end() || sender->left)
    return LogWarning(where + "the sender does not play in it");
  // Counts the seats of players who left as well, so a seat's index does not shift during a match.
  move.senderSeat = static_cast<int>(sender - move.players.begin());

  // Text that does not parse becomes a discarded value, which is no object and so fails
  // IsSessionState. Broken text and a wrong layout thus take the same way out: a fresh started
  // state that still carries the seats' left flags.
  Json state = Json::parse(stateText, nullptr, false);
  if (!IsSessionState(state)) {
    LogWarning("session " + std::to_string(sessionId) +
               ": the stored state is not in the game's layout; starting from a new one");
    state = NewSessionState(move.gameId, sessionId, move.players, true);
  }

  // ApplyMove works on a local copy of the stored state. On Drop whatever it changed is discarded
  // with that copy, but on Resend the copy is what the sender receives, so a rule that refuses a
  // move must leave `state` as it found it.
  Verdict verdict = ApplyMove(move, state);
  switch (verdict.kind) {
    case Verdict::Kind::Drop:
      return LogWarning(where + verdict.reason);
    case Verdict::Kind::Publish:
      return context.Publish(sessionId, StateText(state));
    case Verdict::Kind::Resend:
      LogWarning("session " + std::to_string(sessionId) + ": move from user " +
                 std::to_string(senderUserId) + " refused: " + verdict.reason +
                 "; the state is sent back to the sender");
      return context.SendTo(sessionId, senderUserId, StateText(state));
    case Verdict::Kind::Complete:
      // An empty ranking selects the winner form, so a Complete verdict must carry either placings
      // or the id of a seated player; WinnerPlacings throws for any other id.
      if (verdict.placings.empty())
        return CompleteSessionWithWinner(context, sessionId, verdict.winnerUserId, std::move(state),
                                         verdict.ending);
      return CompleteSession(context, sessionId, verdict.placings, std::move(state),
                             verdict.ending);
  }
}

}  // namespace backend
