/*
 * Turns the bytes of a WAV file into a clip by decoding them once to measure the length; the
 * decoded samples are dropped and the original bytes kept for playback.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, int64_t frames, std::vector<uint8_t> wavFile)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_channels(channels),
      m_frames(frames),
      m_wavFile(std::move(wavFile)) {}

Result<AudioClip> AudioClip::FromWav(std::vector<uint8_t> wavFile, std::string name) {
  if (wavFile.empty()) return MakeError(name + ": empty sound file");
  // SDL's reader needs no initialised subsystem; it decodes to a PCM buffer we only measure.
  SDL_RWops* rw = SDL_RWFromConstMem(wavFile.data(), static_cast<int>(wavFile.size()));
  if (!rw) return MakeError(name + ": " + SDL_GetError());
  SDL_AudioSpec format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw, on failure too, so neither path frees it.
  if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) {
    return MakeError(name + ": not a WAV file SDL can read (" + SDL_GetError() + ")");
  }
  // 16-bit stereo takes 2 * 2 = 4 bytes a frame, so 176400 decoded bytes are 44100 frames.
  const int bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
  const int64_t frames = bytesPerFrame > 0 ? static_cast<int64_t>(length) / bytesPerFrame : 0;
  SDL_FreeWAV(buffer);
  return AudioClip(std::move(name), format.freq, format.channels, frames, std::move(wavFile));
}

}  // namespace platform
