/*
 * Effects and voices both end in PlaySoundClip, which applies the start-up wait and the jitter;
 * voices first pass a spacing test of their own.
 */
#include "character/CharacterAudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace game {

// A fixed mark, not the current clock: PlaySoundClip stays silent until the physics clock passes 2
// seconds (at 1.9, 1.9 - 1 = 0.9 is refused).
void CharacterAudioManager::Start() { initializedTime = 1.0f; }

void CharacterAudioManager::PlaySoundClip(const platform::Resource<platform::AudioClip>& clip,
                                          platform::AudioSource* source) {
  // An initializedTime of zero means Start has not run yet.
  if (initializedTime == 0.0f || PhysicsClock() - initializedTime <= 1.0f || !source) return;
  platform::Random& random = GetWorld().GetRandom();
  source->SetPitch(random.Range(0.9f, 1.1f));
  source->SetVolume(random.Range(0.9f, 1.1f));
  source->SetClip(clip);
  source->Play();
}

void CharacterAudioManager::PlayEffectSound(const platform::Resource<platform::AudioClip>& clip) {
  PlaySoundClip(clip, m_EffectSource.Get());
}

void CharacterAudioManager::PlayVoiceSound(const platform::Resource<platform::AudioClip>& clip) {
  if (PhysicsClock() - lastTimeVoicePlayed <= m_DelayBetweenVoices) return;
  lastTimeVoicePlayed = PhysicsClock();
  PlaySoundClip(clip, m_VoiceSource.Get());
}

float CharacterAudioManager::PhysicsClock() const { return static_cast<float>(GetWorld().GetTime().FixedTime()); }

}  // namespace game
