#pragma once
// Audio: the World's sound service. It holds the backend that makes the sound, the recording
// NullAudioBackend until the program installs another (the window program opens SDL_mixer;
// headless runs and tests keep the recorder), and plays clips for AudioSource components.
//
//   auto& audio = world.Service<platform::Audio>();
//   if (auto mixer = platform::MixerAudioBackend::Open()) audio.SetBackend(std::move(mixer.Value()));
//   ...
//   if (const auto* recorder = audio.Recorder()) recorder->Played();   // what was heard

#include <cstdint>
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/WorldService.h"

namespace platform {

class NullAudioBackend;
class World;

class Audio final : public WorldService {
 public:
  explicit Audio(World& world);
  ~Audio() override;

  /// Replace the backend. Voices of the old one are cut off; sources find their sounds ended.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *m_backend; }
  /// The recording backend when it is the one in use (or the one a wrapping backend plays
  /// through), else null.
  const NullAudioBackend* Recorder() const;

  /// Start a clip now; returns the voice (0 when nothing plays). Voice numbers stay valid
  /// across SetBackend: a voice of an earlier backend simply reads as finished.
  uint64_t Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings);
  void Stop(uint64_t voice);
  bool IsPlaying(uint64_t voice) const;

 private:
  double Now() const;

  World* m_world;
  std::unique_ptr<AudioBackend> m_backend;
  uint64_t m_generation = 0;  // bumped by SetBackend; kept in the voice numbers' high bits
};

}  // namespace platform
