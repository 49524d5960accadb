#include "climbing/ClimbingAbility.h"

#include <cmath>

#include "character/AnimatorManager.h"
#include "character/CharacterInputManager.h"
#include "character/FallAbility.h"
#include "character/ThirdPersonSystem.h"
#include "climbing/AbilityLookup.h"
#include "climbing/ClimbIK.h"
#include "climbing/LedgeGeometry.h"
#include "climbing/WallRun.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Waits.h"

namespace game {

namespace math = platform::math;
using platform::Vec3;

namespace {

/// The grab state gives way to idle after this long even when it has not finished, seconds.
constexpr float kGrabTimeout = 1.0f;
/// The ledge may be lost for this long before the ability lets go, seconds.
constexpr float kLostLedgeTime = 0.1f;
/// Length of the fast-shimmy window after a jump press, seconds.
constexpr float kFastShimmyWindow = 0.5f;

}  // namespace

// --- Set-up -----------------------------------------------------------------------------------

void ClimbingAbility::Reset() {
  m_ClimbableMask = 786432;  // layers 18 and 19
  m_TransitionDuration = 0.2f;
  m_UseRootMotion = true;
  m_UseRotationRootMotion = true;
  m_UseVerticalRootMotion = true;
  m_UpdateCastByVerticalSpeed = true;
  m_CastCapsuleRadius = 0.1f;
  m_Iterations = 25;
  m_EnterState = "Climb.Brace From Down";
  m_VerticalLinecastStartPoint = 1.8f;
  m_VerticalLinecastEndPoint = 1.1f;
  m_FinishOnAnimationEnd = false;
  m_MaxDistanceToFindLedge = 1.0f;
  m_CharacterOffsetFromLedge = Vec3(0.0f, 1.5f, 0.3f);
  m_PositioningSmoothnessTime = 0.1f;
}

void ClimbingAbility::Awake() {
  ThirdPersonAbstractClimbing::Awake();
  m_ClimbIK = GetGameObject().GetComponent<ClimbIK>();
}

void ClimbingAbility::Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                                 CharacterInputManager* inputManager) {
  ThirdPersonAbility::Initialize(system, animatorManager, inputManager);
  m_ClimbJump = FindAbility<ClimbJump>(system);
  m_WallRun = FindAbility<WallRun>(system);
  // The system may initialise its abilities after this one was enabled.
  if (IsActiveAndEnabled()) m_climbJumpEnd.Listen(m_ClimbJump.Get());
}

void ClimbingAbility::OnEnable() { m_climbJumpEnd.Listen(m_ClimbJump.Get()); }

void ClimbingAbility::OnDisable() { m_climbJumpEnd.Stop(); }

// --- Small helpers ----------------------------------------------------------------------------

Vec3 ClimbingAbility::InputMove() const {
  if (m_MovementInput == MovementInputType::Relative) {
    const Vec3 d = System().FreeMoveDirection();
    return {d.x, d.z, 0.0f};
  }
  return m_InputManager->Move();
}

std::string ClimbingAbility::GetSideState(const std::string& state) const {
  return GetSideState(InputMove().x > 0.0f ? m_RightSubState : m_LeftSubState, state);
}

bool ClimbingAbility::JumpPressed() const { return WasPressed(System().InputPart().jumpButton); }

bool ClimbingAbility::DropPressed() const { return WasPressed(System().InputPart().dropButton); }

void ClimbingAbility::PerformClimbJump(const Vec3& direction, ClimbJumpType type) {
  m_JumpDirection = direction;
  m_FinishOnAnimationEnd = true;
  m_HasJumpFromLedge = true;
  m_ClimbJumpType = type;
}

void ClimbingAbility::DropOff() {
  SetState(bWallOnFoot ? m_BraceDropDownState : m_HangDropDownState);
  PerformClimbJump(Vec3(0.0f), ClimbJumpType::Drop);
}

// --- Braced or hanging ------------------------------------------------------------------------

void ClimbingAbility::WallOnFeet() {
  const ThirdPersonSystem& system = System();
  const platform::Transform& self = GetTransform();
  const float c = m_CastCapsuleRadius;
  const Vec3 p = self.Position();
  const Vec3 behind = p - self.Forward() * (2.0f * c);
  const Vec3 t = math::Normalized(frontHit.point - p);
  const Vec3 direction{t.x, 0.0f, t.z};
  const float length = 2.0f * c + m_MaxDistanceToFindLedge + 0.5f;
  platform::PhysicsWorld& physics = Physics();
  // The probes are offset 0.25 to either side along world x, not along the character's right.
  const Vec3 side{0.25f, 0.0f, 0.0f};
  const bool first = physics.SphereCast(behind + side, 0.15f * c, direction, length, system.GroundMask()).has_value();
  const bool second = physics.SphereCast(behind - side, 0.15f * c, direction, length, system.GroundMask()).has_value();
  if (first && second) {
    bWallOnFoot = true;
  } else if (!first && !second) {
    bWallOnFoot = false;
  } else if (FixedClock() - AbilityEnterFixedTime < 0.1f) {
    bWallOnFoot = false;  // one foot on the wall right after a grab counts as hanging
  }
}

// --- Entering ---------------------------------------------------------------------------------

bool ClimbingAbility::TryEnterAbility() {
  // 1. On the ground nothing is caught, and a ledge let go of may be caught again.
  if (System().IsGrounded) {
    m_HasJumpFromLedge = false;
    return false;
  }
  // 2. During a climb jump a ledge is caught only near the end of the planned flight.
  if (const ClimbJump* jump = m_ClimbJump.Get()) {
    const bool side = jump->JumpType() == ClimbJumpType::Right || jump->JumpType() == ClimbJumpType::Left;
    if (jump->TooEarlyToCatch(side ? 0.7f : 0.9f)) return false;
  }
  // 3-4. A ledge, and not the one just let go of.
  if (!HasFoundLedge(frontHit, false)) return false;
  if (m_HasJumpFromLedge && m_CurrentLedgeTransform.Get() == frontHit.hitObject.Get()) return false;
  // 5.
  WallOnFeet();
  return true;
}

std::string ClimbingAbility::GetEnterState() {
  const Vec3 p = GetTransform().Position();
  const bool fromAbove =
      topHit.point.y < p.y + characterOffset.y && System().RigidbodyPart().Velocity().y < -2.0f;
  WallOnFeet();
  if (!bWallOnFoot) return m_HangGrabState;

  const ThirdPersonAbility* last = System().LastAbility.Get();
  const ClimbJump* jump = m_ClimbJump.Get();
  const bool afterJump = jump && last == jump;
  const auto jumpWas = [&](ClimbJumpType type) { return afterJump && jump->JumpType() == type; };
  const Vec3 right = GetTransform().Right();
  const float dR = math::Dot(frontHit.normal, right);
  const float dL = math::Dot(frontHit.normal, -right);

  if (dR > 0.5f || jumpWas(ClimbJumpType::Right)) return GetSideState(m_RightSubState, m_HopSideEndState);
  if (dL > 0.5f || jumpWas(ClimbJumpType::Left)) return GetSideState(m_LeftSubState, m_HopSideEndState);
  if (jumpWas(ClimbJumpType::Up)) return m_HopUpEndState;
  if (const WallRun* run = m_WallRun.Get(); run && last == run) {
    const bool right = run->CharWallDirection() == WallDirection::Right;
    return GetSideState(right ? m_RightSubState : m_LeftSubState, m_HopSideEndState);
  }
  if (fromAbove || jumpWas(ClimbJumpType::Back) || dynamic_cast<const FallAbility*>(last)) return m_BraceGrabTopState;
  return m_EnterState;
}

void ClimbingAbility::OnEnterAbility() {
  ThirdPersonAbstractClimbing::OnEnterAbility();
  m_FinishOnAnimationEnd = false;
  // Asked again now that the enter time is recorded, so a single foot on the wall counts as
  // hanging.
  startState = GetEnterState();
  if (ClimbIK* ik = IK()) ik->onHang = !bWallOnFoot;
  ShiftGrabFromEnds();
  m_HasJumpFromLedge = false;
}

void ClimbingAbility::ShiftGrabFromEnds() {
  const bool canRight = CanClimbSide(1.0f, false);
  const bool canLeft = CanClimbSide(-1.0f, false);
  const Vec3 wallRight = hitReference.Get() ? hitReference->GetTransform().Right() : ledge::WallRight(frontHit.normal);
  const float shift = m_CharacterOffsetOnSide * 0.5f;
  if (canLeft && !canRight) frontHit.point -= wallRight * shift;
  if (canRight && !canLeft) frontHit.point += wallRight * shift;
}

// --- Holding ----------------------------------------------------------------------------------

void ClimbingAbility::FixedUpdateAbility() {
  ThirdPersonSystem& system = System();
  // 1-4. The smooth move, the pose for braced or hanging, and the ledge carrying the character.
  UpdateCharPosition();
  if (ClimbIK* ik = IK()) ik->onHang = !bWallOnFoot;
  characterOffset = bWallOnFoot ? m_CharacterOffsetFromLedge : m_CharacterOffsetOnHang;
  system.UpdatePositionOnMovableObject(m_CurrentLedgeTransform.Get());

  // 5. Climbing up, dropping or taking off: the animation finishes the ability.
  if (m_FinishOnAnimationEnd) return;

  // 6. The right hand follows the animation while looking back over the shoulder.
  if (ClimbIK* ik = IK()) {
    if (m_CurrentStatePlaying == m_LookBackState) {
      ik->ApplyRightHandIK = false;
    } else if (!system.AnimatorPart().IsInTransition(0) && !ik->ApplyRightHandIK) {
      ik->ApplyRightHandIK = true;
    }
  }

  // 7. The grab gives way to idle when it has played, or after a second at most.
  if (m_CurrentStatePlaying == startState) {
    const bool finished = m_AnimatorManager->HasFinishedAnimation(startState, 0, false);
    if (finished || FixedClock() - AbilityEnterFixedTime > kGrabTimeout) SetState(IdleState(), m_TransitionDuration);
  }

  // 8-10.
  CheckToTurn();
  HoldLedge();
  SetAnimationsStates();
}

void ClimbingAbility::HoldLedge() {
  ThirdPersonSystem& system = System();
  if (!HasFoundLedge(frontHit, true)) {
    timeWithoutFoundLedge += FixedStep();
    return;
  }
  WallOnFeet();
  timeWithoutFoundLedge = 0.0f;
  const platform::AnimatorStateInfo current = system.AnimatorPart().GetCurrentAnimatorStateInfo(0);
  if (bWallOnFoot && current.IsTag("Hang")) platform::StartRoutine(*this, ChangeClimbType(ClimbType::Braced));
  if (!bWallOnFoot && current.IsTag("Brace")) platform::StartRoutine(*this, ChangeClimbType(ClimbType::Hang));
  m_CurrentLedgeTransform = topHit.hitObject;
  if (system.IsRoutinePlaying) return;
  SetCharacterPositionOnLedge(true, true);
  if (ClimbIK* ik = IK(); ik && !m_SideAdjustment) ik->RunIK(topHit, m_ClimbableMask, m_CurrentLedgeTransform.Get());
}

void ClimbingAbility::UpdateAbility() {
  ThirdPersonAbility::UpdateAbility();
  InputControl();
}

void ClimbingAbility::InputControl() {
  // 1. Hands off while a turn, the grab, a let-go or a routine runs.
  if (m_SideAdjustment || m_CurrentStatePlaying == startState || m_FinishOnAnimationEnd || System().IsRoutinePlaying) {
    return;
  }
  const bool jump = JumpPressed();
  const Vec3 move = InputMove();

  // 2. The fast-shimmy window.
  UpdateFastShimmyWindow(jump);

  // 3. Let go.
  if (DropPressed()) {
    DropOff();
    return;
  }

  // 4-6. Over the top, or a jump away from the ledge.
  if (ClimbUpOrHopUp(move, jump) || JumpFromLookPose(move, jump)) return;

  // 7.
  SetAnimationsStates();
}

void ClimbingAbility::UpdateFastShimmyWindow(bool jump) {
  const float clock = FixedClock();
  if (jump) {
    m_MoveMultiplier = 2.0f;
    m_MultiplierLastTime = clock + kFastShimmyWindow;
  }
  if (m_MultiplierLastTime <= clock) m_MoveMultiplier = 1.0f;
}

bool ClimbingAbility::ClimbUpOrHopUp(const Vec3& move, bool jump) {
  const bool up = move.y > 0.5f && std::abs(move.x) < 0.3f;
  if (!up) return false;
  if (FreeAboveLedge()) {
    m_FinishOnAnimationEnd = true;
    System().SetCapsuleEnabled(false);
    SetState(bWallOnFoot ? m_BraceClimbUpState : m_HangClimbUpState);
    return true;
  }
  if (jump && bWallOnFoot) {
    PerformClimbJump(GetTransform().Forward(), ClimbJumpType::Up);
    SetState(m_HopUpStartState);
    return true;
  }
  return false;
}

bool ClimbingAbility::JumpFromLookPose(const Vec3& move, bool jump) {
  if (!jump) return false;
  const platform::Transform& self = GetTransform();
  const AnimatorManager& animator = *m_AnimatorManager;
  // Looking along the ledge at its end: a hop to that side.
  if (animator.IsPlayingState(GetSideState(m_LookSideState), 0)) {
    SetState(GetSideState(m_HopSideStartState));
    if (move.x > 0.0f) {
      PerformClimbJump(self.Right(), ClimbJumpType::Right);
    } else {
      PerformClimbJump(-self.Right(), ClimbJumpType::Left);
    }
    return true;
  }
  // Looking back over the shoulder: a leap backwards.
  if (animator.IsPlayingState(m_LookBackState, 0)) {
    SetState(m_JumpBackState);
    PerformClimbJump(-self.Forward(), ClimbJumpType::Back);
    return true;
  }
  return false;
}

void ClimbingAbility::SetAnimationsStates() {
  // While an outside-corner turn runs its corner state must be left to finish (it ends the
  // turn), so the state choice keeps out for the whole turn.
  if (m_CurrentStatePlaying == startState || m_FinishOnAnimationEnd || System().IsRoutinePlaying || m_SideAdjustment) {
    return;
  }
  const Vec3 move = InputMove();
  if (!CanClimbSide(move.x, true)) {
    // The ledge does not go on that way.
    if (bWallOnFoot) {
      SetState(GetSideState(m_LookSideState));
    } else {
      SetState(m_HangIdleState);
    }
    return;
  }
  if (m_SideAdjustment) return;  // the side test has just started a corner turn
  if (move.y < -0.85f && std::abs(move.x) < 0.3f && bWallOnFoot) {
    SetState(m_LookBackState);
  } else if (std::abs(move.x) < 0.2f) {
    SetState(IdleState());
  } else if (std::abs(move.y) < 0.5f) {
    const std::string& shimmy = !bWallOnFoot           ? m_FreehangShimmyState
                                : m_MoveMultiplier > 1.5f ? m_BraceFastShimmyState
                                                          : m_BraceShimmyState;
    SetState(GetSideState(shimmy));
  }
  // A diagonal input keeps the current state.
}

platform::Routine ClimbingAbility::ChangeClimbType(ClimbType type) {
  if (System().IsRoutinePlaying || m_SideAdjustment) co_return;
  System().SetRoutinePlaying(true);
  const bool toBraced = type == ClimbType::Braced;
  std::string state = toBraced ? m_HangToBraceIdleState : m_BraceToHangIdleState;
  if (ClimbIK* ik = IK(); ik && toBraced) ik->onHang = false;
  SetState(state);

  // A routine that outlives the ability (it let go meanwhile) gives the flag back and stops.
  const auto release = [this] { System().SetRoutinePlaying(false); };
  while (Active && m_CurrentStatePlaying != state) co_await platform::WaitNextFrame{};
  while (Active && !m_AnimatorManager->HasFinishedAnimation(state, 0, false)) co_await platform::WaitNextFrame{};
  if (!Active) {
    release();
    co_return;
  }
  state = toBraced ? m_BraceIdleState : m_HangIdleState;
  if (ClimbIK* ik = IK(); ik && !toBraced) ik->onHang = true;
  co_await platform::WaitSeconds{static_cast<double>(FixedStep())};
  if (Active) SetState(state, 0.05f);
  release();
}

// --- Leaving ----------------------------------------------------------------------------------

bool ClimbingAbility::TryExitAbility() {
  if (timeWithoutFoundLedge >= kLostLedgeTime) {
    timeWithoutFoundLedge = 0.0f;
    return true;
  }
  return ThirdPersonAbility::TryExitAbility();
}

void ClimbingAbility::StartHandedOverJump() {
  ClimbJump* jump = m_ClimbJump.Get();
  if (!jump || !m_HasJumpFromLedge || m_ClimbJumpType == ClimbJumpType::Drop) return;
  const platform::Transform& self = GetTransform();
  if (m_ClimbJumpType == ClimbJumpType::Up) {
    const Vec3 above = self.Position() + self.Forward() * characterOffset.z +
                       Vec3(0.0f, m_VerticalLinecastStartPoint, 0.0f);
    jump->StartHopUp(GrabPosition(), above, m_UseLaunchMath);
    return;
  }
  platform::GameObject* ledgeObject = m_CurrentLedgeTransform.Get();
  platform::Collider* ledgeCollider = ledgeObject ? ledgeObject->GetComponent<platform::Collider>() : nullptr;
  jump->StartClimbJump(m_ClimbJumpType, m_JumpDirection, GrabPosition(), m_VerticalLinecastStartPoint,
                       m_UseLaunchMath, ledgeCollider);
}

void ClimbingAbility::OnExitAbility() {
  if (ClimbIK* ik = IK()) ik->onHang = false;
  StartHandedOverJump();
  m_FinishOnAnimationEnd = false;
  m_SideAdjustment = false;
  m_JumpDirection = Vec3(0.0f);
  m_ClimbJumpType = ClimbJumpType::Back;
  System().UpdatePositionOnMovableObject(nullptr);
  ThirdPersonAbstractClimbing::OnExitAbility();
}

}  // namespace game
