#pragma once
// BoxCollider: a box of `Size()` around `Center()` in the object's local space.

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
 public:
  const Vec3& Center() const { return m_center; }
  void SetCenter(const Vec3& center);
  /// Full size on each local axis, before the object's scale.
  const Vec3& Size() const { return m_size; }
  void SetSize(const Vec3& size);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const override;
  Vec3 LocalCenter() const override { return m_center; }
  bool ClosestPointLocal(const Vec3& localPoint, const Vec3& scale, Vec3& out) const override;

 private:
  Vec3 m_center{0.0f};
  Vec3 m_size{1.0f};
};

}  // namespace platform
