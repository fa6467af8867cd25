#pragma once
// The sound output behind AudioSource. Every sound that starts gets a voice id from the audio
// system; ids are never reused, so a source that still holds the id of a long finished (or
// closed-backend) sound simply sees it as not playing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Audio.h"

namespace engine::audio {

using VoiceId = std::uint64_t;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view name() const = 0;
  // Gets a clip ready to play without delay (decodes it); false when it cannot be played.
  virtual bool Prepare(const AudioClip& clip) = 0;
  // Starts a clip as `voice`; false (logged) when it could not start.
  virtual bool Play(VoiceId voice, const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual int PlayingCount() = 0;
};

// Plays nothing; a voice plays for its clip's length on real time since start-up, a looped
// voice until it is stopped.
std::unique_ptr<Backend> MakeSilentBackend();
// SDL2_mixer on the default (or SDL_AUDIODRIVER) device; null, with the reason in `error`,
// when no device opens.
std::unique_ptr<Backend> OpenSdlBackend(std::string& error);

// The backend in use, opened on first use from the "audio.backend" setting.
class System {
 public:
  static System& Get();
  ~System();

  Backend& backend();
  void Close();

  // Starts a clip and returns its voice id; 0 when nothing started (empty clip, no channel).
  VoiceId Play(const AudioClip& clip, float volume, bool loop);

 private:
  std::unique_ptr<Backend> backend_;
  VoiceId nextVoice_ = 0;
};

}  // namespace engine::audio
