#pragma once
// NullAudioBackend: plays nothing and records every sound started, so headless runs and tests
// can check what a player would have heard. A voice counts as playing for the clip's length
// divided by its pitch (for ever when looping) unless it is stopped.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

struct PlayRecord {
  std::string clip;  ///< the clip's resource name
  float pitch = 1.0f;
  float volume = 1.0f;
  bool loop = false;
  double time = 0.0;  ///< seconds of unscaled time when it started
};

class NullAudioBackend final : public AudioBackend {
 public:
  const char* Name() const override { return "null"; }
  uint64_t Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings, double now) override;
  void Stop(uint64_t voice) override;
  bool IsPlaying(uint64_t voice, double now) const override;

  /// Every sound started, in order.
  const std::vector<PlayRecord>& Played() const { return m_played; }
  void ClearRecords() { m_played.clear(); }

 private:
  std::vector<PlayRecord> m_played;
  std::unordered_map<uint64_t, double> m_voiceEnds;  // seconds of unscaled time
  uint64_t m_lastVoice = 0;
};

}  // namespace platform
