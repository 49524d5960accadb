#pragma once
// LadderAbility: climbs ladders. A ladder is any collider on m_LadderMask; the character climbs
// on the side opposite the ladder's local forward and faces along it. Two overlap boxes, one
// at hand height and one below the feet, tell whether the character is on a ladder or at one
// of its ends. While on it the character hangs without gravity, held on the ladder's centre
// plane m_OffsetFromLadder from its back face; the climbing state's root motion, driven by the
// vertical input through the forward parameter, moves it up and down. At the upper end it
// climbs out onto the top where there is room; the jump button hops up or sideways by handing
// over to the ClimbJump ability, the drop button lets go, and down input on the ground steps off.
//
// Entry: by itself when the character is in the air next to a ladder, from the ground by the
// enter input. A ladder just left is not entered again until m_LastLadderCollider is cleared
// (a detection that finds no ladder at the hands, a grounded force test, the end of a climb
// jump, or at once after a hop up).

#include <cstdint>
#include <string>

#include "character/ThirdPersonAbility.h"
#include "climbing/ClimbJump.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/rx/Subscription.h"

namespace platform {
class CapsuleCollider;
class Collider;
class PhysicsWorld;
class Rigidbody;
}  // namespace platform

namespace game {

class LadderAbility : public ThirdPersonAbility {
 public:
  /// Which detection box found a ladder.
  enum class LadderCastResult : int32_t {
    Bottom = 0,  ///< only the lower box: the hands are above the ladder's top (upper end)
    Both = 1,    ///< both boxes: on the ladder
    Top = 2,     ///< only the upper box: the feet are below the ladder's bottom (lower end)
    Noone = 3,   ///< no ladder
  };

  std::string m_ClimbUp = "Climb Up.Brace Climb Up";
  std::string m_HopUpStart = "Climb Up.Hop Up Start";
  std::string m_HopRightStart = "Climb Right.Hop Start";
  std::string m_HopLeftStart = "Climb Left.Hop Start";
  bool m_UseLaunchMath = true;
  int32_t m_LadderMask = 0x100000;  // layer 20
  /// Distance of the character's position from the ladder's surface, units.
  float m_OffsetFromLadder = 0.35f;
  /// Full size of each detection box, units.
  platform::Vec3 m_BoxCastSize{1.2f, 0.75f, 1.2f};
  /// Duration of the move onto the ladder at entry, seconds.
  float transitionTimeToPosition = 0.05f;
  // The entry move: running, target, speed (m/s), elapsed seconds, final facing.
  bool updatingPosition = false;
  platform::Vec3 EnterTargetPosition{0.0f};
  float deltaPos = 0.0f;
  float time = 0.0f;
  platform::Quat EnterTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Ladder found by the latest detection, and the one just left.
  platform::Ref<platform::Collider> m_CurrentLadderCollider;
  platform::Ref<platform::Collider> m_LastLadderCollider;
  LadderCastResult CurrentCastResult = LadderCastResult::Noone;
  /// Pending way of leaving: Up, Right, Left, Drop or Noone.
  ClimbJumpType m_JumpDirection = ClimbJumpType::Noone;
  platform::Ref<ClimbJump> m_ClimbJump;

  // --- Properties ---------------------------------------------------------------------------

  /// Character position + up * capsule height.
  platform::Vec3 GrabPosition() const;
  /// Where the character stands on the current ladder: on its centre plane, at the
  /// character's height, m_OffsetFromLadder in front of its back face.
  platform::Vec3 TargetPosition() const;
  int32_t LadderMask() const { return m_LadderMask; }
  bool CalculateLaunchParameters() const { return m_UseLaunchMath; }

  // --- Interface ----------------------------------------------------------------------------

  /// The ladder just left may be caught again.
  void ResetLadder() { m_LastLadderCollider = nullptr; }
  /// The two boxes' verdict; sets m_CurrentLadderCollider unless no ladder was found.
  LadderCastResult FoundLadder();
  /// Nothing in front of the character above its head: room to climb out at the top.
  bool FreeAbove() const;

  // --- The protocol -------------------------------------------------------------------------

  void Reset() override;
  void Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                  CharacterInputManager* inputManager) override;
  bool TryEnterAbility() override;
  bool ForceEnterAbility() override;
  void OnEnterAbility() override;
  void FixedUpdateAbility() override;
  void UpdateAbility() override;
  bool TryExitAbility() override;
  void OnExitAbility() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool JumpPressed() const;
  bool DropPressed() const;
  platform::Vec3 MoveInput() const;
  /// Upright facing along the current ladder's forward.
  platform::Quat LadderFacing() const;
  /// One step of the entry move.
  void UpdateEntryMove(float dt);
  /// Play the climb-out, or arm a hop up, at the upper end; returns the clamped input.
  float HandleUpperEnd(float v);
  /// Arm a sideways hop or a drop from the frame's buttons; true when a hop was armed.
  bool HandleLeaveInput();

  ClimbJumpEndListener m_climbJumpEnd{[this] { ResetLadder(); }};
};

}  // namespace game
