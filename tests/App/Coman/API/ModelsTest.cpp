/*
 * Checks how the API records turn into JSON text and back. Writing is compared with exact strings,
 * which fixes key names, their order and number formats; reading is checked for full, partial,
 * absent and foreign data. The last test changes copies made with DeepCopy and looks for effects
 * on the source. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "Coman/API/Models.h"

namespace {

// The written zero record spells every key in declaration order, so one table checks each
// record's key names, order and JSON types against the wire layout.
TEST(WireModels, KeysTypesAndOrder) {
  // The written text is made while the table is built, so the loop below has only strings to
  // compare.
  struct Case {
    std::string written;
    const char* expected;
  };
  // List records get one default element, because an empty list would be written as [] and hide
  // the layout of its items. Number types show in the text: an integer zero is 0 and a fractional
  // one 0.0, so changing a field's type fails the comparison. The transaction history is given a
  // null pagination and still writes a complete zero record for it.
  const Case cases[] = {
      {engine::ToJson(UserDataModel{}),
       R"({"id":0,"userName":"","name":"","mobileNumber":"","countryCode":"","token":"",)"
       R"("referralCode":"","availableWalletBalance":0.0,"availableCoinBalance":0.0,)"
       R"("isNewUser":false,"profilePicture":""})"},
      {engine::ToJson(ContestDataModel{}),
       R"({"contestId":0,"gameId":0,"contestName":"","entryPrice":0.0,"contestSize":0,)"
       R"("contestTime":0,"winningPriceDetail":[]})"},
      {engine::ToJson(ContestListDataModel{{ContestDataModel{}}}),
       R"({"contestsList":[{"contestId":0,"gameId":0,"contestName":"","entryPrice":0.0,)"
       R"("contestSize":0,"contestTime":0,"winningPriceDetail":[]}]})"},
      {engine::ToJson(JoinContestDataModel{}), R"({"sessionId":0,"isContestStarted":false})"},
      {engine::ToJson(QuitContestDataModel{}),
       R"({"sessionId":0,"userId":0,"message":"","type":"","refundAmount":0.0,)"
       R"("isLeaveMatch":false})"},
      {engine::ToJson(ContestResultDataModel{{ResultDataModel{}}}),
       R"({"result":[{"score":0,"rank":0,"userId":0,"prize":0.0,"isLeaveMatch":false,)"
       R"("name":""}]})"},
      {engine::ToJson(TransactionHistoryDataModel{{TransactionHistoryItemDataModel{}}, nullptr}),
       R"({"transactionHistory":[{"transactionId":0,"gameId":0,"title":"","subtitle":"",)"
       R"("time":"","date":"","amount":""}],"pagination":{"currentPage":0,"pageSize":0,)"
       R"("totalRecords":0,"totalPages":0,"hasNext":false,"hasPrevious":false}})"},
      {engine::ToJson(AddBalanceDataModel{}), R"({"currentBalance":0.0})"},
      {engine::ToJson(LudoDataModel{
           0, false, false, 0, 0, 0, 0, false, false, false, {LudoPlayerDataModel{}}}),
       R"({"sessionId":0,"isContestStarted":false,"isContestCompleted":false,)"
       R"("activePlayerIndex":0,"numberOfStepsToMove":0,"playerKatiIndexToMove":0,)"
       R"("updateCount":0,"isJustRemovePlayer":false,"isJustSkipCountUpdate":false,)"
       R"("isJustUpdateDiceData":false,"players":[{"name":"","userId":0,"score":0,)"
       R"("playerSkipCount":0,"isPlayerLeaveTheContest":false,"isRichedAllKatiToHome":false,)"
       R"("playerKatisCurrentLocation":[],"position":0,"playerUpdateCount":0}]})"},
      {engine::ToJson(
           SALDataModel{0, false, false, 0, 0, 0, 0, false, false, false, {SALPlayerDataModel{}}}),
       R"({"sessionId":0,"isContestStarted":false,"isContestCompleted":false,)"
       R"("activePlayerIndex":0,"numberOfStepsToMove":0,"playerKatiIndexToMove":0,)"
       R"("updateCount":0,"isJustRemovePlayer":false,"isJustSkipCountUpdate":false,)"
       R"("isJustUpdateDiceData":false,"players":[{"name":"","userId":0,"score":0,)"
       R"("playerSkipCount":0,"isPlayerLeaveTheContest":false,"isRichedAllKatiToHome":false,)"
       R"("playerKatisCurrentLocation":[],"position":0,"playerUpdateCount":0}]})"},
      {engine::ToJson(ChessDataModel{0, 0, false, false, {}, {ChessPlayerDataModel{}}}),
       R"({"sessionId":0,"activePlayerIndex":0,"isContestStarted":false,)"
       R"("isContestCompleted":false,"chessBoard":[],"players":[{"name":"","userId":0,)"
       R"("score":0,"userSkipCount":0,"isUserLeaveTheContest":false}]})"},
      {engine::ToJson(TicTacToeDataModel{0, 0, false, false, {}, {TicTacToePlayerDataModel{}}}),
       R"({"sessionId":0,"activePlayerIndex":0,"isContestStarted":false,)"
       R"("isContestCompleted":false,"ticTacToeBoard":[],"players":[{"name":"","userId":0,)"
       R"("score":0,"userSkipCount":0,"isUserLeaveTheContest":false}]})"},
      {engine::ToJson(PoolDataModel{0, 0, false, false, {PoolPlayerDataModel{}}}),
       R"({"sessionId":0,"activePlayerIndex":0,"isContestStarted":false,)"
       R"("isContestCompleted":false,"players":[{"name":"","userId":0,"score":0,)"
       R"("userSkipCount":0,"isUserLeaveTheContest":false}]})"},
      {engine::ToJson(MovePayload{}), R"({"sessionId":0,"userId":0,"position":0,"symbol":""})"},
      {engine::ToJson(PoolPayload{}), R"({"sessionId":0,"userId":0,"position":0,"symbol":""})"},
      {engine::ToJson(ChessMovePayload{}), R"({"chessBoard":[],"userId":0})"},
  };
  // Compares whole strings, so a renamed, missing, extra or reordered key fails the row, and the
  // message shows both texts.
  for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

// Checks that the update payloads write their action and the whole nested match state, including
// fields that were never set. The first game is compared in full, the second only at its start and
// at one changed field.
TEST(WireModels, UpdatePayloadsAreWrittenInFullDespiteMissingMark) {
  LudoUpdatePayloadAllData ludo;
  ludo.action = "ludoUpdate";
  ludo.data.sessionId = 77;
  // A negative count has to be written as it is, and it tells a field that was set from the zeros
  // around it.
  ludo.data.updateCount = -1;
  LudoPlayerDataModel p;
  p.name = "Asha";
  p.userId = 12;
  // The values 0 and 57 both have to appear, and in this order; zeros inside an array are not
  // dropped.
  p.playerKatisCurrentLocation = {0, 5, 57, 0};
  ludo.data.players = {p};
  EXPECT_EQ(engine::ToJson(ludo),
            R"({"action":"ludoUpdate","data":{"sessionId":77,"isContestStarted":false,)"
            R"("isContestCompleted":false,"activePlayerIndex":0,"numberOfStepsToMove":0,)"
            R"("playerKatiIndexToMove":0,"updateCount":-1,"isJustRemovePlayer":false,)"
            R"("isJustSkipCountUpdate":false,"isJustUpdateDiceData":false,"players":[{)"
            R"("name":"Asha","userId":12,"score":0,"playerSkipCount":0,)"
            R"("isPlayerLeaveTheContest":false,"isRichedAllKatiToHome":false,)"
            R"("playerKatisCurrentLocation":[0,5,57,0],"position":0,"playerUpdateCount":0}]}})");

  SALUpdatePayloadAllData sal;
  sal.action = "salUpdate";
  sal.data.activePlayerIndex = 1;
  const std::string written = engine::ToJson(sal);
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" check: 0 on a match and npos otherwise.
  EXPECT_EQ(written.rfind(R"({"action":"salUpdate","data":{"sessionId":0,)", 0), 0u) << written;
  EXPECT_NE(written.find(R"("activePlayerIndex":1,)"), std::string::npos) << written;
}

// The ids are written without quotes, and the symbol that was not set keeps its key with empty
// text instead of disappearing.
TEST(WireModels, MovePayloadCarriesIdsAsIntegersAndUnsetSymbolAsEmptyText) {
  MovePayload move;
  move.sessionId = 901;
  move.userId = 42;
  move.position = 8;
  EXPECT_EQ(engine::ToJson(move), R"({"sessionId":901,"userId":42,"position":8,"symbol":""})");
}

// Gives each field a value other than its default, so a key that was not read would show up as
// zero, false or empty text.
TEST(WireModels, UserReplyReadsEveryField) {
  // Also holds an unknown key with an array value, which must be skipped without failing the read,
  // and a balance written as the integer 20, which has to fit a fractional field.
  const auto r = engine::FromJson<APIResponse<UserDataModel>>(
      R"({"status":true,"message":"ok","data":{"id":42,"userName":"u42","name":"Asha",)"
      R"("mobileNumber":"9876543210","countryCode":"91","token":"t","referralCode":"REF1",)"
      R"("availableWalletBalance":150.75,"availableCoinBalance":20,"isNewUser":true,)"
      R"("profilePicture":"https://x/p.png","unknown":[1]}})");
  ASSERT_TRUE(r.ok()) << r.error;
  // The payload is held by pointer and may be absent, so this check has to come before the
  // dereference.
  ASSERT_NE(r.value.data, nullptr);
  const UserDataModel& u = *r.value.data;
  EXPECT_TRUE(r.value.status);
  EXPECT_EQ(r.value.message, "ok");
  EXPECT_EQ(u.id, 42);
  EXPECT_EQ(u.userName, "u42");
  EXPECT_EQ(u.name, "Asha");
  EXPECT_EQ(u.mobileNumber, "9876543210");
  EXPECT_EQ(u.countryCode, "91");
  EXPECT_EQ(u.token, "t");
  EXPECT_EQ(u.referralCode, "REF1");
  // An exact comparison works here because 150.75 is 603 divided by 4 and so has an exact float
  // value.
  EXPECT_EQ(u.availableWalletBalance, 150.75f);
  EXPECT_EQ(u.availableCoinBalance, 20.0f);
  EXPECT_TRUE(u.isNewUser);
  EXPECT_EQ(u.profilePicture, "https://x/p.png");
}

// Only contestId is sent for the one contest. The other fields must come out as zero, empty text
// or an empty list, and the missing keys must not make the read fail.
TEST(WireModels, ReplyDataLackingKeysGivesZeroFields) {
  const auto r = engine::FromJson<APIResponse<ContestListDataModel>>(
      R"({"status":true,"message":"","data":{"contestsList":[{"contestId":3}]}})");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_NE(r.value.data, nullptr);
  // Stops the test before the first element is read from a list that may be empty.
  ASSERT_EQ(r.value.data->contestsList.size(), 1u);
  const ContestDataModel& c = r.value.data->contestsList[0];
  EXPECT_EQ(c.contestId, 3);
  EXPECT_EQ(c.gameId, 0);
  EXPECT_EQ(c.contestName, "");
  EXPECT_EQ(c.entryPrice, 0.0f);
  EXPECT_TRUE(c.winningPriceDetail.empty());
}

// For these two reply types a null data pointer is the normal result even after success, so code
// that handles them must not dereference it.
TEST(WireModels, UnreadPayloadsStayAbsent) {
  // The quit reply and the send-otp reply: data is never read, whatever its shape; status and
  // message still are.
  const char* quit =
      R"({"status":true,"message":"left","data":{"sessionId":5,"userId":2,"message":"m",)"
      R"("type":"t","refundAmount":10.5,"isLeaveMatch":true}})";
  // The payload here is well formed and has all the record's keys, so the null pointer below comes
  // from the reply type and not from bad input.
  const auto q = engine::FromJson<APIResponse<QuitContestDataModel>>(quit);
  ASSERT_TRUE(q.ok()) << q.error;
  EXPECT_TRUE(q.value.status);
  EXPECT_EQ(q.value.message, "left");
  EXPECT_EQ(q.value.data, nullptr);

  // Four forms of data: an object, plain text, null and no key at all. The text form would be a
  // type mismatch if it were read as a record, yet the read must still succeed.
  for (const char* otp :
       {R"({"status":true,"message":"sent","data":{"a":1}})",
        R"({"status":true,"message":"sent","data":"queued"})",
        R"({"status":true,"message":"sent","data":null})", R"({"status":true,"message":"sent"})"}) {
    const auto o = engine::FromJson<APIResponse<EmptyDataModel>>(otp);
    ASSERT_TRUE(o.ok()) << otp << ": " << o.error;
    EXPECT_EQ(o.value.message, "sent");
    EXPECT_EQ(o.value.data, nullptr);
  }
}

TEST(WireModels, FailedReplyAndNestedPagination) {
  const auto fail = engine::FromJson<APIResponse<TransactionHistoryDataModel>>(
      R"({"status":false,"message":"Insufficient balance","data":null})");
  // Here ok() reports only that the JSON could be read. A refusal by the server is a readable
  // reply whose status is false, so the two have to be checked separately.
  ASSERT_TRUE(fail.ok()) << fail.error;
  EXPECT_FALSE(fail.value.status);
  EXPECT_EQ(fail.value.data, nullptr);

  // Sends only two of the pagination keys; their presence is enough for the nested record to be
  // created.
  const auto withPage = engine::FromJson<TransactionHistoryDataModel>(
      R"({"transactionHistory":[{"transactionId":9,"amount":"-10"}],)"
      R"("pagination":{"currentPage":1,"hasNext":true}})");
  ASSERT_TRUE(withPage.ok()) << withPage.error;
  ASSERT_NE(withPage.value.pagination, nullptr);
  EXPECT_EQ(withPage.value.pagination->currentPage, 1);
  EXPECT_TRUE(withPage.value.pagination->hasNext);
  // The amount is text, so its sign arrives exactly as it was sent.
  EXPECT_EQ(withPage.value.transactionHistory.at(0).amount, "-10");

  // A missing pagination key reads as a null pointer. Writing a null pagination gives a zero
  // record, as the table in the first test shows, so absence does not survive being written.
  const auto noPage = engine::FromJson<TransactionHistoryDataModel>(R"({"transactionHistory":[]})");
  ASSERT_TRUE(noPage.ok()) << noPage.error;
  EXPECT_EQ(noPage.value.pagination, nullptr);
}

// Writes one game's state and reads it with another game's record. This works because both use the
// same key names for the match flags and for the players' names.
TEST(WireModels, AnyMatchStateReadsWithTheTicTacToeLayout) {
  // The waiting room decodes every broker message this way, whatever the game.
  LudoDataModel ludo;
  ludo.sessionId = 3;
  ludo.isContestStarted = true;
  ludo.players.resize(2);
  ludo.players[0].name = "A";
  ludo.players[1].name = "B";
  // A key the target's player record does not have; it must be passed over and not cause an error.
  ludo.players[1].playerKatisCurrentLocation = {1, 2, 3, 4};
  const auto r = engine::FromJson<TicTacToeDataModel>(engine::ToJson(ludo));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.value.isContestStarted);
  ASSERT_EQ(r.value.players.size(), 2u);
  EXPECT_EQ(r.value.players[0].name, "A");
  EXPECT_EQ(r.value.players[1].name, "B");
  // The source text has no such key, so the board stays empty. It cannot be used to tell how far
  // the match has got.
  EXPECT_TRUE(r.value.ticTacToeBoard.empty());
}

// Each part copies a record, changes the copy and then reads the source. A list shared between the
// two would carry the change back.
TEST(WireModels, DeepCopySharesNothingWithTheSource) {
  LudoDataModel ludo;
  ludo.updateCount = -1;
  ludo.players.resize(2);
  ludo.players[1].playerKatisCurrentLocation = {0, 7, 0, 0};
  LudoDataModel ludoCopy = ludo.DeepCopy();
  // Changes a list inside a list element, the deepest level here: the source must keep its 7 while
  // the copy holds 12.
  ludoCopy.players[1].playerKatisCurrentLocation[1] = 12;
  EXPECT_EQ(ludo.players[1].playerKatisCurrentLocation[1], 7);
  // The plain fields have to come along as well, not only the lists.
  EXPECT_EQ(ludoCopy.updateCount, -1);

  SALPlayerDataModel salPlayer;
  salPlayer.name = "S";
  salPlayer.playerKatisCurrentLocation = {4, 9};
  // A player record can also be copied by itself, outside its match.
  SALPlayerDataModel salPlayerCopy = salPlayer.DeepCopy();
  salPlayerCopy.playerKatisCurrentLocation[0] = 40;
  EXPECT_EQ(salPlayer.playerKatisCurrentLocation[0], 4);
  EXPECT_EQ(salPlayerCopy.name, "S");

  TicTacToeDataModel ttt;
  // Nine cells with index 0 left empty, so the write to the copy below would be visible if it
  // reached the source.
  ttt.ticTacToeBoard = {"", "X", "", "", "O", "", "", "", ""};
  TicTacToeDataModel tttCopy = ttt.DeepCopy();
  tttCopy.ticTacToeBoard[0] = "O";
  EXPECT_EQ(ttt.ticTacToeBoard[0], "");

  ChessDataModel chess;
  // Filled to 64 cells first, because the following line writes by index and an empty board would
  // have no cell 0.
  chess.chessBoard.assign(64, "");
  chess.chessBoard[0] = "wr";
  ChessDataModel chessCopy = chess.DeepCopy();
  chessCopy.chessBoard[0] = "";
  EXPECT_EQ(chess.chessBoard[0], "wr");

  // Absent stays absent.
  EXPECT_TRUE(LudoDataModel{}.DeepCopy().players.empty());
  EXPECT_TRUE(TicTacToeDataModel{}.DeepCopy().ticTacToeBoard.empty());
}

}  // namespace
