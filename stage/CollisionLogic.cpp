/*
 * A collision that passes the hitObject filter starts this logic's chain.
 */
#include "stage/CollisionLogic.h"

namespace game {

void CollisionLogic::OnCollisionEnter(const platform::Collision& collision) {
  const platform::GameObject* wanted = hitObject.Get();
  if (wanted && collision.gameObject != wanted) return;
  // Run, unlike a direct Execution, applies the chain limits.
  Run(*this);
}

}  // namespace game
