/*
 * Teaches the content system about sounds: a loader that finds a resource's .wav file, reads it
 * whole and parses it into a shared clip, and the AudioSource properties that content may set.
 */
#include "platform/audio/AudioContent.h"

#include <fstream>
#include <iterator>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"

namespace platform {

namespace {

Result<std::shared_ptr<const AudioClip>> LoadClip(Resources& resources, const std::string& name) {
  auto file = resources.ResourceFile(name, ".wav");
  if (!file) return file.GetError();
  // Binary mode keeps newline translation from altering the samples on platforms that do it.
  std::ifstream in(*file, std::ios::binary);
  if (!in) return MakeError("cannot read resources/" + name + ".wav");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = AudioClip::FromWav(std::move(bytes), name);
  // The clip's own message already starts with the name, so an empty file reads
  // "resources/sounds/Coin.wav: sounds/Coin: empty sound file".
  if (!clip) return MakeError("resources/" + name + ".wav: " + clip.Message());
  return std::make_shared<const AudioClip>(std::move(clip.Value()));
}

}  // namespace

void RegisterAudioContent(ComponentRegistry& registry, Resources& resources) {
  resources.RegisterLoader<AudioClip>("sound", &LoadClip);
  // SetVolume also clamps to 0..1 itself, while SetPitch stores whatever it is given.
  registry.RegisterComponent<AudioSource>()
      .Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
      .Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch)
      .Range(-3, 3)
      .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
      .Range(0, 1)
      .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
      .Property("playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake);
}

}  // namespace platform
