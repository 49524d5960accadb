#pragma once
// ClimbJump: the ability that carries the character through the air from one climbable place
// to another. The ledge climbing hands its jumps over to it: when the ledge ability leaves after
// a hop or a jump back it calls StartClimbJump or StartHopUp, which prepare the jump and raise
// the force-enter flag, so this ability enters at a following physics step. The ledge ability
// catches the target itself, near the end of the planned flight (JumpTimeToTarget), and is told
// through OnExitEvent when a jump is over.
//
// What is here is that hand-over: the kind of jump, its direction, the flight time, the force
// entry and the end on touching ground. The target search and the launch solving are not built
// yet: a prepared jump enters without a launch speed and ends when the character lands.

#include <cstdint>
#include <string>

#include "platform/rx/EventStream.h"
#include "character/ThirdPersonAbility.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

/// Kinds of jump between climbable places, shared by the climbing abilities.
enum class ClimbJumpType : int32_t {
  Up = 0,                 ///< hop straight up from a ledge
  Right = 1,              ///< hop to the right
  Left = 2,               ///< hop to the left
  Back = 3,               ///< jump backwards, away from the wall
  FromGroundToHang = 4,   ///< from the ground to a hanging ledge or a ladder
  FromGroundToLower = 5,  ///< from the ground onto a low ledge
  Drop = 6,               ///< let go without jumping (no climb jump is started)
  Noone = 7,              ///< no jump
};

class ClimbJump : public ThirdPersonAbility {
 public:
  /// Allow solved launches.
  bool m_UseLaunchMath = true;
  /// Raised by StartClimbJump and StartHopUp, cleared on enter.
  bool m_ForceEnterAbility = false;
  /// Flight time of the prepared or running jump, seconds.
  float m_JumpTimeToTarget = 1.0f;
  /// Type of the prepared or running jump.
  ClimbJumpType m_JumpType = ClimbJumpType::Back;
  /// Direction of the prepared jump (world, horizontal for side hops and jumps back).
  platform::Vec3 m_JumpDirection{0.0f};
  /// Where the jump started its grab point, and the collider of the ledge it leaves (not a
  /// target of its own search).
  platform::Vec3 m_StartGrabPosition{0.0f};
  platform::Ref<platform::Collider> m_IgnoreCollider;
  /// Raised when the ability exits.
  platform::EventStream<platform::Unit, ClimbJump> OnExitEvent;

  ClimbJumpType JumpType() const { return m_JumpType; }
  float JumpTimeToTarget() const { return m_JumpTimeToTarget; }

  /// Prepare a jump of `type` along `direction` from a ledge whose grab point is
  /// `grabPosition`, `startHeight` above the feet; the ledge's own collider is not a target.
  void StartClimbJump(ClimbJumpType type, const platform::Vec3& direction, const platform::Vec3& grabPosition,
                      float startHeight, bool useLaunchMath, platform::Collider* ignoreCollider);
  /// Prepare a hop straight up from `grabPosition` towards `point` above the ledge.
  void StartHopUp(const platform::Vec3& grabPosition, const platform::Vec3& point, bool useLaunchMath);

  bool ForceEnterAbility() override { return m_ForceEnterAbility; }
  void OnEnterAbility() override;
  /// Touching the ground ends the jump.
  bool TryExitAbility() override;
  void OnExitAbility() override;
};

}  // namespace game
