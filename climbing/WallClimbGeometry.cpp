/*
 * Pure rules of the wall climb: each function computes its answer from its arguments alone and
 * keeps nothing between calls, so call order is the caller's matter.
 */
#include "climbing/WallClimbGeometry.h"

#include <cmath>

namespace game::wallclimb {

namespace math = platform::math;

float ClimbSpeedFromInput(float verticalInput) {
  if (verticalInput < -kInputDeadZone) return -1.0f;
  if (verticalInput > kInputDeadZone) return 1.0f;
  return 0.0f;
}

float ClimbSpeedWithoutInput(float phase, float stopPhase, float lastMultiplier) {
  // Neither distance wraps round the cycle: with stopPhase 0.5, phase 0.42 rests, but 0.97 runs on
  // until it comes round to 0.
  const bool atRest = std::abs(phase - stopPhase) <= 0.1f || std::abs(phase) <= 0.05f;
  return atRest ? 0.0f : lastMultiplier;
}

Vec3 WallRayDirection(const Vec3& forward, const Vec3& toNearest) {
  const float angle = math::SignedAngle(toNearest, forward, math::Up());
  return std::abs(angle) > kMaxAimAngle ? forward : toNearest;
}

bool WallBends(const Vec3& bottomNormal, const Vec3& leftNormal, const Vec3& rightNormal) {
  return math::Dot(bottomNormal, leftNormal) < kMinBendDot || math::Dot(bottomNormal, rightNormal) < kMinBendDot;
}

Vec3 HoldingPlace(const Vec3& hitPoint, const Vec3& hitNormal, float offset, float y) {
  Vec3 p = hitPoint + hitNormal * offset;
  // Overwriting y drops the height the normal's slope would add.
  p.y = y;
  return p;
}

ClimbJumpType SideHop(float climbSpeed, float sidewaysInput) {
  // Climbing wins over any sideways input.
  if (std::abs(climbSpeed) > math::kEpsilon) return ClimbJumpType::Noone;
  if (sidewaysInput > kInputDeadZone) return ClimbJumpType::Right;
  if (sidewaysInput < -kInputDeadZone) return ClimbJumpType::Left;
  return ClimbJumpType::Noone;
}

}  // namespace game::wallclimb
