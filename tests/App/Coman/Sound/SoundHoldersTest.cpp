// The five games' sound holders: the names each one maps, their separate static state, the
// source going stale with its scene, and the tick on the main channel beside one-shots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Coman/Sound/GameSounds.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "support/EngineTest.h"

namespace {

class SoundHolders : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Settings::Set("audio.backend", "silent");
    engine::Audio::Shutdown();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Audio::Shutdown();
    engine::Settings::Clear("audio.backend");
  }

  // A scene object with an audio source and the holder, started.
  template <class Holder>
  engine::GameObject* StartHolder() {
    engine::GameObject* o = engine::GameObject::Create("SoundManager");
    o->AddComponent<engine::AudioSource>();
    o->AddComponent<Holder>();
    Frame();
    return o;
  }

  // Which of `names` the holder plays, going by the sounds it reports and the sounds playing.
  template <class Holder>
  std::vector<std::string> Played(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
      log().Clear();
      const int before = engine::Audio::PlayingCount();
      Holder::PlayAudio(name);
      const bool reported = log().Contains("Sound: " + name);
      EXPECT_EQ(reported, engine::Audio::PlayingCount() == before + 1) << name;
      if (reported) out.push_back(name);
    }
    return out;
  }
};

const std::vector<std::string> kShared{"NextStep", "DiceRoll", "MyTurn", "PlayerDie", "Home",
                                       "Start",    "One",      "Two",    "Three"};
const std::vector<std::string> kOthers{
    "Snake", "Ladder", "PlaySafeOnStarSound", "WrongMove", "check", "checkmate", "nextstep", ""};

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SoundHolders, EachHolderMapsItsOwnNames) {
  const std::vector<std::string> all = Plus(kShared, kOthers);
  StartHolder<LudoSound>();
  EXPECT_EQ(Played<LudoSound>(all), Plus(kShared, {"PlaySafeOnStarSound"}));
  StartHolder<SnakeAndLadderAudio>();
  EXPECT_EQ(Played<SnakeAndLadderAudio>(all), Plus(kShared, {"Snake", "Ladder"}));
  StartHolder<ChessAudio>();
  EXPECT_EQ(Played<ChessAudio>(all),
            Plus(kShared, {"Snake", "Ladder", "WrongMove", "check", "checkmate"}));
  StartHolder<TicTacToeAudio>();
  EXPECT_EQ(Played<TicTacToeAudio>(all), Plus(kShared, {"Snake", "Ladder"}));
  StartHolder<PoolAudio>();
  EXPECT_EQ(Played<PoolAudio>(all), Plus(kShared, {"Snake", "Ladder"}));

  // A snake is the capture clip and a ladder the home clip.
  EXPECT_TRUE(*TicTacToeAudio::ClipFor("Snake") == TicTacToeAudio::soundPlayerDie);
  EXPECT_TRUE(*TicTacToeAudio::ClipFor("Ladder") == TicTacToeAudio::home);
  EXPECT_EQ(TicTacToeAudio::home.name(), "Home");
}

TEST_F(SoundHolders, OnlyChessSaysWhenANameIsUnknown) {
  StartHolder<ChessAudio>();
  StartHolder<TicTacToeAudio>();
  log().Clear();
  TicTacToeAudio::PlayAudio("Fanfare");
  EXPECT_FALSE(log().Contains("Audio not found"));
  ChessAudio::PlayAudio("Fanfare");
  EXPECT_TRUE(log().Contains("Audio not found"));
}

TEST_F(SoundHolders, EveryHolderClassKeepsItsOwnSource) {
  engine::GameObject* ttt = StartHolder<TicTacToeAudio>();
  EXPECT_EQ(TicTacToeAudio::audioScr.get(), ttt->GetComponent<engine::AudioSource>());
  EXPECT_FALSE(PoolAudio::audioScr);
  const int before = engine::Audio::PlayingCount();
  PoolAudio::PlayAudio("One");
  EXPECT_EQ(engine::Audio::PlayingCount(), before);
}

TEST_F(SoundHolders, TheSourceGoesStaleWithItsSceneUntilTheNextHolderStarts) {
  engine::GameObject* first = StartHolder<TicTacToeAudio>();
  engine::Destroy(first);
  Frame();
  EXPECT_FALSE(TicTacToeAudio::audioScr);
  EXPECT_FALSE(TicTacToeAudio::IsReady(TicTacToeAudio::one));
  TicTacToeAudio::PlayAudio("One");  // nothing to play on; nothing breaks
  TicTacToeAudio::IsPlayTickTickSound(true);
  EXPECT_EQ(engine::Audio::PlayingCount(), 0);

  engine::GameObject* second = StartHolder<TicTacToeAudio>();
  EXPECT_EQ(TicTacToeAudio::audioScr.get(), second->GetComponent<engine::AudioSource>());
  EXPECT_TRUE(TicTacToeAudio::IsReady(TicTacToeAudio::one));
}

TEST_F(SoundHolders, TheTickLoopsOnTheMainChannelAndStoppingItSparesOneShots) {
  StartHolder<TicTacToeAudio>();
  engine::AudioSource* source = TicTacToeAudio::audioScr.get();
  ASSERT_NE(source, nullptr);
  TicTacToeAudio::PlayAudio("MyTurn");
  // A one-shot already playing does not keep the tick from starting.
  TicTacToeAudio::IsPlayTickTickSound(true);
  EXPECT_TRUE(source->clip() == TicTacToeAudio::tickTickSound);
  EXPECT_TRUE(source->loop());
  EXPECT_EQ(engine::Audio::PlayingCount(), 2);
  TicTacToeAudio::IsPlayTickTickSound(true);  // already ticking: nothing more starts
  EXPECT_EQ(engine::Audio::PlayingCount(), 2);

  TicTacToeAudio::IsPlayTickTickSound(false);
  EXPECT_EQ(engine::Audio::PlayingCount(), 1);  // "MyTurn" plays on
  EXPECT_TRUE(source->isPlaying());

  // Long after every clip's end, the tick loops on until it is stopped.
  TicTacToeAudio::IsPlayTickTickSound(true);
  Frames(5, 2.0);
  EXPECT_EQ(engine::Audio::PlayingCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  TicTacToeAudio::IsPlayTickTickSound(false);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
