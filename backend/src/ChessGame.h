#pragma once
// Chess on the broker's side. Its moves are relayed for now; what the server knows of the game
// is the starting position of a new match. Internal to the back end's library.
#include "Api.h"

namespace backend {

// Adds "chessBoard": 64 texts, square = row * 8 + column, row 0 the first seat's (white) back
// row, "" for an empty square.
void AddChessStartingBoard(Json& state);

}  // namespace backend
