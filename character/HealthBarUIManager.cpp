/*
 * Finds the Health in Awake, subscribes in OnEnable and drops the subscription in OnDisable, so
 * the fill is recomputed on health changes rather than each frame.
 */
#include "character/HealthBarUIManager.h"

#include "character/Health.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace game {

void HealthBarUIManager::Awake() {
  if (m_Character) return;
  if (platform::GameObject* player = GetWorld().FindWithTag(kPlayerTag)) m_Character = player->GetComponent<Health>();
}

void HealthBarUIManager::OnEnable() {
  Health* health = m_Character.Get();
  if (!health) return;
  // The subscription is this component's own member: it cannot outlive it.
  m_subscription = health->OnHealthChanged.Subscribe([this] { UpdateHealthBar(); });
}

void HealthBarUIManager::OnDisable() { m_subscription.Dispose(); }

void HealthBarUIManager::UpdateHealthBar() {
  const Health* health = m_Character.Get();
  platform::ui::Image* image = m_HealhtBarImage.Get();
  // A maximum of zero leaves the fill as it was instead of dividing by it; 25 of 100 gives 0.25.
  if (!health || !image || health->m_MaxHealth == 0.0f) return;
  image->SetFillAmount(health->m_CurrentHealth / health->m_MaxHealth);
}

}  // namespace game
