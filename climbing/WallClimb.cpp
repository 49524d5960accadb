/*
 * Casts one ray at head height and one at the feet to find a wall, and holds the character against
 * it while the animation climbs. TryEnterAbility stores the holding place from which
 * OnEnterAbility derives a speed, so that check must come first. While the system's routine flag
 * is set, a physics step just moves the character towards that place. Later steps work out a climb
 * speed, search for the wall again, snap to it or deal with its end, and hand the speed to the
 * animator. OnExitAbility restores gravity, capsule and flag.
 */
#include "climbing/WallClimb.h"

#include <cmath>
#include <optional>

#include "character/AnimatorManager.h"
#include "character/CharacterInputManager.h"
#include "character/ThirdPersonSystem.h"
#include "climbing/AbilityLookup.h"
#include "climbing/LedgeGeometry.h"
#include "climbing/WallClimbGeometry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

namespace math = platform::math;
using platform::QueryTriggerInteraction;
using platform::RaycastHit;
using platform::Vec3;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};
/// The move into place at entry lasts this long, seconds, and ends this close, units.
constexpr float kMoveIntoPlaceTime = 0.05f;
constexpr float kInPlaceDistance = 0.05f;
/// Factor of the per-step turn towards the wall during the move into place.
constexpr float kTurnFactor = 0.2f;
/// The side rays start this far to either side of the feet ray, units.
constexpr float kSideRayOffset = 0.5f;
/// The free-above cast starts this far over the head, with this radius, units.
constexpr float kFreeAboveLift = 0.5f;
constexpr float kFreeAboveRadius = 0.25f;

std::optional<RaycastHit> Ray(platform::PhysicsWorld& physics, const Vec3& origin, const Vec3& direction,
                              float length, int32_t mask) {
  return physics.Raycast(origin, direction, length, mask, QueryTriggerInteraction::UseGlobal);
}

}  // namespace

// --- Set-up -----------------------------------------------------------------------------------

void WallClimb::Reset() {
  m_TransitionDuration = 0.2f;
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = true;
  m_UseVerticalRootMotion = true;
  m_UseRotationRootMotion = false;
  m_EnterState = "Climb.Wall";
}

void WallClimb::Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                           CharacterInputManager* inputManager) {
  ThirdPersonAbility::Initialize(system, animatorManager, inputManager);
  m_ClimbJump = FindAbility<ClimbJump>(system);
  // OnEnable may have run before m_ClimbJump was looked up, so an ability that is already enabled
  // starts listening here.
  if (IsActiveAndEnabled()) m_climbJumpEnd.Listen(m_ClimbJump.Get());
}

void WallClimb::OnEnable() { m_climbJumpEnd.Listen(m_ClimbJump.Get()); }

void WallClimb::OnDisable() { m_climbJumpEnd.Stop(); }

// --- Small helpers ----------------------------------------------------------------------------

Vec3 WallClimb::MoveInput() const { return System().InputPart().Move(); }

platform::Transform& WallClimb::Reference() {
  if (platform::Transform* existing = wallReference.Get()) return *existing;
  platform::Transform& created = GetWorld().CreateObject(kReferenceName).GetTransform();
  wallReference = created;
  return created;
}

bool WallClimb::InClimbingState() const { return Active && m_CurrentStatePlaying == m_EnterState; }

Vec3 WallClimb::GrabPosition() const {
  return GetTransform().Position() + kUp * System().CapsuleOriginalHeight();
}

// --- The wall search --------------------------------------------------------------------------

Vec3 WallClimb::SearchDirection() const {
  const platform::Transform& self = GetTransform();
  const Vec3 forward = self.Forward();
  // While climbing the character already faces the wall, so the look for nearby walls is skipped.
  if (InClimbingState()) return forward;
  const float r = CapsuleRadius();
  const Vec3 centre = self.Position() + kUp * (CapsuleHeight() - r);
  const auto walls = Physics().OverlapSphere(centre, 2.0f * r, m_ClimbableMask, QueryTriggerInteraction::Collide);
  if (walls.empty()) return forward;
  // The first wall's nearest point, then any nearer one of a wall that does not stand higher
  // than the capsule's centre.
  Vec3 nearest = walls.front()->ClosestPoint(centre);
  for (const platform::Collider* wall : walls) {
    if (wall->GetTransform().Position().y > centre.y) continue;
    const Vec3 p = wall->ClosestPoint(centre);
    if (math::Distance(p, centre) < math::Distance(nearest, centre)) nearest = p;
  }
  // The nearest point is taken at the centre's height, so the offset handed over is purely
  // horizontal.
  return wallclimb::WallRayDirection(forward, Vec3(nearest.x, centre.y, nearest.z) - centre);
}

bool WallClimb::FoundWall(RaycastHit& hitFromBottom, RaycastHit& hitTop) {
  const platform::Transform& self = GetTransform();
  // Both rays start one radius behind the character's axis, so a wall touching the capsule still
  // lies ahead of their origins. Straight ahead this costs reach: with a radius of 0.3, a length
  // of 1.5 ends 1.2 in front of the axis.
  const Vec3 back = self.Forward() * CapsuleRadius();
  const Vec3 top = self.Position() + kUp * CapsuleHeight() - back;
  const Vec3 bottom = self.Position() - back;
  const Vec3 d = SearchDirection();
  platform::PhysicsWorld& physics = Physics();
  const auto topHit = Ray(physics, top, d, m_MaxDistanceToFindWall, m_ClimbableMask);
  const auto bottomHit = Ray(physics, bottom, d, m_MaxDistanceToFindWall, m_ClimbableMask);
  hitTop = topHit ? *topHit : RaycastHit{};
  hitFromBottom = bottomHit ? *bottomHit : RaycastHit{};

  if (bottomHit) {
    platform::Transform& reference = Reference();
    reference.SetPositionAndRotation(bottomHit->point, math::LookRotation(bottomHit->normal));
    const Vec3 side = reference.Right() * kSideRayOffset;
    const auto right = Ray(physics, bottom + side, d, platform::kInfinity, m_ClimbableMask);
    const auto left = Ray(physics, bottom - side, d, platform::kInfinity, m_ClimbableMask);
    // The side rays have no length limit, so a miss means there is no climbable surface at all on
    // that side. The wall is then refused although both main hits may already be written, and
    // callers must not read filled hits as success.
    if (!right || !left) return false;
    if (wallclimb::WallBends(bottomHit->normal, left->normal, right->normal)) return false;
  }
  return topHit && bottomHit;
}

void WallClimb::SetCharacterPosition(const RaycastHit& bottomHit, bool setToTarget) {
  platform::Transform& self = GetTransform();
  // The character's own height is passed along, so holding it on the wall corrects the distance
  // and facing while the climbing motion keeps control of the height.
  targetPosition = wallclimb::HoldingPlace(bottomHit.point, bottomHit.normal, m_HorizontalOfssetFromWall,
                                           self.Position().y);
  targetRotation = GetRotationFromDirection(-bottomHit.normal);
  if (setToTarget) self.SetPositionAndRotation(targetPosition, targetRotation);
}

bool WallClimb::FreeAbove() const {
  const platform::Transform& self = GetTransform();
  // With a capsule 1.8 high the sphere's centre travels at 2.3 and sweeps heights 2.05 to 2.55.
  // Any solid collider there counts as an obstacle, not just climbable ones, while triggers are
  // ignored.
  const Vec3 origin = self.Position() + kUp * (CapsuleHeight() + kFreeAboveLift);
  return !Physics().SphereCast(origin, kFreeAboveRadius, self.Forward(), m_MaxDistanceToFindWall,
                               platform::kAllLayers, QueryTriggerInteraction::Ignore);
}

// --- Entering ---------------------------------------------------------------------------------

bool WallClimb::TryEnterAbility() {
  if (System().IsGrounded) {
    // Standing on the ground lifts the block on the wall climbed last, so jumping at the same wall
    // again can grab it.
    CurrentCollider = nullptr;
    return false;
  }
  RaycastHit bottom;
  RaycastHit top;
  if (!FoundWall(bottom, top)) return false;
  // Only stores the target; the character is not moved, because the wall may still be refused
  // below as the one just left.
  SetCharacterPosition(bottom, false);
  return bottom.collider.Get() != CurrentCollider.Get();
}

void WallClimb::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  ThirdPersonSystem& system = System();
  system.SetRoutinePlaying(true);
  // The speed is fixed once from the entry distance. For example, 0.4 units gives 8 units/s; with
  // physics steps of 0.02 s the distance left goes 0.4, 0.24, 0.08, 0, and the third step ends the
  // move.
  step = math::Distance(GetTransform().Position(), targetPosition) / kMoveIntoPlaceTime;
  system.SetUseGravity(false);
  system.AnimatorManagerPart().SetAnimationMultiplierParameter(0.0f, 0.0f);
  // A press latched before this entry must not cause a hop or a drop on the new wall.
  m_jumpPressed = false;
  m_dropPressed = false;
}

// --- While active -----------------------------------------------------------------------------

void WallClimb::MoveIntoPlace(float dt) {
  platform::Transform& self = GetTransform();
  self.SetPosition(math::MoveTowards(self.Position(), targetPosition, step * dt));
  self.SetRotation(ledge::Nlerp(self.Rotation(), targetRotation, kTurnFactor));
  // Only the distance ends the move, so the turn may still be incomplete; the first later step
  // that finds the wall sets the exact rotation.
  if (math::Distance(self.Position(), targetPosition) < kInPlaceDistance) System().SetRoutinePlaying(false);
}

float WallClimb::ClimbSpeed() const {
  const float b = wallclimb::ClimbSpeedFromInput(MoveInput().y);
  // Stick input wins outright. Without it the speed depends on the cycle's phase and on the
  // multiplier now in the animator, which FixedUpdateAbility wrote earlier, so each step's result
  // feeds the next.
  if (std::abs(b) > math::kEpsilon) return b;
  const AnimatorManager& animator = System().AnimatorManagerPart();
  return wallclimb::ClimbSpeedWithoutInput(animator.GetNormalizedTime(0, true), m_NormalizedTimeToStop,
                                           animator.GetAnimationMultiplierParameter());
}

float WallClimb::HandleWallEnds(float b, const RaycastHit& hitFromBottom, const RaycastHit& hitTop, bool& stay) {
  stay = true;
  if (b > 0.0f && !hitTop) {
    // The top edge is at hand height.
    if (FreeAbove()) {
      SetState(m_ClimbUpState, m_TransitionDuration);
      // The capsule would otherwise meet the edge the character is being carried over; it stays
      // off until OnExitAbility switches it on again.
      System().SetCapsuleEnabled(false);
      stay = false;
      return b;
    }
    if (m_jumpPressed) {
      if (ClimbJump* jump = m_ClimbJump.Get()) jump->StartHopUp(GrabPosition(), GrabPosition(), true);
    }
    return 0.0f;
  }
  // The wall ends below the feet: going down stops there.
  if (b < 0.0f && !hitFromBottom) return 0.0f;
  // This is also reached with both hits present, when the side rays made FoundWall refuse the
  // wall. The speed then stays as it was, but the character is not snapped to the wall in this
  // step.
  return b;
}

void WallClimb::HandleSideHops(float b) {
  if (!m_jumpPressed) return;
  ClimbJump* jump = m_ClimbJump.Get();
  if (!jump) return;
  const Vec3 right = GetTransform().Right();
  const float height = System().CapsuleOriginalHeight();
  // The speed passed in is the one left after the wall-end handling, so a climb stopped at an edge
  // counts as rest here.
  switch (wallclimb::SideHop(b, MoveInput().x)) {
    case ClimbJumpType::Right:
      jump->StartClimbJump(ClimbJumpType::Right, right, GrabPosition(), height, true, nullptr);
      break;
    case ClimbJumpType::Left:
      jump->StartClimbJump(ClimbJumpType::Left, -right, GrabPosition(), height, true, nullptr);
      break;
    default:
      break;
  }
}

void WallClimb::FixedUpdateAbility() {
  if (System().IsRoutinePlaying) {
    MoveIntoPlace(FixedStep());
    // A press made during the move into place is thrown away, so it cannot turn into a hop once
    // the move is over.
    m_jumpPressed = false;
    return;
  }
  float b = ClimbSpeed();
  RaycastHit bottom;
  RaycastHit top;
  if (FoundWall(bottom, top)) {
    SetCharacterPosition(bottom, true);
    // Recorded on every step that finds the wall, so after leaving, TryEnterAbility refuses the
    // collider held last, even if the climb crossed from one collider to another.
    CurrentCollider = bottom.collider;
  } else {
    bool stay = true;
    b = HandleWallEnds(b, bottom, top, stay);
    // The climb over has taken control, so neither the animator's multiplier nor a side hop may be
    // set in this step.
    if (!stay) {
      m_jumpPressed = false;
      return;
    }
  }
  System().AnimatorManagerPart().SetAnimationMultiplierParameter(b, 0.0f);
  HandleSideHops(b);
  m_jumpPressed = false;
}

void WallClimb::UpdateAbility() {
  const CharacterInputManager& input = System().InputPart();
  // Presses are only set here and cleared by the physics step or the exit check, so several frames
  // between two steps cannot lose one.
  if (WasPressed(input.jumpButton)) m_jumpPressed = true;
  if (WasPressed(input.dropButton)) m_dropPressed = true;
}

// --- Leaving ----------------------------------------------------------------------------------

bool WallClimb::TryExitAbility() {
  const ThirdPersonSystem& system = System();
  const bool drop = m_dropPressed && !system.IsRoutinePlaying;
  // Cleared even when the drop is refused during the move into place, so the press does not let go
  // of the wall later.
  m_dropPressed = false;
  if (drop) return true;
  // The ground ends the climb on the wall, unless the stick points up: a jump at the foot of a
  // wall grabs it with the feet still within the ground check's reach.
  return system.IsGrounded && m_CurrentStatePlaying == m_EnterState &&
         wallclimb::ClimbSpeedFromInput(MoveInput().y) <= 0.0f;
}

void WallClimb::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  ThirdPersonSystem& system = System();
  // A landing during the move into place ends it too.
  system.SetRoutinePlaying(false);
  system.SetUseGravity(true);
  // Needed after a climb over, which switched the capsule off; after other exits it is simply set
  // again.
  system.SetCapsuleEnabled(true);
}

}  // namespace game
