#pragma once
// ClimbingAbility: catches a ledge while the character is in the air, holds it there and ends
// by climbing up, dropping off or jumping away. The character holds a ledge braced (feet on the
// wall) or hanging (feet free), chosen each step by two probes at its feet. Sideways input
// shimmies along the ledge (the side states' root motion moves the character, the next search
// re-finds the ledge and the pose snap puts it back on the wall); the ledge's ends stop it
// 0.25 short of the end face; outside and inside corners turn it onto the next face. Up input
// climbs over where there is room, the drop button lets go, the jump button hops up, to the
// side or backwards by handing over to the ClimbJump ability.
//
// Each physics step while active (FixedUpdateAbility): the smooth move into the pose, the
// pose offset for braced or hanging, moving ground, the grab's timeout, inside corners, the
// search and pose snap (plus hands and feet), then the state from input. Each frame: the
// input (InputControl). The sides and corners are in ClimbingAbilitySides.cpp.
//
// Stepwise routines (ChangeClimbType, InternalTurn) hold the system's IsRoutinePlaying while
// they move the character or switch states; the pose snap, input handling and state choice
// wait for it. The outside-corner turn holds m_SideAdjustment instead.

#include <cstdint>
#include <string>

#include "climbing/ClimbJump.h"
#include "climbing/ThirdPersonAbstractClimbing.h"
#include "platform/rx/Subscription.h"
#include "platform/routine/Routine.h"

namespace game {

class ClimbIK;
class WallRun;

/// Which move vector the ability reads.
enum class MovementInputType : int32_t {
  Relative = 0,  ///< the system's camera-relative move direction in character space
  Absolute = 1,  ///< the stick as it is
};

class ClimbingAbility : public ThirdPersonAbstractClimbing {
 public:
  enum class ClimbType : int32_t { Braced = 0, Hang = 1 };

  /// Pose offset while hanging (y below the ledge top, z from the wall).
  platform::Vec3 m_CharacterOffsetOnHang{0.0f, 1.5f, 0.3f};
  std::string m_BraceGrabTopState = "Climb.Brace From Top";
  std::string m_HangGrabState = "Climb.Begin Hang";
  std::string m_BraceClimbUpState = "Climb Up.Brace Climb Up";
  std::string m_HangClimbUpState = "Climb Up.Hang Climb Up";
  std::string m_HopUpStartState = "Climb Up.Hop Up Start";
  std::string m_HopUpEndState = "Climb Up.Hop Up End";
  std::string m_BraceDropDownState = "Climb Down.Brace Drop";
  std::string m_HangDropDownState = "Climb Down.Hang Drop";
  std::string m_LookBackState = "Climb Down.Look Back";
  std::string m_JumpBackState = "Climb Down.Jump Back Start";
  std::string m_BraceIdleState = "Climb.Braced Idle";
  std::string m_HangIdleState = "Climb.Hang Idle";
  std::string m_HangToBraceIdleState = "Climb.Hang to Braced";
  std::string m_BraceToHangIdleState = "Climb.Braced to Hang";
  /// Groups of the side states: a side state is "<group>.<state>".
  std::string m_RightSubState = "Climb Right";
  std::string m_LeftSubState = "Climb Left";
  std::string m_BraceShimmyState = "Braced Shimmy";
  std::string m_BraceFastShimmyState = "Braced Fast Shimmy";
  std::string m_FreehangShimmyState = "Shimmy";
  std::string m_BraceCornerOutState = "Brace Corner Out";
  std::string m_BraceCornerInState = "Brace Corner In";
  std::string m_HangCornerOutState = "Hang Corner Out";
  std::string m_HangCornerInState = "Hang Corner In";
  std::string m_LookSideState = "Look Side";
  std::string m_HopSideStartState = "Hop Start";
  std::string m_HopSideEndState = "Hop End";
  MovementInputType m_MovementInput = MovementInputType::Absolute;
  /// The side probes: radius rS, height hS, length dS; the distance kept from a ledge's end.
  float m_SideCapsuleRadius = 0.1f;
  float m_SideCapsuleHeight = 0.75f;
  float m_SideMaxDistanceToCast = 1.0f;
  float m_CharacterOffsetOnSide = 0.25f;
  /// An outside-corner turn is running.
  bool m_SideAdjustment = false;
  /// The grab state chosen at enter.
  std::string startState;
  /// True: braced; false: hanging.
  bool bWallOnFoot = false;
  platform::Ref<ClimbIK> m_ClimbIK;
  platform::Ref<ClimbJump> m_ClimbJump;
  /// The wall run among the system's abilities (a grab straight out of a run takes its side).
  platform::Ref<WallRun> m_WallRun;
  /// 2 during a fast-shimmy window, else 1.
  float m_MoveMultiplier = 1.0f;
  /// Clock time at which the fast-shimmy window ends.
  float m_MultiplierLastTime = 0.0f;
  /// Seconds since the search last succeeded.
  float timeWithoutFoundLedge = 0.0f;
  /// Let go of a ledge (drop or jump) and caught none since.
  bool m_HasJumpFromLedge = false;
  platform::Vec3 m_JumpDirection{0.0f};
  /// Kind of the armed let-go.
  ClimbJumpType m_ClimbJumpType = ClimbJumpType::Back;
  // The end-of-ledge correction: running, elapsed seconds, units per second, target.
  bool m_FixingSidePosition = false;
  float m_FixingTime = 0.0f;
  float m_FixingStep = 0.0f;
  platform::Vec3 m_SideTargetFixPos{0.0f};

  // --- Interface ----------------------------------------------------------------------------

  /// The move vector: x sideways (positive right), y up.
  platform::Vec3 InputMove() const;
  /// "<right or left group by InputMove.x>.<state>".
  std::string GetSideState(const std::string& state) const;
  static std::string GetSideState(const std::string& group, const std::string& state) { return group + "." + state; }
  /// A let-go is over: the same ledge may be caught again.
  void ResetJumpLedge() { m_HasJumpFromLedge = false; }
  /// Arm a let-go along `direction` that starts when the ability leaves: the animation now
  /// finishes the ability, and the ledge held is not caught again until the jump is over (a
  /// drop starts no climb jump).
  void PerformClimbJump(const platform::Vec3& direction, ClimbJumpType type);

  /// Braced or hanging, by two probes at the feet towards the wall.
  void WallOnFeet();
  /// The frame's input: fast shimmy, drop, climb up, hops, else the state choice.
  void InputControl();
  /// The state from input: idle, shimmy, look side or look back.
  void SetAnimationsStates();
  /// Stepwise routine: play the braced <-> hanging transition.
  platform::Routine ChangeClimbType(ClimbType type);

  // Sides and corners.
  /// Whether the ledge goes on towards `hordirection`; at the end, starts the end correction;
  /// with `canTurn`, turns round an outside corner.
  bool CanClimbSide(float hordirection, bool canTurn);
  /// Move, over 0.1 s, to `target`.
  void FixCharacterPositionOnSide(const platform::Vec3& target);
  /// The pose snap, plus the end correction while it runs.
  void SetCharacterPositionOnLedge(bool setPosition, bool setRotation) override;
  /// Start an inside-corner turn when sideways input pushes into a meeting wall.
  void CheckToTurn();
  /// Stepwise routine: the outside-corner turn (`direction` +1 right, -1 left).
  platform::Routine TurnCharacterOnLedge(float direction);
  /// Stepwise routine: the inside-corner turn by `angleDelta` degrees towards `targetPosition`.
  platform::Routine InternalTurn(float angleDelta, std::string state, platform::Vec3 targetPosition);

  // --- The protocol -------------------------------------------------------------------------

  void Reset() override;
  void Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                  CharacterInputManager* inputManager) override;
  bool TryEnterAbility() override;
  std::string GetEnterState() override;
  void OnEnterAbility() override;
  void FixedUpdateAbility() override;
  void UpdateAbility() override;
  bool TryExitAbility() override;
  void OnExitAbility() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// The grab near a ledge's end starts half the side offset away from it.
  void ShiftGrabFromEnds();
  /// Step 9 of the physics step: re-find the ledge, switch braced/hanging, snap into the pose.
  void HoldLedge();
  /// Play the drop for braced or hanging and arm a let-go without a jump.
  void DropOff();
  // The frame's input, step by step.
  /// A jump press opens (or renews) the 0.5 s window in which a shimmy is fast.
  void UpdateFastShimmyWindow(bool jump);
  /// Up input: climb over where there is room, else (braced, with a jump press) hop up. True
  /// when one started.
  bool ClimbUpOrHopUp(const platform::Vec3& move, bool jump);
  /// A jump press while looking along the ledge's end (hop to that side) or back over the
  /// shoulder (leap backwards). True when one started.
  bool JumpFromLookPose(const platform::Vec3& move, bool jump);
  void StartHandedOverJump();
  bool JumpPressed() const;
  bool DropPressed() const;
  ClimbIK* IK() const { return m_ClimbIK.Get(); }
  const std::string& IdleState() const { return bWallOnFoot ? m_BraceIdleState : m_HangIdleState; }

  ClimbJumpEndListener m_climbJumpEnd{[this] { ResetJumpLedge(); }};
};

}  // namespace game
