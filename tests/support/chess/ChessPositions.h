#pragma once
// Test and benchmark helpers for chess: boards from pictures or from the usual text notation
// of a position, and a move counter that adds the king-safety filter the game itself does not
// have, so its counts can be compared with the published ones.
#include <cstdint>
#include <string>

#include "Chess/ChessRules.h"

namespace chess_test {

// A board from the piece-placement field of the usual position notation ("rnbqkbnr/..."):
// upper case is White, the eighth rank comes first, digits count empty squares.
ChessRules::Board FromPlacement(const std::string& placement);

// A board from a list of (square, code) pairs on an otherwise empty board.
ChessRules::Board With(std::initializer_list<std::pair<int, const char*>> pieces);

// Leaf positions `depth` moves ahead for `whiteToMove`, counting only moves that do not leave
// the mover's king attacked; a pawn reaching its last row becomes each of the four kinds.
std::uint64_t Perft(ChessRules::Board& board, bool whiteToMove, int enPassant, int depth);

}  // namespace chess_test
