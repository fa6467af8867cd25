// The four-seat variant of the match shell (Ludo, snakes and ladders), on a small controller
// built in code over the Ludo match state: slots, expiry through HandleSkipCount, the
// dispatcher's roll and move branches, the duplicate filter and the send in wire form.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Coman/API/Models.h"
#include "Coman/MatchShell/MatchShell.h"
#include "Coman/Sound/GameSounds.h"
#include "Coman/StompWebSocket/GameEvents.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "engine/Audio.h"
#include "engine/Json.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "support/EngineTest.h"

namespace {

constexpr int kUserId = 12;

// A four-seat game reduced to what the shell calls.
class FourSeatProbe : public MatchShell<SeatFamily::FourSeats, LudoDataModel, LudoSound> {
 public:
  // Open() sets this before the first frame, because InitialDataSetup takes the number of seats
  // from it.
  int players = 2;
  std::vector<int> results;
  int moves = 0;
  int prompts = 0;
  int aiTurns = 0;
  std::vector<std::pair<int, int>> rolls;
  std::vector<LudoDataModel> sent;

  void InitialDataSetup() override {
    selectedGameType = GlobalData::SelectedGameType;
    userId = UserDataManager::GetUserId();
    NumberOfPlayers = players;
    matchData = LudoDataModel{};
    // The shown state counts seats from 1, so this is the first player; the wire form counts from
    // 0.
    matchData.activePlayerIndex = 1;
    for (int i = 0; i < players; ++i) {
      LudoPlayerDataModel p;
      p.name = "Player " + std::to_string(i + 1);
      p.userId = i + 1;
      p.playerKatisCurrentLocation = {0, 0, 0, 0};
      matchData.players.push_back(p);
    }
    SetUpPlayersByMode("Player 1", "Player 2");
  }
  void ShowResultScreen(int result) override { results.push_back(result); }
  void UpdateDataInSocket() override {
    // The conversion works on matchData itself, so it has to come before the copy, and matchData
    // is still in wire form when the call returns.
    PutStateIntoWireForm();
    sent.push_back(matchData);
  }
  // The games' token move opens the next turn when it ends; here it does so at once.
  void StartMovePlayerKati() override {
    ++moves;
    StartPlayerTimer();
  }
  void StartDiceScaleAnimactionManager() override { ++prompts; }
  void StartDiceRollingAnimation(int dice, int seat) override { rolls.emplace_back(dice, seat); }
  engine::Routine AITurn() override {
    // The co_return makes this body a coroutine, as its Routine return type needs. It ends without
    // waiting, so the computer's turn is counted but no roll follows.
    ++aiTurns;
    co_return;
  }
  // Left empty so that online matches open no connection; the tests hand their states to
  // GameEvents::OnGameUpdate instead.
  void StartSocketConnection(int /*session*/) override {}
};

class FourSeatShell : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Settings::Set("audio.backend", "silent");
    engine::Audio::Shutdown();
    // GlobalData and the event are static, so a mode, session or subscriber from another test
    // would carry over. Both are emptied here and again in TearDown.
    GlobalData::Reset();
    GameEvents::OnGameUpdate.Clear();
    UserDataModel user;
    user.id = kUserId;
    UserDataManager::SaveUserData(user);
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Audio::Shutdown();
    engine::Settings::Clear("audio.backend");
    GameEvents::OnGameUpdate.Clear();
    GlobalData::Reset();
  }

  // The screen: four slots of timer objects and strike marks, the holder, the controller.
  FourSeatProbe* Open(SelectedGameType mode, int players, bool pastCountdown = true) {
    // Mode and session go in before the controller exists, since InitialDataSetup copies the mode
    // from GlobalData. Session 31 is also the one Wire() puts into its states.
    GlobalData::SelectedGameType = mode;
    GlobalData::CurrentGameSessionId = 31;
    engine::GameObject* screen = engine::GameObject::Create("Screen");
    screen->AddComponent<engine::Canvas>();
    engine::GameObject* sound = engine::GameObject::Create("Sound");
    sound->AddComponent<engine::AudioSource>();
    sound->AddComponent<LudoSound>();
    probe = screen->AddComponent<FourSeatProbe>();
    probe->players = players;
    probe->GameStartAnimationPrefabe = engine::Prefab::Load("UI/Game/GameStartAnimationPrefab");
    probe->MessagePrefab = engine::Prefab::Load("UI/Game/MessagePrefab");
    // Slots count from 1. All four are filled even for two players, because seat 2 of two is drawn
    // in slot 3, and before the first frame, because the player names are written into them during
    // setup.
    for (int slot = 1; slot <= 4; ++slot) {
      SeatObjects& s = probe->Slot(slot);
      engine::GameObject* root = engine::GameObject::Create("Slot" + std::to_string(slot), screen);
      s.nameText = engine::GameObject::Create("Name", root)
                       ->AddComponent<engine::Text>()
                       ->ref<engine::Text>();
      s.timerImage = engine::GameObject::Create("Ring", root)
                         ->AddComponent<engine::Image>()
                         ->ref<engine::Image>();
      s.timerText = engine::GameObject::Create("Seconds", root)
                        ->AddComponent<engine::Text>()
                        ->ref<engine::Text>();
      s.indicatorImageArrow = engine::GameObject::Create("Arrow", root)->ref();
      // One mark for each of the three strikes that end a match. The Dot has to be the mark's
      // first child, since the strike's colour is looked up through GetChild(0).
      for (int k = 0; k < 3; ++k) {
        engine::GameObject* mark = engine::GameObject::Create("Strike", root);
        engine::GameObject::Create("Dot", mark)->AddComponent<engine::Image>();
        s.skipCountImageArray.push_back(mark->ref());
      }
    }
    Frame();
    // 62 steps of 0.05 s make 3.1 s, just past the 3-second countdown, so seat 1's turn is already
    // open on return.
    if (pastCountdown) Frames(62, 0.05);
    return probe;
  }

  bool TimerRuns(int slot) { return probe->Slot(slot).timerText->gameObject().activeSelf(); }
  bool ArrowShown(int slot) { return probe->Slot(slot).indicatorImageArrow->activeSelf(); }
  std::string Message() {
    // With no message object, or none with a text at that path, the result is "", which the tests
    // take as no message shown.
    engine::GameObject* m = probe->messageObj.get();
    engine::GameObject* t = m != nullptr ? m->FindByPath("0/0/0") : nullptr;
    return t != nullptr ? t->GetComponent<engine::Text>()->text : "";
  }
  // A state as the back end sends it for this session.
  static std::string Wire(int active, std::vector<int> ids, bool diceData = false, int steps = 0) {
    LudoDataModel s;
    s.sessionId = 31;
    // Counted from 0 here: Wire(1, ...) gives the turn to the second id in the list, which is seat
    // 2 on screen when the local user comes first.
    s.activePlayerIndex = active;
    s.isJustUpdateDiceData = diceData;
    s.numberOfStepsToMove = steps;
    for (int id : ids) {
      LudoPlayerDataModel p;
      p.userId = id;
      p.name = "User " + std::to_string(id);
      s.players.push_back(p);
    }
    return engine::ToJson(s);
  }

  FourSeatProbe* probe = nullptr;
};

TEST_F(FourSeatShell, ATwoPlayerMatchDrawsSeatTwoInSlotThree) {
  Open(SelectedGameType::PlayOffline, 2);
  EXPECT_EQ(probe->Slot(1).nameText->text, "Player 1");
  EXPECT_EQ(probe->Slot(3).nameText->text, "Player 2");
  EXPECT_EQ(probe->Slot(2).nameText->text, "");
  // The countdown's end opens seat 1's turn with the die prompt.
  EXPECT_TRUE(TimerRuns(1));
  EXPECT_TRUE(ArrowShown(1));
  EXPECT_EQ(Message(), "Your Turn");
  EXPECT_EQ(probe->prompts, 1);
  EXPECT_TRUE(probe->IsIAmActive);

  probe->matchData.activePlayerIndex = 2;
  probe->StartPlayerTimer();
  EXPECT_TRUE(TimerRuns(3));
  EXPECT_FALSE(TimerRuns(1));
  EXPECT_EQ(probe->Slot(2).timerText->text, "");  // slots 2 and 4 are not in use
  EXPECT_TRUE(ArrowShown(3));
  EXPECT_FALSE(ArrowShown(1));
  EXPECT_EQ(Message(), "Player 2 Turn");
  EXPECT_TRUE(probe->IsIAmActiveForPlayer2);
  EXPECT_EQ(probe->prompts, 2);
}

TEST_F(FourSeatShell, SlotThreeIsTheComputersTurnAndOnlineNobodysPrompt) {
  Open(SelectedGameType::PlayWithAI, 2);
  probe->matchData.activePlayerIndex = 2;
  probe->StartPlayerTimer();
  EXPECT_EQ(probe->aiTurns, 1);
  EXPECT_EQ(probe->prompts, 1);  // only seat 1's, from the countdown's end
  EXPECT_TRUE(TimerRuns(3));

  // Open() leaves the earlier screen in the scene and points probe at the new one, so the checks
  // below see only the online match.
  Open(SelectedGameType::PlayOnline, 4);
  // 45 steps of 0.05 s make 2.25 s, longer than the 2-second message. Without this wait the empty
  // Message() below would prove nothing.
  Frames(45, 0.05);  // the first turn's message has gone
  const int prompts = probe->prompts;
  GameEvents::OnGameUpdate.Invoke(Wire(1, {kUserId, 40, 41, 42}));
  // Seat 2 of four is slot 2; no prompt, no message, but its timer runs.
  EXPECT_TRUE(TimerRuns(2));
  EXPECT_FALSE(TimerRuns(1));
  EXPECT_TRUE(ArrowShown(2));
  EXPECT_EQ(probe->prompts, prompts);
  EXPECT_EQ(Message(), "");
}

TEST_F(FourSeatShell, OfflineExpiriesStrikeThroughHandleSkipCountUntilTheMatchEnds) {
  Open(SelectedGameType::PlayOffline, 2);
  // 238 frames of 0.25 s make 59.5 s, long enough for one expiry and too short for a second.
  Frames(59 * 4 + 2, 0.25);
  // A reference into matchData.players, so the checks after the next wait read the live strike
  // count and not an old copy.
  LudoPlayerDataModel& seat1 = probe->matchData.players[0];
  EXPECT_EQ(seat1.playerSkipCount, 1);
  EXPECT_TRUE(probe->matchData.isJustSkipCountUpdate);
  EXPECT_EQ(
      probe->Slot(1).skipCountImageArray[0]->GetChild(0)->GetComponent<engine::Image>()->color,
      (engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(TimerRuns(1));  // the same seat, a fresh timer
  // Another 118 s brings two more expiries, and the third strike ends the match.
  Frames(2 * 59 * 4, 0.25);
  EXPECT_EQ(seat1.playerSkipCount, 3);
  EXPECT_TRUE(seat1.isPlayerLeaveTheContest);
  EXPECT_TRUE(probe->matchData.isContestCompleted);
  EXPECT_EQ(probe->results, std::vector<int>{0});
}

TEST_F(FourSeatShell, OnlineOnlyTheFirstWireSeatSendsAStrike) {
  Open(SelectedGameType::PlayOnline, 2);
  GameEvents::OnGameUpdate.Invoke(Wire(0, {kUserId, 40}));
  ASSERT_EQ(probe->myIndex, 1);
  // Called directly, which spares the wait for the turn timer to run out.
  probe->HandleSkipCount();
  ASSERT_EQ(probe->sent.size(), 1u);
  EXPECT_EQ(probe->sent[0].players[0].playerSkipCount, 1);
  EXPECT_EQ(probe->sent[0].activePlayerIndex, 0);
  EXPECT_TRUE(log().Contains("handel skip data for onlline  1"));

  Open(SelectedGameType::PlayOnline, 2);
  // The local user is second on the wire but shown first, so wire seat 0, user 40, becomes shown
  // seat 2. That is why the strike below lands in players[1].
  GameEvents::OnGameUpdate.Invoke(Wire(0, {40, kUserId}));
  ASSERT_EQ(probe->myIndex, 2);
  probe->HandleSkipCount();
  EXPECT_TRUE(probe->sent.empty());
  // The strike stands on this screen; no dispatcher ran for it.
  EXPECT_EQ(probe->matchData.players[1].playerSkipCount, 1);
}

TEST_F(FourSeatShell, TheSecondPlayersSendPutsTheStateBackIntoWireForm) {
  Open(SelectedGameType::PlayOnline, 2);
  GameEvents::OnGameUpdate.Invoke(Wire(1, {40, kUserId}));
  ASSERT_EQ(probe->myIndex, 2);
  ASSERT_EQ(probe->matchData.players[0].userId, kUserId);  // shown first
  // Wire seat 1 is the local user, who is moved to the front of the shown state: {40, 12} with
  // active 1 from 0 becomes {12, 40} with active 1 from 1. The send has to undo both the order and
  // the count.
  ASSERT_EQ(probe->matchData.activePlayerIndex, 1);
  probe->UpdateDataInSocket();
  const LudoDataModel& wire = probe->sent.at(0);
  EXPECT_EQ(wire.players[0].userId, 40);
  EXPECT_EQ(wire.players[1].userId, kUserId);
  EXPECT_EQ(wire.activePlayerIndex, 1);  // the local user, the back end's seat 1 from 0
  // The reference copy is the shown state just before it went into wire form.
  EXPECT_EQ(probe->matchDataOrg.players[0].userId, kUserId);
}

TEST_F(FourSeatShell, RepeatsWithinAQuarterSecondAreDroppedOnceTheCountdownIsOver) {
  Open(SelectedGameType::PlayOnline, 2, /*pastCountdown=*/false);
  const std::string state = Wire(0, {kUserId, 40});
  GameEvents::OnGameUpdate.Invoke(state);
  Frame(0.1);
  GameEvents::OnGameUpdate.Invoke(state);
  EXPECT_FALSE(log().Contains("Ignored duplicate socket update"));
  // Still the starting value: states that arrive during the countdown leave no receive time, so
  // they cannot make the first state after it look like a repeat.
  EXPECT_EQ(probe->lastReceiveTime, -10.0f);

  Frames(62, 0.05);  // the countdown ends
  const int moves = probe->moves;
  GameEvents::OnGameUpdate.Invoke(state);
  EXPECT_EQ(probe->moves, moves + 1);
  Frame(0.1);
  GameEvents::OnGameUpdate.Invoke(state);
  EXPECT_TRUE(log().Contains("Ignored duplicate socket update"));
  EXPECT_EQ(probe->moves, moves + 1);
  // This makes 0.3 s since the last accepted state but only 0.2 s since the dropped one. The state
  // gets through, so a dropped repeat does not restart the quarter second.
  Frame(0.2);
  GameEvents::OnGameUpdate.Invoke(state);
  EXPECT_EQ(probe->moves, moves + 2);
}

TEST_F(FourSeatShell, ARollComesBackAsTheDieAnimationOnline) {
  Open(SelectedGameType::PlayOnline, 2);
  const int moves = probe->moves;
  GameEvents::OnGameUpdate.Invoke(Wire(0, {kUserId, 40}, /*diceData=*/true, /*steps=*/6));
  // Six steps for wire seat 0, which is shown seat 1, give the pair {6, 1}.
  EXPECT_EQ(probe->rolls, (std::vector<std::pair<int, int>>{{6, 1}}));
  EXPECT_FALSE(probe->matchData.isJustUpdateDiceData);
  // The dice flag picks the roll branch alone; the token move has to wait, so the count stays as
  // it was.
  EXPECT_EQ(probe->moves, moves);
}

}  // namespace
