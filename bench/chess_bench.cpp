// Speed of the chess rules: the move generator's leaf positions per second on a depth-5 move
// count (with the king-safety filter the counter adds), and the computer's time per move. It
// reports figures and never fails on them; build it in a Release tree for numbers that mean
// something.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "Chess/ChessRules.h"
#include "support/chess/ChessPositions.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void PerftFigure(const char* name, ChessRules::Board board, bool whiteToMove, int depth) {
  const Clock::time_point start = Clock::now();
  const std::uint64_t nodes = chess_test::Perft(board, whiteToMove, -1, depth);
  const double seconds = SecondsSince(start);
  std::printf("perft %-12s depth %d: %llu nodes in %.2f s, %.0f nodes/s\n", name, depth,
              static_cast<unsigned long long>(nodes), seconds,
              static_cast<double>(nodes) / seconds);
}

void ComputerFigure(const char* name, const ChessRules::Board& board, int rounds) {
  std::mt19937 generator(7);
  const ChessRules::RandomRange random = [&generator](int low, int high) {
    return std::uniform_int_distribution<int>(low, high - 1)(generator);
  };
  const std::size_t moves = ChessRules::GetAllMoves(board, false, -1).size();
  int sink = 0;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < rounds; ++i) sink += ChessRules::GetBestAIMove(board, -1, random).second;
  const double seconds = SecondsSince(start);
  std::printf("computer %-12s %zu black moves: %.1f us per move (%d rounds, %d)\n", name, moves,
              seconds * 1e6 / rounds, rounds, sink % 2);
}

}  // namespace

int main(int argc, char** argv) {
  const int depth = argc > 1 ? std::stoi(argv[1]) : 5;
  const ChessRules::Board start = ChessRules::StartBoard();
  // A busy middle game with en passant and promotions near ("position 4", no castling).
  const ChessRules::Board busy =
      chess_test::FromPlacement("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1");
  PerftFigure("start", start, true, depth);
  PerftFigure("position 4", busy, true, depth - 1);
  ChessRules::Board afterE4 = start;
  ChessRules::ApplyMove(afterE4, 12, 28, -1);
  ComputerFigure("opening", afterE4, 2000);
  ComputerFigure("position 4", busy, 2000);
  return 0;
}
