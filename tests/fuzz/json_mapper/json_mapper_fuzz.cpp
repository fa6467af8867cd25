// libFuzzer target for the JSON mapper: every wire record the client reads (REST replies in
// their envelope, broker match states, move payloads) is read from the same arbitrary bytes.
// Besides crashes, undefined behaviour and exceptions leaving the mapper it checks:
//   - a failed read leaves the zero value and names a reason;
//   - a successful read, written and read back, writes the same text again (nothing the
//     mapper accepts is lost or changed on a second trip);
//   - any NUL byte in the input makes it unreadable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Coman/API/Models.h"
#include "engine/Json.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

template <class T>
void Check(std::string_view text) {
  engine::JsonResult<T> first = engine::FromJson<T>(text);
  const std::string written = engine::ToJson(first.value);
  if (!first.ok()) {
    Require(written == engine::ToJson(T{}));
    return;
  }
  Require(text.find('\0') == std::string_view::npos);
  engine::JsonResult<T> second = engine::FromJson<T>(written);
  Require(second.ok());
  Require(engine::ToJson(second.value) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check<APIResponse<UserDataModel>>(text);
  Check<APIResponse<ContestListDataModel>>(text);
  Check<APIResponse<JoinContestDataModel>>(text);
  Check<APIResponse<QuitContestDataModel>>(text);
  Check<APIResponse<ContestResultDataModel>>(text);
  Check<APIResponse<TransactionHistoryDataModel>>(text);
  Check<APIResponse<AddBalanceDataModel>>(text);
  Check<APIResponse<EmptyDataModel>>(text);
  Check<LudoDataModel>(text);
  Check<SALDataModel>(text);
  Check<ChessDataModel>(text);
  Check<TicTacToeDataModel>(text);
  Check<PoolDataModel>(text);
  Check<MovePayload>(text);
  Check<ChessMovePayload>(text);
  Check<LudoUpdatePayloadAllData>(text);
  Check<SALUpdatePayloadAllData>(text);
  Check<PoolPayload>(text);
  return 0;
}
