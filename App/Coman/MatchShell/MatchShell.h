#pragma once
// The match shell that every game controller carries around its own rules: the 3-2-1 start
// countdown on the wall clock, one dispatcher through which every change of the match state
// passes, the per-turn timer on real time with its strikes, the pulsing arrow, the 2-second
// message, the leave dialog with the quit request, the hand-off of the result, and the online
// exchange with the broker (subscription while enabled, receive, seat rotation, send).
//
//   class TicTacToe
//       : public MatchShell<SeatFamily::TwoSeats, TicTacToeDataModel, TicTacToeAudio> { ... };
//
// `Family` is the game's seat family (SeatFamily.h); the shell refuses at compile time a
// `Model` (the game's match state) that lacks a field the family needs:
//   two seats  (chess, tic-tac-toe, pool): players with userSkipCount / isUserLeaveTheContest;
//              the timer strikes offline and against the computer, never online; the turn
//              passes by UpdateActivePlayer; a completed match hands the other seat's win over.
//   four seats (Ludo, snakes and ladders): players with playerSkipCount /
//              isPlayerLeaveTheContest and the flags isJustSkipCountUpdate/isJustUpdateDiceData;
//              up to four slots; expiry goes through HandleSkipCount in every mode; broker
//              messages repeated within 0.25 s are dropped once the countdown has ended.
// `Sound` is the game's sound holder (GameSounds.h).
//
// A game supplies its set-up (InitialDataSetup, which ends in SetUpPlayersByMode), its board
// drawing, its rule check, its result hand-off, its send, and, where it has them, its computer
// turn and its receive fix-ups, by overriding the hooks below; the per-game values go into
// `shellValues` and `timerValueInSec` in its constructor.
//
// Outside input: a broker message is applied only online and only for this session; one that
// does not decode leaves the state as it was; a state with too few players is padded. Messages
// that arrive after the subscription but before the set-up has run are kept and applied right
// after it, so none is lost and none meets a half-set-up screen.
#include <engine/Audio.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/Time.h>
#include <engine/UI.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "Coman/API/Models.h"
#include "Coman/MatchShell/MatchShellBase.h"
#include "Coman/MatchShell/SeatFamily.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/StompWebSocket/GameSocketService.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"

namespace match_shell_detail {

// A player's strikes and left flag under its family's field names.
template <SeatFamily Family, class P>
int& SkipCountOf(P& p) {
  if constexpr (Family == SeatFamily::TwoSeats) {
    return p.userSkipCount;
  } else {
    return p.playerSkipCount;
  }
}
template <SeatFamily Family, class P>
bool& HasLeftOf(P& p) {
  if constexpr (Family == SeatFamily::TwoSeats) {
    return p.isUserLeaveTheContest;
  } else {
    return p.isPlayerLeaveTheContest;
  }
}

// The separator lines of the exchange's log.
inline constexpr const char* kSendHeader =
    "UpdateDataInSocket - - - - -- - -- - - -- --- - - massage send- - --   - - - -- - -- - - -- "
    "--- - - - - --  - - - -- - -- - - -- --- - - - - -- ";
inline constexpr const char* kReceiveHeader =
    "HandleGameUpdate - - - - -- - -- - - -- --- - - massage recive - - --   - - - -- - -- - - -- "
    "--- - - - - --  - - - -- - -- - - -- --- - - - - -- ";
inline constexpr const char* kDuplicateLine =
    " -- - -- - - -- --- -- - -- - - -- --- -- - -- - - -- ---Ignored duplicate socket update -- - "
    "-- - - -- --- -- - -- - - -- --- -- - -- - - -- ---- - -- - - -- --- -- - -- - - -- ----";
inline constexpr const char* kModeError = "- - - - - - - - - - - - - - - errror";
// At most this many messages wait for the set-up; a flood beyond it drops the oldest.
inline constexpr std::size_t kMaxPendingMessages = 32;

}  // namespace match_shell_detail

template <SeatFamily Family, class Model, class Sound>
class MatchShell : public MatchShellBase {
  static_assert(match_shell_detail::CheckSeatFamily<Family, Model>());

 public:
  static constexpr bool kFourSeat = Family == SeatFamily::FourSeats;
  using PlayerModel = match_shell_detail::PlayerOf<Model>;

  // The state shown, and (online) the last state as received before the seats were swapped, or
  // in the four-seat games after a send the shown state just before it went into wire form.
  Model matchData;
  Model matchDataOrg;

  // ---- Lifecycle
  // The countdown (its first step shows the overlay at once), then the game's set-up.
  void Start() override {
    StartRoutine(ShowGameStartAnimation());
    InitialDataSetup();
    setUpDone_ = true;
    std::deque<std::string> waiting;
    waiting.swap(pending_);
    for (const std::string& json : waiting) HandleGameUpdate(json);
  }
  void OnEnable() override {
    if (handlerId_ != 0) return;
    handlerId_ = GameEvents::OnGameUpdate.Add([this](const std::string& json) {
      if (!setUpDone_) {
        if (pending_.size() >= match_shell_detail::kMaxPendingMessages) pending_.pop_front();
        pending_.push_back(json);
        return;
      }
      HandleGameUpdate(json);
    });
    engine::Log::Info("OnEnable -----------");
  }
  void OnDisable() override {
    if (handlerId_ == 0) return;
    GameEvents::OnGameUpdate.Remove(handlerId_);
    handlerId_ = 0;
    engine::Log::Info("OnDisable -----------");
  }

  // ---- Set-up helper: the per-mode part every game's set-up ends in. The state's players
  // must already hold their (empty) records.
  void SetUpPlayersByMode(const std::string& offlineName1, const std::string& offlineName2) {
    EnsureSeats(matchData);
    switch (selectedGameType) {
      case ::SelectedGameType::PlayOffline:
        matchData.players[0].name = offlineName1;
        matchData.players[1].name = offlineName2;
        handlePlayersRecivedData();
        break;
      case ::SelectedGameType::PlayWithAI:
        matchData.players[0].name = "You";
        matchData.players[1].name = "AI";
        handlePlayersRecivedData();
        break;
      case ::SelectedGameType::PlayOnline:
        sessionId = GlobalData::CurrentGameSessionId;
        StartSocketConnection(sessionId);
        break;
      default:
        engine::Log::Info(match_shell_detail::kModeError);
        break;
    }
  }

  // ---- Countdown
  engine::Routine ShowGameStartAnimation() {
    engine::Ref<engine::Image> ring;
    engine::Ref<engine::Text> digit;
    engine::GameObject* overlay = engine::Instantiate(GameStartAnimationPrefabe, &gameObject());
    if (overlay == nullptr) {
      engine::Log::Error("ShowGameStartAnimation: the countdown template is missing");
    } else {
      gameStartAnimation = overlay->ref();
      if (auto* picture = ImageAt(overlay, "1/2/0/0")) picture->sprite = GameImage;
      if (auto* i = ImageAt(overlay, "1/1/0/0")) ring = i->template ref<engine::Image>();
      if (auto* t = TextAt(overlay, "1/1/0/1")) digit = t->template ref<engine::Text>();
    }
    const char* const digits[3] = {"3", "2", "1"};
    std::int64_t ends[3] = {0, 0, 0};
    for (int step = 0; step < 3; ++step) {
      if (step == 0) {
        StartRoutine(PlaySoundThree());
      } else if (step == 1) {
        StartRoutine(PlaySoundTwo());
      } else {
        StartRoutine(PlaySoundOne());
      }
      if (ring) ring->fillAmount = 1;
      if (digit) digit->text = digits[step];
      if (step == 0) {
        // Every step ends on the wall clock, so late frames never lengthen the countdown.
        ends[0] = engine::Time::UnixMillis() + 1000;
        ends[1] = engine::Time::UnixMillis() + 2000;
        ends[2] = engine::Time::UnixMillis() + 3000;
      }
      const std::int64_t end = ends[step];
      while (end > engine::Time::UnixMillis()) {
        const std::int64_t left = end - engine::Time::UnixMillis();
        // The ring moves in whole tenths of a second: the cut is meant.
        // NOLINTNEXTLINE(bugprone-integer-division)
        if (ring) ring->fillAmount = static_cast<float>(left / 100) / 10.0f;
        co_await engine::WaitForSeconds(0.01);
      }
    }
    if (gameStartAnimation) engine::Destroy(gameStartAnimation);
    gameStartAnimation.reset();
    StartRoutine(PlaySoundStart());
    if constexpr (!kFourSeat) {
      engine::Log::Info("- - - - - - - - - - - - - - - ShowGameStartAnimation func ended");
    }
    isGameAnimactionEnd = true;
    handlePlayersRecivedData();
  }

  // ---- Dispatcher: every change of the shown state ends here.
  void handlePlayersRecivedData() {
    EnsureSeats(matchData);
    UpdatePlayersInformation();
    if (!isGameAnimactionEnd) return;
    if constexpr (kFourSeat) {
      if (matchData.isContestCompleted) {
        ShowResultScreen(0);
      } else if (matchData.isJustSkipCountUpdate) {
        StartPlayerTimer();
      } else if (!matchData.isJustUpdateDiceData) {
        StartMovePlayerKati();
      } else {
        if (selectedGameType == ::SelectedGameType::PlayOnline) {
          StartDiceRollingAnimation(matchData.numberOfStepsToMove, matchData.activePlayerIndex);
        }
        matchData.isJustUpdateDiceData = false;
      }
    } else {
      if (matchData.isContestCompleted) {
        int result = 0;
        if (match_shell_detail::HasLeftOf<Family>(matchData.players[0])) {
          result = shellValues.resultWhenSeat1Left;
        } else if (match_shell_detail::HasLeftOf<Family>(matchData.players[1])) {
          result = shellValues.resultWhenSeat2Left;
        }
        ShowResultScreen(result);
        return;
      }
      if (!shellValues.ruleCheck) {
        StartPlayerTimer();
        return;
      }
      const int result = CheckGameResult();
      if (result == 0) {
        engine::Log::Info("- - - - - Game Continue");
        StartPlayerTimer();
      } else {
        engine::Log::Info("- - - - - ShowResultScreen -- - -- --- - -- - - -");
        ShowResultScreen(result);
      }
    }
  }

  // Names and strike marks of every seat, then the game's board.
  void UpdatePlayersInformation() {
    EnsureSeats(matchData);
    const std::size_t shown = kFourSeat ? static_cast<std::size_t>(SeatCount()) : 2;
    for (std::size_t i = 0; i < shown && i < matchData.players.size(); ++i) {
      PlayerModel& p = matchData.players[i];
      DrawSeat(SlotOfSeat(static_cast<int>(i) + 1), p.name,
               match_shell_detail::SkipCountOf<Family>(p));
    }
    DrawBoard();
  }

  // ---- Turn timer
  void StartPlayerTimer() {
    StopAllPlayerTimers();
    startPlayerTimeCoroutine = StartRoutine(StartPlayerTimeIndicator());
  }

  void StopAllPlayerTimers() {
    if constexpr (!kFourSeat) {
      isBreakTimeAnimation = true;
      stopArrowAnimation = true;
    }
    StopRoutine(startPlayerTimeCoroutine);
    StopRoutine(startArrowCoroutine);
    for (int slot : SlotsInUse()) {
      SeatObjects& s = Slot(slot);
      ResetPlayerUI(s.timerImage.get(), s.userImageBGTimerImage.get(), s.timerText.get(),
                    s.timerTextBgImage.get());
    }
    HideArrows();
    Sound::IsPlayTickTickSound(false);
  }

  engine::Routine StartPlayerTimeIndicator() {
    if constexpr (kFourSeat) {
      return FourSeatTimer();
    } else {
      return TwoSeatTimer();
    }
  }

  // ---- Turn passing after a local move (two-seat games; the four-seat games pass the turn
  // with their own MakeNewActivePlayer).
  void UpdateActivePlayer() {
    switch (selectedGameType) {
      case ::SelectedGameType::PlayOnline:
        UpdateDataInSocket();
        break;
      case ::SelectedGameType::PlayOffline:
        ToggleSeatOnMove();
        handlePlayersRecivedData();
        break;
      case ::SelectedGameType::PlayWithAI:
        ToggleSeatOnMove();
        handlePlayersRecivedData();
        if (matchData.activePlayerIndex == 2) StartRoutine(MakeAIMove());
        break;
      default:
        break;
    }
  }

  // ---- Four-seat expiry: a strike for the seat on move. A game may override it (Ludo holds
  // the strike back while a move is being walked).
  virtual void HandleSkipCount() {
    const int seat = matchData.activePlayerIndex;
    if (selectedGameType == ::SelectedGameType::PlayOnline) {
      engine::Log::Info("handel skip data for onlline  " + std::to_string(seat));
      StrikeSeat(seat);
      engine::Log::Info(std::string("handel skip data for onlline  ") + (seat == 2 ? "2" : "1"));
      if (myIndex == 1) UpdateDataInSocket();
      return;
    }
    StrikeSeat(seat);
    handlePlayersRecivedData();
  }

  // ---- Online exchange
  virtual void StartSocketConnection(int session) {
    if (!GameSocketService::Instance) {
      engine::Log::Error("StartSocketConnection: no game channel on this screen");
      return;
    }
    GameSocketService::Instance->Connect(session);
  }

  // One broker message body. A game with its own checks of received states overrides it.
  virtual void HandleGameUpdate(const std::string& json) {
    engine::Log::Info(std::string(18, '\n') + match_shell_detail::kReceiveHeader);
    engine::Log::Info(json);
    if (selectedGameType != ::SelectedGameType::PlayOnline) {
      engine::Log::Info("HandleGameUpdate: not an online match; the message is ignored");
      return;
    }
    engine::JsonResult<Model> decoded = engine::FromJson<Model>(json);
    if (!decoded.ok()) {
      engine::Log::Warning("HandleGameUpdate: the message does not decode (" + decoded.error +
                           "); the state stays as it was");
      return;
    }
    if (decoded.value.sessionId != 0 && decoded.value.sessionId != sessionId) {
      engine::Log::Info("HandleGameUpdate: a message for session " +
                        std::to_string(decoded.value.sessionId) + " is ignored");
      return;
    }
    if constexpr (kFourSeat) {
      // Copies of one message reach the screen more than once (the waiting room's channel
      // stays subscribed); once the match runs, a repeat within 0.25 s is one of them.
      if (isGameAnimactionEnd) {
        const float now = engine::Time::time();
        if (now - lastReceiveTime < 0.25f) {
          engine::Log::Info(match_shell_detail::kDuplicateLine);
          return;
        }
        lastReceiveTime = now;
      }
    }
    if (!AcceptReceived(decoded.value)) return;
    matchData = std::move(decoded.value);
    const std::size_t received = matchData.players.size();
    EnsureSeats(matchData);
    if (received < matchData.players.size()) {
      engine::Log::Warning("HandleGameUpdate: the state names " + std::to_string(received) +
                           " players; padded with empty seats");
    }
    NoteReceivedText(json);
    FixUpReceived(matchData);
    engine::Log::Info("ReceiveMessages func sockit recived data");
    engine::Log::Info(engine::ToJsonPretty(matchData));
    UpdateSockitDataAsLocalRequirment();
  }

  // The seat rotation: puts the local user in seat 1, then dispatches.
  void UpdateSockitDataAsLocalRequirment() {
    EnsureSeats(matchData);
    int& seat = matchData.activePlayerIndex;
    seat = seat == 1 ? 2 : 1;  // the wire counts from 0; anything unknown is the first seat
    if constexpr (kFourSeat) IsKillAnyPlayer = false;
    if (userId == matchData.players[0].userId) {
      myIndex = 1;
    } else if (userId == matchData.players[1].userId) {
      myIndex = 2;
    }
    matchDataOrg = matchData.DeepCopy();
    if (myIndex == 2) {
      matchData.players[0] = matchDataOrg.players[1];
      matchData.players[1] = matchDataOrg.players[0];
      seat = seat == 1 ? 2 : (seat == 2 ? 1 : seat);
      TransformForSecondSeat(matchData);
    }
    IsIAmActive = matchData.activePlayerIndex == 1;
    handlePlayersRecivedData();
  }

  // Four-seat games: puts the shown state into wire form before it is sent (the seats in the
  // back end's order, the seat on move counted from 0). The shown state stays so until the
  // broker's answer replaces it.
  void PutStateIntoWireForm() {
    EnsureSeats(matchData);
    matchDataOrg = matchData.DeepCopy();
    if (myIndex == 2) {
      matchData.players[0] = matchDataOrg.players[1];
      matchData.players[1] = matchDataOrg.players[0];
      int& seat = matchData.activePlayerIndex;
      seat = seat == 1 ? 2 : (seat == 2 ? 1 : seat);
    }
    matchData.activePlayerIndex -= 1;
  }

  // Sends a move payload to this session's destination; `content` is its log line.
  template <class Payload>
  void SendPayload(const Payload& payload, const std::string& content) {
    engine::Log::Info(std::string(18, '\n') + match_shell_detail::kSendHeader);
    engine::Log::Info(content);
    const std::string destination = "/app/game/" + std::to_string(sessionId) + "/move";
    if (!GameSocketService::Instance) {
      engine::Log::Warning("UpdateDataInSocket: no game channel on this screen; nothing is sent");
      return;
    }
    GameSocketService::Instance->Send(destination, payload);
  }

  // The two-seat move payload (tic-tac-toe, pool): the cell in `position`, and the mark of the
  // local user's seat on the wire - the first seat plays "O", the second "X", whatever the
  // screen shows.
  void SendMovePayload() {
    MovePayload payload;
    payload.sessionId = sessionId;
    payload.userId = userId;
    payload.position = position;
    payload.symbol = myIndex == 1 ? "O" : "X";
    SendPayload(payload, "sessionId " + std::to_string(sessionId) + "  userId " +
                             std::to_string(userId) + "   position " + std::to_string(position) +
                             "   symbol " + payload.symbol);
  }

  // ---- Sound routines: each waits until the holder has its source and clip, then plays once.
  engine::Routine PlaySoundOne() { return PlayWhenReady("One", &Sound::one, 0.01); }
  engine::Routine PlaySoundTwo() { return PlayWhenReady("Two", &Sound::two, 0.01); }
  engine::Routine PlaySoundThree() { return PlayWhenReady("Three", &Sound::three, 0.01); }
  engine::Routine PlaySoundStart() { return PlayWhenReady("Start", &Sound::start, 0.01); }
  // The holder loads all its clips at once, so the "Start" clip tells that the others are in.
  engine::Routine PlaySoundTap() { return PlayWhenReady("NextStep", &Sound::start, 0.003); }
  engine::Routine PlaySoundSafeOnStar() {
    return PlayWhenReady("PlaySafeOnStarSound", &Sound::start, 0.003);
  }

  // ---- Game hooks
  // The game's set-up (TTTInitialDataSetup, ChessInitialDataSetup, ...).
  virtual void InitialDataSetup() = 0;
  // The game's part of UpdatePlayersInformation.
  virtual void DrawBoard() {}
  // The rule check: 0 while the match goes on (two-seat games).
  virtual int CheckGameResult() { return 0; }
  // Writes the result and opens "MatchComplite" (four-seat games get 0 and hand over their
  // whole state instead).
  virtual void ShowResultScreen(int result) = 0;
  // The online send after a local action (and, four-seat, after a strike).
  virtual void UpdateDataInSocket() = 0;
  // The computer's turn: two-seat MakeAIMove, four-seat AITurn.
  virtual engine::Routine MakeAIMove() { co_return; }
  virtual engine::Routine AITurn() { co_return; }
  // The 2-second message at each two-seat turn start.
  virtual std::string TurnText(int seat) { return seat == 1 ? "Player 1" : "Player 2"; }
  // Receive fix-ups of the decoded state, and the transform of the board for the second seat.
  virtual void FixUpReceived(Model& /*state*/) {}
  // A game may refuse a decoded state before it replaces the shown one (it logs why).
  virtual bool AcceptReceived(const Model& /*state*/) { return true; }
  // The received text of a state just decoded, for what the record cannot carry.
  virtual void NoteReceivedText(const std::string& /*json*/) {}
  virtual void TransformForSecondSeat(Model& /*state*/) {}
  // Four-seat games: the die prompt, the token move routine, the die animation.
  virtual void StartDiceScaleAnimactionManager() {}
  virtual void StartMovePlayerKati() {}
  virtual void StartDiceRollingAnimation(int /*diceNumber*/, int /*seat*/) {}
  // Four-seat games: every turn start, before the slot's own part. Returning false skips the
  // slot's turn prompt (the game's local seat is not known yet); only the timer runs.
  virtual bool TurnStarting(int /*slot*/) { return true; }

 protected:
  bool IsFourSeat() const override { return kFourSeat; }

  // How many player records the screen needs.
  int SeatCount() const {
    if constexpr (kFourSeat) {
      return std::clamp(NumberOfPlayers, 2, 4);
    } else {
      return 2;
    }
  }
  // Pads a state with empty seats, so no screen code indexes past the records it has.
  void EnsureSeats(Model& state) const {
    while (state.players.size() < static_cast<std::size_t>(SeatCount())) {
      state.players.emplace_back();
    }
  }

  void ToggleSeatOnMove() {
    int& seat = matchData.activePlayerIndex;
    if (seat == 1) {
      seat = 2;
    } else if (seat == 2) {
      seat = 1;
    }
  }

  // A strike for `seat` (1-based); the third one counts the player as having left and
  // completes the match. Any other seat strikes nobody.
  void StrikeSeat(int seat) {
    if constexpr (kFourSeat) matchData.isJustSkipCountUpdate = true;
    const int limit = kFourSeat ? static_cast<int>(matchData.players.size()) : 2;
    if (seat < 1 || seat > limit) return;
    PlayerModel& p = matchData.players[static_cast<std::size_t>(seat - 1)];
    int& strikes = match_shell_detail::SkipCountOf<Family>(p);
    strikes += 1;
    if (strikes > 2) {
      match_shell_detail::HasLeftOf<Family>(p) = true;
      matchData.isContestCompleted = true;
    }
  }

 private:
  static engine::Image* ImageAt(engine::GameObject* root, const char* path) {
    engine::GameObject* o = root != nullptr ? root->FindByPath(path) : nullptr;
    return o != nullptr ? o->GetComponent<engine::Image>() : nullptr;
  }
  static engine::Text* TextAt(engine::GameObject* root, const char* path) {
    engine::GameObject* o = root != nullptr ? root->FindByPath(path) : nullptr;
    return o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
  }

  engine::Routine PlayWhenReady(std::string name, const engine::AudioClip* clip, double retry) {
    while (!Sound::IsReady(*clip)) co_await engine::WaitForSeconds(retry);
    Sound::PlayAudio(name);
  }

  // Two-seat timer: strikes offline and against the computer when the display shows "1".
  engine::Routine TwoSeatTimer() {
    engine::Log::Info("StartPlayerTimeIndicator START");
    isBreakTimeAnimation = false;
    stopArrowAnimation = false;
    const int seat = matchData.activePlayerIndex;
    Sound::PlayAudio("MyTurn");
    StartRoutine(ShowMessage(TurnText(seat)));
    SeatObjects& objects = Slot(seat == 1 ? 1 : 2);
    startArrowCoroutine =
        StartRoutine(ShowActivePlayerIndicatorArrowImageAnimation(seat == 1 ? 1 : 2));
    StartTimerObjects(objects, false);
    const double end = static_cast<double>(engine::Time::realtimeSinceStartup() +
                                           static_cast<float>(timerValueInSec));
    while (true) {
      const double now = engine::Time::realtimeSinceStartup();
      if (end <= now) {
        // Online, or back from the background after the turn's end: no strike, the seat
        // keeps the turn, the ring shows that its time is gone.
        EmptyTimerObjects(objects);
        engine::Log::Info("Timer Finished");
        co_return;
      }
      if (isBreakTimeAnimation) co_return;
      const double rest = end - now;
      ShowTimeLeft(objects, rest);
      if (rest <= 10 && seat == 1) Sound::IsPlayTickTickSound(true);
      if (rest > 1 || selectedGameType == ::SelectedGameType::PlayOnline) {
        co_await engine::NextFrame();
        continue;
      }
      StrikeSeat(matchData.activePlayerIndex);
      handlePlayersRecivedData();
      co_return;
    }
  }

  // Four-seat timer: the slot's turn start, then expiry through HandleSkipCount.
  engine::Routine FourSeatTimer() {
    const int seat = matchData.activePlayerIndex;
    engine::Log::Info("- - - - - StartPlayerTimeIndicator - Active Player Index: " +
                      std::to_string(seat));
    const int slot = SlotOfSeat(seat);
    const bool prompt = TurnStarting(slot);
    if (!prompt) {
      // Only the timer's own display.
    } else if (slot == 1) {
      IsIAmActive = true;
      Sound::PlayAudio("MyTurn");
      StartRoutine(ShowMessage("Your Turn"));
      StartDiceScaleAnimactionManager();
    } else if (slot == 3) {
      if (selectedGameType == ::SelectedGameType::PlayWithAI) {
        StartRoutine(AITurn());
      } else if (selectedGameType == ::SelectedGameType::PlayOffline) {
        IsIAmActiveForPlayer2 = true;
        Sound::PlayAudio("MyTurn");
        StartRoutine(ShowMessage("Player 2 Turn"));
        StartDiceScaleAnimactionManager();
      }
    }
    SeatObjects& objects = Slot(slot);
    StartTimerObjects(objects, true);
    startArrowCoroutine = StartRoutine(ShowActivePlayerIndicatorArrowImageAnimation(slot));
    const double end = static_cast<double>(engine::Time::realtimeSinceStartup() +
                                           static_cast<float>(timerValueInSec));
    while (true) {
      const double now = engine::Time::realtimeSinceStartup();
      if (end <= now) {
        EmptyTimerObjects(objects);
        co_return;
      }
      const double rest = end - now;
      ShowTimeLeft(objects, rest);
      if (rest <= 10 && slot == 1) Sound::IsPlayTickTickSound(true);
      if (rest <= 1) {
        HandleSkipCount();
        co_return;
      }
      co_await engine::NextFrame();
    }
  }

  bool setUpDone_ = false;
  int handlerId_ = 0;
  std::deque<std::string> pending_;
};
