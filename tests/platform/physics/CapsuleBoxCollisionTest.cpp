// The step's closed-form capsule-box contact, by hand-worked cases and against Bullet's general
// convex test over many seeded random poses near contact.

#include <gtest/gtest.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/CapsuleBoxCollision.h"

namespace physics_test {
namespace {

using platform::detail::CapsuleBoxCollision;
using platform::detail::ClosestSegmentBox;

struct Contact {
  bool found = false;
  float depth = 0.0f;
  btVector3 normal{0, 0, 0};  // towards the pair's first object
  btVector3 point{0, 0, 0};   // on the pair's second object
};

/// Two collision dispatchers: Bullet's defaults, and the same with the closed-form test.
class Dispatchers {
 public:
  Dispatchers() : general(&configuration), closedForm(&configuration) {
    closedForm.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    closedForm.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &capsuleBox);
  }

  /// One contact test of a fresh pair, as the step's first meeting of the two runs it.
  static Contact Run(btCollisionDispatcher& dispatcher, const btCollisionObject& first, const btCollisionObject& second) {
    btCollisionObjectWrapper a(nullptr, first.getCollisionShape(), &first, first.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper b(nullptr, second.getCollisionShape(), &second, second.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&a, &b, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&a, &b);
    const btDispatcherInfo info;
    algorithm->processCollision(&a, &b, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    Contact contact;
    if (manifolds.size() == 1 && manifolds[0]->getNumContacts() > 0) {
      const btManifoldPoint& p = manifolds[0]->getContactPoint(0);
      contact = {true, p.getDistance(), p.m_normalWorldOnB, p.getPositionWorldOnB()};
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return contact;
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher general;
  btCollisionDispatcher closedForm;
  CapsuleBoxCollision::CreateFunc capsuleBox;
};

btQuaternion Euler(const btVector3& degrees) {
  const float k = 3.14159265f / 180.0f;
  btQuaternion q;
  q.setEulerZYX(degrees.z() * k, degrees.y() * k, degrees.x() * k);
  return q;
}

struct PairCase {
  const char* name;
  float radius;
  float height;  // of the capsule, caps included
  btVector3 capsuleAt;
  btVector3 capsuleTurn;  // degrees
  btVector3 half;         // of the box, margin included (0.04)
  btVector3 boxTurn;
  bool boxFirst;
  bool found;
  float depth;
  btVector3 normal;   // towards the first object
  btVector3 point;    // on the second object
  bool sameAsGeneral; // the closest points are unique (or the cores meet): the general test's
};

const btVector3 kUp(0, 1, 0);
const btVector3 kDown(0, -1, 0);
const btVector3 kNone(0, 0, 0);

const PairCase kCases[] = {
    // A character standing 5 mm deep on a floor: the foot's lowest point.
    {"StandingOnAFloor", 0.3f, 1.8f, {0.2f, 1.395f, -0.1f}, kNone, {2, 0.5f, 2}, kNone, false, true, -0.005f, kUp,
     {0.2f, 0.5f, -0.1f}, true},
    {"StandingOnAFloorBoxFirst", 0.3f, 1.8f, {0.2f, 1.395f, -0.1f}, kNone, {2, 0.5f, 2}, kNone, true, true, -0.005f,
     kDown, {0.2f, 0.495f, -0.1f}, true},
    // Against a tall wall: every height of the core is as close, the middle one is taken.
    {"AgainstAWall", 0.3f, 1.8f, {0.802f, 1, 0}, kNone, {0.5f, 3, 2}, kNone, false, true, 0.002f, {1, 0, 0},
     {0.5f, 1, 0}, false},
    {"AgainstAWallTurnedWithIt", 0.3f, 1.8f, {0.802f * 0.70710678f, 1, 0.802f * 0.70710678f}, {0, 30, 0},
     {0.5f, 3, 2}, {0, -45, 0}, false, true, 0.002f, {0.70710678f, 0, 0.70710678f},
     {0.5f * 0.70710678f, 1, 0.5f * 0.70710678f}, false},
    // Lying on a box across its edge: the middle of the part over the top face.
    {"LyingAcrossAnEdge", 0.2f, 1.6f, {0.8f, 0.7f, 0}, {0, 0, 90}, {0.5f, 0.5f, 0.5f}, kNone, false, true, 0.0f,
     kUp, {0.33f, 0.5f, 0}, false},
    // Tilted over the edge: the lower end, on the face.
    {"TiltedOntoAFace", 0.2f, 1.6f, {0.1f, 0.5f + 0.2f + 0.6f * 0.70710678f, 0}, {0, 0, 45}, {1, 0.5f, 1}, kNone,
     false, true, 0.0f, kUp, {0.1f + 0.6f * 0.70710678f, 0.5f, 0}, true},
    // Beyond a corner of the box (turned): along the diagonal.
    {"PastACorner", 0.25f, 0.5f, {0.46f + 0.29f / 1.7320508f, 0.46f + 0.29f / 1.7320508f, 0.46f + 0.29f / 1.7320508f},
     kNone, {0.5f, 0.5f, 0.5f}, kNone, false, true, 0.0f, btVector3(1, 1, 1).normalized(),
     btVector3(0.46f, 0.46f, 0.46f) + btVector3(1, 1, 1).normalized() * 0.04f, true},
    // The core reaches into the box's core: the general test decides, as it did.
    {"SunkIntoTheBox", 0.3f, 1.8f, {0, 0.9f, 0}, {0, 0, 10}, {1, 0.5f, 1}, kNone, false, true, 0, kNone, kNone, true},
    {"ApartBeyondReach", 0.3f, 1.8f, {0, 1.5f, 0}, kNone, {1, 0.5f, 1}, kNone, false, false, 0, kNone, kNone, true},
};

class CapsuleBoxCase : public ::testing::TestWithParam<PairCase> {};

TEST_P(CapsuleBoxCase, MeetsAsWorkedOut) {
  const PairCase& c = GetParam();
  Dispatchers dispatchers;
  btCapsuleShape capsuleShape(c.radius, c.height - 2.0f * c.radius);
  btBoxShape boxShape(c.half);
  btCollisionObject capsule;
  capsule.setCollisionShape(&capsuleShape);
  capsule.setWorldTransform(btTransform(Euler(c.capsuleTurn), c.capsuleAt));
  btCollisionObject box;
  box.setCollisionShape(&boxShape);
  box.setWorldTransform(btTransform(Euler(c.boxTurn), btVector3(0, 0, 0)));
  const btCollisionObject& first = c.boxFirst ? box : capsule;
  const btCollisionObject& second = c.boxFirst ? capsule : box;

  const Contact ours = Dispatchers::Run(dispatchers.closedForm, first, second);
  const Contact general = Dispatchers::Run(dispatchers.general, first, second);
  ASSERT_EQ(ours.found, c.found);
  ASSERT_EQ(general.found, c.found);
  if (!c.found) return;
  EXPECT_NEAR(ours.depth, general.depth, 1e-4f);
  EXPECT_GT(ours.normal.dot(general.normal), 0.99995f);
  if (c.sameAsGeneral) {
    EXPECT_LT((ours.point - general.point).length(), 1e-3f);
  }
  if (c.normal.isZero()) {
    // Decided by the general test: the same answer bit for bit.
    EXPECT_EQ(ours.depth, general.depth);
    EXPECT_EQ(ours.normal, general.normal);
    EXPECT_EQ(ours.point, general.point);
    return;
  }
  EXPECT_NEAR(ours.depth, c.depth, 2e-5f);
  EXPECT_LT((ours.normal - c.normal).length(), 1e-5f);
  EXPECT_LT((ours.point - c.point).length(), 2e-5f) << ours.point.x() << " " << ours.point.y() << " " << ours.point.z();
}

INSTANTIATE_TEST_SUITE_P(Pairs, CapsuleBoxCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClosestSegmentBox, TakesTheMiddleOfAFlatStretchAndAPointOfASingleOne) {
  const btVector3 half(1, 1, 1);
  // Parallel to the top face, reaching past it on one side: over x in -1..1 of its -2..2.
  auto flat = ClosestSegmentBox({-2, 3, 0}, {4, 0, 0}, half);
  EXPECT_FLOAT_EQ(flat.t, 0.5f);
  EXPECT_FLOAT_EQ(flat.distance, 2.0f);
  flat = ClosestSegmentBox({0, 3, 0}, {4, 0, 0}, half);
  EXPECT_FLOAT_EQ(flat.t, 0.125f);
  // Crossing past an edge: the one closest point.
  const auto edge = ClosestSegmentBox({2, 2, -1}, {0, 0, 2}, half);
  EXPECT_FLOAT_EQ(edge.t, 0.5f);
  EXPECT_NEAR(edge.distance, std::sqrt(2.0f), 1e-6f);
  // A point of a segment (no length).
  const auto point = ClosestSegmentBox({3, 0, 0}, {0, 0, 0}, half);
  EXPECT_FLOAT_EQ(point.distance, 2.0f);
}

/// The depth of the pair by a search in double precision: the distance of the segment from the
/// core box is convex along the segment, so a ternary search finds its least value.
double SearchedDepth(const btCollisionObject& capsule, const btCollisionObject& box) {
  const auto& capsuleShape = static_cast<const btCapsuleShape&>(*capsule.getCollisionShape());
  const auto& boxShape = static_cast<const btBoxShape&>(*box.getCollisionShape());
  const btVector3 axis = capsule.getWorldTransform().getBasis().getColumn(1) * capsuleShape.getHalfHeight();
  const btMatrix3x3 toBox = box.getWorldTransform().getBasis().transpose();
  const btVector3 a = toBox * (capsule.getWorldTransform().getOrigin() - axis - box.getWorldTransform().getOrigin());
  const btVector3 d = toBox * (axis * 2.0f);
  const btVector3 half = boxShape.getHalfExtentsWithoutMargin();
  auto distance = [&](double t) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double x = static_cast<double>(a[i]) + t * static_cast<double>(d[i]);
      const double e = std::max(0.0, std::abs(x) - static_cast<double>(half[i]));
      sum += e * e;
    }
    return std::sqrt(sum);
  };
  double low = 0.0, high = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double m1 = low + (high - low) / 3.0;
    const double m2 = high - (high - low) / 3.0;
    if (distance(m1) <= distance(m2)) {
      high = m2;
    } else {
      low = m1;
    }
  }
  return distance(0.5 * (low + high)) - capsuleShape.getRadius() - boxShape.getMargin();
}

float Percentile(std::vector<float> values, float share) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(share * static_cast<float>(values.size() - 1))];
}

// Random boxes (thin to large, the colliders' margin rule) and capsules, any orientation, in
// either order, placed from 3 cm deep to 1.5 cm apart. Found or not agrees; the depths and
// normals agree closely; the points agree where the closest points are well apart from others
// (a capsule nearly parallel to a face has a stretch of almost equally close points, where the
// general test's iteration stops anywhere along it).
TEST(CapsuleBoxCollision, AgreesWithTheGeneralTestOverSeededRandomPoses) {
  Dispatchers dispatchers;
  std::mt19937 rng(20261225);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> size(0.05f, 2.0f);
  std::uniform_real_distribution<float> radius(0.05f, 0.6f);
  std::uniform_real_distribution<float> gap(-0.03f, 0.015f);
  constexpr int kPoses = 10000;
  int disagreements = 0;
  int found = 0;
  int worse = 0;  // differs from the general test, and not because that one is further off
  std::vector<float> depthErrors;
  std::vector<float> normalErrors;
  std::vector<float> pointErrors;
  for (int i = 0; i < kPoses; ++i) {
    const btVector3 half(size(rng), size(rng), size(rng));
    btBoxShape boxShape(half);
    boxShape.setMargin(std::min(0.04f, std::min({half.x(), half.y(), half.z()}) * 0.5f));
    const float r = radius(rng);
    btCapsuleShape capsuleShape(r, std::max(0.0f, size(rng) - r));
    const btQuaternion boxTurn = btQuaternion(unit(rng), unit(rng), unit(rng), unit(rng) + 1.5f).normalized();
    const btQuaternion capsuleTurn = btQuaternion(unit(rng), unit(rng), unit(rng), unit(rng) + 1.5f).normalized();
    const btTransform boxPose(boxTurn, btVector3(unit(rng), unit(rng), unit(rng)));
    btTransform capsulePose(capsuleTurn, boxPose.getOrigin() + btVector3(unit(rng), unit(rng), unit(rng)) * 3.0f);

    // Moved along the closest points' line to the gap wanted.
    const btVector3 axis = capsulePose.getBasis().getColumn(1) * capsuleShape.getHalfHeight();
    const btMatrix3x3 toBox = boxPose.getBasis().transpose();
    const auto closest = ClosestSegmentBox(toBox * (capsulePose.getOrigin() - axis - boxPose.getOrigin()),
                                           toBox * (axis * 2.0f), boxShape.getHalfExtentsWithoutMargin());
    if (closest.distance < 1e-4f) continue;
    const btVector3 normal = boxPose.getBasis() * ((closest.onSegment - closest.onBox) / closest.distance);
    const float depth = closest.distance - r - boxShape.getMargin();
    capsulePose.setOrigin(capsulePose.getOrigin() + normal * (gap(rng) - depth));
    btCollisionObject capsule;
    capsule.setCollisionShape(&capsuleShape);
    capsule.setWorldTransform(capsulePose);
    btCollisionObject box;
    box.setCollisionShape(&boxShape);
    box.setWorldTransform(boxPose);
    const bool boxFirst = i % 2 == 1;
    const btCollisionObject& first = boxFirst ? box : capsule;
    const btCollisionObject& second = boxFirst ? capsule : box;

    const Contact ours = Dispatchers::Run(dispatchers.closedForm, first, second);
    const Contact reference = Dispatchers::Run(dispatchers.general, first, second);
    if (ours.found != reference.found) {
      ++disagreements;
      continue;
    }
    if (!ours.found) continue;
    ++found;
    depthErrors.push_back(std::abs(ours.depth - reference.depth));
    // Where the two differ, ours is the depth a fine search finds.
    if (depthErrors.back() > 1e-5f) {
      const double searched = SearchedDepth(capsule, box);
      if (std::abs(ours.depth - searched) > 1e-5) ++worse;
    }
    normalErrors.push_back(std::acos(std::clamp(ours.normal.dot(reference.normal), -1.0f, 1.0f)) * 180.0f / 3.14159265f);
    pointErrors.push_back((ours.point - reference.point).length());
  }
  EXPECT_GT(found, kPoses / 2);
  EXPECT_LE(disagreements, kPoses / 1000) << disagreements << " of " << kPoses;
  EXPECT_LE(Percentile(depthErrors, 0.99f), 1e-5f);
  EXPECT_LE(Percentile(depthErrors, 1.0f), 0.005f);
  EXPECT_EQ(worse, 0);
  EXPECT_LE(Percentile(normalErrors, 0.99f), 0.05f);
  EXPECT_LE(Percentile(pointErrors, 0.99f), 1e-3f);
  EXPECT_LE(Percentile(pointErrors, 0.999f), 0.05f);
}

}  // namespace
}  // namespace physics_test
