#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "support/EngineTest.h"
#include "support/ScopedEnv.h"

using namespace engine;
using testing_support::ScopedEnv;

namespace {

class AudioSourceTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Settings::Set("audio.backend", "silent");
    Audio::Shutdown();
    tick = AudioClip::Load("TickTickSound");
    start = AudioClip::Load("Start");
    tap = AudioClip::Load("tapUS");
    ASSERT_TRUE(tick && start && tap);
    ASSERT_LT(tap.length(), start.length());
  }
  void TearDown() override {
    EngineTest::TearDown();
    Audio::Shutdown();
    Settings::Clear("audio.backend");
  }

  AudioSource* NewSource(GameObject* parent = nullptr) {
    return GameObject::Create("Sound", parent)->AddComponent<AudioSource>();
  }
  // The main channel plays the looped tick and one one-shot plays over it.
  AudioSource* TickingWithOneShot(GameObject* parent = nullptr) {
    AudioSource* s = NewSource(parent);
    s->SetClip(tick);
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(start);
    return s;
  }

  AudioClip tick, start, tap;
};

TEST_F(AudioSourceTest, PlayEndsAfterTheClipLengthOnRealTime) {
  AudioSource* s = NewSource();
  s->SetClip(start);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingCount(), 1);

  // Frames move every clock; game time standing still (paused) does not hold a sound back.
  Frames(10, 0.02);
  EXPECT_TRUE(s->isPlaying());
  Time::SetTimeScale(0);
  clock().AdvanceReal(start.lengthAsDouble() - 0.2 - 0.01);
  EXPECT_TRUE(s->isPlaying());
  clock().AdvanceReal(0.02);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
  AudioSource* s = NewSource();
  s->SetClip(tick);
  s->SetLoop(true);
  s->Play();
  clock().AdvanceReal(tick.lengthAsDouble() * 25 + 0.3);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingCount(), 0);
}

// The turn timer stops its tick loop while a countdown or move sound may still be sounding.
TEST_F(AudioSourceTest, StopOnTheMainChannelLeavesOneShotsPlaying) {
  AudioSource* s = TickingWithOneShot();
  EXPECT_EQ(Audio::PlayingCount(), 2);
  clock().AdvanceReal(0.1);
  s->Stop();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingCount(), 1);
  clock().AdvanceReal(start.lengthAsDouble() - 0.1 + 0.001);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheMainChannel) {
  AudioSource* s = NewSource();
  s->SetClip(start);
  s->Play();
  s->PlayOneShot(tap);
  s->PlayOneShot(tap);
  s->PlayOneShot(start, 0.5f);
  EXPECT_EQ(Audio::PlayingCount(), 4);
  clock().AdvanceReal(tap.lengthAsDouble() + 0.001);
  EXPECT_EQ(Audio::PlayingCount(), 2);
  EXPECT_TRUE(s->isPlaying());
  clock().AdvanceReal(start.lengthAsDouble());
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheMainClipAndANewClipStopsIt) {
  AudioSource* s = NewSource();
  s->SetClip(start);
  s->Play();
  clock().AdvanceReal(start.lengthAsDouble() * 0.75);
  s->Play();
  EXPECT_EQ(Audio::PlayingCount(), 1);
  clock().AdvanceReal(start.lengthAsDouble() * 0.5);
  EXPECT_TRUE(s->isPlaying());

  s->SetClip(start);  // the clip it holds: nothing changes
  EXPECT_TRUE(s->isPlaying());
  s->SetClip(tick);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, EmptyClipsPlayNothing) {
  AudioClip missing = AudioClip::Load("NoSuchSound");
  AudioSource* s = NewSource();
  s->Play();  // no clip set
  s->PlayOneShot(missing);
  s->SetClip(missing);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingCount(), 0);
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(AudioSourceTest, DisabledSourceRefusesToPlay) {
  AudioSource* s = NewSource();
  s->SetEnabled(false);
  s->SetClip(start);
  s->Play();
  s->PlayOneShot(tap);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingCount(), 0);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "cannot play a disabled audio source on 'Sound'"));
}

// However the source goes away or is switched off, its loop and its one-shots fall silent at
// once, not at the end of the frame.
TEST_F(AudioSourceTest, LosingTheSourceSilencesAllItsSounds) {
  struct Case {
    const char* name;
    bool underParent;
    std::function<void(AudioSource*)> end;
  };
  const Case cases[] = {
      {"destroy object", false, [](AudioSource* s) { Destroy(&s->gameObject()); }},
      {"destroy parent", true, [](AudioSource* s) { Destroy(s->gameObject().parent()); }},
      {"destroy component", false, [](AudioSource* s) { Destroy(s); }},
      {"deactivate object", false, [](AudioSource* s) { s->gameObject().SetActive(false); }},
      {"deactivate parent", true,
       [](AudioSource* s) { s->gameObject().parent()->SetActive(false); }},
      {"disable component", false, [](AudioSource* s) { s->SetEnabled(false); }},
      {"engine shutdown", false, [](AudioSource*) { Engine::Shutdown(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = c.underParent ? GameObject::Create("Parent") : nullptr;
    AudioSource* other = TickingWithOneShot();  // a second source keeps playing
    AudioSource* s = TickingWithOneShot(parent);
    ASSERT_EQ(Audio::PlayingCount(), 4);
    bool shutdown = std::string(c.name) == "engine shutdown";
    c.end(s);
    EXPECT_EQ(Audio::PlayingCount(), shutdown ? 0 : 2);
    Frame();
    EXPECT_EQ(Audio::PlayingCount(), shutdown ? 0 : 2);
    if (!shutdown) {
      EXPECT_TRUE(other->isPlaying());
    }
    Engine::Shutdown();
  }
}

TEST_F(AudioSourceTest, SceneFilesCarryAudioSources) {
  ASSERT_TRUE(ComponentRegistry::Has("AudioSource"));
  auto json = nlohmann::ordered_json::parse(R"({
    "name": "Holder",
    "components": [ { "type": "AudioSource", "clip": "TickTickSound", "loop": true,
                      "volume": 0.5, "playOnAwake": true } ] })");
  GameObject* o = Instantiate(Prefab::FromJson(json, "test/Holder"));
  ASSERT_NE(o, nullptr);
  auto* s = o->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clip().name(), "TickTickSound");
  EXPECT_TRUE(s->loop());
  EXPECT_FLOAT_EQ(s->volume(), 0.5f);
  EXPECT_TRUE(s->isPlaying());
  clock().AdvanceReal(5);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(log().Errors().empty());
}

// SDL2_mixer on SDL's dummy driver: a real mixer and device thread, with no sound card. Only
// looped sounds are checked, so the result never depends on how fast the device plays.
TEST_F(AudioSourceTest, SdlBackendPlaysAndStopsOnTheDummyDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Settings::Set("audio.backend", "sdl");
  Audio::Shutdown();

  ASSERT_EQ(Audio::BackendName(), "sdl");
  AudioSource* s = NewSource();
  s->SetClip(AudioClip::Load("TickTickSound"));
  s->SetLoop(true);
  s->SetVolume(0.3f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingCount(), 1);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  AudioSource* other = NewSource();
  other->SetClip(s->clip());
  other->SetLoop(true);
  other->Play();
  EXPECT_EQ(Audio::PlayingCount(), 2);
  Destroy(&s->gameObject());
  EXPECT_EQ(Audio::PlayingCount(), 1);
  EXPECT_TRUE(other->isPlaying());
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(AudioSourceTest, BackendFollowsTheSetting) {
  EXPECT_EQ(Audio::BackendName(), "silent");
  EXPECT_TRUE(log().Contains(LogLevel::Info, "silent backend"));

  // A broken device (an unknown SDL driver) falls back to silence with a warning, since sdl
  // was asked for by name; an unknown backend name is warned about too.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  Settings::Set("audio.backend", "loud");
  Audio::Shutdown();
  EXPECT_EQ(Audio::BackendName(), "silent");
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "unknown audio.backend 'loud'"));
  EXPECT_TRUE(log().Contains(LogLevel::Info, "no sound device"));
  Settings::Set("audio.backend", "sdl");
  Audio::Shutdown();
  EXPECT_EQ(Audio::BackendName(), "silent");
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no sound device"));

  // Sounds still track on the fallback.
  AudioSource* s = NewSource();
  s->SetClip(tap);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
