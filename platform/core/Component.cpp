/*
 * Reaches the owner's transform and World, and passes changes of the enabled switch on to the
 * World.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

Transform& Component::GetTransform() const { return m_gameObject->GetTransform(); }
World& Component::GetWorld() const { return m_gameObject->GetWorld(); }

bool Component::IsActiveAndEnabled() const {
  return m_enabled && m_gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Before the creation hook has run, or under an inactive object, only the flag changes and no
  // notice goes out.
  if (!m_awoken || !m_gameObject->ActiveInHierarchy()) return;
  if (enabled) {
    GetWorld().NotifyEnable(*this);
  } else {
    GetWorld().NotifyDisable(*this);
  }
}

}  // namespace platform
