/*
 * Halves the scaled size the same way for the Bullet shape and for nearest-point queries, so both
 * agree on where the faces lie.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

namespace platform {

void BoxCollider::SetCenter(const Vec3& center) {
  m_center = center;
  MarkShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
  m_size = glm::abs(size);
  MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vec3& scale, bool) const {
  const Vec3 half = m_size * scale * 0.5f;
  auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // Bullet keeps the margin inside the box; thin boxes need a thinner one.
  const float smallest = std::min({half.x, half.y, half.z});
  // A box 0.02 thick gets a margin of 0.005: half its smallest half extent, 0.01.
  box->setMargin(std::min(0.04f, smallest * 0.5f));
  return box;
}

bool BoxCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale, Vec3& out) const {
  const Vec3 half = m_size * scale * 0.5f;
  const Vec3 d = glm::abs(p);
  // A point on a face counts as inside and leaves `out` untouched.
  if (d.x <= half.x && d.y <= half.y && d.z <= half.z) return false;
  out = glm::clamp(p, -half, half);
  return true;
}

}  // namespace platform
