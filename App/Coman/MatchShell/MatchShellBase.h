#pragma once
// The part of the match shell that does not depend on a game's match state: the scene fields
// every game controller shares, the seats' timer objects, the pulsing arrow, the 2-second
// message, and the leave dialog with the quit request. MatchShell.h builds the rest on it.
//
// Seats are drawn in up to four on-screen slots. The two-seat games (chess, tic-tac-toe, pool)
// use slots 1 and 2; the four-seat games (Ludo, snakes and ladders) put seat 2 of a two-player
// match in slot 3. A slot's objects are read from the scene under the names
//   player<n>NameText, player<n>TimerImage, player<n>UserImageBGTimerImage, player<n>TimerText,
//   player<n>TimerTextBgImage, player<n>SkipCountImageArray, Player<n>IndicatorImageArrow
// with n = 1 to 4; any of them may be missing and is then skipped.
//
// Templates (dialog, message, countdown) are copied under the controller's own object, which
// should be a full-screen UI object, and destroyed by the shell.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <array>
#include <string>
#include <vector>

#include "Coman/MatchShell/ReconnectingNote.h"
#include "Coman/UserDataManager/GameEnums.h"

// One slot's objects on screen.
struct SeatObjects {
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> timerImage;             // the ring, filled and coloured
  engine::Ref<engine::Image> userImageBGTimerImage;  // filled in step with the ring
  engine::Ref<engine::Text> timerText;               // whole seconds left
  engine::Ref<engine::GameObject> timerTextBgImage;  // the seconds text's backdrop
  // Strike marks: the image on child 0 of each mark is coloured.
  std::vector<engine::Ref<engine::GameObject>> skipCountImageArray;
  engine::Ref<engine::GameObject> indicatorImageArrow;
};

// Values by which the five games' shells differ beyond their variant.
struct MatchShellValues {
  // Pool sizes the leave dialog's font from the screen height, the others from its width.
  bool leaveDialogFontFromHeight = false;
  // Pool has one arrow (ActivePlayerIndicatorImageArrow), shown at every turn start and never
  // hidden.
  bool singleArrow = false;
  // Pool has no rule check: while the match goes on the dispatcher starts the timer.
  bool ruleCheck = true;
  // Two-seat games: the result handed to ShowResultScreen when a completed match names seat 1
  // or seat 2 as the one who left (the other seat wins).
  int resultWhenSeat1Left = 0;
  int resultWhenSeat2Left = 0;
};

class MatchShellBase : public engine::Component {
 public:
  // ---- Scene fields
  engine::Prefab AlertPrefab;                // the leave dialog
  engine::Prefab MessagePrefab;              // the 2-second message; its text at 0/0/0
  engine::Prefab GameStartAnimationPrefabe;  // the countdown overlay
  std::string GameImage;                     // sprite of the game, shown on the countdown
  std::array<SeatObjects, 4> seats;          // slots 1 to 4 at entries 0 to 3
  engine::Ref<engine::GameObject> ActivePlayerIndicatorImageArrow;  // pool's one arrow

  // ---- Match fields
  int position = 0;          // online: the cell of the last local placement
  bool IsIAmActive = false;  // online: the local user is on move
  ::SelectedGameType selectedGameType = ::SelectedGameType::PlayOffline;
  int userId = 0;                    // the signed-in user
  int sessionId = 0;                 // online: the match session number
  bool isGameAnimactionEnd = false;  // the countdown has ended
  int timerValueInSec = 60;          // turn time; set by each game's constructor
  int myIndex = 0;                   // online: the local user's seat on the wire, 0 until known

  // ---- Live copies of the templates, routine handles and their stop flags
  engine::Ref<engine::GameObject> gameStartAnimation;
  engine::Ref<engine::GameObject> messageObj;
  engine::Ref<engine::GameObject> alert;
  engine::RoutineHandle startPlayerTimeCoroutine;
  engine::RoutineHandle startArrowCoroutine;
  bool isBreakTimeAnimation = false;
  bool stopArrowAnimation = false;

  // ---- Four-seat games only
  int NumberOfPlayers = 2;             // 2 or 4
  bool IsIAmActiveForPlayer2 = false;  // offline: the second local player may roll
  float lastReceiveTime = -10;         // game time of the last accepted broker message
  bool IsKillAnyPlayer = false;        // cleared on every receive

  void Serialize(engine::Fields& f) override;
  // The back key (Escape), while held, opens the leave dialog; the "Reconnecting..." note
  // follows the game channel.
  void Update() override;

  // Both filled images to 0, the seconds text to "" and hidden, its backdrop hidden.
  static void ResetPlayerUI(engine::Image* timer, engine::Image* bgTimer, engine::Text* text,
                            engine::GameObject* textBg);

  // Pulses the arrow of `index` (a slot) until stopped.
  engine::Routine ShowActivePlayerIndicatorArrowImageAnimation(int index);
  // Shows `message` for 2 seconds of game time; a newer message replaces it, and this one's end
  // removes whichever message is shown then.
  engine::Routine ShowMessage(std::string message);

  // ---- Leave dialog
  void showLeaveMatchAlert();
  void hideLeaveMatchAlert();
  void alertYesButtonTapped(int index);
  void alertNoButtonTapped(int index);
  void alertHideButtonTapped(int index);
  void BackButtonAction();
  void BackButtonTapped();
  // Online: asks the back end to count the user as having left, then goes home; an error is
  // shown as a toast and the dialog stays.
  engine::Routine QuitContestApiCall();
  // Loads "Home" (pool first turns the screen upright).
  virtual void ShowHomeScreen();

  // The result lines of the games that hand over a GameResultTTT (tic-tac-toe, pool).
  static void LogGameResultTTT(int result);

  // The slot that shows `seat` (1 to 4): the four-seat games draw seat 2 of a two-player match
  // in slot 3; anything out of range shows in slot 1.
  int SlotOfSeat(int seat) const;
  SeatObjects& Slot(int slot);

 protected:
  virtual bool IsFourSeat() const = 0;

  // The slots whose timer objects are in use.
  std::vector<int> SlotsInUse() const;
  // Hides every arrow the shell controls (pool's one arrow stays).
  void HideArrows();
  // Names and strike marks of one slot (shell part of UpdatePlayersInformation).
  void DrawSeat(int slot, const std::string& name, int skipCount);
  // Shows the seconds text, hides its backdrop, fills both images, colours the ring orange.
  void StartTimerObjects(SeatObjects& seat, bool clearSecondsText);
  // Both fills to 0: the turn's time has run out.
  static void EmptyTimerObjects(SeatObjects& seat);
  // The fills and the seconds text for `rest` seconds of `timerValueInSec`.
  void ShowTimeLeft(SeatObjects& seat, double rest) const;

  MatchShellValues shellValues;

 private:
  ReconnectingNote reconnectingNote_;
  engine::GameObject* ArrowOfSlot(int slot);
};

// The colours the shell gives its objects.
namespace match_colors {
inline constexpr engine::Color kRingOrange{1.0f, 0.5137255f, 0.0f, 1.0f};
inline constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
}  // namespace match_colors
