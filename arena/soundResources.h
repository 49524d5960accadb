#pragma once
// soundResources: plays the arena's sounds by name from resources/sounds/ through the audio
// source of its object (added when missing). A new sound cuts off the one playing.

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/content/Resource.h"
#include "platform/core/Behaviour.h"

namespace game {

class soundResources : public platform::Behaviour {
 public:
  /// The clip last loaded.
  platform::Resource<platform::AudioClip> clip;

  /// Play "sounds/" + str from the start. A missing clip logs the error "1" and plays nothing.
  void play(const std::string& str);
};

}  // namespace game
