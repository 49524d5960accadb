#pragma once
// MeshCollider: a triangle mesh in the object's local space. As a static collider it is used as
// given (any shape, both faces solid, no inside); with `SetConvex(true)`, or whenever it belongs
// to a rigid body, its convex hull is used instead.

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

class MeshCollider final : public Collider {
 public:
  /// Vertices in local space and three indices per triangle. Triangles naming a vertex that does
  /// not exist are skipped.
  void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& Vertices() const { return m_vertices; }
  const std::vector<uint32_t>& Indices() const { return m_indices; }
  bool Convex() const { return m_convex; }
  void SetConvex(bool convex);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const override;
  bool ClosestPointLocal(const Vec3& localPoint, const Vec3& scale, Vec3& out) const override;

 private:
  friend class PhysicsWorld;
  bool UsesHull(bool onBody) const { return m_convex || onBody; }
  std::vector<Vec3> m_vertices;
  std::vector<uint32_t> m_indices;
  bool m_convex = false;
};

}  // namespace platform
