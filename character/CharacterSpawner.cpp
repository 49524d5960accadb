#include "character/CharacterSpawner.h"

#include "character/CharacterInputManager.h"
#include "platform/content/Resources.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace game {

void CharacterSpawner::Awake() {
  if (!m_Template) {
    GetWorld().GetLog().Error("CharacterSpawner on '" + GetGameObject().Name() + "' has no m_Template to create.");
    return;
  }
  const platform::Transform& here = GetTransform();
  auto made = GetWorld().Service<platform::Resources>().Instantiate(m_Template, nullptr, here.Position(), here.Rotation());
  if (!made) {
    GetWorld().GetLog().Error("CharacterSpawner: " + made.Message());
    return;
  }
  m_Spawned = made.Value();
  if (auto* input = made.Value()->GetComponent<CharacterInputManager>()) input->manualUpdate = m_ManualUpdate;
}

}  // namespace game
