// The exact ray and sphere casts against boxes, by hand-worked cases and against Bullet's own
// general tests over many seeded random casts.

#include <gtest/gtest.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/BoxCasts.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_test {
namespace {

using namespace platform;
using detail::BoxCastHit;

struct CastCase {
  const char* name;
  float radius;  // < 0: a ray
  Vec3 origin;
  Vec3 delta;
  Vec3 center;
  Vec3 eulerDegrees;
  Vec3 half;  // full half extents; the core is this less the margin
  float margin;
  bool hits;
  float fraction;
  Vec3 normal;
  bool startsTouching;
};

// A unit cube's core is 0.46 with the usual 0.04 margin.
const CastCase kCases[] = {
    {"RayOntoTopFace", -1, {0.2f, 3, 0}, {0, -4, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, true, 0.625f, {0, 1, 0}, false},
    {"RayEndsShort", -1, {0.2f, 3, 0}, {0, -2, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, false, 0, {}, false},
    {"RayFromInsideSeesNothing", -1, {0, 0, 0}, {0, -4, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, false, 0, {}, false},
    {"RayPassesBeside", -1, {0.6f, 3, 0}, {0, -6, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, false, 0, {}, false},
    {"RayOntoATurnedBox", -1, {3, 0, 0.2f}, {-6, 0, 0}, {0, 0, 0}, {0, 45, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, true, (3 - 0.50710678f) / 6, {0.70710678f, 0, 0.70710678f}, false},
    {"SphereOntoTopFace", 0.5f, {0.1f, 3, 0.1f}, {0, -4, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, true, 0.5f, {0, 1, 0}, false},
    // Reach 0.5 from the core: 0.3 out and 0.4 up touches the edge.
    {"SphereOntoAnEdge", 0.46f, {0.76f, 3, 0}, {0, -4, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, true, (3 - 0.86f) / 4, {0.6f, 0.8f, 0}, false},
    {"SphereOntoACorner", 0.46f, {0.70f, 3, 0.78f}, {0, -4, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, true, (3 - 0.76f) / 4, {0.48f, 0.6f, 0.64f}, false},
    // Inside the sharp grown box, outside the rounded one.
    {"SpherePastTheRoundedCorner", 0.5f, {0.9f, 3, 0.9f}, {0, -6, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, false, 0, {}, false},
    {"SphereStartingInside", 0.3f, {0, 0.6f, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, true, 0, {0, 1, 0}, true},
    {"SphereMovingAway", 0.3f, {0, 1.5f, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.04f, false, 0, {}, false},
    {"SphereAlongAFlatPlate", 0.2f, {-5, 0.31f, 0}, {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0.1f, 4}, 0.04f, false, 0, {}, false},
};

class BoxCastTable : public ::testing::TestWithParam<CastCase> {};

TEST_P(BoxCastTable, GivesTheWorkedOutHit) {
  const CastCase& c = GetParam();
  const Quat rotation = math::Euler(c.eulerDegrees);
  const std::optional<BoxCastHit> hit =
      c.radius < 0 ? detail::CastRayAgainstBox(c.origin, c.delta, c.center, rotation, c.half)
                   : detail::CastSphereAgainstBox(c.origin, c.radius, c.delta, c.center, rotation,
                                                  c.half - Vec3(c.margin), c.margin);
  ASSERT_EQ(hit.has_value(), c.hits);
  if (!hit) return;
  EXPECT_EQ(hit->startsTouching, c.startsTouching);
  EXPECT_NEAR(hit->fraction, c.fraction, 1e-5f);
  EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-4f);
  if (!c.startsTouching) {
    // The point lies on the box's surface, `radius` from the sphere's centre at contact.
    const Vec3 at = c.origin + c.delta * hit->fraction;
    EXPECT_NEAR(glm::distance(hit->point, at), std::max(c.radius, 0.0f), 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxCastTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bullet's answer through its general per-object tests: the hit distance, or a negative value
// for no hit a query would report (none, or touching at the start).
struct Reference {
  float distance = -1.0f;
  Vec3 normal{0.0f};
};

btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)); }

Reference BulletCast(float radius, const Vec3& origin, const Vec3& delta, btCollisionObject& box, btBoxShape& shape) {
  const float length = glm::length(delta);
  const btVector3 from(origin.x, origin.y, origin.z);
  const Vec3 end = origin + delta;
  const btVector3 to(end.x, end.y, end.z);
  Reference r;
  if (radius < 0) {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &box, &shape,
                                    box.getWorldTransform(), cb);
    if (cb.hasHit()) {
      r.distance = cb.m_closestHitFraction * length;
      r.normal = {cb.m_hitNormalWorld.x(), cb.m_hitNormalWorld.y(), cb.m_hitNormalWorld.z()};
    }
  } else {
    btSphereShape sphere(radius);
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    btCollisionWorld::objectQuerySingle(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &box, &shape,
                                        box.getWorldTransform(), cb, 0.0f);
    if (cb.hasHit()) {
      r.distance = cb.m_closestHitFraction * length;
      r.normal = {cb.m_hitNormalWorld.x(), cb.m_hitNormalWorld.y(), cb.m_hitNormalWorld.z()};
    }
  }
  if (r.distance <= PhysicsWorld::kTouchTolerance) r.distance = -1.0f;
  return r;
}

float Percentile(std::vector<float> values, float p) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<float>(values.size() - 1))];
}

// Bullet's ray test against a convex shape stops once the ray comes within 0.01 of it (its
// subsimplex iteration ends at a squared distance of 1e-4): its hits come early by up to
// 0.01 / cos(incidence), and it reports rays that pass within 0.01 of an edge. Its sphere
// sweep is tighter (the GJK-based conservative advancement).
constexpr float kBulletRayReach = 0.011f;

// A ray that passes within Bullet's reach of the box, or a hit Bullet reports on the plane of
// a face but off the face (its iteration stalls on grazing rays).
bool BulletGraze(const Vec3& origin, const Vec3& delta, const Reference& ref, const Vec3& center, const Quat& rotation,
                 const Vec3& half) {
  if (detail::CastSphereAgainstBox(origin, kBulletRayReach, delta, center, rotation, half, 0.0f)) return true;
  if (ref.distance < 0.0f) return false;
  const Vec3 local = glm::conjugate(rotation) * (origin + glm::normalize(delta) * ref.distance - center);
  for (int i = 0; i < 3; ++i) {
    if (std::abs(std::abs(local[i]) - half[i]) <= kBulletRayReach) return true;
  }
  return false;
}

// Random boxes (thin to large, any orientation, the colliders' margin rule), random casts near
// them, 10,000 rays and 10,000 spheres. Hit or not agrees except where Bullet's tolerance
// explains it; where both hit, the distances and normals agree closely.
TEST(BoxCasts, AgreeWithBulletOverSeededRandomCasts) {
  std::mt19937 rng(20261224);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> size(0.02f, 3.0f);
  std::uniform_real_distribution<float> radius(0.01f, 0.8f);
  for (const bool rays : {true, false}) {
    SCOPED_TRACE(rays ? "rays" : "spheres");
    int unexplained = 0;
    int hits = 0;
    std::vector<float> distanceErrors;
    std::vector<float> normalErrors;
    constexpr int kCasts = 10000;
    for (int i = 0; i < kCasts; ++i) {
      const Vec3 half(size(rng), size(rng), size(rng));
      const float margin = std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f);
      const Vec3 center(unit(rng), unit(rng), unit(rng));
      const Quat rotation = glm::normalize(Quat(unit(rng), unit(rng), unit(rng), unit(rng)));
      btBoxShape shape(btVector3(half.x, half.y, half.z));
      shape.setMargin(margin);
      btCollisionObject box;
      box.setCollisionShape(&shape);
      box.setWorldTransform(Pose(center, rotation));

      const float r = rays ? -1.0f : radius(rng);
      const Vec3 origin = center + Vec3(unit(rng), unit(rng), unit(rng)) * 5.0f;
      // Mostly towards the box, some anywhere.
      const Vec3 aim = center + Vec3(unit(rng), unit(rng), unit(rng)) * glm::length(half);
      const Vec3 dir = i % 4 == 0 ? Vec3(unit(rng), unit(rng), unit(rng)) : aim - origin;
      if (glm::length(dir) < 1e-3f) continue;
      const Vec3 delta = glm::normalize(dir) * (1.0f + 9.0f * (unit(rng) * 0.5f + 0.5f));
      const float length = glm::length(delta);

      const Reference ref = BulletCast(r, origin, delta, box, shape);
      const std::optional<BoxCastHit> ours =
          rays ? detail::CastRayAgainstBox(origin, delta, center, rotation, half)
               : detail::CastSphereAgainstBox(origin, r, delta, center, rotation, half - Vec3(margin), margin);
      const float ourDistance = ours && !ours->startsTouching ? ours->fraction * length : -1.0f;
      const bool ourHit = ourDistance > PhysicsWorld::kTouchTolerance;
      const bool refHit = ref.distance > 0.0f;
      if (ourHit != refHit) {
        if (!(rays && BulletGraze(origin, delta, ref, center, rotation, half))) ++unexplained;
        continue;
      }
      if (!ourHit) continue;
      ++hits;
      float error = std::abs(ourDistance - ref.distance);
      if (rays) {
        // Less what Bullet's early stop accounts for.
        const float incidence = std::abs(glm::dot(glm::normalize(delta), ours->normal));
        error = std::max(0.0f, error - kBulletRayReach / std::max(incidence, 1e-3f));
      }
      distanceErrors.push_back(error);
      normalErrors.push_back(glm::degrees(std::acos(std::clamp(glm::dot(ours->normal, ref.normal), -1.0f, 1.0f))));
    }
    EXPECT_GT(hits, kCasts / 5);
    EXPECT_LE(unexplained, kCasts / 1000) << unexplained << " of " << kCasts;
    EXPECT_LE(Percentile(distanceErrors, 0.99f), 0.002f);
    EXPECT_LE(Percentile(distanceErrors, 0.999f), 0.01f);
    // Near an edge Bullet's ray normal leans towards it (the direction from the box to where
    // its ray stopped, up to 0.01 short): ours is the face's.
    EXPECT_LE(Percentile(normalErrors, rays ? 0.95f : 0.99f), 1.0f);
  }
}

}  // namespace
}  // namespace physics_test
