#pragma once
// SphereCollider: a ball of `Radius()` around `Center()`. Under a non-uniform scale the
// largest axis scales the radius.

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
 public:
  const Vec3& Center() const { return m_center; }
  void SetCenter(const Vec3& center);
  float Radius() const { return m_radius; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const override;
  Vec3 LocalCenter() const override { return m_center; }
  bool ClosestPointLocal(const Vec3& localPoint, const Vec3& scale, Vec3& out) const override;

 private:
  float ScaledRadius(const Vec3& scale) const;
  Vec3 m_center{0.0f};
  float m_radius = 0.5f;
};

}  // namespace platform
