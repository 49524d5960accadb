#pragma once
// WallClimb: climbs freely on climbable walls (colliders on m_ClimbableMask, layer 26). In the
// air in front of such a wall the character grabs it, is moved into place facing it
// m_HorizontalOfssetFromWall off its surface, and then climbs up and down: the climbing state's
// root motion moves it, and this ability only sets the state's speed (the animation multiplier)
// from the vertical input, +1 up, -1 down, 0 at rest, and keeps the character on the wall every
// physics step. Without input the cycle runs on until its rest phase (m_NormalizedTimeToStop)
// or the start of a cycle, so the figure never freezes mid-reach.
//
// At the top edge it climbs over when there is room above (m_ClimbUpState), else the jump button
// hops up; at rest the jump button with sideways input hops to the side. Both hops are handed to
// ClimbJump. The drop button lets go, and the ground ends the climb unless the stick points up
// (a jump at the foot of a wall is caught and climbed, not dropped at once).
//
// Re-grab: the wall climbed last (CurrentCollider) is not grabbed again until the character has
// stood on the ground or a climb jump has ended.
//
// Who calls what: the system runs FixedUpdateAbility each physics step while active, then every
// ability's check (TryEnterAbility every step while inactive, the mode being Noone;
// TryExitAbility while active); UpdateAbility each frame latches the jump and drop presses, so
// a press in a frame without a physics step still reaches the next step.

#include <cstdint>
#include <string>

#include "character/ThirdPersonAbility.h"
#include "climbing/ClimbJump.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class Collider;
class PhysicsWorld;
class Transform;
}  // namespace platform

namespace game {

class WallClimb : public ThirdPersonAbility {
 public:
  static constexpr const char* kReferenceName = "Wall Climb Reference Object";

  /// Layers of climbable walls (layer 26).
  int32_t m_ClimbableMask = 0x4000000;
  /// Length of the wall rays and of the free-above cast, units.
  float m_MaxDistanceToFindWall = 1.5f;
  /// Distance of the character's position from the wall surface, units.
  float m_HorizontalOfssetFromWall = 0.32f;
  /// Phase (fraction of the climbing cycle) at which the climbing state comes to rest.
  float m_NormalizedTimeToStop = 0.4f;
  /// State that climbs over the top edge.
  std::string m_ClimbUpState = "Climb Up.Brace Climb Up";
  /// Where the character is held on the wall, and its facing there.
  platform::Vec3 targetPosition{0.0f};
  platform::Quat targetRotation{0.0f, 0.0f, 0.0f, 0.0f};
  /// Speed of the move into place at entry, units per second.
  float step = 0.0f;
  platform::Ref<ClimbJump> m_ClimbJump;
  /// The wall climbed last; not grabbed again until cleared.
  platform::Ref<platform::Collider> CurrentCollider;
  /// Placed on the feet ray's hit, facing out of the wall; the side rays run along its right.
  /// Without one, an empty object is made for it when the first wall is found.
  platform::Ref<platform::Transform> wallReference;

  /// Character position + up * the capsule height at the system's creation.
  platform::Vec3 GrabPosition() const;

  /// The wall just left may be grabbed again (the end of a climb jump calls it).
  void ResetCollider() { CurrentCollider = nullptr; }
  /// The hand and feet rays: true when both hit a wall that does not bend away within the side
  /// rays. The hits are written whatever the result (an empty record for a miss).
  bool FoundWall(platform::RaycastHit& hitFromBottom, platform::RaycastHit& hitTop);
  /// targetPosition and targetRotation from the feet hit; with `setToTarget` the character is
  /// put there at once.
  void SetCharacterPosition(const platform::RaycastHit& bottomHit, bool setToTarget);
  /// Nothing in front above the head: room to climb over the top.
  bool FreeAbove() const;

  // --- The protocol -------------------------------------------------------------------------

  void Reset() override;
  void Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                  CharacterInputManager* inputManager) override;
  bool TryEnterAbility() override;
  void OnEnterAbility() override;
  void FixedUpdateAbility() override;
  void UpdateAbility() override;
  bool TryExitAbility() override;
  void OnExitAbility() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Vec3 MoveInput() const;
  /// wallReference, made on first use.
  platform::Transform& Reference();
  /// On the wall in the climbing state (not moving into place, not climbing over).
  bool InClimbingState() const;
  /// The ray direction: straight ahead while climbing, else towards the nearest wall.
  platform::Vec3 SearchDirection() const;
  /// One step of the move into place at entry.
  void MoveIntoPlace(float dt);
  /// The climb speed from the stick, or the cycle's run-on to its rest phase without input.
  float ClimbSpeed() const;
  /// Where the wall ends at the hands or the feet: climb over, hop up, or stop. Returns the
  /// speed to use; false in `stay` when the climb over has started and the step ends.
  float HandleWallEnds(float b, const platform::RaycastHit& hitFromBottom, const platform::RaycastHit& hitTop,
                       bool& stay);
  /// At rest, a jump press with sideways input hops to that side.
  void HandleSideHops(float b);

  bool m_jumpPressed = false;
  bool m_dropPressed = false;
  ClimbJumpEndListener m_climbJumpEnd{[this] { ResetCollider(); }};
};

}  // namespace game
