#pragma once
// Sound: clips loaded by resource name, and the audio source component that plays them.
//
// A clip is the file assets/resources/Sounds/<name>.wav (or <name>.ogg). An audio source has
// one main channel, which plays the clip it holds (optionally looped) through Play and Stop,
// and any number of one-shots (PlayOneShot) that play over it on other channels and always
// run to their end: stopping a looped tick on the main channel never cuts a one-shot short.
//
// Sounds go out through SDL2_mixer, or through a silent backend that plays nothing but
// tracks every sound by its clip length on real time since start-up (loops until stopped),
// so sound logic can be tested and run headless. Setting "audio.backend": "silent" or "sdl";
// unset, SDL is used when a sound device opens, else the silent backend.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class AudioClip {
 public:
  AudioClip() = default;

  // Loads Sounds/<name>.wav, else Sounds/<name>.ogg, reading its length from the file header.
  // A missing or unreadable file, or a name that is empty or holds a path separator or "..",
  // gives an empty clip and a logged warning.
  static AudioClip Load(std::string_view name);

  explicit operator bool() const { return data_ != nullptr; }
  // The resource name it was loaded by; empty for an empty clip.
  const std::string& name() const;
  // The file it was loaded from; empty for an empty clip.
  const std::string& path() const;
  // Length in seconds; 0 for an empty clip.
  float length() const { return static_cast<float>(lengthAsDouble()); }
  double lengthAsDouble() const { return data_ ? data_->length : 0.0; }
  int frequency() const { return data_ ? data_->frequency : 0; }
  int channels() const { return data_ ? data_->channels : 0; }

  // The same loaded clip (two loads of one name are two clips).
  bool operator==(const AudioClip& other) const { return data_ == other.data_; }

 private:
  struct Data {
    std::string name;
    std::string path;
    double length = 0;
    int frequency = 0;
    int channels = 0;
  };
  std::shared_ptr<const Data> data_;
};

class AudioSource : public Component {
 public:
  // The clip of the main channel. Setting another clip stops what the main channel plays, so
  // the main channel only ever plays the clip it holds.
  const AudioClip& clip() const { return clip_; }
  void SetClip(AudioClip clip);
  // Whether Play repeats the clip until Stop; takes effect at the next Play.
  bool loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  // 0 to 1; applies at once to the main channel and to this source's one-shots.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Plays the clip when the source is enabled (each time it becomes enabled).
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

  // Plays the held clip on the main channel from its start (restarting it if it plays). An
  // empty clip plays nothing. Refused (logged) while the source is disabled or inactive.
  void Play();
  // Plays a clip once over whatever else plays, at volume() * volumeScale. An empty clip plays
  // nothing. Refused (logged) while the source is disabled or inactive.
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  // Stops the main channel; one-shots play on.
  void Stop();
  // True while the main channel or any one-shot of this source still plays.
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Scene properties: "clip" (resource name), "loop", "volume", "playOnAwake".
  void Serialize(Fields& fields) override;

 private:
  struct OneShot {
    std::uint64_t voice;
    float scale;
  };
  void StopAll();
  void PruneOneShots();

  AudioClip clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool playOnAwake_ = false;
  std::uint64_t mainVoice_ = 0;  // 0: nothing started on the main channel
  std::vector<OneShot> oneShots_;
};

// The sound output as a whole.
class Audio {
 public:
  // The backend in use ("sdl" or "silent"), opening one from the settings if none is open.
  static std::string BackendName();
  // How many sounds play right now, over every source.
  static int PlayingCount();
  // Stops every sound and closes the backend; the next sound opens one again from the
  // settings (tests that switch backends, shutdown).
  static void Shutdown();
};

}  // namespace engine
