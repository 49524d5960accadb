/*
 * Forwards playback to the installed backend and tags each voice with the backend's generation, so
 * that numbers handed out before a swap match nothing afterwards.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/core/World.h"

namespace platform {

namespace {

constexpr int kGenerationShift = 48;
// The low 48 bits hold the backend's voice and the bits above them the generation: voice 5 in
// generation 2 becomes (2 << 48) | 5.
constexpr uint64_t kVoiceMask = (uint64_t{1} << kGenerationShift) - 1;

}  // namespace

Audio::Audio(World& world) : m_world(&world), m_backend(std::make_unique<NullAudioBackend>()) {}

Audio::~Audio() = default;

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  m_backend = std::move(backend);
  ++m_generation;
}

const NullAudioBackend* Audio::Recorder() const {
  for (const AudioBackend* backend = m_backend.get(); backend; backend = backend->Inner()) {
    if (const auto* recorder = dynamic_cast<const NullAudioBackend*>(backend)) return recorder;
  }
  return nullptr;
}

double Audio::Now() const { return m_world->GetTime().UnscaledTime(); }

uint64_t Audio::Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings) {
  const uint64_t voice = m_backend->Play(clip, settings, Now());
  // Zero must pass through untagged, or from generation 1 on a failed start would look like a real
  // voice.
  if (voice == 0) return 0;
  return (m_generation << kGenerationShift) | (voice & kVoiceMask);
}

void Audio::Stop(uint64_t voice) {
  if (voice == 0 || (voice >> kGenerationShift) != m_generation) return;
  m_backend->Stop(voice & kVoiceMask);
}

bool Audio::IsPlaying(uint64_t voice) const {
  if (voice == 0 || (voice >> kGenerationShift) != m_generation) return false;
  return m_backend->IsPlaying(voice & kVoiceMask, Now());
}

}  // namespace platform
