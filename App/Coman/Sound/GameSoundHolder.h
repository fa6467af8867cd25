#pragma once
// The sound holder of a game screen: a component whose members are static, so the game's
// controller and its routines play sounds through the holder's static operations without a
// reference to it. When the holder starts with its scene it loads every clip by resource name
// and takes the audio source on its own object.
//
// Each game has its own holder class (LudoSound, SnakeAndLadderAudio, ChessAudio,
// TicTacToeAudio, PoolAudio in GameSounds.h), made from this one template, so each class keeps
// its own static clips and source. A holder class adds its extra clips by declaring, as public
// static members:
//   static void LoadExtraClips();                              loads its extra clips
//   static const engine::AudioClip* ExtraClip(std::string_view name);  name -> clip, or null
//   static constexpr bool kSnakeAndLadderNames;               "Snake" and "Ladder" mapped
//   static void ReportUnknownName(std::string_view name);     a name nothing maps
//
// The static fields outlive the scene: once the scene is left the audio source is destroyed
// and reads as absent, until a holder of the same class starts again and replaces every field.
//
// One-shots (PlayAudio) play on channels of their own, the looping tick on the source's main
// channel, so stopping the tick never cuts a one-shot short.
#include <engine/Audio.h>
#include <engine/GameObject.h>
#include <engine/Log.h>
#include <engine/Ref.h>

#include <string>
#include <string_view>

template <class Holder>
class GameSoundHolder : public engine::Component {
 public:
  static inline engine::AudioClip soundDiceRoll;    // "Dice Roll SoundS": a die roll
  static inline engine::AudioClip soundPlayerPlay;  // "tapUS": a token step
  static inline engine::AudioClip soundPlayerDie;   // "snakeBite": a capture, a snake
  static inline engine::AudioClip start;            // "Start": end of the countdown
  static inline engine::AudioClip home;             // "Home": a token home, a ladder
  static inline engine::AudioClip myTurn;           // "MyTurn"
  static inline engine::AudioClip tickTickSound;    // "TickTickSound": the last 10 seconds
  static inline engine::AudioClip one;              // countdown digits
  static inline engine::AudioClip two;
  static inline engine::AudioClip three;
  // The audio source on the holder's own object; absent before the first start and once the
  // holder's scene is gone.
  static inline engine::Ref<engine::AudioSource> audioScr;

  // Names of the clip files, as the resource folder holds them.
  static constexpr std::string_view kHomeClipName = "Home";

  void Start() override {
    soundDiceRoll = engine::AudioClip::Load("Dice Roll SoundS");
    soundPlayerPlay = engine::AudioClip::Load("tapUS");
    soundPlayerDie = engine::AudioClip::Load("snakeBite");
    start = engine::AudioClip::Load("Start");
    home = engine::AudioClip::Load(kHomeClipName);
    myTurn = engine::AudioClip::Load("MyTurn");
    tickTickSound = engine::AudioClip::Load("TickTickSound");
    one = engine::AudioClip::Load("One");
    two = engine::AudioClip::Load("Two");
    three = engine::AudioClip::Load("Three");
    Holder::LoadExtraClips();
    tickOnMainChannel_ = false;
    engine::AudioSource* source = gameObject().template GetComponent<engine::AudioSource>();
    if (source == nullptr) {
      engine::Log::Warning("GameSoundHolder: no audio source beside the sound holder");
      audioScr.reset();
      return;
    }
    audioScr = source->template ref<engine::AudioSource>();
  }

  // Plays the clip that `name` maps to once, over whatever else the source plays. Names are
  // compared exactly; a name nothing maps plays nothing.
  static void PlayAudio(const std::string& name) {
    const engine::AudioClip* clip = ClipFor(name);
    if (clip == nullptr) {
      Holder::ReportUnknownName(name);
      return;
    }
    engine::AudioSource* source = audioScr.get();
    if (source == nullptr || !*clip) return;
    // One line per sound, so a log tells which sounds a match played and in which order.
    engine::Log::Info("Sound: " + name);
    source->PlayOneShot(*clip);
  }

  // false stops the tick; true starts the looping tick on the main channel unless it already
  // plays there, so calling it every frame does not restart it.
  static void IsPlayTickTickSound(bool isPlay) {
    engine::AudioSource* source = audioScr.get();
    if (source == nullptr) return;
    if (!isPlay) {
      source->Stop();
      tickOnMainChannel_ = false;
      return;
    }
    if (tickOnMainChannel_ && source->isPlaying()) return;
    source->SetClip(tickTickSound);
    source->SetLoop(true);
    source->Play();
    tickOnMainChannel_ = true;
  }

  // The clip a name maps to, or null.
  static const engine::AudioClip* ClipFor(std::string_view name) {
    if (name == "NextStep") return &soundPlayerPlay;
    if (name == "DiceRoll") return &soundDiceRoll;
    if (name == "MyTurn") return &myTurn;
    if (name == "PlayerDie") return &soundPlayerDie;
    if constexpr (Holder::kSnakeAndLadderNames) {
      if (name == "Snake") return &soundPlayerDie;
      if (name == "Ladder") return &home;
    }
    if (name == "Home") return &home;
    if (name == "Start") return &start;
    if (name == "One") return &one;
    if (name == "Two") return &two;
    if (name == "Three") return &three;
    return Holder::ExtraClip(name);
  }

  // Whether the source exists and `clip` is loaded: what the controllers' sound routines wait
  // for before they play.
  static bool IsReady(const engine::AudioClip& clip) {
    return static_cast<bool>(audioScr) && static_cast<bool>(clip);
  }

  // Defaults for holder classes that add nothing.
  static void LoadExtraClips() {}
  static const engine::AudioClip* ExtraClip(std::string_view /*name*/) { return nullptr; }
  static constexpr bool kSnakeAndLadderNames = true;
  static void ReportUnknownName(std::string_view /*name*/) {}

 private:
  // The tick was started on the main channel and not stopped since. The source's isPlaying
  // also counts one-shots, so it alone cannot tell whether the tick runs.
  static inline bool tickOnMainChannel_ = false;
};
