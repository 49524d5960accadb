/*
 * Plans a ballistic jump from a hold or from the ground to a ledge or ladder, then flies the
 * character along it. Climbing code prepares a jump through StartClimbJump or StartHopUp, which
 * set m_ForceEnterAbility, while TryEnterAbility plans one from the ground itself. The search runs
 * from nearby colliders to grab points to solved arcs, and keeps one arc. The chosen velocity,
 * rotation, type and flight time are stored in members that OnEnterAbility and FixedUpdateAbility
 * read, so they must be set before the ability enters. Leaving emits OnExitEvent, which
 * ClimbJumpEndListener passes on.
 */
#include "climbing/ClimbJump.h"

#include <cmath>

#include "character/AnimatorManager.h"
#include "character/CharacterInputManager.h"
#include "character/ThirdPersonSystem.h"
#include "climbing/LadderAbility.h"
#include "climbing/ThirdPersonAbstractClimbing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::Collider;
using platform::Quat;
using platform::Vec3;
namespace math = platform::math;

namespace {

constexpr int kLadderLayer = 20;
/// Every layer but the player's own.
constexpr int32_t kIgnoreOnlyPlayer = ~(int32_t{1} << 15);
const Vec3 kUp(0.0f, 1.0f, 0.0f);
/// How long a drawn trajectory stays, seconds.
constexpr float kPathSeconds = 3.0f;
const platform::Color kPathColor{0.0f, 0.0f, 1.0f, 1.0f};
const platform::Color kHopUpColor{1.0f, 0.0f, 1.0f, 1.0f};

// For unit quaternions this is the cosine of half the angle between them, up to sign, because q
// and -q describe the same rotation.
float Dot4(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace

// --- Properties -------------------------------------------------------------------------------

float ClimbJump::m_Gravity() const { return Physics().Gravity().y; }

float ClimbJump::VerticalSpeed() const { return NormalJumpParameters.VerticalSpeed(m_Gravity()); }

// Measured with NormalJumpParameters whatever the jump type, so the search volume in
// FoundLedgeToGrab does not depend on the kind of hop.
float ClimbJump::MaxHorizontalDistance() const {
  return launch::MaxHorizontalDistance(NormalJumpParameters.HorizontalSpeed, VerticalSpeed(), m_Gravity());
}

// True during the first part of the flight: with a flight of 0.8 s and a share of 0.5, for 0.4 s
// after entering. It is false whenever the jump is not active.
bool ClimbJump::TooEarlyToCatch(float share) const {
  return Active && FixedClock() < AbilityEnterFixedTime + m_JumpTimeToTarget * share;
}

// Falls back to the character's forward when there is practically no input. The input is returned
// with its own length, not normalised.
Vec3 ClimbJump::MoveDirection() const {
  const Vec3 input = System().InputPart().RelativeInput();
  return math::Length(input) < 1e-5f ? GetTransform().Forward() : input;
}

// --- Lifecycle --------------------------------------------------------------------------------

void ClimbJump::Reset() {
  // The arc comes from the velocity set on entry; root motion turned into velocity would overwrite
  // it.
  m_UseRootMotion = false;
  m_UseInputStateToEnter = InputEnterType::ButtonDown;
  InputButton = InputReference::Jump;
}

void ClimbJump::OnEnable() {
  ThirdPersonAbility::OnEnable();
  // Filled at the first enable only, so clip durations changed afterwards do not reach the table
  // through a later enable.
  if (!m_statesFilled) FillStatesDuration();
}

// Maps each animation state to its clip length, which OnEnterAbility uses to fit the clip to the
// flight. NormalJumpParameters has no entry because ground jumps play m_JumpToHang or
// m_JumpToLowerClimb. If two sets name the same state, the later one in the list wins.
void ClimbJump::FillStatesDuration() {
  m_statesFilled = true;
  statesDuration[m_JumpToHang] = jumpHangClipDuration;
  statesDuration[m_JumpToLowerClimb] = jumpLowerClipDuration;
  for (const JumpParameters* p : {&JumpBackParameters, &HopRightParameters, &HopLeftParameters, &HopUpParameters}) {
    statesDuration[p->m_AnimationState] = p->clipDuration;
  }
}

// --- The search -------------------------------------------------------------------------------

std::vector<Collider*> ClimbJump::FoundLedgeToGrab(const Vec3& direction, float linecastStartPoint,
                                                   int32_t climbableMask, const Collider* ignoreCollider) {
  // The volume is centred one radius ahead, so for a horizontal unit direction it begins at the
  // character and extends two radii forward. With a jump distance of 4 the radius is 12 and the
  // reach 24. This is only a coarse gathering; launch::Solve later decides what can be reached.
  const float r = 3.0f * MaxHorizontalDistance();
  const Vec3 a = GetTransform().Position() + kUp * linecastStartPoint + direction * r;
  const Vec3 b = a - kUp * 3.0f;
  std::vector<Collider*> list =
      Physics().OverlapCapsule(a, b, r, climbableMask, platform::QueryTriggerInteraction::Collide);
  const ThirdPersonSystem& system = System();
  const Collider* ground = system.IsGrounded ? system.GroundHitInfo.collider.Get() : nullptr;
  // The collider stood on and the one to ignore are no targets. Non-convex meshes are dropped as
  // well, so GetTargetPoints asks for the closest point only on the remaining shapes.
  std::erase_if(list, [&](const Collider* c) {
    if (c == ground || c == ignoreCollider) return true;
    const auto* mesh = dynamic_cast<const platform::MeshCollider*>(c);
    return mesh && !mesh->Convex();
  });
  return list;
}

// A point passes when the line from the launch origin to it is clear and there is room for a body
// at its height. The second test looks first above or below the launch origin, then one unit back
// from the point.
bool ClimbJump::IsPointFreeToGrab(const Vec3& point, const Vec3& launchOrigin, const Collider* coll) {
  platform::PhysicsWorld& physics = Physics();
  const Vec3 v = point - launchOrigin;
  // The ray stops 0.05 short so that the surface at the point does not block it; a hit on the
  // target collider itself is accepted too.
  const auto hit = physics.Raycast(launchOrigin, math::Normalized(v), math::Length(v) - 0.05f, platform::kAllLayers,
                                   platform::QueryTriggerInteraction::Ignore);
  if (hit && hit->collider.Get() != coll) return false;
  const Vec3 a(launchOrigin.x, point.y, launchOrigin.z);
  if (!physics.CheckCapsule(a, a - kUp, 0.3f, kIgnoreOnlyPlayer, platform::QueryTriggerInteraction::Ignore)) {
    return true;
  }
  // A jump back needs only the clear line. The fallback below steps back along the current facing,
  // which is the direction the other types approach from.
  if (m_JumpType == ClimbJumpType::Back) return true;
  const Vec3 b = point - GetTransform().Forward();
  return !physics.CheckCapsule(b, b - kUp, 0.3f, kIgnoreOnlyPlayer, platform::QueryTriggerInteraction::Ignore);
}

// Collects up to three candidates for a ledge (its nearest point and two cast hits) and at most
// one for a ladder. The offset is added after the free-to-grab test on ledges but before it on
// ladders, where only its height is used.
std::vector<Vec3> ClimbJump::GetTargetPoints(const std::vector<Collider*>& ledges, const Vec3& launchOrigin,
                                             const Vec3& targetDirection, const Vec3& offset) {
  std::vector<Vec3> points;
  platform::PhysicsWorld& physics = Physics();
  const platform::CapsuleCollider& capsule = System().CapsulePart();
  for (Collider* c : ledges) {
    const platform::Bounds bounds = c->Bounds();
    const float top = bounds.center.y + bounds.extents.y;
    // The launch origin raised or lowered to the top of the collider's bounds, so the closest
    // point and the casts look for the upper edge.
    const Vec3 s(launchOrigin.x, top, launchOrigin.z);
    if (c->HitObject().Layer() == kLadderLayer) {
      // A ladder: its middle plane, at the height of the character's middle within its rungs.
      const platform::Transform& t = c->HitObject().GetTransform();
      Vec3 local = t.InverseTransformPoint(c->ClosestPoint(launchOrigin));
      local.x = 0.0f;
      const Vec3 w = t.TransformPoint(local);
      // For a ladder spanning heights 0 to 5 and a capsule 1.8 tall, the result stays between 1.8
      // and 5: a character at height 0 would give 0.9 and gets 1.8, one at height 2 gets 2.9.
      const float y = std::clamp(GetTransform().Position().y + 0.5f * capsule.Height(),
                                 bounds.center.y - bounds.extents.y + capsule.Height(), top);
      const Vec3 p(w.x, y + offset.y, w.z);
      if (IsPointFreeToGrab(p, launchOrigin, c)) points.push_back(p);
      continue;
    }
    Vec3 q = c->ClosestPoint(s);
    if (IsPointFreeToGrab(q, launchOrigin, c)) {
      const bool side = m_JumpType == ClimbJumpType::Right || m_JumpType == ClimbJumpType::Left;
      if (side && math::Length(launch::Horizontal(q - launchOrigin)) < 0.45f) {
        // Too close to the start of a side hop: aim further along, if the ledge goes on there.
        q = q + targetDirection * 0.5f;
        // A nearest point 0.3 along the hop moves to 0.8. If that leaves the ledge's bounds, the
        // nearest point yields no candidate and only the casts below can.
        if (bounds.Contains(q)) points.push_back(q + offset);
      } else {
        points.push_back(q + offset);
      }
    }
    const auto castAt = [&](const Vec3& direction) {
      const auto hit = physics.SphereCast(s, 0.5f, direction, platform::kInfinity, m_ClimbablesLayers);
      // The first thing hit must be this very ledge; otherwise another climbable lies in between,
      // and it gets its own turn in the loop if it was gathered.
      if (hit && hit->collider.Get() == c && IsPointFreeToGrab(hit->point, launchOrigin, c)) {
        points.push_back(hit->point + offset);
      }
    };
    // One cast goes straight along the wanted direction and one halfway between it and the nearest
    // point, which offers targets further along a long ledge.
    castAt(targetDirection);
    castAt(math::Lerp(targetDirection, math::Normalized(q - s), 0.5f));
  }
  return points;
}

// Runs the whole search and returns the chosen arc. When no ledge, point or arc survives it
// returns a default LaunchData, so callers test the result through IsLaunchDataOnlyWay before
// using it.
LaunchData ClimbJump::GetLaunchData(const Vec3& launchOriginPoint, float linecastStartPoint,
                                    const JumpParameters& parameter, const Vec3& moveDirection, float maxAngle,
                                    const Vec3& offset, int32_t climbableMask, const Collider* ignoreCollider) {
  const std::vector<Collider*> ledges = FoundLedgeToGrab(moveDirection, linecastStartPoint, climbableMask, ignoreCollider);
  if (ledges.empty()) return {};
  const float g = m_Gravity();
  std::vector<LaunchData> collected;
  for (const Vec3& t : GetTargetPoints(ledges, launchOriginPoint, moveDirection, offset)) {
    // Only the horizontal bearing is compared, so the height of a target does not count against it
    // here; whether the jump reaches that high is left to the solver.
    const Vec3 towards = math::Normalized(launch::Horizontal(t - launchOriginPoint));
    if (math::Angle(moveDirection, towards) >= maxAngle) continue;
    const LaunchData data = launch::Solve(launchOriginPoint, t, parameter, g);
    if (data.foundSolution) collected.push_back(data);
  }
  if (collected.empty()) return {};
  const LaunchData best = launch::ChooseBest(launchOriginPoint, collected, moveDirection);
  if (debugTrajectory) DrawPath(best, launchOriginPoint);
  return best;
}

// Draws the arc as m_Resolution straight segments, starting at grabPosition.
void ClimbJump::DrawPath(const LaunchData& launchData, const Vec3& grabPosition) const {
  if (!launchData.foundSolution || m_Resolution <= 0) return;
  platform::DebugDraw& draw = GetWorld().Service<platform::DebugDraw>();
  const float g = m_Gravity();
  Vec3 previous = grabPosition;
  for (int i = 1; i <= m_Resolution; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(m_Resolution) * launchData.timeToTarget;
    // Gravity is negative, so the last term pulls the curve down: at 0.5 s with -19.6 it is -2.45
    // units.
    const Vec3 point = grabPosition + launchData.initialVelocity * t + kUp * (g * t * t * 0.5f);
    draw.Line(previous, point, kPathColor, kPathSeconds);
    previous = point;
  }
}

// Accepts a climb jump only if an ordinary jump would not do: either NormalJumpParameters cannot
// reach the target from the character's position, or something occupies the space above the target
// where the character would stand. A reachable target with free space above it is refused.
bool ClimbJump::IsLaunchDataOnlyWay(const LaunchData& data, const Vec3& direction) {
  if (!data.foundSolution) return false;
  const LaunchData plain = launch::Solve(GetTransform().Position(), data.target, NormalJumpParameters, m_Gravity());
  if (!plain.foundSolution) return true;
  const platform::CapsuleCollider& capsule = System().CapsulePart();
  const float r = capsule.Radius();
  const float hc = capsule.Height();
  // The volume starts just clear of the surface. With a radius of 0.3 its lowest sphere is centred
  // 0.63 up and has radius 0.6, leaving 0.03, so a flat top does not count as an obstruction.
  return !Physics()
              .OverlapCapsule(data.target + kUp * (2.1f * r), data.target + kUp * (hc - 2.0f * r) + direction * r,
                              2.0f * r, platform::kAllLayers, platform::QueryTriggerInteraction::Ignore)
              .empty();
}

void ClimbJump::SetLaunchParameters(const LaunchData& data, ClimbJumpType type) {
  m_CharacterDesiredVelocity = data.initialVelocity;
  const Vec3 flight = launch::Horizontal(math::Normalized(data.initialVelocity));
  // A hop up travels vertically and has no horizontal direction to face, so it keeps the current
  // rotation.
  m_CharacterDesiredRotation = type == ClimbJumpType::Up ? GetTransform().Rotation() : GetRotationFromDirection(flight);
  m_JumpType = type;
  m_JumpTimeToTarget = data.timeToTarget;
}

// --- Preparing a jump -------------------------------------------------------------------------

const JumpParameters& ClimbJump::ParametersFor(ClimbJumpType type) const {
  // Ground jumps have no case because they are solved with NormalJumpParameters directly.
  switch (type) {
    case ClimbJumpType::Up: return HopUpParameters;
    case ClimbJumpType::Right: return HopRightParameters;
    case ClimbJumpType::Left: return HopLeftParameters;
    case ClimbJumpType::Back: return JumpBackParameters;
    default: return m_noParameters;
  }
}

// Prepares a jump and returns its expected flight time; the velocity reaches the body only when
// the ability enters. The target search runs only if both this component and the calling ability
// allow launch math, otherwise the launch is a fixed one.
float ClimbJump::StartClimbJump(ClimbJumpType jumpType, const Vec3& directionVector, const Vec3& grabPosition,
                                float linecastStartHeight, bool abilityUseMath, Collider* ignoreCollider) {
  // Stored first because the search reads it: ParametersFor, GetTargetPoints and IsPointFreeToGrab
  // all depend on the type.
  m_JumpType = jumpType;
  if (m_UseLaunchMath && abilityUseMath) {
    LaunchCharacter(directionVector, grabPosition, linecastStartHeight, ignoreCollider);
  } else {
    const JumpParameters& p = jumpType == ClimbJumpType::Up ? m_noParameters : ParametersFor(jumpType);
    SetLaunchParameters(launch::FixedLaunch(p, directionVector, m_Gravity()), m_JumpType);
    // Only the fixed jump back turns the character.
    if (m_JumpType != ClimbJumpType::Back) m_CharacterDesiredRotation = GetTransform().Rotation();
  }
  m_ForceEnterAbility = true;
  // Taken once the desired rotation is final, since GetEnterState uses it to choose between a side
  // hop and a jump that turns.
  m_DotResult = Dot4(GetTransform().Rotation(), m_CharacterDesiredRotation);
  return m_JumpTimeToTarget;
}

void ClimbJump::LaunchCharacter(const Vec3& directionVector, const Vec3& grabPosition, float linecastStart,
                                const Collider* ignoreCollider) {
  const JumpParameters& p = ParametersFor(m_JumpType);
  const platform::Transform& self = GetTransform();
  const float radius = System().CapsulePart().Radius();
  Vec3 offset(0.0f);
  // Side hops aim one capsule radius further along, so the body does not end up centred on the
  // near end of the ledge.
  if (m_JumpType == ClimbJumpType::Right) offset = self.Right() * radius;
  if (m_JumpType == ClimbJumpType::Left) offset = -self.Right() * radius;
  // Rotation and fixed velocity are written before the search as the fallback; a usable arc
  // replaces them below.
  m_CharacterDesiredRotation = GetRotationFromDirection(directionVector);
  m_CharacterDesiredVelocity = directionVector * p.HorizontalSpeed + kUp * p.VerticalSpeed(m_Gravity());
  const LaunchData data = GetLaunchData(grabPosition, linecastStart, p, directionVector, m_MaxAngle, offset,
                                        m_ClimbablesLayers, ignoreCollider);
  if (!IsLaunchDataOnlyWay(data, directionVector)) return;  // the fixed velocity, the previous time
  SetLaunchParameters(data, m_JumpType);
  if (m_JumpType == ClimbJumpType::Right || m_JumpType == ClimbJumpType::Left) {
    // A wall that goes on in front of the character at the target: keep facing it.
    const Vec3 o = data.target - self.Forward();
    const auto hit = Physics().SphereCast(o, 0.1f, math::Normalized(data.target - o), 3.0f, m_ClimbablesLayers,
                                          platform::QueryTriggerInteraction::Collide);
    // Above 0.5 the wall faces the character within 60 degrees. A wall turned by 45 degrees gives
    // 0.71 and keeps the facing; one turned by 70 gives 0.34 and the character turns with the
    // flight.
    if (hit && math::Dot(self.Forward(), -hit->normal) > 0.5f) m_CharacterDesiredRotation = self.Rotation();
  }
}

// Sweeps a box down from above the held ledge and takes the lowest other climbable as the target.
// With none found, the start of the sweep serves as the target, so a hop up always has a solution.
LaunchData ClimbJump::GetLaunchHopUp(const Vec3& topHitPoint, const Vec3& grabPosition) {
  const float h = HopUpParameters.m_MaxJumpHeight;
  const Vec3 o = topHitPoint + kUp * (h + 0.3f);
  Vec3 best = o;
  for (const platform::RaycastHit& hit :
       Physics().BoxCastAll(o, Vec3(0.25f), -kUp, Quat(1, 0, 0, 0), h, m_ClimbablesLayers,
                            platform::QueryTriggerInteraction::Collide)) {
    // A zero point stands for a collider the box already touched at its start, which gives no
    // height to aim at.
    if (hit.point == Vec3(0.0f)) continue;
    const platform::GameObject* object = hit.hitObject.Get();
    if (!object || std::fabs(object->GetTransform().Position().y - grabPosition.y) <= 0.1f) continue;  // the held one
    if (hit.point.y < best.y) best = hit.point;
  }
  if (debugTrajectory) {
    GetWorld().Service<platform::DebugDraw>().Line(best, best - GetTransform().Forward(), kHopUpColor, kPathSeconds);
  }
  const float g = m_Gravity();
  const float height = std::clamp(best.y - grabPosition.y, 0.2f * h, h + 0.5f);
  // Speed and time are those of a rise that stops exactly at the height: for 1 unit and gravity of
  // -19.6 they are about 6.26 units/s and 0.32 s. The clamp above keeps the height positive for a
  // positive maximum.
  return {kUp * std::sqrt(height * (-2.0f * g)), best, std::sqrt(height * -2.0f / g), true};
}

// The counterpart of StartClimbJump for hops straight up. It does not set m_DotResult, since the
// upward state does not depend on it.
float ClimbJump::StartHopUp(const Vec3& grabPosition, const Vec3& topHitPoint, bool abilityUseMath) {
  const LaunchData data = m_UseLaunchMath && abilityUseMath
                              ? GetLaunchHopUp(topHitPoint, grabPosition)
                              : launch::FixedLaunch(HopUpParameters, Vec3(0.0f), m_Gravity());
  SetLaunchParameters(data, ClimbJumpType::Up);
  m_ForceEnterAbility = true;
  return m_JumpTimeToTarget;
}

// --- The jump from the ground -------------------------------------------------------------------

bool ClimbJump::TryEnterAbility() {
  const ThirdPersonSystem& system = System();
  // In the air a jump is allowed only while the ground check is suspended, as it is just after a
  // take-off, so an ordinary jump can still turn into a climb jump.
  if ((!system.IsGrounded && system.GroundCheckDistance >= 0.05f) || !m_UseLaunchMath) return false;
  const Vec3 input = System().InputPart().RelativeInput();
  if (math::Length(input) < 1e-5f) return false;
  const Vec3 moveDirection = math::Normalized(input);
  // The climbing abilities are asked in component order and the first with an acceptable arc wins.
  // Each supplies its own grab point, search height and mask.
  for (ThirdPersonAbstractClimbing* climbing : GetGameObject().GetComponents<ThirdPersonAbstractClimbing>()) {
    if (!climbing->m_UseLaunchMath) continue;
    const LaunchData data = GetLaunchData(climbing->GrabPosition(), climbing->m_VerticalLinecastStartPoint,
                                          NormalJumpParameters, moveDirection, m_MaxAngle, Vec3(0.0f),
                                          climbing->m_ClimbableMask, nullptr);
    if (IsLaunchDataOnlyWay(data, moveDirection)) {
      // Stored before returning true, because OnEnterAbility launches with these values.
      SetLaunchParameters(data, climbing->GroundJumpType());
      return true;
    }
  }
  return TryJumpToLadderFromGround(moveDirection);
}

// Ladders come after the ledges: aimed at from the ladder ability's grab point, their downward
// casts from the character's height, the target points lifted by one unit.
bool ClimbJump::TryJumpToLadderFromGround(const Vec3& moveDirection) {
  const LadderAbility* ladder = GetGameObject().GetComponent<LadderAbility>();
  if (ladder == nullptr || !ladder->m_UseLaunchMath) return false;
  const LaunchData data = GetLaunchData(ladder->GrabPosition(), System().CapsulePart().Height(),
                                        NormalJumpParameters, moveDirection, m_MaxAngle, Vec3(0.0f, 1.0f, 0.0f),
                                        ladder->m_LadderMask, nullptr);
  if (!IsLaunchDataOnlyWay(data, moveDirection)) return false;
  SetLaunchParameters(data, ClimbJumpType::FromGroundToHang);
  return true;
}

// --- The flight -------------------------------------------------------------------------------

std::string ClimbJump::GetEnterState() {
  switch (m_JumpType) {
    case ClimbJumpType::Up: return HopUpParameters.m_AnimationState;
    // A value above 0.9 means a turn of less than about 52 degrees, which suits the sideways
    // animation; for larger turns the character plays the jump to hang.
    case ClimbJumpType::Right: return m_DotResult > 0.9f ? HopRightParameters.m_AnimationState : m_JumpToHang;
    case ClimbJumpType::Left: return m_DotResult > 0.9f ? HopLeftParameters.m_AnimationState : m_JumpToHang;
    case ClimbJumpType::Back: return JumpBackParameters.m_AnimationState;
    case ClimbJumpType::FromGroundToLower: return m_JumpToLowerClimb;
    default: return m_JumpToHang;
  }
}

void ClimbJump::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  ThirdPersonSystem& system = System();
  // Turns the ground check off. Otherwise the next step could find the floor under the feet, and
  // TryExitAbility would end the jump at take-off. The system restores the check once the rise
  // slows.
  system.GroundCheckDistance = 0.01f;
  system.IsGrounded = false;
  // Written once; from here on gravity alone bends the path, as the solver assumed.
  system.RigidbodyPart().SetVelocity(m_CharacterDesiredVelocity);
  m_ForceEnterAbility = false;
  float multiplier = 1.0f;
  if (m_JumpTimeToTarget > 0.0f) {
    const auto it = statesDuration.find(m_CurrentStatePlaying);
    // Plays the clip faster or slower so that it spans the flight: a 1.2 s clip over 0.8 s runs at
    // 1.5. An unknown state or a zero time leaves the speed at 1.
    if (it != statesDuration.end()) multiplier = it->second / m_JumpTimeToTarget;
  }
  m_AnimatorManager->SetAnimationMultiplierParameter(multiplier, 0.0f);
  m_FinishOnAnimationEnd = true;
}

void ClimbJump::FixedUpdateAbility() {
  ThirdPersonAbility::FixedUpdateAbility();
  platform::Transform& self = GetTransform();
  // An all-zero quaternion is no rotation and is skipped.
  if (Dot4(m_CharacterDesiredRotation, m_CharacterDesiredRotation) > 0.0f) {
    // Normalised interpolation along the shorter way round.
    const Quat from = self.Rotation();
    const Quat to = Dot4(from, m_CharacterDesiredRotation) < 0.0f ? -m_CharacterDesiredRotation : m_CharacterDesiredRotation;
    // Each step covers about a fifth of the remaining turn, so after ten steps roughly a tenth is
    // left.
    self.SetRotation(glm::normalize(from * 0.8f + to * 0.2f));
  }
}

// Landing ends the flight, which can happen only after the ground check is running again;
// otherwise the base class decides.
bool ClimbJump::TryExitAbility() { return System().IsGrounded || ThirdPersonAbility::TryExitAbility(); }

void ClimbJump::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  OnExitEvent.Emit();
}

// Follows one jump at a time. Null or the jump already followed changes nothing, so repeated calls
// do not stack subscriptions; a different jump replaces the old one.
void ClimbJumpEndListener::Listen(ClimbJump* jump) {
  if (!jump || m_jump.Get() == jump) return;
  Stop();
  m_subscription = jump->OnExitEvent.Subscribe(m_onJumpOver);
  m_jump = jump;
}

void ClimbJumpEndListener::Stop() {
  m_subscription.Dispose();
  // Cleared so that a later Listen with the same jump subscribes again instead of returning early.
  m_jump = nullptr;
}

}  // namespace game
