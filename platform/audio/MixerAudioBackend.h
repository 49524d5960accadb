#pragma once
// MixerAudioBackend: sound through SDL_mixer. Opening it initialises SDL's audio subsystem and
// the mixer; when no output device opens, it retries with SDL's "dummy" driver (which plays
// into nothing but keeps the timing), so a machine without sound still runs the same path.
// Pitch is not applied: SDL_mixer plays chunks at their recorded rate.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Result.h"

struct Mix_Chunk;

namespace platform {

class MixerAudioBackend final : public AudioBackend {
 public:
  /// Open the default device, else the dummy driver; Driver() tells which one is in use.
  static Result<std::unique_ptr<MixerAudioBackend>> Open();
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  const char* Name() const override { return "sdl_mixer"; }
  /// The SDL audio driver in use ("pulseaudio", "dummy", ...).
  const std::string& Driver() const { return m_driver; }

  uint64_t Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings, double now) override;
  void Stop(uint64_t voice) override;
  bool IsPlaying(uint64_t voice, double now) const override;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  MixerAudioBackend() = default;
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);

  std::string m_driver;
  // Clips stay alive while their chunk may still be playing.
  std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, std::unique_ptr<Mix_Chunk, ChunkDeleter>>>
      m_chunks;
  std::vector<uint64_t> m_channelVoice;  // which voice each mixer channel plays
  uint64_t m_lastVoice = 0;
};

}  // namespace platform
