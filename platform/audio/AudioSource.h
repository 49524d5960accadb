#pragma once
// AudioSource: plays clips from its object. Play() starts the source's clip from the start,
// cutting off what the source was playing; PlayOneShot() layers an extra sound that nothing
// cuts off but Stop() and the source going away. Switching the source off or destroying it
// stops its sounds.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/content/Resource.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource final : public Component {
 public:
  const Resource<AudioClip>& Clip() const { return m_clip; }
  void SetClip(Resource<AudioClip> clip) { m_clip = std::move(clip); }
  /// Playback speed factor, 1 as recorded.
  float Pitch() const { return m_pitch; }
  void SetPitch(float pitch) { m_pitch = pitch; }
  /// 0..1.
  float Volume() const { return m_volume; }
  void SetVolume(float volume) { m_volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume); }
  bool Loop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }
  /// Play the clip when the source is first enabled.
  bool PlayOnAwake() const { return m_playOnAwake; }
  void SetPlayOnAwake(bool on) { m_playOnAwake = on; }

  /// Play the clip from its start. Without a clip: a warning, and nothing plays.
  void Play();
  /// Play `clip` once at Volume() * volumeScale, beside whatever the source plays.
  void PlayOneShot(const Resource<AudioClip>& clip, float volumeScale = 1.0f);
  void Stop();
  /// Whether the sound started by Play() is still playing.
  bool IsPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Resource<AudioClip> m_clip;
  float m_pitch = 1.0f;
  float m_volume = 1.0f;
  bool m_loop = false;
  bool m_playOnAwake = false;
  bool m_awakePlayed = false;
  uint64_t m_voice = 0;
  std::vector<uint64_t> m_oneShots;
};

}  // namespace platform
