#pragma once
// WavRecordingBackend: plays through another backend (the mixer in a window, the recorder in a
// headless run) and keeps a mix of everything it is asked to play, which it writes to a WAV
// file: a run's sound can be listened to, and checked, on a machine without an audio device.
//
// The mix follows the game's unscaled time (the clock it is given): a sound started at t
// seconds begins at sample t * kSampleRate of the file, whatever speed the frames are computed
// at. Volume and pitch are applied (pitch as a plain change of playback speed); a stopped voice
// is cut off where it was stopped; a looping voice plays until stopped or the end. Sums that
// overflow are clipped.
//
//   auto wav = std::make_unique<WavRecordingBackend>(std::move(backend), [&] { return now(); });
//   WavRecordingBackend* tap = wav.get();
//   audio.SetBackend(std::move(wav));
//   ...
//   tap->WriteWav("run.wav");

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Result.h"

namespace platform {

class WavRecordingBackend final : public AudioBackend {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  /// `inner` makes the sound (a recorder when null); `clock` tells the current unscaled time.
  WavRecordingBackend(std::unique_ptr<AudioBackend> inner, std::function<double()> clock);
  ~WavRecordingBackend() override;

  const char* Name() const override { return "wav"; }
  const AudioBackend* Inner() const override { return m_inner.get(); }
  uint64_t Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings, double now) override;
  void Stop(uint64_t voice) override;
  bool IsPlaying(uint64_t voice, double now) const override;

  /// The mix from time 0 to the clock's now: interleaved stereo samples, -1..1.
  std::vector<float> Mix() const;
  /// Write the mix so far as 16-bit PCM stereo at kSampleRate.
  Result<void> WriteWav(const std::filesystem::path& file) const;

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;  // interleaved stereo at kSampleRate
    double start = 0.0;
    double stop = 0.0;  // infinity while it has not been stopped
    PlaySettings settings;
    uint64_t innerVoice = 0;
  };
  /// The clip decoded to the mix's format, once per clip; null (logged by the caller's
  /// content) when SDL cannot decode it.
  std::shared_ptr<const std::vector<float>> Decoded(const AudioClip& clip);

  std::unique_ptr<AudioBackend> m_inner;
  std::function<double()> m_clock;
  std::map<uint64_t, Voice> m_voices;  // in start order
  std::unordered_map<const AudioClip*, std::shared_ptr<const std::vector<float>>> m_decoded;
  std::vector<std::shared_ptr<const AudioClip>> m_clips;  // kept alive while decoded
  uint64_t m_lastVoice = 0;
};

}  // namespace platform
