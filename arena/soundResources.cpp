/*
 * Loads a clip by name and plays it through one audio source, which it creates on first need.
 */
#include "arena/soundResources.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

void soundResources::play(const std::string& str) {
  auto loaded = GetWorld().Service<platform::Resources>().Load<platform::AudioClip>("sounds/" + str);
  if (!loaded) {
    // A failed load empties clip and returns before the audio source is looked up or added.
    clip = {};
    GetWorld().GetLog().Error("1");
    return;
  }
  clip = std::move(loaded.Value());
  platform::AudioSource* source = GetGameObject().GetComponent<platform::AudioSource>();
  if (!source) source = &GetGameObject().AddComponent<platform::AudioSource>();
  source->SetClip(clip);
  source->Play();
}

}  // namespace game
