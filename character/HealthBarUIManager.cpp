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
  const platform::Ref<HealthBarUIManager> self(this);
  m_subscription = health->OnHealthChanged.Add([self] {
    if (HealthBarUIManager* bar = self.Get()) bar->UpdateHealthBar();
  });
  m_subscribed = health;
}

void HealthBarUIManager::OnDisable() {
  if (Health* health = m_subscribed.Get()) health->OnHealthChanged.Remove(m_subscription);
  m_subscribed = nullptr;
  m_subscription = 0;
}

void HealthBarUIManager::UpdateHealthBar() {
  const Health* health = m_Character.Get();
  platform::ui::Image* image = m_HealhtBarImage.Get();
  if (!health || !image || health->m_MaxHealth == 0.0f) return;
  image->SetFillAmount(health->m_CurrentHealth / health->m_MaxHealth);
}

}  // namespace game
