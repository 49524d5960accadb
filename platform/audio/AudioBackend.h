#pragma once
// AudioBackend: what actually makes sound for the Audio service. Two exist: the SDL_mixer
// backend (MixerAudioBackend.h) for window runs and the recording NullAudioBackend, which
// headless runs and tests use; WavRecordingBackend wraps either and also writes a WAV file. Voices are numbered by the backend; 0 means "nothing plays".

#include <cstdint>
#include <memory>

namespace platform {

class AudioClip;

struct PlaySettings {
  /// Playback speed factor (1 = as recorded).
  float pitch = 1.0f;
  /// 0..1.
  float volume = 1.0f;
  bool loop = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  /// Start `clip` on a new voice at `now` (seconds of unscaled time). Returns the voice, or 0.
  virtual uint64_t Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings, double now) = 0;
  /// Cut a voice off; unknown or finished voices are ignored.
  virtual void Stop(uint64_t voice) = 0;
  virtual bool IsPlaying(uint64_t voice, double now) const = 0;
  /// The backend this one plays through when it wraps another (WavRecordingBackend), else null.
  virtual const AudioBackend* Inner() const { return nullptr; }
};

}  // namespace platform
