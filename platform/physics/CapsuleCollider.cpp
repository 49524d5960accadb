/*
 * Reduces height, radius and direction at a given scale to a core segment and a radius, which the
 * Bullet shape, the world segment and nearest points all share. That reduction expects a scale
 * without negative parts, so the world segment takes absolute values first. Setters store the
 * value before reporting the change.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Transform.h"

namespace platform {

void CapsuleCollider::SetCenter(const Vec3& center) {
  m_center = center;
  MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  m_radius = std::max(0.0f, radius);
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  m_height = std::max(0.0f, height);
  MarkShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
  m_direction = direction;
  MarkShapeChanged();
}

void CapsuleCollider::ScaledSize(const Vec3& scale, float& radius, float& halfSegment) const {
  const int axis = static_cast<int>(m_direction);
  const float along = scale[axis];
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  radius = m_radius * across;
  // Half the distance between the cap centres: height 2 and radius 0.5 at scale 1 give 0.5, while
  // height 0.8 gives -0.1, raised to 0, a sphere.
  halfSegment = std::max(0.0f, m_height * along * 0.5f - radius);
}

void CapsuleCollider::WorldSegment(Vec3& point1, Vec3& point2, float& radius) const {
  const Transform& t = GetTransform();
  float half = 0.0f;
  ScaledSize(glm::abs(t.LossyScale()), radius, half);
  Vec3 axis(0.0f);
  axis[static_cast<int>(m_direction)] = half;
  const Vec3 c = WorldCenter();
  const Quat q = t.Rotation();
  point1 = c - q * axis;
  point2 = c + q * axis;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vec3& scale, bool) const {
  float radius = 0.0f;
  float half = 0.0f;
  ScaledSize(scale, radius, half);
  switch (m_direction) {
    // Bullet takes the distance between the cap centres here, not the full height.
    case Direction::X: return std::make_unique<btCapsuleShapeX>(radius, half * 2.0f);
    case Direction::Z: return std::make_unique<btCapsuleShapeZ>(radius, half * 2.0f);
    case Direction::Y: break;
  }
  return std::make_unique<btCapsuleShape>(radius, half * 2.0f);
}

bool CapsuleCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale, Vec3& out) const {
  float radius = 0.0f;
  float half = 0.0f;
  ScaledSize(scale, radius, half);
  const int axis = static_cast<int>(m_direction);
  Vec3 onSegment(0.0f);
  onSegment[axis] = std::clamp(p[axis], -half, half);
  const Vec3 d = p - onSegment;
  const float len = glm::length(d);
  // Returning here also keeps the division below from a zero length, since the radius is not
  // negative.
  if (len <= radius) return false;
  out = onSegment + d * (radius / len);
  return true;
}

}  // namespace platform
