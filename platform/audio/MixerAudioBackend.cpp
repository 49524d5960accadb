/*
 * Plays clips through SDL_mixer on a fixed set of 16 channels. Open brings up the audio device,
 * falling back to SDL's dummy driver; Play decodes a clip the first time it is heard, caches the
 * chunk and starts it on a free channel. m_channelVoice records which voice was last started on
 * each channel, and Stop and IsPlaying search it to find a voice again.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace platform {

namespace {

constexpr int kChannels = 16;

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // SDL counts subsystem inits, so a failed open undoes its own; the retry in Open then starts
    // from scratch.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

void MixerAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

Result<std::unique_ptr<MixerAudioBackend>> MixerAudioBackend::Open() {
  if (!OpenMixer()) {
    // Copied now because the retry can overwrite SDL's error text.
    const std::string first = SDL_GetError();
    // Naming the driver in the init call alone is not enough: the hint must be set and the
    // subsystem initialised again from scratch.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (!OpenMixer()) {
      return MakeError("no sound output: " + first + "; the dummy driver failed too: " + SDL_GetError());
    }
  }
  std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
  const char* driver = SDL_GetCurrentAudioDriver();
  backend->m_driver = driver ? driver : "";
  Mix_AllocateChannels(kChannels);
  backend->m_channelVoice.assign(kChannels, 0);
  return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
  // Order matters: playback halts before the chunks it reads are freed, and they are freed while
  // the mixer is still open.
  Mix_HaltChannel(-1);
  m_chunks.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = m_chunks.find(clip.get());
  if (it != m_chunks.end()) return it->second.second.get();
  const auto& bytes = clip->WavFile();
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) return nullptr;
  // Storing the clip beside its chunk keeps it alive, so a new clip cannot take over the address
  // used as the key.
  m_chunks.emplace(clip.get(), std::make_pair(clip, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk)));
  return chunk;
}

uint64_t MixerAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, const PlaySettings& settings,
                                 double /*now*/) {
  if (!clip) return 0;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  // Channel -1 asks for the first free one; with all 16 busy the call fails and the sound is
  // dropped. A loop count of -1 repeats without end, 0 plays once.
  const int channel = Mix_PlayChannel(-1, chunk, settings.loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(m_channelVoice.size())) return 0;
  const float volume = std::clamp(settings.volume, 0.0f, 1.0f);
  // Adding 0.5 rounds to the nearest step: with a maximum of 128, volume 0.3 gives 38.9, cut to
  // 38.
  Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
  // Overwriting the entry retires the channel's earlier voice, which from then on reads as
  // finished.
  m_channelVoice[static_cast<size_t>(channel)] = ++m_lastVoice;
  return m_lastVoice;
}

void MixerAudioBackend::Stop(uint64_t voice) {
  if (voice == 0) return;
  for (size_t c = 0; c < m_channelVoice.size(); ++c) {
    if (m_channelVoice[c] == voice) {
      Mix_HaltChannel(static_cast<int>(c));
      m_channelVoice[c] = 0;
    }
  }
}

bool MixerAudioBackend::IsPlaying(uint64_t voice, double /*now*/) const {
  if (voice == 0) return false;
  for (size_t c = 0; c < m_channelVoice.size(); ++c) {
    // An entry outlives its sound, so a match must still ask the mixer.
    if (m_channelVoice[c] == voice) return Mix_Playing(static_cast<int>(c)) != 0;
  }
  return false;
}

}  // namespace platform
