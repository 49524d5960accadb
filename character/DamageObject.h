#pragma once
// DamageObject: a trigger volume that hurts what touches it. Every physics step a collider
// is in contact (its first and each later one) it sends "Damage" with m_DamageAmount aimed at
// that collider's object; the receiving Health's cooldown spaces the hits out. Colliders
// tagged "Enemy" are spared.

#include "platform/core/Behaviour.h"
#include "platform/physics/TriggerListener.h"

namespace game {

class DamageObject : public platform::Behaviour, public platform::TriggerListener {
 public:
  static constexpr const char* kEnemyTag = "Enemy";

  float m_DamageAmount = 10.0f;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerStay(platform::Collider& other) override;

 private:
  void Hurt(platform::Collider& other);
};

}  // namespace game
