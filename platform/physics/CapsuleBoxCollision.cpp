#include "platform/physics/CapsuleBoxCollision.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace platform::detail {
namespace {

/// How far a point is outside the slab -half..half, signed by side (0 inside).
float Outside(float x, float half) {
  if (x > half) return x - half;
  if (x < -half) return x + half;
  return 0.0f;
}

float SquaredDistance(const btVector3& a, const btVector3& d, const btVector3& half, float t) {
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float e = Outside(a[i] + t * d[i], half[i]);
    sum += e * e;
  }
  return sum;
}

}  // namespace

SegmentBoxClosest ClosestSegmentBox(const btVector3& a, const btVector3& d, const btVector3& half) {
  // The squared distance of a + t d from the box is convex in t, and quadratic between the
  // parameters where the point crosses a face's plane: the least of the pieces' minima. Where
  // it is flat (the segment parallel to a face, over it) every point of the flat part is as
  // close: take the middle of all the closest ones.
  float cuts[8];
  int count = 0;
  cuts[count++] = 0.0f;
  cuts[count++] = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) continue;
    for (const float face : {-half[i], half[i]}) {
      const float t = (face - a[i]) / d[i];
      if (t > 0.0f && t < 1.0f) cuts[count++] = t;
    }
  }
  for (int i = 1; i < count; ++i) {  // at most eight: insertion
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  }
  float best = std::numeric_limits<float>::infinity();
  float low = 0.0f;
  float high = 0.0f;
  auto offer = [&](float value, float from, float to) {
    if (value < best) {
      best = value;
      low = from;
      high = to;
    } else if (value == best) {
      low = std::min(low, from);
      high = std::max(high, to);
    }
  };
  for (int k = 0; k + 1 < count; ++k) {
    const float t0 = cuts[k];
    const float t1 = cuts[k + 1];
    if (!(t1 > t0)) continue;
    const float middle = 0.5f * (t0 + t1);
    // On this piece: A t^2 + 2 B t + C, summed over the axes it lies outside of.
    float A = 0.0f;
    float B = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float x = a[i] + middle * d[i];
      if (x > half[i]) {
        B += (a[i] - half[i]) * d[i];
      } else if (x < -half[i]) {
        B += (a[i] + half[i]) * d[i];
      } else {
        continue;
      }
      A += d[i] * d[i];
    }
    if (A > 0.0f) {
      const float t = std::clamp(-B / A, t0, t1);
      offer(SquaredDistance(a, d, half, t), t, t);
    } else {
      offer(SquaredDistance(a, d, half, middle), t0, t1);
    }
  }
  SegmentBoxClosest closest;
  closest.t = 0.5f * (low + high);
  closest.onSegment = a + d * closest.t;
  for (int i = 0; i < 3; ++i) closest.onBox[i] = std::clamp(closest.onSegment[i], -half[i], half[i]);
  closest.distance = (closest.onSegment - closest.onBox).length();
  return closest;
}

CapsuleBoxCollision::CapsuleBoxCollision(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         btConvexPenetrationDepthSolver* penetration)
    : btActivatingCollisionAlgorithm(info, body0, body1), m_penetration(penetration), m_manifold(manifold) {}

CapsuleBoxCollision::~CapsuleBoxCollision() {
  if (m_ownManifold && m_manifold) m_dispatcher->releaseManifold(m_manifold);
}

void CapsuleBoxCollision::getAllContactManifolds(btManifoldArray& manifolds) {
  if (m_manifold && m_ownManifold) manifolds.push_back(m_manifold);
}

void CapsuleBoxCollision::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
  // The pair's manifold in the pair's order, made on first use, as the general test makes it.
  if (!m_manifold) {
    m_manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    m_ownManifold = true;
  }
  result->setPersistentManifold(m_manifold);
  const bool capsuleFirst = body0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* capsuleSide = capsuleFirst ? body0 : body1;
  const btCollisionObjectWrapper* boxSide = capsuleFirst ? body1 : body0;
  const auto* capsule = static_cast<const btCapsuleShape*>(capsuleSide->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
  const btTransform& capsulePose = capsuleSide->getWorldTransform();
  const btTransform& boxPose = boxSide->getWorldTransform();

  // The capsule's core segment in the box's frame.
  const btVector3 axis = capsulePose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
  const btMatrix3x3 toBox = boxPose.getBasis().transpose();
  const btVector3 from = toBox * (capsulePose.getOrigin() - axis - boxPose.getOrigin());
  const btVector3 along = toBox * (axis * 2.0f);
  const SegmentBoxClosest closest = ClosestSegmentBox(from, along, box->getHalfExtentsWithoutMargin());
  if (closest.distance < kCoreContact) {
    GeneralTest(body0, body1, info, result);
  } else {
    // From the box towards the capsule; B is the pair's second object, the point lies on it.
    const btVector3 normal = boxPose.getBasis() * ((closest.onSegment - closest.onBox) / closest.distance);
    const float depth = closest.distance - capsule->getRadius() - box->getMargin();
    if (capsuleFirst) {
      result->addContactPoint(normal, boxPose * closest.onBox + normal * box->getMargin(), depth);
    } else {
      result->addContactPoint(-normal, boxPose * closest.onSegment - normal * capsule->getRadius(), depth);
    }
  }
  if (m_ownManifold) result->refreshContactPoints();
}

void CapsuleBoxCollision::GeneralTest(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                      const btDispatcherInfo& info, btManifoldResult* result) {
  // What Bullet's general convex test does for this pair: one closest-points search, with its
  // penetration solver where the cores meet.
  const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
  const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
  btVoronoiSimplexSolver simplex;
  btGjkPairDetector gjk(shape0, shape1, &simplex, m_penetration);
  btGjkPairDetector::ClosestPointInput input;
  const float reach = shape0->getMargin() + shape1->getMargin() + m_manifold->getContactBreakingThreshold() +
                      result->m_closestPointDistanceThreshold;
  input.m_maximumDistanceSquared = reach * reach;
  input.m_transformA = body0->getWorldTransform();
  input.m_transformB = body1->getWorldTransform();
  gjk.getClosestPoints(input, *result, info.m_debugDraw);
}

btCollisionAlgorithm* CapsuleBoxCollision::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxCollision));
  return new (memory) CapsuleBoxCollision(info.m_manifold, info, body0, body1, &penetration);
}

}  // namespace platform::detail
