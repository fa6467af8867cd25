#pragma once
// The reply of the older contest-list call (plain value records; member names are the JSON
// keys). The older back end calls contests "contexts".
#include <engine/Json.h>

#include <string>
#include <vector>

struct MatchData {
  // One contest.
  struct Data {
    float entryPrice = 0.0f;  // rupees, bonus part included
    std::string time;         // "10 Min"; "0 Min" stands for a full match
    float second = 0.0f;
    int gameId = 0;
    int contextId = 0;
    int gameSize = 0;      // players: 2 or 4
    std::string category;  // "4 Players - 1 Winner"
    float bonus = 0.0f;    // the part of the fee payable from bonus money
    float totalPrize = 0.0f;
    std::vector<float> prizeDetail;  // by place, first place first
    QV_SERIALIZABLE(Data, entryPrice, time, second, gameId, contextId, gameSize, category, bonus,
                    totalPrize, prizeDetail)
  };

  bool status = false;
  std::string message;
  std::vector<Data> data;
  QV_SERIALIZABLE(MatchData, status, message, data)
};
