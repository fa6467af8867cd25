/*
 * Plays clips for a scene object through the shared audio backend, keeping voice ids rather than
 * sounds, with 0 meaning no voice. The main voice is replaced by each Play, while one-shots
 * overlap in a list that is pruned before another is added. Volume changes reach both kinds, and
 * disabling or destroying the component stops them all.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioBackend.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

QV_REGISTER_COMPONENT(AudioSource);

namespace {

audio::Backend& Out() {
  return audio::System::Get().backend();
}

float Clamp01(float v) {
  // std::clamp hands a NaN back unchanged, so it is turned into silence first.
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void AudioSource::SetClip(AudioClip clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  // With nothing started there is no reason to call Out(), which would open the sound device on
  // first use.
  if (mainVoice_ == 0 && oneShots_.empty()) return;
  audio::Backend& out = Out();
  if (mainVoice_ != 0) out.SetVolume(mainVoice_, volume_);
  // The stored scale may exceed 1, so the product is clamped again: volume 0.5 with scale 3 gives
  // 1.5 and plays at 1, and lowering the volume to 0.2 then gives 0.6.
  for (const OneShot& s : oneShots_) out.SetVolume(s.voice, Clamp01(volume_ * s.scale));
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play a disabled audio source on '" + gameObject().name() + "'");
    return;
  }
  // The old voice must be stopped before its id is overwritten, or nothing could stop it later.
  // One-shots play on.
  Stop();
  mainVoice_ = audio::System::Get().Play(clip_, volume_, loop_);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play a disabled audio source on '" + gameObject().name() + "'");
    return;
  }
  if (!clip) return;
  PruneOneShots();
  float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
  audio::VoiceId voice = audio::System::Get().Play(clip, Clamp01(volume_ * scale), false);
  if (voice != 0) oneShots_.push_back(OneShot{voice, scale});
}

void AudioSource::Stop() {
  if (mainVoice_ == 0) return;
  Out().Stop(mainVoice_);
  mainVoice_ = 0;
}

bool AudioSource::isPlaying() const {
  if (mainVoice_ == 0 && oneShots_.empty()) return false;
  audio::Backend& out = Out();
  if (mainVoice_ != 0 && out.IsPlaying(mainVoice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&out](const OneShot& s) { return out.IsPlaying(s.voice); });
}

void AudioSource::PruneOneShots() {
  if (oneShots_.empty()) return;
  audio::Backend& out = Out();
  std::erase_if(oneShots_, [&out](const OneShot& s) { return !out.IsPlaying(s.voice); });
}

void AudioSource::StopAll() {
  Stop();
  if (oneShots_.empty()) return;
  audio::Backend& out = Out();
  for (const OneShot& s : oneShots_) out.Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

// A source that is switched off, deactivated or destroyed falls silent at once, one-shots too.
void AudioSource::OnDisable() {
  StopAll();
}
void AudioSource::OnDestroy() {
  StopAll();
}

void AudioSource::Serialize(Fields& fields) {
  std::string clipName = clip_.name();
  fields("clip", clipName);
  // The clip is replaced only if the call above changed the name, so the same name does not cut
  // the playing voice. An empty name clears the clip.
  if (clipName != clip_.name()) SetClip(clipName.empty() ? AudioClip() : AudioClip::Load(clipName));
  fields("loop", loop_);
  fields("volume", volume_);
  volume_ = Clamp01(volume_);
  fields("playOnAwake", playOnAwake_);
}

}  // namespace engine
