#pragma once
// CharacterSpawner: creates a template (the character) at its own position and rotation when
// it is created, as a root of the scene, so a scene holds one line for its character instead
// of a copy of the template. Place it after the scene's GlobalEvents object (the character's
// Health registers its events when it is made) and before anything that looks the character
// up at its own creation (a health bar finding the object tagged "Player").

#include "platform/content/Resource.h"
#include "platform/content/Template.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class CharacterSpawner : public platform::Behaviour {
 public:
  platform::Resource<platform::Template> m_Template;
  /// Handed to the made character's CharacterInputManager: false in a scene where the player
  /// steers (the devices are read), true where stage logic alone drives it.
  bool m_ManualUpdate = true;
  /// The instance made at creation (absent when the template could not be made).
  platform::Ref<platform::GameObject> m_Spawned;

 protected:
  void Awake() override;
};

}  // namespace game
