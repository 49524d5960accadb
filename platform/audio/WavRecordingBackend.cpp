/*
 * Keeps a timeline of voices next to the backend that makes the sound, and renders it only when
 * asked. Play decodes a clip to float stereo, passes the call on and stores the start time; Stop
 * stores an end time; Mix then replays the stored voices from time 0, and WriteWav turns that into
 * 16-bit samples. Voices are kept after they end, because Mix starts over from the beginning on
 * each call. The times given to Play and those from m_clock must share one time base.
 */
#include "platform/audio/WavRecordingBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"

namespace platform {

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// Writes the low byte first: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

WavRecordingBackend::WavRecordingBackend(std::unique_ptr<AudioBackend> inner, std::function<double()> clock)
    : m_inner(inner ? std::move(inner) : std::make_unique<NullAudioBackend>()), m_clock(std::move(clock)) {}

WavRecordingBackend::~WavRecordingBackend() = default;

// Null results are cached as well, so a clip SDL cannot decode is not tried again on its next
// Play.
std::shared_ptr<const std::vector<float>> WavRecordingBackend::Decoded(const AudioClip& clip) {
  if (auto it = m_decoded.find(&clip); it != m_decoded.end()) return it->second;
  std::shared_ptr<const std::vector<float>> result;
  const auto& file = clip.WavFile();
  SDL_AudioSpec format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = file.empty() ? nullptr : SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  // The 1 makes SDL close rw itself, even when loading fails, so there is no close here.
  if (rw && SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) {
    SDL_AudioStream* stream = SDL_NewAudioStream(format.format, format.channels, format.freq, AUDIO_F32SYS, kChannels,
                                                 kSampleRate);
    // Without the flush the stream may hold back the last converted samples, and the available
    // size would come out too small.
    if (stream && SDL_AudioStreamPut(stream, buffer, static_cast<int>(length)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
      std::vector<float> samples(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
      const int got = SDL_AudioStreamGet(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
      samples.resize(got > 0 ? static_cast<size_t>(got) / sizeof(float) : 0);
      result = std::make_shared<const std::vector<float>>(std::move(samples));
    }
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(buffer);
  }
  m_decoded[&clip] = result;
  return result;
}

uint64_t WavRecordingBackend::Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings,
                                   double now) {
  if (!clip) return 0;
  Voice voice;
  voice.samples = Decoded(*clip);
  // m_decoded is keyed by address; holding the clip stops a new clip from taking that address and
  // getting these samples.
  if (voice.samples) m_clips.push_back(clip);
  voice.start = now;
  voice.stop = kForever;
  voice.settings = settings;
  voice.innerVoice = m_inner->Play(clip, settings, now);
  m_voices[++m_lastVoice] = std::move(voice);
  return m_lastVoice;
}

void WavRecordingBackend::Stop(uint64_t voice) {
  auto it = m_voices.find(voice);
  if (it == m_voices.end()) return;
  // min keeps the earliest stop: a voice stopped at 2 s and again at 5 s still ends at 2 s.
  it->second.stop = std::min(it->second.stop, m_clock ? m_clock() : it->second.start);
  if (it->second.innerVoice != 0) m_inner->Stop(it->second.innerVoice);
}

bool WavRecordingBackend::IsPlaying(uint64_t voice, double now) const {
  auto it = m_voices.find(voice);
  return it != m_voices.end() && it->second.innerVoice != 0 && m_inner->IsPlaying(it->second.innerVoice, now);
}

std::vector<float> WavRecordingBackend::Mix() const {
  const double end = std::max(0.0, m_clock ? m_clock() : 0.0);
  const int64_t frames = static_cast<int64_t>(std::ceil(end * kSampleRate));
  std::vector<float> out(static_cast<size_t>(frames) * kChannels, 0.0f);
  for (const auto& [id, voice] : m_voices) {
    if (!voice.samples || voice.samples->empty() || voice.settings.pitch <= 0.0f) continue;
    const std::vector<float>& in = *voice.samples;
    const int64_t length = static_cast<int64_t>(in.size()) / kChannels;
    const int64_t first = std::llround(voice.start * kSampleRate);
    // llround has no defined result for infinity, so a voice not yet stopped takes the end of the
    // mix instead.
    const int64_t last = std::min<int64_t>(frames, std::isinf(voice.stop) ? frames : std::llround(voice.stop * kSampleRate));
    const double step = voice.settings.pitch;
    for (int64_t frame = std::max<int64_t>(first, 0); frame < last; ++frame) {
      // Counted from first, even when that is negative, so the sound keeps its place in time. At
      // pitch 2, 10 frames after first reads source frame 20; at pitch 0.5, offsets 10 and 11 both
      // read 5.
      int64_t source = static_cast<int64_t>(static_cast<double>(frame - first) * step);
      if (source >= length) {
        if (!voice.settings.loop) break;
        source %= length;
      }
      for (int c = 0; c < kChannels; ++c) {
        out[static_cast<size_t>(frame * kChannels + c)] += in[static_cast<size_t>(source * kChannels + c)] * voice.settings.volume;
      }
    }
  }
  return out;
}

Result<void> WavRecordingBackend::WriteWav(const std::filesystem::path& file) const {
  const std::vector<float> mix = Mix();
  const uint32_t dataBytes = static_cast<uint32_t>(mix.size() * sizeof(int16_t));
  std::vector<uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
  tag("RIFF");
  PutLittleEndian(bytes, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLittleEndian(bytes, 16, 4);
  PutLittleEndian(bytes, 1, 2);  // PCM
  PutLittleEndian(bytes, kChannels, 2);
  PutLittleEndian(bytes, kSampleRate, 4);
  PutLittleEndian(bytes, kSampleRate * kChannels * 2, 4);
  PutLittleEndian(bytes, kChannels * 2, 2);
  PutLittleEndian(bytes, 16, 2);
  tag("data");
  PutLittleEndian(bytes, dataBytes, 4);
  for (float sample : mix) {
    // Mix only adds voices up, so a sum of 1.5 is clamped to 1 and stored as 32767; unclamped it
    // would not fit int16_t.
    const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    PutLittleEndian(bytes, static_cast<uint16_t>(value), 2);
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return MakeError("cannot write the sound file " + file.string());
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) return MakeError("cannot write the sound file " + file.string());
  return {};
}

}  // namespace platform
