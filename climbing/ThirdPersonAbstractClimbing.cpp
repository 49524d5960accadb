#include "climbing/ThirdPersonAbstractClimbing.h"

#include <cmath>

#include "character/CastAhead.h"
#include "character/ThirdPersonSystem.h"
#include "climbing/LadderAbility.h"
#include "climbing/LedgeGeometry.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace game {

namespace math = platform::math;
using platform::QueryTriggerInteraction;
using platform::RaycastHit;
using platform::Vec3;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};

bool SameHitObject(const RaycastHit& a, const RaycastHit& b) {
  return a.hitObject.Get() != nullptr && a.hitObject.Get() == b.hitObject.Get();
}

/// Room kept around a box for rounding in its pose.
constexpr float kBoxMargin = 1e-3f;

/// The hit object when it is one static box turned about the vertical only: its faces are
/// upright but for the top, the only one that points up, so a downward ray can find a flat hit
/// on it only by starting above the top, over its footprint, and reaching down to the top.
struct UprightBox {
  bool known = false;
  Vec3 center{0.0f};
  platform::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 half{0.0f};

  explicit UprightBox(const RaycastHit& hit) {
    const auto* box = dynamic_cast<const platform::BoxCollider*>(hit.collider.Get());
    if (!box || box->AttachedRigidbody() || hit.hitObject.Get() != &box->GetGameObject()) return;
    if (box->GetGameObject().GetComponents<platform::Collider>().size() != 1) return;
    const platform::Transform& t = box->GetTransform();
    rotation = t.Rotation();
    if (rotation.x != 0.0f || rotation.z != 0.0f) return;
    center = box->WorldCenter();
    half = box->Size() * glm::abs(t.LossyScale()) * 0.5f;
    known = true;
  }
  float Top() const { return center.y + half.y; }
  /// True when a downward ray of `length` from `origin` cannot find the top (false when not known).
  bool Misses(const Vec3& origin, float length) const {
    if (!known) return false;
    if (Top() > origin.y + kBoxMargin || origin.y - length > Top() + kBoxMargin) return true;
    const Vec3 local = glm::inverse(rotation) * (origin - center);
    return std::abs(local.x) > half.x + kBoxMargin || std::abs(local.z) > half.z + kBoxMargin;
  }
};

}  // namespace

// --- Set-up and properties --------------------------------------------------------------------

void ThirdPersonAbstractClimbing::Awake() {
  // The ledge search refuses walls next to the ladders the character climbs, whatever layers
  // those are on.
  if (const LadderAbility* ladder = GetGameObject().GetComponent<LadderAbility>()) m_LadderMask = ladder->m_LadderMask;
  characterOffset = m_CharacterOffsetFromLedge;
}

Vec3 ThirdPersonAbstractClimbing::GrabPosition() const {
  const platform::Transform& self = GetTransform();
  return ledge::GrabPosition(self.Position(), self.Forward(), m_VerticalLinecastStartPoint,
                             m_VerticalLinecastEndPoint, characterOffset.z);
}

float ThirdPersonAbstractClimbing::EndHeight() const {
  return ledge::EffectiveEndHeight(m_VerticalLinecastEndPoint, m_UpdateCastByVerticalSpeed,
                                   System().RigidbodyPart().Velocity().y);
}

float ThirdPersonAbstractClimbing::NearbyLedgeRadius() const { return 2.0f * CapsuleRadius(); }

float ThirdPersonAbstractClimbing::HorizontalSpeed() const {
  const Vec3 v = System().RigidbodyPart().Velocity();
  return math::Length(Vec3(v.x, 0.0f, v.z));
}

platform::GameObject& ThirdPersonAbstractClimbing::Reference() {
  if (platform::GameObject* existing = hitReference.Get()) return *existing;
  platform::GameObject& created = GetWorld().CreateObject(kReferenceName);
  hitReference = created;
  return created;
}

void ThirdPersonAbstractClimbing::FaceReference(const Vec3& forward) {
  Reference().GetTransform().SetRotation(math::LookRotation(forward));
}

// --- Enter and leave --------------------------------------------------------------------------

void ThirdPersonAbstractClimbing::OnEnterAbility() {
  System().SetKinematic(true);
  System().SetUseGravity(false);
  m_UpdatePosition = true;
  ThirdPersonAbility::OnEnterAbility();
}

void ThirdPersonAbstractClimbing::FixedUpdateAbility() { UpdateCharPosition(); }

void ThirdPersonAbstractClimbing::OnExitAbility() {
  System().SetCapsuleEnabled(true);
  System().SetUseGravity(true);
  ThirdPersonAbility::OnExitAbility();
}

// --- The ledge search -------------------------------------------------------------------------

namespace {

/// Room left around the search's box for rounding; the broadphase bounds are grown already.
constexpr float kSearchBoundsMargin = 0.05f;

}  // namespace

bool ThirdPersonAbstractClimbing::HasFoundLedge(RaycastHit& front, bool isAlreadyClimbing) {
  // Most steps have no ledge anywhere near: one look at the broadphase bounds settles those.
  if (LedgeLayersInReach(isAlreadyClimbing)) return FullLedgeSearch(front, isAlreadyClimbing);
  front = RaycastHit{};
  if (drawGizmos) {
    // Nothing close by turns the search, so the sweep would have gone straight ahead.
    const Vec3 forward = GetTransform().Forward();
    const ledge::CapsuleEnds ends = ledge::SweepEnds(GetTransform().Position(), forward, m_VerticalLinecastStartPoint,
                                                     EndHeight(), m_CastCapsuleRadius);
    DrawSweep(ends.a, ends.b, forward);
  }
  return false;
}

bool ThirdPersonAbstractClimbing::LookAround(bool isAlreadyClimbing) const {
  return !isAlreadyClimbing || m_FinishOnAnimationEnd;
}

bool ThirdPersonAbstractClimbing::LedgeLayersInReach(bool isAlreadyClimbing) {
  // The sweep straight ahead and the look for ledges close by: when that look finds nothing,
  // the sweep does go straight ahead, and every later probe starts from a sweep hit.
  const platform::Transform& self = GetTransform();
  const float nearbyRadius = LookAround(isAlreadyClimbing) ? NearbyLedgeRadius() : 0.0f;
  const platform::Bounds box =
      ledge::SearchBounds(self.Position(), self.Forward(), m_VerticalLinecastStartPoint, EndHeight(),
                          m_CastCapsuleRadius, m_MaxDistanceToFindLedge, nearbyRadius, kSearchBoundsMargin);
  return Physics().CheckBounds(box, m_ClimbableMask, QueryTriggerInteraction::Collide);
}

bool ThirdPersonAbstractClimbing::FullLedgeSearch(RaycastHit& front, bool isAlreadyClimbing) {
  // 1. Start empty.
  front = RaycastHit{};
  const float endHeight = EndHeight();

  // 2-3. Look ahead, or towards a ledge close by when looking for one to grab.
  Vec3 direction = GetTransform().Forward();
  if (LookAround(isAlreadyClimbing)) direction = DirectionFromNearbyLedges(direction, endHeight);

  // 4. The sweep.
  const std::vector<RaycastHit> hits = SweepForWalls(direction, endHeight);

  // 5. Pair each wall hit that can be held with the top above it.
  std::vector<RaycastHit> fronts;
  std::vector<RaycastHit> tops;
  for (RaycastHit hit : hits) {
    if (isAlreadyClimbing) {
      AddHitsToList(hit, fronts, tops);
      continue;
    }
    FaceReference(-hit.normal);
    const Vec3 wallRight = Reference().GetTransform().Right();
    if (BlockedAtGrabSpot(hit, wallRight)) continue;
    if (PassesCornerTest(hit, wallRight)) {
      AddHitsToList(hit, fronts, tops);
      continue;
    }
    if (PassesWidthTest(hit, wallRight)) AddHitsToList(hit, fronts, tops);
  }

  // 6-7. The lowest top wins.
  SelectLowestLedge(fronts, tops, front);
  return !tops.empty();
}

Vec3 ThirdPersonAbstractClimbing::DirectionFromNearbyLedges(const Vec3& forward, float endHeight) {
  platform::PhysicsWorld& physics = Physics();
  const Vec3 p = GetTransform().Position();
  const Vec3 origin = p + kUp * m_VerticalLinecastStartPoint;
  const std::vector<platform::Collider*> near =
      physics.OverlapCapsule(origin, p + kUp * endHeight, NearbyLedgeRadius(), m_ClimbableMask,
                             QueryTriggerInteraction::Collide);
  if (near.empty()) return forward;

  Vec3 closest = physics.ClosestPoint(*near.front(), origin);
  for (platform::Collider* collider : near) {
    if (collider->GetGameObject().GetTransform().Position().y > origin.y) continue;
    const Vec3 candidate = physics.ClosestPoint(*collider, origin);
    if (math::Distance(candidate, origin) < math::Distance(closest, origin)) closest = candidate;
  }
  Vec3 toClosest = closest - origin;
  toClosest.y = 0.0f;
  return ledge::SearchDirection(forward, toClosest);
}

std::vector<RaycastHit> ThirdPersonAbstractClimbing::SweepForWalls(const Vec3& direction, float endHeight) {
  const float c = m_CastCapsuleRadius;
  const ledge::CapsuleEnds ends =
      ledge::SweepEnds(GetTransform().Position(), direction, m_VerticalLinecastStartPoint, endHeight, c);
  DrawSweep(ends.a, ends.b, direction);
  // A collider the sweep already overlaps at its start has no face to hold: it is dropped.
  return CapsuleCastAhead(Physics(), ends.a, ends.b, c, direction, c + m_MaxDistanceToFindLedge, m_ClimbableMask);
}

bool ThirdPersonAbstractClimbing::BlockedAtGrabSpot(const RaycastHit& hit, const Vec3& wallRight) {
  const ledge::CapsuleEnds spot = ledge::GrabSpotCapsule(hit.point, hit.normal, wallRight, m_CastCapsuleRadius);
  return Physics().CheckCapsule(spot.a, spot.b, 0.04f, m_ObstacleMask);
}

bool ThirdPersonAbstractClimbing::PassesCornerTest(const RaycastHit& hit, const Vec3& wallRight) {
  const float side = 1.5f * CapsuleRadius();
  float rightAngle = 0.0f;
  float leftAngle = 0.0f;
  const bool right = FoundSide(hit.point + wallRight * side, hit, rightAngle);
  const bool left = FoundSide(hit.point - wallRight * side, hit, leftAngle);
  return right && left && rightAngle + leftAngle >= 45.0f;
}

bool ThirdPersonAbstractClimbing::PassesWidthTest(RaycastHit& hit, const Vec3& wallRight) {
  platform::PhysicsWorld& physics = Physics();
  const int count = 2 * m_Iterations;
  const float rc = CapsuleRadius();
  const float oz = characterOffset.z;
  Vec3 first(0.0f);
  Vec3 last(0.0f);
  for (int j = 0; j < count; ++j) {
    const Vec3 point = ledge::WidthProbePoint(hit.point, wallRight, j, count, rc);
    const ledge::CapsuleEnds probe = ledge::WallProbe(point, hit.normal, oz);
    const auto touched = physics.CapsuleCast(probe.a, probe.b, 0.02f, -hit.normal, 1.5f * oz, m_ClimbableMask);
    if (!touched || math::Angle(hit.normal, touched->normal) >= 45.0f) continue;
    if (touched->collider.Get() != hit.collider.Get()) continue;
    if (first == Vec3(0.0f)) first = point;
    last = point;
  }
  if (math::Distance(first, last) < 1.5f * rc) return false;
  hit.point = (first + last) * 0.5f;
  return true;
}

void ThirdPersonAbstractClimbing::AddHitsToList(const RaycastHit& hit, std::vector<RaycastHit>& fronts,
                                                std::vector<RaycastHit>& tops) {
  if (Physics().CheckSphere(hit.point, 0.05f, m_LadderMask)) return;  // a ladder is there
  if (std::abs(hit.normal.y) >= 0.3f) return;                        // not a steep face
  if (hit.point.y <= GetTransform().Position().y) return;            // at or below the feet
  if (!CastLedgeFromTop(hit, topHit)) return;
  tops.push_back(topHit);
  fronts.push_back(hit);
}

bool ThirdPersonAbstractClimbing::CastLedgeFromTop(const RaycastHit& hit, RaycastHit& top) {
  top = RaycastHit{};
  platform::PhysicsWorld& physics = Physics();
  const Vec3 p = GetTransform().Position();
  const Vec3 towardsWall = ledge::HorizontalDirection(hit.point - p);
  // The first probe, nearest the character, with a flat hit on the wall's object gives the top
  // (its nearest such hit). Later probes cannot change that, so they run only to be drawn.
  // On a wall of one upright box a probe that cannot reach its top is settled without a ray; a
  // top above where every probe starts settles the search. Drawn, every probe is cast.
  const UprightBox box(hit);
  if (!drawGizmos && box.known && box.Top() > p.y + m_VerticalLinecastStartPoint + kBoxMargin) return false;
  bool found = false;
  for (int i = 0; i < m_Iterations && (!found || drawGizmos); ++i) {
    const float endHeight = EndHeight();
    const Vec3 origin =
        ledge::TopProbeOrigin(p, towardsWall, m_VerticalLinecastStartPoint, m_MaxDistanceToFindLedge, m_Iterations, i);
    const float length = m_VerticalLinecastStartPoint - endHeight;
    if (drawGizmos) GetWorld().Service<platform::DebugDraw>().Line(origin, origin - kUp * length, {1, 0, 0, 1});
    if (found || (!drawGizmos && box.Misses(origin, length))) continue;
    for (const RaycastHit& candidate : physics.RaycastAll(origin, -kUp, length, m_ClimbableMask)) {
      if (SameHitObject(candidate, hit) && candidate.normal.y > 0.8f) {
        top = candidate;
        found = true;
        break;
      }
    }
  }
  return found;
}

bool ThirdPersonAbstractClimbing::FoundSide(const Vec3& origin, const RaycastHit& hit, float& angle) {
  const ledge::CapsuleEnds probe = ledge::WallProbe(origin, hit.normal, characterOffset.z);
  const auto side = Physics().CapsuleCast(probe.a, probe.b, 0.05f, -hit.normal, platform::kInfinity, m_ClimbableMask);
  if (!side || side->collider.Get() != hit.collider.Get()) return false;
  angle = math::Angle(hit.normal, side->normal);
  return true;
}

void ThirdPersonAbstractClimbing::SelectLowestLedge(const std::vector<RaycastHit>& fronts,
                                                    const std::vector<RaycastHit>& tops, RaycastHit& front) {
  for (size_t i = 0; i < tops.size(); ++i) {
    if (i > 0 && !(tops[i].point.y < topHit.point.y)) continue;
    front = fronts[i];
    topHit = tops[i];
    if (hitReference.Get()) FaceReference(-front.normal);
  }
}

void ThirdPersonAbstractClimbing::DrawSweep(const Vec3& a, const Vec3& b, const Vec3& direction) const {
  if (!drawGizmos) return;
  platform::DebugDraw& draw = GetWorld().Service<platform::DebugDraw>();
  const float c = m_CastCapsuleRadius;
  const Vec3 reach = direction * (m_MaxDistanceToFindLedge + c);
  draw.Line(a + kUp * c, a + reach + kUp * c, {0, 1, 0, 1});
  draw.Line(b - kUp * c, b + reach - kUp * c, {0, 0, 0, 1});
  const platform::Transform& self = GetTransform();
  const Vec3 ahead = self.Forward() * m_MaxDistanceToFindLedge;
  draw.Sphere(self.Position() + kUp * (m_VerticalLinecastEndPoint + c) + ahead, c, gizmoColor);
  draw.Sphere(self.Position() + kUp * (m_VerticalLinecastStartPoint - c) + ahead, c, gizmoColor);
}

// --- Room above the ledge ---------------------------------------------------------------------

bool ThirdPersonAbstractClimbing::FreeAboveLedge() {
  platform::PhysicsWorld& physics = Physics();
  const ledge::RoomProbes probes = ledge::FreeAboveLedgeProbes(topHit.point, GetTransform().Forward(), frontHit.normal,
                                                               CapsuleRadius(), CapsuleHeight(), m_CastCapsuleRadius);
  const bool ground = physics.Raycast(probes.groundOrigin, -kUp, probes.groundLength, platform::kAllLayers,
                                      QueryTriggerInteraction::Ignore)
                          .has_value();
  // A cast does not report what it starts inside of, so an overhang the capsule already
  // overlaps (a wall going on above the ledge) is asked for separately.
  const bool obstacle =
      physics.CheckCapsule(probes.obstacle.a, probes.obstacle.b, m_CastCapsuleRadius, m_ObstacleMask) ||
      physics
          .CapsuleCast(probes.obstacle.a, probes.obstacle.b, m_CastCapsuleRadius, probes.obstacleDirection,
                       probes.obstacleLength, m_ObstacleMask)
          .has_value();
  return ground && !obstacle;
}

// --- The pose ---------------------------------------------------------------------------------

Vec3 ThirdPersonAbstractClimbing::CalculatePositionOnLedge() const {
  return ledge::HangingPosition(frontHit.point, frontHit.normal, topHit.point.y, characterOffset.z, characterOffset.y,
                                HorizontalSpeed(), FixedStep());
}

Vec3 ThirdPersonAbstractClimbing::CalculatePositionOnLedge(const RaycastHit& hit) const {
  const Vec3 p = GetTransform().Position();
  return ledge::HangingPosition(hit.point, hit.normal, p.y + characterOffset.y, characterOffset.z, characterOffset.y,
                                HorizontalSpeed(), FixedStep());
}

platform::Quat ThirdPersonAbstractClimbing::CalculateRotation() const {
  return GetRotationFromDirection(frontHit.normal, 180.0f);
}

void ThirdPersonAbstractClimbing::SetCharacterPositionOnLedge(bool setPosition, bool setRotation) {
  platform::Transform& self = GetTransform();
  if (setPosition) self.SetPosition(CalculatePositionOnLedge());
  if (setRotation) self.SetRotation(CalculateRotation());
}

void ThirdPersonAbstractClimbing::UpdateCharPosition() {
  if (!m_UpdatePosition) return;
  ThirdPersonSystem& system = System();
  platform::Transform& self = GetTransform();
  const float dt = FixedStep();

  // 1. The target is fixed at the first step; afterwards it only follows moving ground.
  if (!m_IsPositionating) {
    desiredPosition = CalculatePositionOnLedge();
    desiredRot = CalculateRotation();
    timeCounter = 0.0f;
    positionStep = math::Distance(self.Position(), desiredPosition) / m_PositioningSmoothnessTime;
  }
  m_IsPositionating = true;
  system.SetRoutinePlaying(true);
  desiredPosition += system.DeltaPos;

  self.SetPosition(math::MoveTowards(self.Position(), desiredPosition, positionStep * dt));
  self.SetRotation(ledge::Nlerp(self.Rotation(), desiredRot, 0.1f));
  timeCounter += dt;

  if (math::Distance(self.Position(), desiredPosition) < 1e-5f || timeCounter > m_PositioningSmoothnessTime) {
    m_UpdatePosition = false;
    m_IsPositionating = false;
    system.SetKinematic(false);
    system.SetRoutinePlaying(false);
  }
}

}  // namespace game
