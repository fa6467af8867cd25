// The "Chess" screen on the fake clock: selection and its marks, refused taps, promotion,
// the check and mate messages, the result, the computer's turn, and the online exchange.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "App/Coman/MatchShell/MatchScreenFixture.h"
#include "Chess/Chess.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "engine/Json.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "support/chess/ChessPositions.h"

using engine::Color;
using match_screen_test::KeepScreenshot;
using match_screen_test::kUserId;
using match_screen_test::MatchScreenFixture;

namespace {

constexpr Color kInvisible{0, 0, 0, 0};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kCapture{1, 0, 0, 1};

class ChessScreen : public MatchScreenFixture {
 protected:
  Chess* Game() { return engine::FindObjectOfType<Chess>(true); }
  static std::string Square(int i) { return "Board/Square" + std::to_string(i + 1); }
  engine::Image* Piece(int i) { return Get(Square(i) + "/Piece")->GetComponent<engine::Image>(); }
  Color SquareColor(int i) { return Get(Square(i))->GetComponent<engine::Image>()->color; }
  std::string Message() {
    return Find("MessagePrefab/0/0/0") != nullptr ? TextOf("MessagePrefab/0/0/0") : "";
  }
  std::string CheckMessage() {
    return Find("CheckMessage/0/0/0") != nullptr ? TextOf("CheckMessage/0/0/0") : "";
  }
  // Puts a position on the shown board, as if the match had reached it.
  void SetBoard(const ChessRules::Board& board, int seat) {
    Game()->chessData.chessBoard = board;
    Game()->chessData.activePlayerIndex = seat;
    Game()->DrawBoard();
  }
  void TapSquare(int i) { Tap(Square(i)); }
  void Receive(const std::string& json) { GameEvents::OnGameUpdate.Invoke(json); }
};

TEST_F(ChessScreen, SelectionMarksTargetsAndAMoveHandsTheTurnOver) {
  OpenPastCountdown("Chess", SelectedGameType::PlayOffline);
  KeepScreenshot("chess-start");
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Player White");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "Player Black");
  EXPECT_EQ(Message(), "Player White");
  EXPECT_EQ(Piece(4)->sprite, "Sprites/Chess/King");
  EXPECT_EQ(Piece(4)->color, kWhite);
  EXPECT_EQ(Piece(60)->color, kBlack);
  EXPECT_EQ(Piece(30)->color, kInvisible);

  TapSquare(12);
  Chess* game = Game();
  EXPECT_EQ(game->selectedPieceIndex, 12);
  EXPECT_EQ(game->PlayerMovablePositions, (std::vector<int>{20, 28}));
  EXPECT_EQ(Piece(20)->sprite, "Sprites/Chess/Move");
  EXPECT_EQ(Piece(28)->sprite, "Sprites/Chess/Move");
  EXPECT_NE(SquareColor(12), SquareColor(14));  // the selected square is highlighted
  KeepScreenshot("chess-selected");

  // Another own piece takes the selection over; an empty square clears the marks.
  TapSquare(6);
  EXPECT_EQ(game->PlayerMovablePositions, (std::vector<int>{23, 21}));
  EXPECT_EQ(Piece(20)->color, kInvisible);
  TapSquare(36);
  EXPECT_FALSE(game->IsIndexInMovablePositionsAvalabel);
  EXPECT_EQ(Piece(21)->color, kInvisible);

  TapSquare(12);
  TapSquare(28);
  EXPECT_EQ(game->chessData.chessBoard[28], "PawnW");
  EXPECT_EQ(game->chessData.chessBoard[12], "");
  EXPECT_EQ(game->enPassantTargetIndex, 28);
  EXPECT_EQ(game->chessData.activePlayerIndex, 2);
  EXPECT_EQ(Message(), "Player Black");
  EXPECT_EQ(Piece(20)->color, kInvisible);  // the marks have gone
}

TEST_F(ChessScreen, RefusedTapsLeaveTheBoardAsItWas) {
  GlobalData::SelectedGameType = SelectedGameType::PlayOffline;
  LoadScene("Chess");
  // The countdown runs: the board does not take taps yet.
  TapSquare(12);
  EXPECT_EQ(Game()->selectedPieceIndex, -1);
  Run(3.1, 0.05);

  // A black piece while White is on move: the wrong-move sound and the message.
  TapSquare(52);
  EXPECT_EQ(Message(), "Wait for your turn");
  EXPECT_EQ(CountLines("Sound: WrongMove"), 1);
  EXPECT_EQ(Game()->selectedPieceIndex, -1);
  EXPECT_TRUE(Game()->PlayerMovablePositions.empty());
  EXPECT_EQ(Game()->chessData.chessBoard, ChessRules::StartBoard());
}

TEST_F(ChessScreen, PromotionWaitsForTheChoiceAndTheTurnPassesAfterIt) {
  OpenPastCountdown("Chess", SelectedGameType::PlayOffline);
  SetBoard(
      chess_test::With({{4, "KingW"}, {52, "PawnW"}, {63, "KingB"}, {8, "PawnW"}, {61, "RookB"}}),
      1);
  TapSquare(52);
  // The capture target keeps its piece, marked red; the empty one gets the mark.
  EXPECT_EQ(Piece(61)->sprite, "Sprites/Chess/Rook");
  EXPECT_EQ(Piece(61)->color, kCapture);
  EXPECT_EQ(Piece(60)->sprite, "Sprites/Chess/Move");
  TapSquare(60);
  Chess* game = Game();
  EXPECT_EQ(game->PawnPromotionIndex, 60);
  EXPECT_TRUE(IsActive("PawnPromotionView"));
  EXPECT_EQ(game->chessData.activePlayerIndex, 1);
  KeepScreenshot("chess-promotion");
  // The panel is modal: a square tap does nothing while it is open.
  TapSquare(8);
  EXPECT_EQ(game->selectedPieceIndex, -1);
  Tap("PawnPromotionView/Panel/Knight");
  EXPECT_EQ(game->chessData.chessBoard[60], "KnightW");
  EXPECT_FALSE(IsActive("PawnPromotionView"));
  EXPECT_EQ(game->PawnPromotionIndex, -1);
  EXPECT_EQ(game->chessData.activePlayerIndex, 2);
  EXPECT_EQ(Piece(60)->sprite, "Sprites/Chess/Knight");

  // A stale choice with no pawn of the side on move on its last row changes nothing.
  game->PawnPromotionIndex = 60;
  game->HandelPawnPromotion("Queen");
  EXPECT_EQ(game->chessData.chessBoard[60], "KnightW");
  EXPECT_EQ(game->chessData.activePlayerIndex, 2);
}

TEST_F(ChessScreen, CheckShowsItsMessageAndAKingLeftAttackedLosesTheGame) {
  OpenPastCountdown("Chess", SelectedGameType::PlayOffline);
  SetBoard(
      chess_test::With({{4, "KingW"}, {0, "RookW"}, {60, "KingB"}, {49, "PawnB"}, {54, "BishopB"}}),
      1);
  // The rook goes up column... it cannot reach column 4; it goes to 56 and checks along row 7.
  TapSquare(0);
  TapSquare(56);
  EXPECT_EQ(Game()->chessData.activePlayerIndex, 2);
  EXPECT_EQ(Message(), "Player Black");
  Run(2.6, 0.05);
  EXPECT_EQ(CountLines("Sound: check"), 1);
  EXPECT_EQ(CheckMessage(), "Black king is in check!");
  Run(3.1, 0.05);
  EXPECT_EQ(CheckMessage(), "");

  // Black ignores the check with a pawn move: his king is still attacked and White wins. Each
  // black piece is refused on the way, then the mate sound and message.
  const int wrongBefore = CountLines("Sound: WrongMove");
  TapSquare(49);
  // The second tap straight on the controller, so the screen can be looked at before the
  // result screen replaces it at the end of the frame.
  Game()->AllButtonTappedAction(41);
  EXPECT_EQ(CountLines("Sound: WrongMove") - wrongBefore, 3);
  EXPECT_EQ(CountLines("Sound: checkmate"), 1);
  EXPECT_TRUE(log().Contains("White wins by checkmate"));
  EXPECT_EQ(Message(), "White wins by checkmate.");
  EXPECT_EQ(GlobalData::GameResultChess, GameResultChess::WhiteWin);
  KeepScreenshot("chess-mate");
  Frame();
  EXPECT_EQ(ActiveScene(), "MatchComplite");
}

TEST_F(ChessScreen, TheComputerMovesTwoSecondsIntoItsTurnAndRefusesTapsMeanwhile) {
  OpenPastCountdown("Chess", SelectedGameType::PlayWithAI);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "You");
  EXPECT_EQ(TextOf("Player2Panel/Name"), "AI");
  TapSquare(12);
  TapSquare(28);
  Chess* game = Game();
  EXPECT_EQ(game->chessData.activePlayerIndex, 2);
  TapSquare(11);
  EXPECT_EQ(Message(), "Wait for your turn");
  EXPECT_EQ(game->selectedPieceIndex, -1);
  Run(1.9, 0.05);
  EXPECT_EQ(game->chessData.activePlayerIndex, 2);
  Run(0.2, 0.05);
  EXPECT_EQ(game->chessData.activePlayerIndex, 1);
  int blackMoved = 0;
  for (int i = 32; i < 64; ++i) {
    if (game->chessData.chessBoard[static_cast<std::size_t>(i)] !=
        ChessRules::StartBoard()[static_cast<std::size_t>(i)]) {
      ++blackMoved;
    }
  }
  EXPECT_GE(blackMoved, 2);  // the square left and the square entered
  // The player's en passant chance from his double step is gone after the computer's move
  // (unless the computer itself just made a two-row pawn move, which sets its own square).
  EXPECT_NE(game->enPassantTargetIndex, 28);
}

TEST_F(ChessScreen, TheComputersPawnOnItsLastRowBecomesAQueen) {
  OpenPastCountdown("Chess", SelectedGameType::PlayWithAI);
  // The black pawn's step to 0 takes a white rook (60 points) and is the only good move.
  SetBoard(chess_test::With({{7, "KingW"}, {0, "RookW"}, {9, "PawnB"}, {63, "KingB"}}), 1);
  Game()->chessData.activePlayerIndex = 2;
  Game()->StartRoutine(Game()->MakeAIMove());
  Run(2.1, 0.05);
  EXPECT_EQ(Game()->chessData.chessBoard[0], "QueenB");
  EXPECT_EQ(Game()->chessData.activePlayerIndex, 1);
}

// ---- Online ------------------------------------------------------------------------------------

constexpr int kSession = 41;
constexpr int kOpponent = 5;

std::string State(int wireSeat, const ChessRules::Board& board, int firstUser, int secondUser,
                  std::size_t players = 2) {
  ChessDataModel s;
  s.sessionId = kSession;
  s.activePlayerIndex = wireSeat;
  s.isContestStarted = true;
  s.chessBoard = board;
  const int users[2] = {firstUser, secondUser};
  for (std::size_t i = 0; i < players; ++i) {
    ChessPlayerDataModel p;
    p.name = i == 0 ? "First" : "Second";
    p.userId = users[i];
    s.players.push_back(p);
  }
  return engine::ToJson(s);
}

TEST(ChessMirror, RowsReflectedColoursSwappedAndTwiceGivesTheBoardBack) {
  const ChessRules::Board start = ChessRules::StartBoard();
  const ChessRules::Board once = Chess::GetMirroredBoard(start);
  EXPECT_EQ(once, start);  // the second seat sees the starting position again
  ChessRules::Board board = chess_test::With({{12, "PawnW"}, {63, "RookB"}, {20, "Dragon"}});
  const ChessRules::Board mirrored = Chess::GetMirroredBoard(board);
  EXPECT_EQ(mirrored[52], "PawnB");
  EXPECT_EQ(mirrored[7], "RookW");
  EXPECT_EQ(mirrored[44], "Dragon");
  EXPECT_EQ(mirrored[12], "");
  EXPECT_EQ(Chess::GetMirroredBoard(mirrored), board);
  EXPECT_EQ(board[12], "PawnW");  // the given board is not changed
}

TEST_F(ChessScreen, OnlineSecondSeatSeesItsSideAsWhiteAndSendsTheWireCopy) {
  OpenPastCountdown("Chess", SelectedGameType::PlayOnline, kSession);
  // Before any state nothing moves.
  TapSquare(12);
  EXPECT_EQ(Message(), "Wait for your turn");
  EXPECT_EQ(Game()->selectedPieceIndex, -1);

  // The back end's board after White's (the opponent's) 12 -> 28; the local user is its
  // second seat and on move.
  ChessRules::Board wire = ChessRules::StartBoard();
  ChessRules::ApplyMove(wire, 12, 28, -1);
  Receive(State(1, wire, kOpponent, kUserId));
  Chess* game = Game();
  EXPECT_EQ(game->myIndex, 2);
  EXPECT_TRUE(game->IsIAmActive);
  EXPECT_EQ(game->chessData.activePlayerIndex, 1);
  EXPECT_EQ(TextOf("Player1Panel/Name"), "Second");
  EXPECT_EQ(game->chessData.chessBoard, Chess::GetMirroredBoard(wire));
  EXPECT_EQ(game->chessData.chessBoard[36], "PawnB");  // the opponent's pawn, turned over
  EXPECT_EQ(game->chessDataOrg.chessBoard, wire);

  // Its move: 11 -> 27 on its own view, sent turned back; the shown board is not turned.
  TapSquare(11);
  TapSquare(27);
  const std::vector<std::string> sent = LinesStartingWith("sessionId ");
  ASSERT_EQ(sent.size(), 1U);
  ChessRules::Board expected = wire;
  ChessRules::ApplyMove(expected, 51, 35, -1);
  std::string joined;
  for (std::size_t i = 0; i < expected.size(); ++i) joined += (i ? "," : "") + expected[i];
  EXPECT_EQ(sent[0], "sessionId 41  userId 12  chessBoard " + joined);
  EXPECT_EQ(game->chessData.chessBoard[27], "PawnW");
  EXPECT_FALSE(game->IsIAmActive);
  TapSquare(10);
  EXPECT_EQ(Message(), "Wait for your turn");
}

TEST_F(ChessScreen, OnlineDropsBadStatesAndAStateClearsTheSelection) {
  OpenPastCountdown("Chess", SelectedGameType::PlayOnline, kSession);
  Receive(State(0, ChessRules::StartBoard(), kUserId, kOpponent));
  Chess* game = Game();
  ASSERT_EQ(game->myIndex, 1);
  TapSquare(12);
  ASSERT_EQ(game->selectedPieceIndex, 12);

  const ChessDataModel before = game->chessData.DeepCopy();
  ChessRules::Board moved = ChessRules::StartBoard();
  ChessRules::ApplyMove(moved, 52, 36, -1);
  struct Case {
    const char* what;
    std::string json;
    const char* log;
  };
  const std::vector<Case> drops = {
      {"one player", State(0, moved, kUserId, kOpponent, 1), "players; dropped"},
      {"short board", State(0, ChessRules::Board(63), kUserId, kOpponent), "squares; dropped"},
      {"strangers", State(0, moved, 3, 4), "neither player"},
  };
  for (const Case& c : drops) {
    Receive(c.json);
    EXPECT_EQ(game->chessData.chessBoard, before.chessBoard) << c.what;
    EXPECT_EQ(game->selectedPieceIndex, 12) << c.what;
    bool logged = false;
    for (const auto& line : log().Lines()) logged |= line.text.find(c.log) != std::string::npos;
    EXPECT_TRUE(logged) << c.what;
  }
  Receive(State(0, moved, kUserId, kOpponent));
  EXPECT_EQ(game->chessData.chessBoard, moved);
  EXPECT_EQ(game->selectedPieceIndex, -1);
  EXPECT_FALSE(game->IsIndexInMovablePositionsAvalabel);
  EXPECT_EQ(game->enPassantTargetIndex, -1);
}

}  // namespace
