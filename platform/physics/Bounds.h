#pragma once
// Bounds: an axis-aligned box in world space, as a centre and half-size (extents).

#include "platform/core/Math.h"

namespace platform {

struct Bounds {
  Vec3 center{0.0f};
  /// Half the size on each axis.
  Vec3 extents{0.0f};

  static Bounds FromMinMax(const Vec3& min, const Vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  /// Inside or on the boundary.
  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& other) const {
    const Vec3 d = glm::abs(other.center - center);
    const Vec3 e = extents + other.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  /// The point of the box nearest to `p` (p itself when inside).
  Vec3 ClosestPoint(const Vec3& p) const { return glm::clamp(p, Min(), Max()); }
};

}  // namespace platform
