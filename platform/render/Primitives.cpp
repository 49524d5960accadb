#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {

class MeshBuilder {
 public:
  uint32_t Vertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
    m_mesh.positions.push_back(position);
    m_mesh.normals.push_back(math::Normalized(normal));
    m_mesh.uvs.push_back(uv);
    return static_cast<uint32_t>(m_mesh.positions.size() - 1);
  }
  /// Adds the triangle facing the way its vertex normals point, whatever order it is given in.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = m_mesh.positions;
    const auto& n = m_mesh.normals;
    const Vec3 face = math::Cross(p[b] - p[a], p[c] - p[a]);
    if (math::SqrLength(face) < 1e-12f) return;  // degenerate (a pole's collapsed corner)
    if (math::Dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
    m_mesh.indices.insert(m_mesh.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  /// A flat rectangle centred at `center`, facing `normal`, `up` along its v axis, seen from
  /// outside with u to the right.
  void Face(const Vec3& center, const Vec3& normal, const Vec3& up, const Vec2& size) {
    const Vec3 right = math::Cross(normal, up) * (size.x * 0.5f);
    const Vec3 v = up * (size.y * 0.5f);
    const uint32_t a = Vertex(center - right - v, normal, {0, 0});
    const uint32_t b = Vertex(center + right - v, normal, {1, 0});
    const uint32_t c = Vertex(center + right + v, normal, {1, 1});
    const uint32_t d = Vertex(center - right + v, normal, {0, 1});
    Quad(a, b, c, d);
  }
  Mesh Take() { return std::move(m_mesh); }

 private:
  Mesh m_mesh;
};

// Direction around the y axis: seen from outside, growing `u` (0..1) moves to the right.
Vec3 Around(float u) {
  const float angle = u * 2.0f * math::kPi;
  return {-std::sin(angle), 0.0f, std::cos(angle)};
}

// Rings of a sphere of `radius`, the upper half lifted by `lift` and the lower half lowered
// by it (a capsule when lift > 0). v runs 0..1 from bottom to top.
void RoundBody(MeshBuilder& b, int segments, float radius, float lift) {
  const int rings = std::max(2, segments / 2);
  const float totalHeight = 2.0f * (radius + lift);
  std::vector<std::vector<uint32_t>> grid;
  for (int ring = 0; ring <= rings; ++ring) {
    // One extra ring at the equator for a capsule, so the straight part has its own rows.
    const float polar = math::kPi * static_cast<float>(ring) / static_cast<float>(rings);  // 0 at the bottom
    const float y = -std::cos(polar);
    const float r = std::sin(polar);
    auto addRing = [&](float offset) {
      std::vector<uint32_t> row;
      for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 normal = Around(u) * r + Vec3(0, y, 0);
        const Vec3 position = normal * radius + Vec3(0, offset, 0);
        const float v = (position.y + radius + lift) / totalHeight;
        row.push_back(b.Vertex(position, normal, {u, v}));
      }
      grid.push_back(std::move(row));
    };
    if (lift > 0.0f && rings % 2 == 0 && ring == rings / 2) {
      addRing(-lift);
      addRing(lift);
    } else {
      addRing(y < 0.0f ? -lift : (y > 0.0f ? lift : 0.0f));
    }
  }
  for (size_t row = 0; row + 1 < grid.size(); ++row) {
    for (int s = 0; s < segments; ++s) {
      b.Quad(grid[row][s], grid[row][s + 1], grid[row + 1][s + 1], grid[row + 1][s]);
    }
  }
}

void Cylinder(MeshBuilder& b, int segments, float radius, float halfHeight) {
  std::vector<uint32_t> bottom, top;
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const Vec3 out = Around(u);
    bottom.push_back(b.Vertex(out * radius - Vec3(0, halfHeight, 0), out, {u, 0}));
    top.push_back(b.Vertex(out * radius + Vec3(0, halfHeight, 0), out, {u, 1}));
  }
  for (int s = 0; s < segments; ++s) b.Quad(bottom[s], bottom[s + 1], top[s + 1], top[s]);
  for (const float side : {-1.0f, 1.0f}) {
    const Vec3 normal(0, side, 0);
    const uint32_t center = b.Vertex(normal * halfHeight, normal, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int s = 0; s <= segments; ++s) {
      const Vec3 out = Around(static_cast<float>(s) / static_cast<float>(segments));
      rim.push_back(b.Vertex(out * radius + normal * halfHeight, normal, {0.5f - out.x * 0.5f, 0.5f + out.z * 0.5f}));
    }
    for (int s = 0; s < segments; ++s) b.Triangle(center, rim[s], rim[s + 1]);
  }
}

}  // namespace

Mesh MakePrimitive(PrimitiveType type, int segments) {
  segments = std::max(3, segments);
  MeshBuilder b;
  switch (type) {
    case PrimitiveType::Cube: {
      struct Side {
        Vec3 normal;
        Vec3 up;
      };
      const Side sides[] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},
                            {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
      for (const Side& side : sides) b.Face(side.normal * 0.5f, side.normal, side.up, {1, 1});
      break;
    }
    case PrimitiveType::Sphere:
      RoundBody(b, segments, 0.5f, 0.0f);
      break;
    case PrimitiveType::Capsule:
      RoundBody(b, segments, 0.5f, 0.5f);
      break;
    case PrimitiveType::Cylinder:
      Cylinder(b, segments, 0.5f, 1.0f);
      break;
    case PrimitiveType::Plane:
      b.Face({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 10});
      break;
    case PrimitiveType::Quad:
      b.Face({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 1});
      break;
  }
  return b.Take();
}

}  // namespace platform::render
