/*
 * Turns both trigger callbacks into the same global "Damage" event, keeping no timing or contact
 * state.
 */
#include "character/DamageObject.h"

#include "character/GlobalEvents.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void DamageObject::OnTriggerEnter(platform::Collider& other) { Hurt(other); }

void DamageObject::OnTriggerStay(platform::Collider& other) { Hurt(other); }

void DamageObject::Hurt(platform::Collider& other) {
  if (other.GetGameObject().CompareTag(kEnemyTag)) return;
  // The amount must travel as a float, the type Health reads.
  GlobalEvents::ExecuteEvent(GetWorld(), "Damage", &other.GetGameObject(), m_DamageAmount);
}

}  // namespace game
