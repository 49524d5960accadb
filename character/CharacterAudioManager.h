#pragma once
// CharacterAudioManager: the character's sounds. Every clip plays with its pitch and volume
// jittered by up to 10 % (the World's random numbers), so repeated sounds do not sound alike.
// Voices are spaced at least m_DelayBetweenVoices apart; nothing plays during the first
// seconds of physics time, while the scene settles.

#include "platform/audio/AudioClip.h"
#include "platform/content/Resource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioSource;
}

namespace game {

class CharacterAudioManager : public platform::Behaviour {
 public:
  platform::Ref<platform::AudioSource> m_VoiceSource;
  platform::Ref<platform::AudioSource> m_EffectSource;
  /// Seconds of physics time between two voices.
  float m_DelayBetweenVoices = 0.3f;
  /// Physics clock of the last voice.
  float lastTimeVoicePlayed = 0.0f;
  /// Set when first enabled; sounds wait until the physics clock is a second past it.
  float initializedTime = 0.0f;

  void PlayEffectSound(const platform::Resource<platform::AudioClip>& clip);
  void PlayVoiceSound(const platform::Resource<platform::AudioClip>& clip);
  void PlaySoundClip(const platform::Resource<platform::AudioClip>& clip, platform::AudioSource* source);

 protected:
  void Start() override;

 private:
  float PhysicsClock() const;
};

}  // namespace game
