#pragma once
// CameraFollow: keeps its object at a fixed offset from the player, taken when first enabled.
// Only the position follows; the orientation stays as the scene set it.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace game {

class CameraFollow : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> player;
  /// Own world position minus the player's, recorded when first enabled (not content).
  platform::Vec3 offset{0.0f};

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
