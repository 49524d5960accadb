/*
 * Checks the geometry that MakePrimitive builds: bounds, unit normals, texture coordinates,
 * winding and, for the solids, a surface without holes. One table of shapes drives the
 * parameterised tests, and the solids are picked from it by position. Size and winding are checked
 * at 24 segments, while the watertight test goes through the segment counts in
 * DetailLevels::kSegments. A last test pins down which way the quad faces and how its texture
 * lies.
 */
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/render/DetailLevels.h"

namespace {

using platform::Mesh;
using platform::PrimitiveType;
using platform::Vec3;
using platform::render::MakePrimitive;

struct PrimitiveCase {
  PrimitiveType type;
  const char* name;
  Vec3 min;
  Vec3 max;
  bool closed;  ///< a solid whose every edge joins exactly two faces
};

// The order matters: SolidTest takes the first four rows, so a new solid must go before Plane and
// the count there must grow with it.
const PrimitiveCase kCases[] = {
    {PrimitiveType::Cube, "Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Capsule, "Capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Cylinder, "Cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Plane, "Plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {PrimitiveType::Quad, "Quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, HasTheDocumentedSize) {
  // 24 divides by four, so a ring with a vertex on one axis has vertices on the other too and
  // reaches the full radius there. Otherwise a round shape could fall short of its bounds by more
  // than the tolerance.
  const Mesh mesh = MakePrimitive(GetParam().type, 24);
  ASSERT_FALSE(mesh.Empty());
  // Starting far outside any expected size lets the first vertex replace both limits.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : mesh.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(lo[axis], GetParam().min[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(hi[axis], GetParam().max[axis], 1e-4f) << "axis " << axis;
  }
}

TEST_P(PrimitiveTest, EveryTriangleFacesOutwardsAndAgreesWithItsNormals) {
  const Mesh mesh = MakePrimitive(GetParam().type, 24);
  ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
  ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
  for (const Vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  for (const auto& uv : mesh.uvs) {
    EXPECT_GE(uv.x, -1e-5f);
    EXPECT_LE(uv.x, 1.0f + 1e-5f);
    EXPECT_GE(uv.y, -1e-5f);
    EXPECT_LE(uv.y, 1.0f + 1e-5f);
  }
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vec3& a = mesh.positions[mesh.indices[t]];
    const Vec3& b = mesh.positions[mesh.indices[t + 1]];
    const Vec3& c = mesh.positions[mesh.indices[t + 2]];
    // The cross product points to the side from which the corners run anticlockwise in
    // right-handed axes, and its length is twice the area. Zero length means the corners lie on
    // one line, and then the sign tests below would have no meaning.
    const Vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
    // The sum is not normalised, because only the sign of the dot product counts.
    const Vec3 normals = mesh.normals[mesh.indices[t]] + mesh.normals[mesh.indices[t + 1]] + mesh.normals[mesh.indices[t + 2]];
    EXPECT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t / 3 << " winds against its normals";
    if (GetParam().closed) {
      // Convex solids centred on the origin: outward means away from the centre.
      EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
  }
}

// A type of its own gives the watertight test its own suite, which can be instantiated with the
// solids alone. An open sheet would fail it, as its border edges have no reverse.
class SolidTest : public PrimitiveTest {};

TEST_P(SolidTest, IsWatertightAtEveryDetailLevel) {
  for (const int segments : platform::render::DetailLevels::kSegments) {
    SCOPED_TRACE(std::to_string(segments) + " segments");
    const Mesh mesh = MakePrimitive(GetParam().type, segments);
    // Vertices are split along seams and creases, so edges are matched by position. Each
    // directed edge must appear once and its reverse once: closed and consistently wound.
    auto key = [](const Vec3& p) {
      // Rounding to 1/10000 makes corners that differ only by float error equal: 0.5 and
      // 0.50000006 both give 5000.
      return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::pair<decltype(key(Vec3())), decltype(key(Vec3()))>, int> edges;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
      for (int e = 0; e < 3; ++e) {
        const auto from = key(mesh.positions[mesh.indices[t + e]]);
        // The remainder closes the triangle: the edges run 0 to 1, 1 to 2 and 2 back to 0.
        const auto to = key(mesh.positions[mesh.indices[t + (e + 1) % 3]]);
        ++edges[{from, to}];
      }
    }
    // Two neighbours wound alike run along their shared edge in the same direction. That edge then
    // counts 2 and its reverse is missing, so a flipped triangle fails as well as a hole.
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << "a directed edge is used " << count << " times";
      const auto reverse = edges.find({edge.second, edge.first});
      EXPECT_TRUE(reverse != edges.end()) << "an edge borders only one face";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
// The solids: every case but the two single sheets at the end.
INSTANTIATE_TEST_SUITE_P(Shapes, SolidTest, ::testing::ValuesIn(kCases, kCases + 4),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveTest, QuadFacesACameraLookingAlongPlusZAndReadsUnmirrored) {
  const Mesh quad = MakePrimitive(PrimitiveType::Quad);
  for (const Vec3& n : quad.normals) EXPECT_NEAR(n.z, -1.0f, 1e-6f);
  // Seen from a camera looking along +z, +x is to the right: u must grow with x.
  for (size_t i = 0; i < quad.positions.size(); ++i) {
    // x runs from -0.5 to 0.5, so u runs from 0 at the left edge to 1 at the right; a mirrored
    // quad would give 0.5 - x.
    EXPECT_FLOAT_EQ(quad.uvs[i].x, quad.positions[i].x + 0.5f);
    EXPECT_FLOAT_EQ(quad.uvs[i].y, quad.positions[i].y + 0.5f);
  }
}

}  // namespace
