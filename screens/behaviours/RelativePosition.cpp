/*
 * Awake records the distance from the target once, and FixedUpdate adds it to the target's current
 * position.
 */
#include "screens/behaviours/RelativePosition.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

void RelativePosition::Awake() {
  platform::Transform* t = target.Get();
  if (!t) {
    GetWorld().GetLog().Error("RelativePosition on '" + GetGameObject().Name() +
                              "' has no target; set its target field");
    return;
  }
  // Own (5, 2, 0) and target (3, 0, 0) give (2, 2, 0).
  offset = GetTransform().Position() - t->Position();
}

void RelativePosition::FixedUpdate() {
  if (platform::Transform* t = target.Get()) GetTransform().SetPosition(t->Position() + offset);
}

}  // namespace game
