/*
 * Looks up the system once, then forwards the creation, frame and physics callbacks to the listed
 * modifiers. Empty entries are skipped, and a missing system reaches Initialize as null.
 */
#include "character/ModifierManager.h"

#include "character/ThirdPersonSystem.h"
#include "platform/core/GameObject.h"

namespace game {

void ModifierManager::Awake() {
  m_System = GetGameObject().GetComponent<ThirdPersonSystem>();
  for (const auto& modifier : m_Modifiers) {
    if (Modifier* m = modifier.Get()) m->Initialize(m_System.Get());
  }
}

void ModifierManager::Update() {
  for (const auto& modifier : m_Modifiers) {
    if (Modifier* m = modifier.Get()) m->UpdateModifier();
  }
}

void ModifierManager::FixedUpdate() {
  for (const auto& modifier : m_Modifiers) {
    if (Modifier* m = modifier.Get()) m->FixedUpdateModifier();
  }
}

}  // namespace game
