// Chess's rules on the broker's side: the boards the players send, and the per-turn deadline.
#include "ChessGame.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace backend {
namespace {

// A board of 64 piece codes, or why it is not one.
std::optional<chess::Board> ReadBoard(const Json& squares, std::string& why) {
  if (!squares.is_array() || squares.size() != 64) {
    why = "the board is not 64 squares";
    return std::nullopt;
  }
  chess::Board board{};
  for (std::size_t i = 0; i < 64; ++i) {
    std::optional<std::int8_t> square =
        squares[i].is_string() ? chess::ParseSquare(squares[i].get<std::string>()) : std::nullopt;
    if (!square) {
      why = "square " + std::to_string(i) + " holds no piece code";
      return std::nullopt;
    }
    board[i] = *square;
  }
  return board;
}

std::optional<chess::Board> StoredBoard(const Json& state) {
  std::string why;
  auto it = state.find("chessBoard");
  return it == state.end() ? std::nullopt : ReadBoard(*it, why);
}

Json BoardJson(const chess::Board& board) {
  Json squares = Json::array();
  for (std::int8_t square : board) squares.push_back(std::string(chess::SquareCode(square)));
  return squares;
}

int KingsOf(const chess::Board& board, std::int8_t king) {
  return static_cast<int>(std::count(board.begin(), board.end(), king));
}

}  // namespace

void AddChessStartingBoard(Json& state) {
  state["chessBoard"] = BoardJson(chess::StartingBoard());
}

MatchGame::Verdict ChessGame::ApplyMove(const Move& move, Json& state) {
  std::optional<chess::Board> stored = StoredBoard(state);
  if (!stored) return Verdict::Dropped("the state's board is not 64 piece codes");
  if (std::optional<Verdict> refused = CheckSenderOnMove(move, state)) return *refused;
  // A refused board goes back as the unchanged state to the sender alone.
  auto refuse = [](const std::string& why) { return Verdict::Resent(why); };
  Json& players = state["players"];
  const int seat = move.senderSeat;

  std::string why;
  auto sent = move.payload.find("chessBoard");
  if (sent == move.payload.end()) return refuse("the move carries no board");
  std::optional<chess::Board> board = ReadBoard(*sent, why);
  if (!board) return refuse(why);
  if (KingsOf(*board, chess::kKing) != 1 || KingsOf(*board, -chess::kKing) != 1)
    return refuse("the board does not hold one king of each colour");

  // The first seat plays White. The reply to a double step may take the pawn en passant, as
  // long as the stored board is still the one that step left.
  const bool white = seat == 0;
  int enPassantPawn = chess::kNoSquare;
  auto step = doubleSteps_.find(move.sessionId);
  if (step != doubleSteps_.end() && step->second.board == *stored &&
      step->second.seatOnMove == seat)
    enPassantPawn = step->second.pawn;

  std::optional<chess::Move> made;
  for (const chess::Move& m : chess::MovesOf(*stored, white, enPassantPawn)) {
    if (chess::Apply(*stored, m) == *board) {
      made = m;
      break;
    }
  }
  if (!made) return refuse("the board is not one move of the sender's colour from the last one");

  const int other = 1 - seat;
  const int doubleStep = chess::DoubleStepPawn(*stored, *made);
  if (doubleStep != chess::kNoSquare) {
    doubleSteps_[move.sessionId] = {*board, other, doubleStep};
  } else {
    doubleSteps_.erase(move.sessionId);
  }

  state["chessBoard"] = BoardJson(*board);
  state["activePlayerIndex"] = other;
  const Json& opponent = players[static_cast<std::size_t>(other)];
  // A move that leaves the mover's own king attacked loses; one that leaves the other side in
  // check with no move at all wins. Either way the board goes out as played.
  std::optional<std::int64_t> winner;
  if (chess::IsKingAttacked(*board, white)) {
    winner = IntAt(opponent, "userId");
    players[static_cast<std::size_t>(other)]["score"] = 1;
  } else if (chess::IsMated(*board, !white, doubleStep)) {
    winner = move.senderUserId;
    players[static_cast<std::size_t>(seat)]["score"] = 1;
  }
  if (!winner) return Verdict::Published();
  doubleSteps_.erase(move.sessionId);
  return Verdict::Won(*winner, Ending::OnTheBoard);
}

void ChessGame::ExpireTurns(BrokerContext& context) {
  const chess::Board start = chess::StartingBoard();
  std::set<std::int64_t> playing =
      deadline_.Expire(context, [&](const Json& state) -> std::optional<TurnDeadline::Turn> {
        std::optional<chess::Board> board = StoredBoard(state);
        std::optional<int> active = board ? SeatOnMove(state) : std::nullopt;
        if (!active) return std::nullopt;
        return TurnDeadline::Turn{*active, *board == start && *active == 0};
      });
  // Matches that are no longer played are forgotten.
  std::erase_if(doubleSteps_, [&](const auto& entry) { return !playing.count(entry.first); });
}

}  // namespace backend
