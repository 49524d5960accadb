#pragma once
// CollisionLogic: runs its chain each time something starts touching this object's collider,
// or only `hitObject` when that is set.

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/CollisionListener.h"
#include "stage/BaseLogic.h"

namespace game {

class CollisionLogic : public BaseLogic, public platform::CollisionListener {
 public:
  /// The only object whose collisions count; any object's when absent.
  platform::Ref<platform::GameObject> hitObject;

  /// Called by the physics world when a collision with this object's collider begins.
  void OnCollisionEnter(const platform::Collision& collision) override;
};

}  // namespace game
