#pragma once
// HealthBarUIManager: fills an image with the character's share of health. While enabled it
// follows the Health's OnHealthChanged; the Health of the object tagged "Player" when unset.


#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/rx/Subscription.h"

namespace platform::ui {
class Image;
}

namespace game {

class Health;

class HealthBarUIManager : public platform::Behaviour {
 public:
  static constexpr const char* kPlayerTag = "Player";

  platform::Ref<Health> m_Character;
  /// An image filled horizontally or radially.
  platform::Ref<platform::ui::Image> m_HealhtBarImage;

  /// Fill = current health / maximum health.
  void UpdateHealthBar();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Subscription m_subscription;
};

}  // namespace game
