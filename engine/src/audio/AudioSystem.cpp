/*
 * Owns the one audio backend and hands out voice ids. The backend is chosen on first use from the
 * audio.backend setting, with a silent one standing in when SDL cannot open. Close drops it, and
 * the next call that needs a backend makes a new one.
 */
#include <string>

#include "audio/AudioBackend.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace engine::audio {

System& System::Get() {
  static System system;
  return system;
}

System::~System() {
  Close();
}

void System::Close() {
  backend_.reset();
}

Backend& System::backend() {
  if (backend_) return *backend_;
  std::string wanted = Settings::Get("audio.backend", "");
  if (wanted == "silent") {
    backend_ = MakeSilentBackend();
    Log::Info("audio: silent backend (setting audio.backend)");
    return *backend_;
  }
  if (!wanted.empty() && wanted != "sdl")
    Log::Warning("audio: unknown audio.backend '" + wanted.substr(0, 40) +
                 "' (sdl or silent); trying sdl");
  std::string error;
  backend_ = OpenSdlBackend(error);
  if (!backend_) {
    backend_ = MakeSilentBackend();
    std::string line = "audio: no sound device (" + error + "); sounds are silent";
    // A missing device is a warning only when sdl was asked for by name.
    if (wanted == "sdl")
      Log::Warning(line);
    else
      Log::Info(line);
  }
  return *backend_;
}

VoiceId System::Play(const AudioClip& clip, float volume, bool loop) {
  if (!clip) return 0;
  // The counter runs on across Close, so an id kept from a dropped backend does not match a voice
  // in the next. A refused play uses up its number too.
  VoiceId voice = ++nextVoice_;
  return backend().Play(voice, clip, volume, loop) ? voice : 0;
}

}  // namespace engine::audio

namespace engine {

std::string Audio::BackendName() {
  return std::string(audio::System::Get().backend().name());
}
int Audio::PlayingCount() {
  return audio::System::Get().backend().PlayingCount();
}
void Audio::Shutdown() {
  audio::System::Get().Close();
}

}  // namespace engine
