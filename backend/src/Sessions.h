#pragma once
// Contest sessions: seating the players who join a contest, the match state the broker keeps
// for each session, leaving before and after the start, and the ranked result with its prizes.
// Internal to the back end's library.
//
// A session is 'waiting' until its contest's seats are all taken, then 'playing' until it is
// 'completed'. While it waits its state lists the seated players (isContestStarted false) and
// is published on every join and quit; the join that fills it publishes the game's initial
// state with isContestStarted true. The broker sends the current state to every new
// subscription, so a player who subscribes late still sees the start. Moves are taken only
// while it is 'playing'; once 'completed' its result and stored state are final.
//
// Money moves and the rows that record it are one SQLite transaction; states are published
// only after that transaction has committed, so whoever reads a published state (a completed
// one, say) finds the store already saying the same.
#include <cstdint>
#include <string>
#include <vector>

#include "Api.h"
#include "backend/Broker.h"

namespace backend {

// REST endpoints. The router passes the broker so that they can publish after committing.
Response JoinContest(Services& s, BrokerContext& broker, Call& call);       // POST contests/#/join
Response QuitSession(Services& s, BrokerContext& broker, Call& call);       // POST .../game/#/quit
Response GetSessionResult(Services& s, BrokerContext& broker, Call& call);  // GET .../session/#

// One seat of a session, in the back end's seat order.
struct SessionPlayer {
  std::int64_t userId = 0;
  std::string name;
  bool left = false;        // left after the start (a seat given up before the start is removed)
  std::int64_t leftMs = 0;  // when, for a player who left
};

// A session being played, for the per-turn deadlines.
struct PlayedSession {
  std::int64_t id = 0;
  std::string state;           // the stored state's text
  std::int64_t startedMs = 0;  // when the match started
};
std::vector<PlayedSession> LoadPlayedSessions(Database& db, std::int64_t gameId);

// The session's seats in seat order (left players included); empty for an unknown session.
std::vector<SessionPlayer> LoadSessionPlayers(Database& db, std::int64_t sessionId);

// The match state of a session in its game's seat family (Games.h), with the game's own fields
// (the tic-tac-toe board of nine "", the chess starting position) and one player record per
// seat: the waiting state while `started` is false, the initial state of the match once it is
// true. activePlayerIndex counts seats from 0 and starts at 0; a four-seat state's updateCount
// starts at -1 (no roll yet). Throws for a game id that names no game.
Json NewSessionState(std::int64_t gameId, std::int64_t sessionId,
                     const std::vector<SessionPlayer>& players, bool started);

// Whether `state` is a state of that game's layout that the session code can work on: an
// object whose "players" is an array of objects, each with an integer "userId".
bool IsSessionState(const Json& state);
// Whether `state` is such a state and its players are the session's seats, in seat order.
// A relayed state is a client's and may name others (a screen that has not learnt the seats
// yet sends its set-up records); the session code then starts again from the seats.
bool NamesTheSeats(const Json& state, const std::vector<SessionPlayer>& players);

// Sets the game's leaver flag (isUserLeaveTheContest or isPlayerLeaveTheContest) of the player
// with `userId`; false when the state does not list that player.
bool MarkLeaver(std::int64_t gameId, Json& state, std::int64_t userId);

// One line of a ranked result.
struct Placing {
  std::int64_t userId = 0;
  int rank = 1;  // 1 is first; tied players share a rank
  int score = 0;
  bool leftMatch = false;
};

// How the last state of a match tells the players that it is over.
enum class Ending {
  // isContestCompleted is set: a player left or struck out, and the clients read the winner
  // from the leaver flags.
  Completed,
  // The state goes out as played (the last mark placed, the turn passed, not completed): the
  // clients' own rule check finds the line or the full board on it and ends the match.
  OnTheBoard,
};

// Ends a playing session: records the result rows, pays each placing the contest's prize for
// its rank (players tied on a rank share the prizes of the ranks they cover, in whole paise,
// the first in seat order taking any odd paisa) with a "Contest won" transaction row, marks the
// session completed, stores `finalState` (with isContestCompleted set for Ending::Completed),
// which no later publish replaces, and after the commit publishes it. Scores are recorded
// within the game's range (0 to its maxScore). Every seated player must be placed exactly once.
// Throws (recording nothing) when the session is not playing or the placings do not match its
// seats.
void CompleteSession(BrokerContext& broker, std::int64_t sessionId,
                     const std::vector<Placing>& placings, Json finalState,
                     Ending ending = Ending::Completed);

// The common ending: `winnerUserId` first, then everyone who stayed, tied second, then those who
// left, the later a player left the better the rank (players who left at the same moment tie);
// scores are taken from the state's players when the game's rules run here (whole numbers
// within the game's range), and are 0 in a game whose moves are relayed, since its state is
// a client's.
void CompleteSessionWithWinner(BrokerContext& broker, std::int64_t sessionId,
                               std::int64_t winnerUserId, Json finalState,
                               Ending ending = Ending::Completed);

// The same steps without their own transaction or publish, for a caller that is already inside
// a WriteTransaction and publishes `finalState` itself after committing.
void RecordCompletion(Database& db, std::int64_t sessionId, const std::vector<Placing>& placings,
                      Json& finalState, std::int64_t now, Ending ending = Ending::Completed);
std::vector<Placing> WinnerPlacings(std::int64_t gameId, const std::vector<SessionPlayer>& players,
                                    std::int64_t winnerUserId, const Json& state);

// The base of a game's rules on the broker's side. The broker hands each move to OnMove; this
// base checks the payload is a JSON object, that the session is being played and that its
// state is in the game's layout, then lets the game decide. Register a game with
// Broker::RegisterGame(gameId, std::make_unique<YourGame>()).
class MatchGame : public SessionGame {
 public:
  struct Move {
    std::int64_t sessionId = 0;
    std::int64_t gameId = 0;
    std::int64_t senderUserId = 0;
    int senderSeat = 0;  // index of the sender in `players`
    std::vector<SessionPlayer> players;
    Json payload;          // the SEND body
    std::int64_t now = 0;  // the broker's clock when the move came
  };

  // What the game made of one move.
  struct Verdict {
    enum class Kind { Drop, Publish, Resend, Complete };
    Kind kind = Kind::Drop;
    std::string reason;             // Drop, Resend: why, for the log
    std::vector<Placing> placings;  // Complete: the ranking; empty with a winner set
    std::int64_t winnerUserId = 0;  // Complete: CompleteSessionWithWinner
    Ending ending = Ending::Completed;

    static Verdict Dropped(std::string why) { return {Kind::Drop, std::move(why), {}, 0}; }
    static Verdict Published() { return {Kind::Publish, {}, {}, 0}; }
    // The unchanged state goes back to the sender alone (a refused move: the sender's screen
    // waits for an answer; the other player's is left alone).
    static Verdict Resent(std::string why) { return {Kind::Resend, std::move(why), {}, 0}; }
    static Verdict Won(std::int64_t userId, Ending e = Ending::Completed) {
      return {Kind::Complete, {}, {}, userId, e};
    }
    static Verdict Ranked(std::vector<Placing> p, Ending e = Ending::Completed) {
      return {Kind::Complete, {}, std::move(p), 0, e};
    }
  };

  // The game's rule for one move: changes `state` (the session's current state) and says
  // whether to drop the move, publish the changed state, or complete the session with it.
  virtual Verdict ApplyMove(const Move& move, Json& state) = 0;

  void OnMove(std::int64_t sessionId, std::int64_t senderUserId, std::string_view json,
              BrokerContext& context) final;
};

}  // namespace backend
