#pragma once
// RelativePosition: keeps its object at a fixed offset from a target, taken at creation and
// applied every physics step (so it moves in step with a physics-driven target).

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace game {

class RelativePosition : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> target;
  /// Own world position minus the target's, recorded at creation (not content).
  platform::Vec3 offset{0.0f};

 protected:
  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace game
