// Chess's starting position.
#include "ChessGame.h"

#include <array>
#include <string>

namespace backend {

void AddChessStartingBoard(Json& state) {
  static const std::array<const char*, 8> kBackRow = {"Rook", "Knight", "Bishop", "Queen",
                                                      "King", "Bishop", "Knight", "Rook"};
  Json board = Json::array();
  for (std::size_t square = 0; square < 64; ++square) {
    std::size_t row = square / 8;
    std::size_t col = square % 8;
    std::string code;
    if (row == 0) code = std::string(kBackRow[col]) + "W";
    if (row == 1) code = "PawnW";
    if (row == 6) code = "PawnB";
    if (row == 7) code = std::string(kBackRow[col]) + "B";
    board.push_back(code);
  }
  state["chessBoard"] = std::move(board);
}

}  // namespace backend
