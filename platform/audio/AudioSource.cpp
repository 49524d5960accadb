/*
 * Tracks two kinds of voice for a component: one main voice that each Play replaces, and a list of
 * one-shots that pile up beside it. Both come from the World's Audio service, and Stop ends them
 * together. Enabling may start the clip; disabling stops everything.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

void AudioSource::Play() {
  Audio& audio = GetWorld().Service<Audio>();
  // The old sound is cut before the clip check, so Play without a clip still silences the source.
  audio.Stop(m_voice);
  m_voice = 0;
  if (!m_clip) {
    GetWorld().GetLog().Warning("AudioSource on '" + GetGameObject().Name() + "' has no clip to play");
    return;
  }
  m_voice = audio.Play(m_clip.Shared(), {m_pitch, m_volume, m_loop});
}

void AudioSource::PlayOneShot(const Resource<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    GetWorld().GetLog().Warning("AudioSource on '" + GetGameObject().Name() + "': PlayOneShot without a clip");
    return;
  }
  Audio& audio = GetWorld().Service<Audio>();
  // Forget finished voices here, or the list would grow with every one-shot until the next Stop.
  std::erase_if(m_oneShots, [&](uint64_t v) { return !audio.IsPlaying(v); });
  const float volume = std::clamp(m_volume * volumeScale, 0.0f, 1.0f);
  if (const uint64_t voice = audio.Play(clip.Shared(), {m_pitch, volume, false})) m_oneShots.push_back(voice);
}

void AudioSource::Stop() {
  Audio& audio = GetWorld().Service<Audio>();
  audio.Stop(m_voice);
  m_voice = 0;
  for (uint64_t v : m_oneShots) audio.Stop(v);
  m_oneShots.clear();
}

bool AudioSource::IsPlaying() const {
  if (m_voice == 0) return false;
  const Audio* audio = GetWorld().FindService<Audio>();
  return audio && audio->IsPlaying(m_voice);
}

void AudioSource::OnEnable() {
  // m_awakePlayed is never reset, so switching the source off and on again does not replay the
  // clip.
  if (m_playOnAwake && !m_awakePlayed) {
    m_awakePlayed = true;
    Play();
  }
}

void AudioSource::OnDisable() {
  // The World's services may already be going away when the last objects are torn down.
  if (GetWorld().FindService<Audio>()) Stop();
}

}  // namespace platform
