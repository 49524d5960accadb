/*
 * Runs a ladder climb from catching the ladder to handing over to a jump. The entry tests call
 * FoundLadder, which picks the ladder; OnEnterAbility then sets up a short move that
 * FixedUpdateAbility carries out before it starts detecting and holding the position. Each fixed
 * step leaves its verdict in CurrentCastResult, which UpdateAbility uses to limit the input and
 * TryExitAbility to end the climb. Buttons only arm m_JumpDirection; OnExitAbility turns it into a
 * ClimbJump call and remembers the ladder, so that the next entry test can refuse it.
 */
#include "climbing/LadderAbility.h"

#include <algorithm>
#include <cmath>

#include "character/AnimatorManager.h"
#include "character/CharacterInputManager.h"
#include "character/ThirdPersonSystem.h"
#include "climbing/AbilityLookup.h"
#include "climbing/LedgeGeometry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace game {

namespace math = platform::math;
using platform::Vec3;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};
/// A ladder is not entered again this soon after leaving one, seconds.
constexpr float kReentryDelay = 0.1f;
/// During a climb jump a ladder is caught only after this share of its planned flight.
constexpr float kCatchShareOfFlight = 0.8f;
/// Factor of the per-step turn towards the ladder's facing.
constexpr float kTurnFactor = 0.2f;
// Sideways input must exceed this on either side; exactly 0.5 does not count as a hop.
constexpr float kSideInput = 0.5f;
constexpr float kForwardDamp = 0.05f;

}  // namespace

// --- Set-up -----------------------------------------------------------------------------------

void LadderAbility::Reset() {
  m_TransitionDuration = 0.2f;
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = true;
  m_UseRotationRootMotion = true;
  // TargetPosition keeps the character's current height, so travel along the ladder has to come
  // from the animation's vertical root motion.
  m_UseVerticalRootMotion = true;
  m_EnterState = "Climb.Ladder";
}

void LadderAbility::Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                               CharacterInputManager* inputManager) {
  ThirdPersonAbility::Initialize(system, animatorManager, inputManager);
  m_ClimbJump = FindAbility<ClimbJump>(system);
  // OnEnable may have run before m_ClimbJump was looked up, so an ability that is already active
  // starts listening here. Later enables go through OnEnable with the reference in place.
  if (IsActiveAndEnabled()) m_climbJumpEnd.Listen(m_ClimbJump.Get());
}

void LadderAbility::OnEnable() { m_climbJumpEnd.Listen(m_ClimbJump.Get()); }

// The listener's callback captures this ability, so it is stopped while the ability is disabled.
void LadderAbility::OnDisable() { m_climbJumpEnd.Stop(); }

// --- Small helpers ----------------------------------------------------------------------------

bool LadderAbility::JumpPressed() const { return WasPressed(System().InputPart().jumpButton); }

bool LadderAbility::DropPressed() const { return WasPressed(System().InputPart().dropButton); }

Vec3 LadderAbility::MoveInput() const { return System().InputPart().Move(); }

// Without a ladder it falls back to the character's own forward, so a caller turning towards the
// result keeps the current heading.
platform::Quat LadderAbility::LadderFacing() const {
  const platform::Collider* ladder = m_CurrentLadderCollider.Get();
  const Vec3 f = ladder ? ladder->GetTransform().Forward() : GetTransform().Forward();
  return GetRotationFromDirection(f);
}

// --- Properties -------------------------------------------------------------------------------

Vec3 LadderAbility::GrabPosition() const { return GetTransform().Position() + kUp * CapsuleHeight(); }

// Without a ladder it returns the character's own position, so holding to it moves nothing.
Vec3 LadderAbility::TargetPosition() const {
  const platform::Collider* ladder = m_CurrentLadderCollider.Get();
  const Vec3 p = GetTransform().Position();
  if (!ladder) return p;
  const platform::Transform& t = ladder->GetTransform();
  const Vec3 f = t.Forward();
  // The back face: the point of the ladder nearest to a spot behind its centre.
  Vec3 surface = ladder->ClosestPoint(ladder->Bounds().center - f);
  // Steps out from the back face, against the ladder's forward: with forward +z and the back face
  // at z = 2, an offset of 0.35 gives z = 1.65.
  surface -= f * m_OffsetFromLadder;
  // In the ladder's local space x is replaced by zero, which centres the character sideways
  // however the ladder is turned. The height fed in is the character's own, so this does not pull
  // it up or down an upright ladder.
  const Vec3 q = t.InverseTransformPoint(Vec3(surface.x, p.y, surface.z));
  return t.TransformPoint(Vec3(0.0f, q.y, q.z));
}

// --- Detection --------------------------------------------------------------------------------

LadderAbility::LadderCastResult LadderAbility::FoundLadder() {
  const platform::Transform& self = GetTransform();
  const Vec3 half = m_BoxCastSize * 0.5f;
  // The lower box hangs from the feet: at the default height of 0.75 its centre is 0.375 below
  // them and it reaches 0.75 down. The upper box is centred on the grab point and reaches 0.375
  // either way.
  const Vec3 lowerCentre = self.Position() - kUp * half.y;
  platform::PhysicsWorld& physics = Physics();
  const auto upper = physics.OverlapBox(GrabPosition(), half, self.Rotation(), m_LadderMask,
                                        platform::QueryTriggerInteraction::Collide);
  const auto lower = physics.OverlapBox(lowerCentre, half, self.Rotation(), m_LadderMask,
                                        platform::QueryTriggerInteraction::Collide);
  // The upper box's ladder wins when both boxes find one, and the two hits need not be the same
  // collider. When neither finds any, m_CurrentLadderCollider keeps its old value, so
  // OnExitAbility can still record which ladder was left.
  if (!upper.empty()) {
    m_CurrentLadderCollider = upper.front();
    return lower.empty() ? LadderCastResult::Top : LadderCastResult::Both;
  }
  if (!lower.empty()) {
    m_CurrentLadderCollider = lower.front();
    return LadderCastResult::Bottom;
  }
  return LadderCastResult::Noone;
}

bool LadderAbility::FreeAbove() const {
  const platform::Transform& self = GetTransform();
  // The probe starts half a unit above the capsule height and, with the default sizes, sweeps 0.35
  // + 1.2 = 1.55 units forward.
  const Vec3 origin = self.Position() + kUp * (CapsuleHeight() + 0.5f);
  return !Physics().SphereCast(origin, 0.25f, self.Forward(), m_OffsetFromLadder + m_BoxCastSize.z,
                               platform::kAllLayers, platform::QueryTriggerInteraction::Ignore);
}

// --- Entering ---------------------------------------------------------------------------------

bool LadderAbility::TryEnterAbility() {
  const float now = FixedClock();
  // An exit time of zero or less skips the delay. After leaving at 5.00 s, a test at 5.05 s is
  // refused and one at 5.20 s goes on.
  if (AbilityExitFixedTime > 0.0f && now - AbilityExitFixedTime < kReentryDelay) return false;
  const LadderCastResult r = FoundLadder();
  // Returns before the reset below: the hands are still at a ladder, so the one just left must
  // stay barred.
  if (r == LadderCastResult::Top) return false;
  if (r != LadderCastResult::Both) {
    m_LastLadderCollider = nullptr;
    return false;
  }
  if (const ClimbJump* jump = m_ClimbJump.Get(); jump && jump->TooEarlyToCatch(kCatchShareOfFlight)) return false;
  const platform::Collider* current = m_CurrentLadderCollider.Get();
  return current && current != m_LastLadderCollider.Get();
}

bool LadderAbility::ForceEnterAbility() {
  if (m_UseInputStateToEnter == InputEnterType::Noone) return false;
  // In the air the ladder is caught without a button. On the ground this only lifts the bar on the
  // last ladder and leaves entry to the input.
  if (!System().IsGrounded) return TryEnterAbility();
  m_LastLadderCollider = nullptr;
  return false;
}

void LadderAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  System().SetUseGravity(false);
  System().SetVelocity(Vec3(0.0f));
  updatingPosition = true;
  EnterTargetPosition = TargetPosition();
  if (const platform::Collider* ladder = m_CurrentLadderCollider.Get()) {
    // Never aims below the ladder's lowest point: with the bottom at 2.0 and the character at 1.8,
    // the target height becomes 2.0.
    EnterTargetPosition.y = std::max(EnterTargetPosition.y, ladder->Bounds().Min().y);
  }
  EnterTargetRotation = LadderFacing();
  time = 0.0f;
  deltaPos = math::Distance(EnterTargetPosition, GetTransform().Position()) / transitionTimeToPosition;
  // No detection runs during the entry move, so a Noone left from the previous climb would make
  // TryExitAbility end this one at once. A leftover Drop in m_JumpDirection would do the same.
  CurrentCastResult = LadderCastResult::Both;
  m_JumpDirection = ClimbJumpType::Noone;
}

// --- While active -----------------------------------------------------------------------------

void LadderAbility::UpdateEntryMove(float dt) {
  platform::Transform& self = GetTransform();
  self.SetPosition(math::MoveTowards(self.Position(), EnterTargetPosition, deltaPos * dt));
  self.SetRotation(ledge::Nlerp(self.Rotation(), EnterTargetRotation, kTurnFactor));
  time += dt;
  // The time limit ends the move even if the target is not reached. The turn may still be
  // unfinished then; FixedUpdateAbility continues it with the same factor.
  if (math::Distance(self.Position(), EnterTargetPosition) < 1e-4f || time > transitionTimeToPosition) {
    updatingPosition = false;
  }
}

void LadderAbility::FixedUpdateAbility() {
  if (updatingPosition) {
    UpdateEntryMove(FixedStep());
    return;
  }
  CurrentCastResult = FoundLadder();
  // Past either end the position is no longer held, which leaves the climb-out animation free to
  // carry the character off the ladder.
  if (CurrentCastResult != LadderCastResult::Both) return;
  platform::Transform& self = GetTransform();
  self.SetPosition(TargetPosition());
  self.SetRotation(ledge::Nlerp(self.Rotation(), LadderFacing(), kTurnFactor));
}

float LadderAbility::HandleUpperEnd(float v) {
  // Room above takes precedence; a hop up is armed only where the way out is blocked. The capsule
  // switched off here comes back in OnExitAbility.
  if (FreeAbove()) {
    SetState(m_ClimbUp);
    System().SetCapsuleEnabled(false);
  } else if (v > 0.5f && JumpPressed()) {
    SetState(m_HopUpStart);
    m_JumpDirection = ClimbJumpType::Up;
  }
  // Upward input is cut to zero, so only climbing down passes on: 0.8 becomes 0, while -0.6 stays.
  return std::clamp(v, -1.0f, 0.0f);
}

bool LadderAbility::HandleLeaveInput() {
  // The first choice stands until the ability ends. A hop up armed earlier in the same frame
  // therefore beats a sideways one.
  if (m_JumpDirection != ClimbJumpType::Noone) return false;
  const float x = MoveInput().x;
  if (JumpPressed() && x > kSideInput) {
    SetState(m_HopRightStart);
    m_JumpDirection = ClimbJumpType::Right;
    return true;
  }
  if (JumpPressed() && x < -kSideInput) {
    SetState(m_HopLeftStart);
    m_JumpDirection = ClimbJumpType::Left;
    return true;
  }
  // A drop still returns false, so UpdateAbility goes on to write the forward parameter; only a
  // sideways hop skips it.
  if (DropPressed()) m_JumpDirection = ClimbJumpType::Drop;
  return false;
}

void LadderAbility::UpdateAbility() {
  ThirdPersonAbility::UpdateAbility();
  float v = MoveInput().y;
  if (CurrentCastResult == LadderCastResult::Top) {
    v = std::clamp(v, 0.0f, 1.0f);
  } else if (CurrentCastResult == LadderCastResult::Bottom) {
    v = HandleUpperEnd(v);
  }
  if (HandleLeaveInput()) return;
  if (AnimatorManager* animator = m_AnimatorManager.Get()) animator->SetForwardParameter(v, kForwardDamp);
}

// --- Leaving ----------------------------------------------------------------------------------

bool LadderAbility::TryExitAbility() {
  // Only Drop ends the climb from here. Up, Right and Left are not tested and take effect once
  // OnExitAbility runs.
  if (m_JumpDirection == ClimbJumpType::Drop) return true;
  if (CurrentCastResult == LadderCastResult::Noone) return true;
  return System().IsGrounded && MoveInput().y < -0.5f;
}

void LadderAbility::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  System().SetUseGravity(true);
  System().SetCapsuleEnabled(true);
  // Gravity, capsule and the last ladder are dealt with before the early return below, so they
  // hold even without a ClimbJump.
  m_LastLadderCollider = m_CurrentLadderCollider;
  ClimbJump* jump = m_ClimbJump.Get();
  if (!jump) return;
  const platform::Transform& self = GetTransform();
  switch (m_JumpDirection) {
    case ClimbJumpType::Left:
      jump->StartClimbJump(ClimbJumpType::Left, -self.Right(), GrabPosition(), CapsuleHeight(), m_UseLaunchMath,
                           nullptr);
      break;
    case ClimbJumpType::Right:
      jump->StartClimbJump(ClimbJumpType::Right, self.Right(), GrabPosition(), CapsuleHeight(), m_UseLaunchMath,
                           nullptr);
      break;
    case ClimbJumpType::Up:
      jump->StartHopUp(GrabPosition() - kUp * CapsuleRadius(), GrabPosition() + self.Forward() * m_OffsetFromLadder,
                       m_UseLaunchMath);
      // Undoes the bar set above, so the hop up may catch the same ladder again once the re-entry
      // delay and the flight check allow it.
      m_LastLadderCollider = nullptr;
      break;
    default:
      break;
  }
}

}  // namespace game
