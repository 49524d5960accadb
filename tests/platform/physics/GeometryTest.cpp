// ClosestPoint and Bounds of each collider kind, against values worked out by hand.

#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class Geometry : public PhysicsFixture {};

void ExpectVec(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct PointCase {
  const char* name;
  Vec3 query;
  Vec3 expected;
};

TEST_F(Geometry, ClosestPointOnBox) {
  // A 2 x 2 x 2 box at (10, 0, 0), scaled 2 on x (so 4 wide) and turned 90 degrees about y:
  // in the world it spans x 9..11 and z -2..2.
  BoxCollider& box = Box("Box", {10, 0, 0}, {2, 2, 2});
  box.GetTransform().SetLocalScale({2, 1, 1});
  box.GetTransform().SetRotation(math::Euler(0, 90, 0));
  const PointCase cases[] = {
      {"FacePlusX", {15, 0, 0}, {11, 0, 0}},
      {"FaceMinusZ", {10, 0.5f, -7}, {10, 0.5f, -2}},
      {"Edge", {13, 3, 1}, {11, 1, 1}},
      {"Corner", {20, 20, 20}, {11, 1, 2}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectVec(physics().ClosestPoint(box, c.query), c.expected);
  }
  const Vec3 inside(10.5f, 0.2f, 1.9f);
  EXPECT_EQ(box.ClosestPoint(inside), inside) << "inside: the point itself, exactly";
  const Bounds b = box.Bounds();
  ExpectVec(b.Min(), {9, -1, -2});
  ExpectVec(b.Max(), {11, 1, 2});
}

TEST_F(Geometry, ClosestPointOnSphere) {
  SphereCollider& sphere = Sphere("Ball", {0, 5, 0}, 0.5f);
  sphere.SetCenter({0, 1, 0});
  sphere.GetTransform().SetLocalScale({1, 2, 4});  // the largest scale sets the radius: 2
  ExpectVec(sphere.ClosestPoint({0, 7, 10}), {0, 7, 2});
  ExpectVec(sphere.ClosestPoint({3, 7, 4}), Vec3(0, 7, 0) + glm::normalize(Vec3(3, 0, 4)) * 2.0f);
  EXPECT_EQ(sphere.ClosestPoint({1, 7.5f, 1}), Vec3(1, 7.5f, 1));
  ExpectVec(sphere.WorldCenter(), {0, 7, 0});  // the centre offset follows the scale
  ExpectVec(sphere.Bounds().extents, {2, 2, 2});
}

TEST_F(Geometry, ClosestPointOnCapsule) {
  // Radius 0.5, height 3 along x: cap centres at (+-1, 0, 0) around (0, 2, 0).
  CapsuleCollider& capsule = Capsule("Capsule", {0, 2, 0}, 0.5f, 3.0f);
  capsule.SetDirection(CapsuleCollider::Direction::X);
  const PointCase cases[] = {
      {"Side", {0.3f, 5, 0}, {0.3f, 2.5f, 0}},
      {"BeyondCap", {4, 2, 0}, {1.5f, 2, 0}},
      {"Diagonal", {2, 3, 0}, Vec3(1, 2, 0) + glm::normalize(Vec3(1, 1, 0)) * 0.5f},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectVec(capsule.ClosestPoint(c.query), c.expected);
  }
  EXPECT_EQ(capsule.ClosestPoint({1.2f, 2.1f, 0.1f}), Vec3(1.2f, 2.1f, 0.1f));
  Vec3 p1, p2;
  float r = 0;
  capsule.WorldSegment(p1, p2, r);
  ExpectVec(p1, {-1, 2, 0});
  ExpectVec(p2, {1, 2, 0});
  EXPECT_FLOAT_EQ(r, 0.5f);
  ExpectVec(capsule.Bounds().Min(), {-1.5f, 1.5f, -0.5f});
  ExpectVec(capsule.Bounds().Max(), {1.5f, 2.5f, 0.5f});
}

TEST_F(Geometry, ClosestPointOnMesh) {
  auto& mesh = Object("Ramp", {0, 0, 0}).AddComponent<MeshCollider>();
  mesh.SetMesh({{0, 0, 0}, {4, 0, 0}, {0, 0, 4}}, {0, 1, 2});
  ExpectVec(mesh.ClosestPoint({1, 3, 1}), {1, 0, 1});
  ExpectVec(mesh.ClosestPoint({4, -2, 4}), {2, 0, 2});  // nearest on the long edge
  // As a convex hull (a tetrahedron), a point inside is its own closest point.
  mesh.SetMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}}, {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2});
  mesh.SetConvex(true);
  EXPECT_EQ(mesh.ClosestPoint({0.5f, 0.5f, 0.5f}), Vec3(0.5f, 0.5f, 0.5f));
  ExpectVec(mesh.ClosestPoint({1, -3, 1}), {1, 0, 1});
  auto hit = physics().Raycast({1, 10, 1}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 2.0f, 0.02f) << "the hull's slanted face (x + y + z = 4)";
}

}  // namespace
}  // namespace physics_test
