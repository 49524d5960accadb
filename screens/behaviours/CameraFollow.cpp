/*
 * Start measures the gap between this object and the player once, and Update adds it to the
 * player's current position.
 */
#include "screens/behaviours/CameraFollow.h"

#include "platform/core/World.h"

namespace game {

void CameraFollow::Start() {
  platform::GameObject* target = player.Get();
  if (!target) {
    GetWorld().GetLog().Error("CameraFollow on '" + GetGameObject().Name() +
                              "' has no player to follow; set its player field");
    return;
  }
  offset = GetTransform().Position() - target->GetTransform().Position();
}

void CameraFollow::Update() {
  // If Start found no player, offset is still zero, so one set later is followed at its exact
  // position.
  if (platform::GameObject* target = player.Get()) {
    GetTransform().SetPosition(target->GetTransform().Position() + offset);
  }
}

}  // namespace game
