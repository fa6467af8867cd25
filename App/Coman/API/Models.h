#pragma once
// Wire records: every JSON text that crosses the wire (REST replies, broker messages, outgoing
// move payloads) is read into or written from one of these. Member names are the JSON keys and
// their order is the written order, so neither may change without the back end changing too.
//
// Reference records (the envelope, REST replies, payloads) hold nested records as
// std::shared_ptr: nullptr means absent. Value records (the five match states and their player
// records) are copied by plain assignment; their vectors copy with them, and DeepCopy() is kept
// for callers that spell the copy out.
#include <engine/Json.h>

#include <memory>
#include <string>
#include <vector>

// ---- Envelope -------------------------------------------------------------------------------

// Every REST reply. `data` is nullptr when the reply had none, had null, or when T is a record
// without the serialisable mark (the quit reply, the send-otp reply): such a payload is never
// read, whatever the server put there.
template <class T>
struct APIResponse {
  bool status = false;
  std::string message;
  std::shared_ptr<T> data;
  QV_SERIALIZABLE(APIResponse, status, message, data)
};

// Payload type of replies whose data nobody reads (send-otp). Unmarked, so the envelope's
// `data` stays absent and any shape the server sends there is accepted.
struct EmptyDataModel {
  QV_RECORD_UNMARKED(EmptyDataModel)
};

// ---- REST reply models ----------------------------------------------------------------------

struct UserDataModel {
  int id = 0;
  std::string userName;
  std::string name;
  std::string mobileNumber;
  std::string countryCode;
  std::string token;  // bearer token: a secret, never logged
  std::string referralCode;
  float availableWalletBalance = 0.0f;
  float availableCoinBalance = 0.0f;
  bool isNewUser = false;
  std::string profilePicture;
  QV_SERIALIZABLE(UserDataModel, id, userName, name, mobileNumber, countryCode, token, referralCode,
                  availableWalletBalance, availableCoinBalance, isNewUser, profilePicture)
};

struct ContestDataModel {
  int contestId = 0;
  int gameId = 0;
  std::string contestName;
  float entryPrice = 0.0f;
  int contestSize = 0;
  int contestTime = 0;
  std::vector<float> winningPriceDetail;
  QV_SERIALIZABLE(ContestDataModel, contestId, gameId, contestName, entryPrice, contestSize,
                  contestTime, winningPriceDetail)
};

struct ContestListDataModel {
  std::vector<ContestDataModel> contestsList;
  QV_SERIALIZABLE(ContestListDataModel, contestsList)
};

struct JoinContestDataModel {
  int sessionId = 0;
  bool isContestStarted = false;
  QV_SERIALIZABLE(JoinContestDataModel, sessionId, isContestStarted)
};

// Declared reply of the quit request; unmarked, so an envelope never reads it.
struct QuitContestDataModel {
  int sessionId = 0;
  int userId = 0;
  std::string message;
  std::string type;
  float refundAmount = 0.0f;
  bool isLeaveMatch = false;
  QV_RECORD_UNMARKED(QuitContestDataModel, sessionId, userId, message, type, refundAmount,
                     isLeaveMatch)
};

struct ResultDataModel {
  int score = 0;
  int rank = 0;
  int userId = 0;
  float prize = 0.0f;
  bool isLeaveMatch = false;
  std::string name;
  QV_SERIALIZABLE(ResultDataModel, score, rank, userId, prize, isLeaveMatch, name)
};

struct ContestResultDataModel {
  std::vector<ResultDataModel> result;
  QV_SERIALIZABLE(ContestResultDataModel, result)
};

struct TransactionHistoryItemDataModel {
  int transactionId = 0;
  int gameId = 0;
  std::string title;
  std::string subtitle;
  std::string time;
  std::string date;
  std::string amount;  // signed text; a leading "-" marks a debit
  QV_SERIALIZABLE(TransactionHistoryItemDataModel, transactionId, gameId, title, subtitle, time,
                  date, amount)
};

struct PaginationDataModel {
  int currentPage = 0;
  int pageSize = 0;
  int totalRecords = 0;
  int totalPages = 0;
  bool hasNext = false;
  bool hasPrevious = false;
  QV_SERIALIZABLE(PaginationDataModel, currentPage, pageSize, totalRecords, totalPages, hasNext,
                  hasPrevious)
};

struct TransactionHistoryDataModel {
  std::vector<TransactionHistoryItemDataModel> transactionHistory;
  std::shared_ptr<PaginationDataModel> pagination;
  QV_SERIALIZABLE(TransactionHistoryDataModel, transactionHistory, pagination)
};

struct AddBalanceDataModel {
  float currentBalance = 0.0f;
  QV_SERIALIZABLE(AddBalanceDataModel, currentBalance)
};

// ---- Match states (value records) -------------------------------------------------------------
// On the wire activePlayerIndex counts seats from 0 in the server's order; game screens
// convert it on receive and send.

struct LudoPlayerDataModel {
  std::string name;
  int userId = 0;
  int score = 0;
  int playerSkipCount = 0;
  bool isPlayerLeaveTheContest = false;
  bool isRichedAllKatiToHome = false;
  std::vector<int> playerKatisCurrentLocation;  // one entry per token, 0 = base
  int position = 0;
  int playerUpdateCount = 0;
  LudoPlayerDataModel DeepCopy() const;
  QV_SERIALIZABLE(LudoPlayerDataModel, name, userId, score, playerSkipCount,
                  isPlayerLeaveTheContest, isRichedAllKatiToHome, playerKatisCurrentLocation,
                  position, playerUpdateCount)
};

struct SALPlayerDataModel {
  std::string name;
  int userId = 0;
  int score = 0;
  int playerSkipCount = 0;
  bool isPlayerLeaveTheContest = false;
  bool isRichedAllKatiToHome = false;
  std::vector<int> playerKatisCurrentLocation;
  int position = 0;
  int playerUpdateCount = 0;
  SALPlayerDataModel DeepCopy() const;
  QV_SERIALIZABLE(SALPlayerDataModel, name, userId, score, playerSkipCount, isPlayerLeaveTheContest,
                  isRichedAllKatiToHome, playerKatisCurrentLocation, position, playerUpdateCount)
};

struct LudoDataModel {
  int sessionId = 0;
  bool isContestStarted = false;
  bool isContestCompleted = false;
  int activePlayerIndex = 0;
  int numberOfStepsToMove = 0;
  int playerKatiIndexToMove = 0;
  int updateCount = 0;
  bool isJustRemovePlayer = false;
  bool isJustSkipCountUpdate = false;
  bool isJustUpdateDiceData = false;
  std::vector<LudoPlayerDataModel> players;
  LudoDataModel DeepCopy() const;
  QV_SERIALIZABLE(LudoDataModel, sessionId, isContestStarted, isContestCompleted, activePlayerIndex,
                  numberOfStepsToMove, playerKatiIndexToMove, updateCount, isJustRemovePlayer,
                  isJustSkipCountUpdate, isJustUpdateDiceData, players)
};

struct SALDataModel {
  int sessionId = 0;
  bool isContestStarted = false;
  bool isContestCompleted = false;
  int activePlayerIndex = 0;
  int numberOfStepsToMove = 0;
  int playerKatiIndexToMove = 0;
  int updateCount = 0;
  bool isJustRemovePlayer = false;
  bool isJustSkipCountUpdate = false;
  bool isJustUpdateDiceData = false;
  std::vector<SALPlayerDataModel> players;
  SALDataModel DeepCopy() const;
  QV_SERIALIZABLE(SALDataModel, sessionId, isContestStarted, isContestCompleted, activePlayerIndex,
                  numberOfStepsToMove, playerKatiIndexToMove, updateCount, isJustRemovePlayer,
                  isJustSkipCountUpdate, isJustUpdateDiceData, players)
};

struct ChessPlayerDataModel {
  std::string name;
  int userId = 0;
  int score = 0;
  int userSkipCount = 0;
  bool isUserLeaveTheContest = false;
  QV_SERIALIZABLE(ChessPlayerDataModel, name, userId, score, userSkipCount, isUserLeaveTheContest)
};

struct TicTacToePlayerDataModel {
  std::string name;
  int userId = 0;
  int score = 0;
  int userSkipCount = 0;
  bool isUserLeaveTheContest = false;
  QV_SERIALIZABLE(TicTacToePlayerDataModel, name, userId, score, userSkipCount,
                  isUserLeaveTheContest)
};

struct PoolPlayerDataModel {
  std::string name;
  int userId = 0;
  int score = 0;
  int userSkipCount = 0;
  bool isUserLeaveTheContest = false;
  QV_SERIALIZABLE(PoolPlayerDataModel, name, userId, score, userSkipCount, isUserLeaveTheContest)
};

struct ChessDataModel {
  int sessionId = 0;
  int activePlayerIndex = 0;
  bool isContestStarted = false;
  bool isContestCompleted = false;
  std::vector<std::string> chessBoard;  // 64 piece codes
  std::vector<ChessPlayerDataModel> players;
  ChessDataModel DeepCopy() const;
  QV_SERIALIZABLE(ChessDataModel, sessionId, activePlayerIndex, isContestStarted,
                  isContestCompleted, chessBoard, players)
};

struct TicTacToeDataModel {
  int sessionId = 0;
  int activePlayerIndex = 0;
  bool isContestStarted = false;
  bool isContestCompleted = false;
  std::vector<std::string> ticTacToeBoard;  // 9 cells: "", "X" or "O"
  std::vector<TicTacToePlayerDataModel> players;
  TicTacToeDataModel DeepCopy() const;
  QV_SERIALIZABLE(TicTacToeDataModel, sessionId, activePlayerIndex, isContestStarted,
                  isContestCompleted, ticTacToeBoard, players)
};

struct PoolDataModel {
  int sessionId = 0;
  int activePlayerIndex = 0;
  bool isContestStarted = false;
  bool isContestCompleted = false;
  std::vector<PoolPlayerDataModel> players;
  PoolDataModel DeepCopy() const;
  QV_SERIALIZABLE(PoolDataModel, sessionId, activePlayerIndex, isContestStarted, isContestCompleted,
                  players)
};

// ---- Outgoing payloads (broker SEND bodies) ----------------------------------------------------

struct MovePayload {
  int sessionId = 0;
  int userId = 0;
  int position = 0;
  std::string symbol;
  QV_SERIALIZABLE(MovePayload, sessionId, userId, position, symbol)
};

struct ChessMovePayload {
  std::vector<std::string> chessBoard;
  int userId = 0;
  QV_SERIALIZABLE(ChessMovePayload, chessBoard, userId)
};

// Always the root of a write, so the missing mark does not hide anything. The sender sets
// `action` to "ludoUpdate".
struct LudoUpdatePayloadAllData {
  std::string action;
  LudoDataModel data;
  QV_RECORD_UNMARKED(LudoUpdatePayloadAllData, action, data)
};

// The sender sets `action` to "salUpdate".
struct SALUpdatePayloadAllData {
  std::string action;
  SALDataModel data;
  QV_RECORD_UNMARKED(SALUpdatePayloadAllData, action, data)
};

// Same keys as MovePayload; nothing builds it at present.
struct PoolPayload {
  int sessionId = 0;
  int userId = 0;
  int position = 0;
  std::string symbol;
  QV_SERIALIZABLE(PoolPayload, sessionId, userId, position, symbol)
};
