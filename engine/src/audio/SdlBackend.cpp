#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"
#include "engine/Log.h"

namespace engine::audio {
namespace {

// Enough for a game's overlapping one-shots plus a loop; a play that finds all of them busy is
// dropped with a warning rather than cutting another sound.
constexpr int kChannels = 32;
constexpr int kRate = 44100;
constexpr int kChunkFrames = 1024;

int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlBackend : public Backend {
 public:
  SdlBackend() : owner_(kChannels, 0) {}
  ~SdlBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
      if (chunk != nullptr) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string_view name() const override { return "sdl"; }

  bool Prepare(const AudioClip& clip) override { return Chunk(clip) != nullptr; }

  bool Play(VoiceId voice, const AudioClip& clip, float volume, bool loop) override {
    Mix_Chunk* chunk = Chunk(clip);
    if (chunk == nullptr) return false;
    // Pick the free channel ourselves so its volume is set before the first sample plays.
    int channel = -1;
    for (int c = 0; c < kChannels && channel < 0; ++c)
      if (Mix_Playing(c) == 0) channel = c;
    if (channel < 0) {
      Log::Warning("audio: all " + std::to_string(kChannels) + " channels busy, '" + clip.name() +
                   "' not played");
      return false;
    }
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
      Log::Warning("audio: '" + clip.name() + "' could not play: " + Mix_GetError());
      return false;
    }
    if (Owner(channel) != 0) voices_.erase(Owner(channel));
    Owner(channel) = voice;
    voices_[voice] = channel;
    return true;
  }

  void Stop(VoiceId voice) override {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
      Mix_HaltChannel(channel);
      Release(voice, channel);
    }
  }

  bool IsPlaying(VoiceId voice) override {
    int channel = ChannelOf(voice);
    if (channel < 0) return false;
    if (Mix_Playing(channel) != 0) return true;
    Release(voice, channel);
    return false;
  }

  void SetVolume(VoiceId voice, float volume) override {
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
  }

  int PlayingCount() override {
    int n = 0;
    for (int c = 0; c < kChannels; ++c)
      if (Owner(c) != 0 && Mix_Playing(c) != 0) ++n;
    return n;
  }

 private:
  // Decoded clips by file, kept for the whole run (the game's clips are few and small). A file
  // that fails to decode is remembered too, so it is reported once, not at every play.
  Mix_Chunk* Chunk(const AudioClip& clip) {
    if (!clip) return nullptr;
    auto it = chunks_.find(clip.path());
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.path().c_str());
    if (chunk == nullptr)
      Log::Warning("audio: '" + clip.name() + "' could not be decoded: " + Mix_GetError());
    chunks_.emplace(clip.path(), chunk);
    return chunk;
  }

  int ChannelOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || Owner(it->second) != voice) return -1;
    return it->second;
  }
  VoiceId& Owner(int channel) { return owner_[static_cast<std::size_t>(channel)]; }
  const VoiceId& Owner(int channel) const { return owner_[static_cast<std::size_t>(channel)]; }
  void Release(VoiceId voice, int channel) {
    voices_.erase(voice);
    Owner(channel) = 0;
  }

  std::vector<VoiceId> owner_;     // the voice each channel was last started for; 0: none
  std::map<VoiceId, int> voices_;  // voice -> channel, for voices that may still play
  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<Backend> OpenSdlBackend(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Ogg support is optional: WAV needs no decoder library, and every game clip is a WAV.
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info(std::string("audio: SDL2_mixer on the '") + (driver ? driver : "?") + "' driver");
  return std::make_unique<SdlBackend>();
}

}  // namespace engine::audio
