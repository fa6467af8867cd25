// The stand-in back end's chess session: two players who joined a duel over REST send whole
// boards over the broker; each is checked with the stand-in's own move generator, refused
// boards are answered with the stored state, a king left attacked or a blocked side in check
// ends the match with its ranked result, and a turn that runs out strikes its seat.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/broker/TwoSeatMatchFixture.h"
// The game's rules are internal to the back end's library.
#include "ChessGame.h"

namespace backend_test {
namespace {

const std::vector<std::string> kBackRow = {"Rook", "Knight", "Bishop", "Queen",
                                           "King", "Bishop", "Knight", "Rook"};

Json StartingBoard() {
  Json board = Json::array();
  for (int square = 0; square < 64; ++square) {
    const int row = square / 8;
    std::string code;
    if (row == 0 || row == 7) code = kBackRow[static_cast<std::size_t>(square % 8)];
    if (row == 1 || row == 6) code = "Pawn";
    if (!code.empty()) code += row < 2 ? "W" : "B";
    board.push_back(code);
  }
  return board;
}

Json BoardOf(const std::map<int, std::string>& pieces) {
  Json board = Json(std::vector<std::string>(64, ""));
  for (const auto& [square, code] : pieces) board[static_cast<std::size_t>(square)] = code;
  return board;
}

// `board` with the piece on `from` moved to `to` (as `becomes` when that is given).
Json Moved(Json board, int from, int to, const std::string& becomes = "") {
  board[static_cast<std::size_t>(to)] =
      becomes.empty() ? board[static_cast<std::size_t>(from)] : Json(becomes);
  board[static_cast<std::size_t>(from)] = "";
  return board;
}

class ChessGameTest : public TwoSeatMatchTest {
 protected:
  void SetUp() override {
    BrokerTest::SetUp();
    auto rules = std::make_unique<backend::ChessGame>();
    game = rules.get();
    StartMatch(backend::ChessGame::kGameId, std::move(rules));
  }

  // A move as the client sends it: the whole board, in the stored orientation.
  void Play(Client& client, const SignedIn& who, const Json& board) {
    Json move = {{"chessBoard", board}, {"userId", who.id}};
    Feed(client, SendFrameTo(MoveDestination(session), move.dump()));
  }
  // Plays a move the rules take and returns the board it gave.
  Json PlayAccepted(Client& client, const SignedIn& who, const Json& board) {
    Play(client, who, board);
    EXPECT_EQ(Stored()["chessBoard"], board);
    States(*clientA);
    States(*clientB);
    return board;
  }

  // Puts the match in a position of the test's choosing, as a state the broker published.
  void SetPosition(const std::map<int, std::string>& pieces, int seatOnMove) {
    Json state = Stored();
    state["chessBoard"] = BoardOf(pieces);
    state["activePlayerIndex"] = seatOnMove;
    broker().Publish(session, state.dump());
    States(*clientA);
    States(*clientB);
  }

  // Sends a board the rules must refuse, and checks that only the sender heard back, with the
  // state as it was.
  void ExpectRefused(Client& client, const Json& payload) {
    const Json before = Stored();
    logLines_.clear();
    Feed(client, SendFrameTo(MoveDestination(session), payload.dump()));
    EXPECT_EQ(Stored(), before);
    std::vector<Json> answer = States(client);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0], before);
    EXPECT_TRUE(Logged("refused"));
    EXPECT_FALSE(client.connection.closed);
    Client& other = &client == clientA.get() ? *clientB : *clientA;
    EXPECT_TRUE(States(other).empty());
  }
  Json MovePayload(const SignedIn& who, const Json& board) {
    return {{"chessBoard", board}, {"userId", who.id}};
  }

  backend::ChessGame* game = nullptr;
};

TEST_F(ChessGameTest, TheMatchStartsFromTheStartingPositionWithWhiteOnMove) {
  const Json& first = started.at(0);
  EXPECT_EQ(first["chessBoard"], StartingBoard());
  EXPECT_EQ(first["activePlayerIndex"], 0);
  EXPECT_EQ(first["isContestStarted"], true);
  EXPECT_EQ(first["isContestCompleted"], false);
  EXPECT_EQ(first["players"][0]["userId"], a.id);
  EXPECT_EQ(first["players"][1]["userId"], b.id);
}

TEST_F(ChessGameTest, AnAcceptedBoardIsBroadcastWithTheTurnPassed) {
  const Json e4 = Moved(StartingBoard(), 12, 28);
  Play(*clientA, a, e4);
  std::vector<Json> toA = States(*clientA), toB = States(*clientB);
  ASSERT_EQ(toA.size(), 1u);
  ASSERT_EQ(toB, toA);
  EXPECT_EQ(toA[0]["chessBoard"], e4);
  EXPECT_EQ(toA[0]["activePlayerIndex"], 1);
  EXPECT_EQ(toA[0]["isContestCompleted"], false);
  EXPECT_EQ(Stored(), toA[0]);

  // Black answers with a knight; the turn comes back to White.
  const Json nf6 = Moved(e4, 62, 45);
  Play(*clientB, b, nf6);
  Json after = States(*clientA).at(0);
  EXPECT_EQ(after["chessBoard"], nf6);
  EXPECT_EQ(after["activePlayerIndex"], 0);

  // A player who subscribes again gets the current state at once.
  std::unique_ptr<Client> late = Connected(a);
  Feed(*late, SubscribeFrame(session));
  EXPECT_EQ(States(*late), std::vector<Json>{after});
}

TEST_F(ChessGameTest, EachRefusedBoardIsAnsweredWithTheStoredStateToTheSenderAlone) {
  const Json start = StartingBoard();
  Json shortBoard = start, longBoard = start, unknown = Moved(start, 12, 28, "PawnX");
  shortBoard.erase(63);
  longBoard.push_back("");
  Json number = Moved(start, 12, 28);
  number[28] = 1;
  Json extraQueen = Moved(start, 12, 28);
  extraQueen[35] = "QueenW";
  Json noBlackKing = Moved(start, 12, 28);
  noBlackKing[60] = "";
  Client* const white = clientA.get();
  struct Case {
    const char* what;
    Client* client;
    Json payload;
  } cases[] = {
      {"not the sender's turn", clientB.get(), MovePayload(b, Moved(start, 52, 36))},
      {"no board", white, {{"userId", a.id}}},
      {"a board that is text", white, MovePayload(a, "RookW")},
      {"63 squares", white, MovePayload(a, shortBoard)},
      {"65 squares", white, MovePayload(a, longBoard)},
      {"an unknown piece code", white, MovePayload(a, unknown)},
      {"a square that is a number", white, MovePayload(a, number)},
      {"no black king", white, MovePayload(a, noBlackKing)},
      {"a second white king", white, MovePayload(a, Moved(start, 12, 28, "KingW"))},
      {"no move at all", white, MovePayload(a, start)},
      {"two moves at once", white, MovePayload(a, Moved(Moved(start, 12, 28), 11, 27))},
      {"a piece added to a move", white, MovePayload(a, extraQueen)},
      {"the other colour's piece", white, MovePayload(a, Moved(start, 52, 36))},
      {"a pawn three rows ahead", white, MovePayload(a, Moved(start, 12, 36))},
      {"a rook jumping its own pawn", white, MovePayload(a, Moved(start, 0, 16))},
      {"a knight stepping straight", white, MovePayload(a, Moved(start, 1, 17))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused(*c.client, c.payload);
  }
}

TEST_F(ChessGameTest, APawnOnTheLastRowMustBecomeAQueenRookBishopOrKnight) {
  // White pawn b7, kings e1 and h5.
  const std::map<int, std::string> position = {{49, "PawnW"}, {4, "KingW"}, {39, "KingB"}};
  SetPosition(position, 0);
  const Json board = BoardOf(position);
  for (const char* kind : {"PawnW", "KingW", "QueenB", "Queen", "EmpressW"}) {
    SCOPED_TRACE(kind);
    ExpectRefused(*clientA, MovePayload(a, Moved(board, 49, 57, kind)));
  }
  for (const char* kind : {"QueenW", "RookW", "BishopW", "KnightW"}) {
    SCOPED_TRACE(kind);
    SetPosition(position, 0);
    PlayAccepted(*clientA, a, Moved(board, 49, 57, kind));
    EXPECT_EQ(Stored()["activePlayerIndex"], 1);
  }
}

TEST_F(ChessGameTest, EnPassantTakesThePawnThatDoubleSteppedOnTheVeryNextMoveOnly) {
  // White pawn e5, black pawn d7, kings e1 and h8; Black on move plays d7-d5.
  const std::map<int, std::string> position = {
      {36, "PawnW"}, {51, "PawnB"}, {4, "KingW"}, {63, "KingB"}};
  auto takeOnD6 = [](const Json& board) {
    Json taken = Moved(board, 36, 43);
    taken[35] = "";
    return taken;
  };

  SetPosition(position, 1);
  Json board = PlayAccepted(*clientB, b, Moved(BoardOf(position), 51, 35));
  PlayAccepted(*clientA, a, takeOnD6(board));
  EXPECT_EQ(Stored()["chessBoard"], BoardOf({{43, "PawnW"}, {4, "KingW"}, {63, "KingB"}}));

  // After a move in between, the chance is gone.
  SetPosition(position, 1);
  board = PlayAccepted(*clientB, b, Moved(BoardOf(position), 51, 35));
  board = PlayAccepted(*clientA, a, Moved(board, 4, 3));
  board = PlayAccepted(*clientB, b, Moved(board, 63, 62));
  ExpectRefused(*clientA, MovePayload(a, takeOnD6(board)));

  // A pawn that came to d5 in single steps cannot be taken that way either.
  const std::map<int, std::string> onD6 = {
      {36, "PawnW"}, {43, "PawnB"}, {4, "KingW"}, {63, "KingB"}};
  SetPosition(onD6, 1);
  board = PlayAccepted(*clientB, b, Moved(BoardOf(onD6), 43, 35));
  ExpectRefused(*clientA, MovePayload(a, takeOnD6(board)));
}

TEST_F(ChessGameTest, AMoveThatLeavesTheMoversKingAttackedLosesAndTheResultIsRecordedFirst) {
  Json board = PlayAccepted(*clientA, a, Moved(StartingBoard(), 13, 21));  // f3
  board = PlayAccepted(*clientB, b, Moved(board, 52, 36));                 // e5
  board = PlayAccepted(*clientA, a, Moved(board, 14, 30));                 // g4
  // Qh4 gives check; White still has moves (they are not tested against check), so the
  // match goes on.
  board = PlayAccepted(*clientB, b, Moved(board, 59, 31));
  EXPECT_EQ(Stored()["isContestCompleted"], false);
  EXPECT_EQ(Stored()["activePlayerIndex"], 0);

  // a3 leaves the white king attacked: Black wins. The board goes out as played.
  const Json a3 = Moved(board, 8, 16);
  Play(*clientA, a, a3);
  std::vector<Json> toA = States(*clientA), toB = States(*clientB);
  ASSERT_EQ(toA.size(), 1u);
  ASSERT_EQ(toB, toA);
  EXPECT_EQ(toA[0]["chessBoard"], a3);
  EXPECT_EQ(toA[0]["activePlayerIndex"], 1);
  EXPECT_EQ(toA[0]["isContestCompleted"], false);
  EXPECT_EQ(toA[0]["players"][1]["score"], 1);
  EXPECT_EQ(toA[0]["players"][0]["score"], 0);
  EXPECT_EQ(Stored(), toA[0]);

  auto result = Result();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[b.id].first, 1);
  EXPECT_EQ(result[a.id].first, 2);
  EXPECT_GT(result[b.id].second, 0.0);
  EXPECT_NEAR(Balance(b), balanceB + result[b.id].second, 1e-9);
  EXPECT_NEAR(Balance(a), balanceA + result[a.id].second, 1e-9);

  // The match is over: a further board changes nothing, and no deadline strikes any more.
  Play(*clientB, b, Moved(a3, 31, 4));
  EXPECT_EQ(Stored(), toA[0]);
  now_ += 10 * backend::ChessGame::kTurnDeadlineMs;
  game->ExpireTurns(broker());
  EXPECT_EQ(Stored(), toA[0]);
  EXPECT_TRUE(States(*clientA).empty());
}

TEST_F(ChessGameTest, ASideLeftInCheckWithNoMoveAtAllIsMated) {
  // White king a8 boxed in by its own pieces, every one of them blocked; the black knight
  // comes from e6 to c7 and gives check.
  std::map<int, std::string> position = {{56, "KingW"},   {48, "PawnW"}, {49, "PawnW"},
                                         {57, "KnightW"}, {40, "PawnW"}, {42, "PawnW"},
                                         {51, "PawnW"},   {59, "KingB"}, {44, "KnightB"}};
  SetPosition(position, 1);
  const Json mate = Moved(BoardOf(position), 44, 50);
  Play(*clientB, b, mate);
  const Json last = States(*clientA).at(0);
  EXPECT_EQ(last["chessBoard"], mate);
  EXPECT_EQ(last["activePlayerIndex"], 0);
  EXPECT_EQ(last["isContestCompleted"], false);
  EXPECT_EQ(Stored(), last);
  auto result = Result();
  EXPECT_EQ(result[b.id].first, 1);
  EXPECT_EQ(result[a.id].first, 2);
}

TEST_F(ChessGameTest, ACheckThatLeavesTheSideOnMoveAMoveIsNoMate) {
  // As above, with d8 free for the d7 pawn.
  std::map<int, std::string> position = {{56, "KingW"},   {48, "PawnW"}, {49, "PawnW"},
                                         {57, "KnightW"}, {40, "PawnW"}, {42, "PawnW"},
                                         {51, "PawnW"},   {63, "KingB"}, {44, "KnightB"}};
  SetPosition(position, 1);
  PlayAccepted(*clientB, b, Moved(BoardOf(position), 44, 50));
  EXPECT_EQ(Stored()["activePlayerIndex"], 0);
  Reply r = Send("GET", "game-results/session/" + std::to_string(session), "", a.token);
  EXPECT_FALSE(r.status());
  EXPECT_EQ(r.message(), "The result is not ready yet");
}

TEST_F(ChessGameTest, ATurnThatRunsOutStrikesTheSeatOnMoveAndTheThirdStrikeEndsTheMatch) {
  const Json struck = FirstStrikeAtTheDeadline(*game, backend::ChessGame::kTurnDeadlineMs);
  EXPECT_EQ(struck["chessBoard"], StartingBoard());

  // A move starts a full turn for the other seat, whose third strike ends the match.
  PlayAccepted(*clientA, a, Moved(StartingBoard(), 12, 28));
  game->ExpireTurns(broker());
  now_ += backend::ChessGame::kTurnDeadlineMs - 1000;
  game->ExpireTurns(broker());
  EXPECT_EQ(Stored()["players"][1]["userSkipCount"], 0);
  ExpectStruckOut(*game, backend::ChessGame::kTurnDeadlineMs, 1, 3);
}

TEST_F(ChessGameTest, AQuitGivesTheMatchToTheOtherPlayer) {
  PlayAccepted(*clientA, a, Moved(StartingBoard(), 12, 28));
  Reply quit = Send("POST", "game-results/game/" + std::to_string(session) + "/quit",
                    Body({{"userId", std::to_string(b.id)}}), b.token);
  ASSERT_TRUE(quit.status()) << quit.message();
  const Json last = States(*clientA).at(0);
  EXPECT_EQ(last["isContestCompleted"], true);
  EXPECT_EQ(last["players"][1]["isUserLeaveTheContest"], true);
  EXPECT_EQ(Result()[a.id].first, 1);
  // The leaver's late board is dropped.
  Play(*clientB, b, Moved(Moved(StartingBoard(), 12, 28), 52, 36));
  EXPECT_EQ(Stored(), last);
}

}  // namespace
}  // namespace backend_test
