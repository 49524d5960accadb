#pragma once
// DragObjectLogic: slide a user-interface element by a fixed offset at a fixed speed, and keep
// holding it there. Each execution measures the offset from wherever the element is then.

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "stage/BaseLogic.h"

namespace game {

class DragObjectLogic : public BaseLogic {
 public:
  /// The element moved (its local x and y).
  platform::Ref<platform::GameObject> Object;
  /// Local units per second.
  float Speed = 0.0f;
  /// Offset of the goal from the start, local units.
  platform::Vec2 GoalPositionDiff{0.0f};
  /// Set by Execution and never reset: the element is held at the goal from then on.
  bool CanMove = false;
  /// Local (x, y) recorded by the last Execution.
  platform::Vec2 StartPosition{0.0f};

  /// Record where the element is and start moving it.
  void Execution() override;

 protected:
  /// Each frame while CanMove: toward StartPosition + GoalPositionDiff by at most
  /// Speed x frame time, without overshooting; local z is written as 0.
  void Update() override;
};

}  // namespace game
