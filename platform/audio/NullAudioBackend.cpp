/*
 * Turns each started sound into a record and an end time, so whether a voice still plays is just a
 * comparison with the caller's time.
 */
#include "platform/audio/NullAudioBackend.h"

#include <limits>

#include "platform/audio/AudioClip.h"

namespace platform {

uint64_t NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings,
                                double now) {
  if (!clip) return 0;
  m_played.push_back({clip->Name(), settings.pitch, settings.volume, settings.loop, now});
  const double speed = settings.pitch > 0.0f ? settings.pitch : 0.0;
  double end = std::numeric_limits<double>::infinity();
  // A 3 s clip started at 10 with pitch 2 ends at 11.5; at zero or negative pitch it never ends by
  // itself.
  if (!settings.loop && speed > 0.0) end = now + clip->Length() / speed;
  m_voiceEnds[++m_lastVoice] = end;
  return m_lastVoice;
}

void NullAudioBackend::Stop(uint64_t voice) { m_voiceEnds.erase(voice); }

bool NullAudioBackend::IsPlaying(uint64_t voice, double now) const {
  auto it = m_voiceEnds.find(voice);
  return it != m_voiceEnds.end() && now < it->second;
}

}  // namespace platform
