#pragma once
// Mesh: triangles in an object's local space, as the renderer draws them. Generated
// primitives and OBJ files from content both come out in this form. Triangles are listed
// with three indices each; seen from the front, cross(b - a, c - a) points along the face's
// outward normal.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct Mesh {
  std::vector<Vec3> positions;
  /// One per position, unit length.
  std::vector<Vec3> normals;
  /// One per position; (0, 0) is the picture's bottom-left.
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;

  size_t TriangleCount() const { return indices.size() / 3; }
  bool Empty() const { return indices.empty(); }
};

}  // namespace platform
