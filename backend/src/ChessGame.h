#pragma once
// Chess on the broker's side: the whole boards the players send, each checked against the
// session's stored board with the stand-in's own move generator (ChessRules.h), and the
// per-turn deadline that strikes a seat that lets its turn run out (the clients strike no one
// online). Internal to the back end's library.
//
// The first seat plays White, on rows 0 and 1 of the stored board; the second seat's screen
// shows the board turned over and sends it back in the stored orientation. A move is
// {"chessBoard": 64 codes, "userId"} from the player on move; it is taken when the board holds
// only valid codes and one king of each colour and is the result of exactly one move of the
// mover's colour from the stored board. An accepted board is published as the whole state with
// the turn passed. A board that leaves the mover's own king attacked loses the match for the
// mover, and one that leaves the side on move in check with no move at all wins it; that last
// state goes out as played (the board, the turn passed, not marked completed), since the
// clients end the match by their own check on the board, and the ranked result and prizes are
// recorded before it goes out. A refused board is answered with the unchanged state to the
// sender alone, so its screen, which waits for the back end's answer, gets the turn back.
#include <cstdint>
#include <map>
#include <memory>

#include "ChessRules.h"
#include "Sessions.h"
#include "TwoSeatRules.h"

namespace backend {

// Adds "chessBoard": 64 texts, square = row * 8 + column, row 0 the first seat's (white) back
// row, "" for an empty square.
void AddChessStartingBoard(Json& state);

class ChessGame : public MatchGame {
 public:
  static constexpr std::int64_t kGameId = 4;
  // A turn on the clients lasts 60 s; the server allows a little more for the start countdown
  // and the network before it strikes.
  static constexpr std::int64_t kTurnDeadlineMs = 65'000;

  static std::unique_ptr<SessionGame> Make() { return std::make_unique<ChessGame>(); }

  Verdict ApplyMove(const Move& move, Json& state) override;

  // Strikes the seat on move of every chess match whose turn has run past the deadline; the
  // seat keeps the turn, and its third strike counts it as gone and gives the match to the
  // other seat. Meant to run about once a second on the broker's thread.
  void ExpireTurns(BrokerContext& context);
  void OnTick(BrokerContext& context) override { ExpireTurns(context); }

 private:
  // The pawn that has just made a double step in a match, with the board and seat on move it
  // left behind: the reply may take it en passant only while the stored board is still that
  // one. Kept by this process alone (after a restart that one capture is refused).
  struct DoubleStep {
    chess::Board board{};
    int seatOnMove = 0;
    int pawn = chess::kNoSquare;
  };
  std::map<std::int64_t, DoubleStep> doubleSteps_;
  TurnDeadline deadline_{kGameId, kTurnDeadlineMs};
};

}  // namespace backend
