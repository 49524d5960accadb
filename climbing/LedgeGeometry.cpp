/*
 * Turns positions, directions and sizes into probe shapes and target poses for ledge climbing,
 * holding no state and making no physics queries. In a search, SearchDirection steers the sweep,
 * SweepEnds places it, and the wall hits feed the spot, width and top probes. The hits found then
 * give the hanging position and the room test. Most functions multiply offsets by the direction as
 * given, so a vector that is not unit length stretches them.
 */
#include "climbing/LedgeGeometry.h"

#include <algorithm>
#include <cmath>

namespace game::ledge {

namespace math = platform::math;

namespace {
const Vec3 kUp{0.0f, 1.0f, 0.0f};
}  // namespace

float EffectiveEndHeight(float endPoint, bool byVerticalSpeed, float verticalSpeed) {
  if (!byVerticalSpeed) return endPoint;
  // The upper bound cancels any rise, and the bounds need `endPoint` >= 0. With 0.4, a speed of -3
  // gives 0.1, -6 gives 0 and +5 stays 0.4.
  return std::clamp(endPoint + verticalSpeed / 10.0f, 0.0f, endPoint);
}

Vec3 SearchDirection(const Vec3& forward, const Vec3& toClosestHorizontal) {
  const Vec3 mid = (toClosestHorizontal + forward) * 0.5f;
  // An offset straight behind turns the midpoint round only when longer than `forward`: length 2
  // gives -0.5 forward and is refused, length 0.5 gives 0.25 forward and is kept.
  if (std::abs(math::SignedAngle(mid, forward, kUp)) > 100.0f) return forward;
  return mid;
}

CapsuleEnds SweepEnds(const Vec3& position, const Vec3& direction, float startHeight, float endHeight,
                      float castRadius) {
  const Vec3 back = direction * (2.0f * castRadius);
  // The centres sit one radius inside the two heights, so the rounded ends reach exactly
  // `startHeight` and `endHeight`.
  return {position + kUp * (startHeight - castRadius) - back, position + kUp * (endHeight + castRadius) - back};
}

platform::Bounds SearchBounds(const Vec3& position, const Vec3& forward, float startHeight, float endHeight,
                              float castRadius, float reach, float nearbyRadius, float margin) {
  // The sweep: the capsule's box where it starts and where the cast ends, and all between.
  const CapsuleEnds ends = SweepEnds(position, forward, startHeight, endHeight, castRadius);
  const Vec3 travel = math::Normalized(forward) * (castRadius + reach);
  Vec3 lo = glm::min(ends.a, ends.b) - Vec3(castRadius);
  Vec3 hi = glm::max(ends.a, ends.b) + Vec3(castRadius);
  // Taking the minimum with the shifted corner grows the box only on the side the cast travels to.
  lo = glm::min(lo, lo + travel);
  hi = glm::max(hi, hi + travel);
  if (nearbyRadius > 0.0f) {
    const Vec3 top = position + kUp * startHeight;
    const Vec3 bottom = position + kUp * endHeight;
    lo = glm::min(lo, glm::min(top, bottom) - Vec3(nearbyRadius));
    hi = glm::max(hi, glm::max(top, bottom) + Vec3(nearbyRadius));
  }
  return platform::Bounds::FromMinMax(lo - Vec3(margin), hi + Vec3(margin));
}

Vec3 WallRight(const Vec3& wallNormal) {
  // The right of LookRotation(-normal): up x forward.
  const Vec3 right = math::Cross(kUp, -wallNormal);
  // A vertical normal has no sideways direction; the fixed X axis avoids normalising a near-zero
  // vector.
  return math::SqrLength(right) < math::kEpsilon ? Vec3(1.0f, 0.0f, 0.0f) : math::Normalized(right);
}

CapsuleEnds GrabSpotCapsule(const Vec3& hitPoint, const Vec3& wallNormal, const Vec3& wallRight, float castRadius) {
  const Vec3 q1 = hitPoint + wallNormal * 0.06f + wallRight * castRadius;
  return {q1, q1 - wallRight * (2.0f * castRadius)};
}

CapsuleEnds WallProbe(const Vec3& origin, const Vec3& wallNormal, float offsetZ) {
  const Vec3 out = wallNormal * offsetZ;
  return {origin + kUp * 0.5f + out, origin - kUp * 0.5f + out};
}

Vec3 WidthProbePoint(const Vec3& hitPoint, const Vec3& wallRight, int j, int count, float capsuleRadius) {
  // Steps start at -1.5 radii and stop one short of +1.5: a `count` of 4 gives -1.5, -0.75, 0 and
  // 0.75 radii.
  const float along = static_cast<float>(j) * 3.0f * capsuleRadius / static_cast<float>(count) - 1.5f * capsuleRadius;
  return hitPoint + wallRight * along;
}

Vec3 TopProbeOrigin(const Vec3& position, const Vec3& towardsWall, float startHeight, float reach, int iterations,
                    int i) {
  const float step = reach / static_cast<float>(iterations);
  // Probe 0 is straight above the character and the last is one step short of `reach`;
  // CastLedgeFromTop relies on this near-to-far order.
  return position + kUp * startHeight + towardsWall * (step * static_cast<float>(i));
}

platform::Quat Nlerp(const platform::Quat& a, const platform::Quat& b, float t) {
  const float k = std::clamp(t, 0.0f, 1.0f);
  // A quaternion and its negative are the same rotation, so flipping the sign picks the shorter
  // arc and keeps the blend away from zero length.
  const platform::Quat to = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(platform::Quat(a.w + (to.w - a.w) * k, a.x + (to.x - a.x) * k, a.y + (to.y - a.y) * k,
                                       a.z + (to.z - a.z) * k));
}

Vec3 HorizontalDirection(const Vec3& v) {
  const Vec3 flat{v.x, 0.0f, v.z};
  return math::SqrLength(flat) < 1e-12f ? Vec3(0.0f) : math::Normalized(flat);
}

Vec3 HangingPosition(const Vec3& frontPoint, const Vec3& frontNormal, float topHeight, float offsetZ, float offsetY,
                     float horizontalSpeed, float dt) {
  const Vec3 out = frontPoint + frontNormal * (offsetZ + horizontalSpeed * dt);
  // Only x and z come from the pushed-out point, so a tilted normal cannot shift the height.
  return {out.x, topHeight - offsetY, out.z};
}

Vec3 GrabPosition(const Vec3& position, const Vec3& forward, float startHeight, float endHeight, float offsetZ) {
  return position + kUp * ((startHeight + endHeight) * 0.5f) + forward * offsetZ;
}

RoomProbes FreeAboveLedgeProbes(const Vec3& topPoint, const Vec3& forward, const Vec3& frontNormal,
                                float capsuleRadius, float capsuleHeight, float castRadius) {
  RoomProbes probes;
  probes.groundOrigin = topPoint + kUp + forward * (2.0f * capsuleRadius);
  probes.groundLength = 1.5f;
  const Vec3 a = topPoint + kUp * (castRadius + 0.1f) - forward * (2.0f * castRadius);
  // The lifted start keeps the capsule 0.1 clear of the top itself. With height 1.8 and cast
  // radius 0.2 it spans 0.1 to 1.0 above it.
  probes.obstacle = {a, a + kUp * (capsuleHeight * 0.5f - 2.0f * castRadius)};
  probes.obstacleDirection = -frontNormal;
  probes.obstacleLength = 4.0f * castRadius;
  return probes;
}

SideProbes MakeSideProbes(const Vec3& origin, const Vec3& position, const Vec3& forward, float offsetZ,
                          float sideHeight, float sideRadius, float capsuleRadius) {
  const float centre = position.y + 1.5f;
  const Vec3 a{origin.x, centre - sideHeight * 0.5f, origin.z};
  const Vec3 b = a + kUp * sideHeight;
  SideProbes probes;
  probes.continuation = {a, b};
  const Vec3 toFace = forward * offsetZ;
  probes.end = {a + toFace, b + toFace};
  const Vec3 pastFace = forward * (sideRadius + capsuleRadius);
  // Added to the end probe, so the corner probe lies `offsetZ` plus both radii ahead of the
  // origin.
  probes.corner = {probes.end.a + pastFace, probes.end.b + pastFace};
  return probes;
}

Vec3 SideOriginBeside(const Vec3& position, const Vec3& right, float side, float sideOffset) {
  return position + right * (side * (sideOffset + 0.2f));
}

Vec3 SideOriginAtGrab(const Vec3& topPoint, const Vec3& frontNormal, float side, float sideOffset,
                      float sideDistance) {
  return topPoint + WallRight(frontNormal) * (side * (sideOffset + 0.2f)) + frontNormal * (sideDistance * 0.5f);
}

Vec3 EndOfLedgeTarget(const Vec3& position, const Vec3& right, const Vec3& endHit, float side, float sideOffset) {
  const float along = math::Dot(endHit - position, right);
  // Only the sideways part of the hit counts. A face 0.8 to the right with offset 0.3 gives 0.5
  // right; on the left, -0.8 gives -0.5.
  return position + right * (along - side * sideOffset);
}

}  // namespace game::ledge
