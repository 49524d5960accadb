// ClimbingAbility along the length of a ledge: whether it goes on to the side the player pushes
// towards, the stop 0.25 short of a ledge's end, the turn round an outside corner (the ledge
// wraps round the far side of the object) and the turn at an inside corner (another wall meets
// the held one in the direction of the shimmy).

#include <cmath>

#include "character/AnimatorManager.h"
#include "character/CastAhead.h"
#include "character/ThirdPersonSystem.h"
#include "climbing/ClimbingAbility.h"
#include "climbing/LedgeGeometry.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Waits.h"

namespace game {

namespace math = platform::math;
using platform::RaycastHit;
using platform::Vec3;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};
/// Layer whose colliders only say "the ledge goes on" to the side test.
constexpr int32_t kContinuationLayer = 21;
/// Duration of the end-of-ledge correction, seconds.
constexpr float kFixDuration = 0.1f;
/// Least turn, degrees, that an outside-corner turn must have made to count as one.
constexpr float kLeastCornerTurn = 20.0f;
/// Reach of the inside-corner sweep, units.
constexpr float kInsideCornerReach = 0.6f;

}  // namespace

// --- The side test ----------------------------------------------------------------------------

bool ClimbingAbility::CanClimbSide(float hordirection, bool canTurn) {
  // 1. No sideways input: nothing to test.
  if (std::abs(hordirection) < 1e-6f) return true;

  // 2-4. The probes beside the character (or beside the grab point at enter).
  const float side = hordirection > 0.0f ? 1.0f : -1.0f;
  const platform::Transform& self = GetTransform();
  const Vec3 p = self.Position();
  const Vec3 origin = canTurn ? ledge::SideOriginBeside(p, self.Right(), side, m_CharacterOffsetOnSide)
                              : ledge::SideOriginAtGrab(topHit.point, frontHit.normal, side, m_CharacterOffsetOnSide,
                                                        m_SideMaxDistanceToCast);
  const ledge::SideProbes probes = ledge::MakeSideProbes(origin, p, self.Forward(), characterOffset.z,
                                                         m_SideCapsuleHeight, m_SideCapsuleRadius, CapsuleRadius());
  platform::PhysicsWorld& physics = Physics();
  platform::GameObject* ledgeObject = topHit.hitObject.Get();

  // 5. Continuation: the same object goes on beside us (layer 21 counts here too).
  const int32_t continuationMask = m_ClimbableMask | (1 << kContinuationLayer);
  if (const auto on = physics.CapsuleCast(probes.continuation.a, probes.continuation.b, m_SideCapsuleRadius,
                                          -frontHit.normal, m_SideMaxDistanceToCast, continuationMask);
      on && on->hitObject.Get() == ledgeObject) {
    return true;
  }

  // 6. End face: cast back towards the character, level with the wall face.
  const Vec3 back = -self.Right() * side;
  Vec3 target(0.0f);
  for (const RaycastHit& hit :
       physics.CapsuleCastAll(probes.end.a, probes.end.b, m_SideCapsuleRadius, back, m_SideMaxDistanceToCast,
                              m_ClimbableMask)) {
    if (hit.hitObject.Get() != ledgeObject) continue;
    if (IsStartOverlap(hit)) return false;
    target = ledge::EndOfLedgeTarget(p, self.Right(), hit.point, side, m_CharacterOffsetOnSide);
    break;
  }

  // 7. Outside corner: nothing just past the wall face, and the same object round the corner.
  if (canTurn &&
      !physics.CheckCapsule(probes.corner.a, probes.corner.b, m_SideCapsuleRadius, m_ObstacleMask,
                            platform::QueryTriggerInteraction::Ignore)) {
    const auto round = physics.CapsuleCast(probes.corner.a, probes.corner.b, m_SideCapsuleRadius, back,
                                           m_SideMaxDistanceToCast, m_ClimbableMask);
    if (round && round->hitObject.Get() == ledgeObject) {
      platform::StartRoutine(*this, TurnCharacterOnLedge(side));
      return true;
    }
  }

  // 8. The end of the ledge: keep oS short of its end face.
  if (target != Vec3(0.0f)) FixCharacterPositionOnSide(target);
  return false;
}

void ClimbingAbility::FixCharacterPositionOnSide(const Vec3& target) {
  if (m_FinishOnAnimationEnd || m_FixingSidePosition) return;
  m_FixingSidePosition = true;
  m_FixingTime = 0.0f;
  m_SideTargetFixPos = target;
  m_FixingStep = math::Distance(target, GetTransform().Position()) / kFixDuration;
}

void ClimbingAbility::SetCharacterPositionOnLedge(bool setPosition, bool setRotation) {
  ThirdPersonAbstractClimbing::SetCharacterPositionOnLedge(setPosition, setRotation);
  if (!m_FixingSidePosition) return;
  if (m_FixingTime < kFixDuration) {
    m_SideTargetFixPos += System().DeltaPos;
    platform::Transform& self = GetTransform();
    const float dt = FixedStep();
    self.SetPosition(math::MoveTowards(self.Position(), m_SideTargetFixPos, m_FixingStep * dt));
    m_FixingTime += dt;
  } else {
    m_FixingSidePosition = false;
  }
}

// --- Outside corners --------------------------------------------------------------------------

platform::Routine ClimbingAbility::TurnCharacterOnLedge(float direction) {
  if (m_SideAdjustment) co_return;
  m_SideAdjustment = true;
  const std::string& group = direction > 0.0f ? m_RightSubState : m_LeftSubState;
  const std::string& corner = bWallOnFoot ? m_BraceCornerOutState : m_HangCornerOutState;
  const std::string state = GetSideState(group, corner);
  const platform::Quat before = GetTransform().Rotation();
  SetState(state);
  // The corner state's root motion carries the character round; the turn is over when it has
  // played. Nothing else replaces it meanwhile (the state choice keeps out), so it does finish,
  // unless the ability lets go first, which ends the turn with it.
  while (true) {
    co_await platform::WaitNextFrame{};
    if (!Active || m_CurrentStatePlaying != state) {
      m_SideAdjustment = false;
      co_return;
    }
    if (m_AnimatorManager->HasFinishedAnimation(state, 0, false)) break;
  }
  m_SideAdjustment = false;
  // A corner the motion could not carry the character round (the end of a thin wall that a
  // continuation piece runs on from) is no corner: held on, the side test would start the same
  // turn again at once, for ever, with the input ignored throughout. There is nothing to hold
  // past it, so the character lets go as at a drop.
  if (math::Angle(before, GetTransform().Rotation()) < kLeastCornerTurn) {
    DropOff();
    co_return;
  }
  SetState(IdleState());
}

// --- Inside corners ---------------------------------------------------------------------------

void ClimbingAbility::CheckToTurn() {
  // 1. Only after the first second of holding.
  if (FixedClock() - AbilityEnterFixedTime < 1.0f) return;

  // 2. Sweep sideways, the way the input pushes, for a wall that meets the held one.
  const platform::Transform& self = GetTransform();
  const Vec3 p = self.Position();
  const float c = m_CastCapsuleRadius;
  const Vec3 direction = self.Right() * InputMove().x;
  platform::PhysicsWorld& physics = Physics();
  const auto wall = physics.CapsuleCast(p + kUp * (m_VerticalLinecastStartPoint - c),
                                        p + kUp * (m_VerticalLinecastEndPoint + c), c, direction, kInsideCornerReach,
                                        m_ClimbableMask);
  if (!wall) return;

  // 3-4. Probe down towards it for its top; the first one found starts the turn.
  const Vec3 towards = ledge::HorizontalDirection(wall->point - p);
  for (int i = 0; i < m_Iterations; ++i) {
    const float endHeight = EndHeight();
    const Vec3 origin =
        ledge::TopProbeOrigin(p, towards, m_VerticalLinecastStartPoint, kInsideCornerReach, m_Iterations, i);
    if (!physics.Raycast(origin, -kUp, m_VerticalLinecastStartPoint - endHeight, m_ClimbableMask)) continue;
    FaceReference(wall->normal);
    const float angleDelta = self.EulerAngles().y - Reference().GetTransform().EulerAngles().y;
    const std::string state = GetSideState(bWallOnFoot ? m_BraceCornerInState : m_HangCornerInState);
    const Vec3 target = CalculatePositionOnLedge(*wall) - self.Forward() * kInsideCornerReach + wall->normal * 0.05f;
    platform::StartRoutine(*this, InternalTurn(angleDelta, state, target));
  }
}

platform::Routine ClimbingAbility::InternalTurn(float angleDelta, std::string state, Vec3 targetPosition) {
  if (System().IsRoutinePlaying) co_return;
  const bool useRootMotion = m_UseRootMotion;
  m_UseRootMotion = false;
  System().SetRoutinePlaying(true);
  SetState(state);

  // The ability may let go during the turn; the turn then ends and gives everything back.
  const auto finish = [this, useRootMotion] {
    m_UseRootMotion = useRootMotion;
    System().SetRoutinePlaying(false);
  };
  const platform::Animator* animator = &System().AnimatorPart();
  while (Active && !animator->GetCurrentAnimatorStateInfo(0).IsName(state)) co_await platform::WaitNextFrame{};

  platform::Transform& self = GetTransform();
  const float clipLength = animator->GetCurrentAnimatorStateInfo(0).length;
  const platform::Quat targetRotation = math::Euler(0.0f, self.EulerAngles().y + angleDelta, 0.0f);
  bool movePosition = bWallOnFoot;  // a hanging character only turns
  const float turnShare = clipLength > 0.0f ? 0.08f / clipLength : 1.0f;
  while (Active && animator->GetCurrentAnimatorStateInfo(0).normalizedTime < 0.9f) {
    self.SetRotation(ledge::Nlerp(self.Rotation(), targetRotation, turnShare));
    if (movePosition) {
      self.SetPosition(math::Lerp(self.Position(), targetPosition, 0.08f));
      if (math::Distance(self.Position(), targetPosition) < 0.05f) movePosition = false;
    }
    co_await platform::WaitNextFrame{};
  }
  if (Active) SetState(IdleState());
  finish();
}

}  // namespace game
