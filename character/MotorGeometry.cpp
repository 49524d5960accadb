/*
 * Works out ground carry, the obstacle capsule and the crawl test from arguments alone, so the
 * caller must remember the ground's previous pose.
 */
#include "character/MotorGeometry.h"

#include <cmath>

namespace game {

using platform::Vec3;
namespace math = platform::math;

GroundCarry MovingGroundCarry(const Vec3& character, const Vec3& groundPos, const Vec3& lastGroundPos, float groundYaw,
                              float lastYaw, float maxJump) {
  GroundCarry carry;
  carry.deltaPos = groundPos - lastGroundPos;
  carry.deltaYAngle = groundYaw - lastYaw;

  // The sideways carry of a point at distance r from the pivot when the ground turns.
  Vec3 offset = character - groundPos;
  offset.y = 0.0f;
  const float r = math::Length(offset);
  const Vec3 n = math::Normalized(offset);
  const float phi = math::SignedAngle(math::Forward(), n, math::Up());
  const float psi = (phi + carry.deltaYAngle) * math::kDeg2Rad;
  // The absolute values below drop the signs of cosine and sine, so the side of the pivot the
  // character stands on restores them. The carry's length is radius times angle: 2 units out, a 9
  // degree turn gives about 2 * 0.157 = 0.31 units.
  const float sx = math::Dot(n, math::Forward()) > 0.0f ? 1.0f : -1.0f;
  const float sz = math::Dot(n, math::Right()) > 0.0f ? -1.0f : 1.0f;
  carry.deltaPos += Vec3(sx * std::abs(std::cos(psi)), 0.0f, sz * std::abs(std::sin(psi))) * r *
                    (carry.deltaYAngle * math::kDeg2Rad);

  // Tested after the turn's share is added, so that share counts toward the limit too.
  if (math::Length(carry.deltaPos) > maxJump) carry.deltaPos = Vec3(0.0f);
  return carry;
}

CapsuleEnds ObstacleCapsuleEnds(const Vec3& feet, const Vec3& up, float radius, float height, float skin) {
  const Vec3 base = feet + up * skin;
  // With radius 0.3, height 1.8 and skin 0.1 the centres lie 0.7 and 1.6 above the feet.
  return {base + up * (2.0f * radius), base + up * (height - radius)};
}

bool InCrawlBand(float distance, float crawlHeight, float band) {
  return crawlHeight < distance && distance <= crawlHeight + band;
}

}  // namespace game
