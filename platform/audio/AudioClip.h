#pragma once
// AudioClip: a sound read from content ("sounds/Coin" is resources/sounds/Coin.wav). It keeps
// the file as read, for the backend that plays it, and what the header says about it, so the
// recording backend knows how long a sound lasts without decoding it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace platform {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, int64_t frames, std::vector<uint8_t> wavFile = {});

  /// Read a RIFF/WAVE file (any format SDL can decode); errors name `name`.
  static Result<AudioClip> FromWav(std::vector<uint8_t> wavFile, std::string name);

  /// The resource name it was loaded by ("sounds/Coin").
  const std::string& Name() const { return m_name; }
  int SampleRate() const { return m_sampleRate; }
  int Channels() const { return m_channels; }
  /// Sample frames (one sample per channel).
  int64_t Frames() const { return m_frames; }
  /// Seconds at pitch 1.
  double Length() const { return m_sampleRate > 0 ? static_cast<double>(m_frames) / m_sampleRate : 0.0; }
  /// The WAV file's bytes; empty for clips made in code.
  const std::vector<uint8_t>& WavFile() const { return m_wavFile; }

 private:
  std::string m_name;
  int m_sampleRate = 0;
  int m_channels = 0;
  int64_t m_frames = 0;
  std::vector<uint8_t> m_wavFile;
};

}  // namespace platform
