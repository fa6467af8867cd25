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

class PoolAudio : public GameSoundHolder<PoolAudio> {};
