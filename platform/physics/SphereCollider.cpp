/*
 * Keeps a ball's centre and radius, flags the shape as changed when either is set, and derives
 * from radius and scale both the Bullet sphere and the nearest surface point.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

namespace platform {

void SphereCollider::SetCenter(const Vec3& center) {
  m_center = center;
  MarkShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  m_radius = std::max(0.0f, radius);
  MarkShapeChanged();
}

float SphereCollider::ScaledRadius(const Vec3& scale) const {
  return m_radius * std::max({scale.x, scale.y, scale.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vec3& scale, bool) const {
  return std::make_unique<btSphereShape>(ScaledRadius(scale));
}

bool SphereCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale, Vec3& out) const {
  const float r = ScaledRadius(scale);
  const float d = glm::length(p);
  // Inside or on the ball `out` stays untouched. With r = 2, p = (0, 0, 5) gives (0, 0, 2).
  if (d <= r) return false;
  out = p * (r / d);
  return true;
}

}  // namespace platform
