#pragma once
// Content support of the audio module: the sound loader ("sounds/Coin" is
// resources/sounds/Coin.wav) and AudioSource {clip, pitch, volume, loop, playOnAwake}.
// Call once per World before content is loaded:
//
//   platform::RegisterAudioContent(world.Service<platform::ComponentRegistry>(),
//                                  world.Service<platform::Resources>());

namespace platform {

class ComponentRegistry;
class Resources;

void RegisterAudioContent(ComponentRegistry& registry, Resources& resources);

}  // namespace platform
