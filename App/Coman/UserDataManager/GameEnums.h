#pragma once
// Shared enums. Each is a plain integer-valued enum, so a value compares with and assigns to
// the int holders (GlobalData::SelectedGameIndex == GameName::Chess) and works as a case label.
// The enumerators live in their own namespaces and are reached as GameName::Chess: unqualified
// names such as Ludo, Chess or None would clash with the screen classes and with each other.

namespace game_name_values {
// The value is the game id sent to the back end and the index that selects the game screen.
enum GameName : int { TicTacToe = 1, SnakesAndLadders = 2, Ludo = 3, Chess = 4, EightBallPool = 5 };
}  // namespace game_name_values
using game_name_values::GameName;

namespace selected_game_type_values {
enum SelectedGameType : int {
  PlayOffline = 0,  // two players on one phone
  PlayWithAI = 1,
  PlayOnline = 2,
};
}  // namespace selected_game_type_values
using selected_game_type_values::SelectedGameType;

namespace game_result_ttt_values {
// Written by tic-tac-toe and pool.
enum GameResultTTT : int { None = 0, XWin = 1, OWin = 2, Draw = 3 };
}  // namespace game_result_ttt_values
using game_result_ttt_values::GameResultTTT;

namespace game_result_chess_values {
enum GameResultChess : int { None = 0, WhiteWin = 1, BlackWin = 2, Draw = 3 };
}  // namespace game_result_chess_values
using game_result_chess_values::GameResultChess;
