#pragma once
// The five games' sound holders. Each is its own class, so each keeps its own static clips and
// audio source (see GameSoundHolder.h); they differ only in their extra clips and names.
#include <engine/Audio.h>

#include <string_view>

#include "Coman/Sound/GameSoundHolder.h"

class LudoSound : public GameSoundHolder<LudoSound> {
 public:
  static inline engine::AudioClip playSafeOnStarSound;  // a token ending on a safe square

  // Ludo has no snakes or ladders.
  static constexpr bool kSnakeAndLadderNames = false;
  static void LoadExtraClips();
  static const engine::AudioClip* ExtraClip(std::string_view name);
};

class SnakeAndLadderAudio : public GameSoundHolder<SnakeAndLadderAudio> {};

class ChessAudio : public GameSoundHolder<ChessAudio> {
 public:
  static inline engine::AudioClip checkmate;
  static inline engine::AudioClip check;
  static inline engine::AudioClip wrongMove;

  static void LoadExtraClips();
  static const engine::AudioClip* ExtraClip(std::string_view name);
  // Logs "Audio not found".
  static void ReportUnknownName(std::string_view name);
};

class TicTacToeAudio : public GameSoundHolder<TicTacToeAudio> {};

// Pool adds the table's own sounds: the cue striking, a ball meeting a ball, a cushion and a
// pocket ("CueHit", "BallHit", "Rail", "Pocket").
class PoolAudio : public GameSoundHolder<PoolAudio> {
 public:
  static inline engine::AudioClip cueHit;
  static inline engine::AudioClip ballHit;
  static inline engine::AudioClip railHit;
  static inline engine::AudioClip pocket;

  static void LoadExtraClips();
  static const engine::AudioClip* ExtraClip(std::string_view name);

  // The table's channels call these (one sound each).
  void PlayCueHit() { PlayAudio("CueHit"); }
  void PlayBallHit() { PlayAudio("BallHit"); }
  void PlayRailHit() { PlayAudio("Rail"); }
  void PlayPocket() { PlayAudio("Pocket"); }
};
