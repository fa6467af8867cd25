#include <algorithm>
#include <map>

#include "audio/AudioBackend.h"
#include "engine/Time.h"

namespace engine::audio {
namespace {

class SilentBackend : public Backend {
 public:
  std::string_view name() const override { return "silent"; }
  bool Prepare(const AudioClip& clip) override { return static_cast<bool>(clip); }

  bool Play(VoiceId voice, const AudioClip& clip, float /*volume*/, bool loop) override {
    if (!clip) return false;
    Prune();
    voices_[voice] = Voice{Time::realtimeSinceStartupAsDouble(), clip.lengthAsDouble(), loop};
    return true;
  }
  void Stop(VoiceId voice) override { voices_.erase(voice); }
  bool IsPlaying(VoiceId voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    if (Live(it->second, Time::realtimeSinceStartupAsDouble())) return true;
    voices_.erase(it);
    return false;
  }
  void SetVolume(VoiceId /*voice*/, float /*volume*/) override {}
  int PlayingCount() override {
    Prune();
    return static_cast<int>(voices_.size());
  }

 private:
  struct Voice {
    double start;
    double length;
    bool loop;
  };
  // A voice that started "later" than now outlived a replaced clock (tests swap clocks, which
  // restarts real time): its timeline is gone, so it counts as ended, looped or not.
  static bool Live(const Voice& v, double now) {
    double elapsed = now - v.start;
    if (elapsed < 0) return false;
    return v.loop || elapsed < v.length;
  }
  void Prune() {
    double now = Time::realtimeSinceStartupAsDouble();
    std::erase_if(voices_, [now](const auto& entry) { return !Live(entry.second, now); });
  }

  std::map<VoiceId, Voice> voices_;
};

}  // namespace

std::unique_ptr<Backend> MakeSilentBackend() {
  return std::make_unique<SilentBackend>();
}

}  // namespace engine::audio
