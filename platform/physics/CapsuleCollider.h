#pragma once
// CapsuleCollider: a capsule along a local axis (y by default) around `Center()`. `Height()` is
// the full length including both caps; a height below twice the radius gives a sphere. The
// axis scale stretches the height, the larger of the two other scales the radius.

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };

  const Vec3& Center() const { return m_center; }
  void SetCenter(const Vec3& center);
  float Radius() const { return m_radius; }
  void SetRadius(float radius);
  float Height() const { return m_height; }
  void SetHeight(float height);
  Direction GetDirection() const { return m_direction; }
  void SetDirection(Direction direction);

  /// World-space centres of the two cap spheres (bottom or -axis end first) and the world radius.
  void WorldSegment(Vec3& point1, Vec3& point2, float& radius) const;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const override;
  Vec3 LocalCenter() const override { return m_center; }
  bool ClosestPointLocal(const Vec3& localPoint, const Vec3& scale, Vec3& out) const override;

 private:
  void ScaledSize(const Vec3& scale, float& radius, float& halfSegment) const;
  Vec3 m_center{0.0f};
  float m_radius = 0.5f;
  float m_height = 2.0f;
  Direction m_direction = Direction::Y;
};

}  // namespace platform
