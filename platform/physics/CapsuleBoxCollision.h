#pragma once
// Internal to platform/physics: contacts between a capsule and a box in the step, closed-form
// instead of Bullet's general convex test (an iterated search for the closest points). Both
// shapes as that test sees them: the capsule as its core segment rounded by its radius, the box
// as its core (half extents less the margin) rounded by the margin; so the contact is the pair
// of closest points of the segment and the core box, moved out by radius and margin. Where the
// segment reaches into the core box (or within kCoreContact of it) the general test still
// decides, as it would have. A character's capsule against the course's boxes is the pair the
// step meets most. Like Bullet's own pair tests, one contact point per step, kept in the pair's
// persistent manifold.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

class btPersistentManifold;

namespace platform::detail {

/// The closest points of the segment a + t d (t in 0..1) and the box of half extents `half`
/// around the origin (the box's own frame). Where several points are equally close (a segment
/// parallel to a face), the middle of them.
struct SegmentBoxClosest {
  float t = 0.0f;
  btVector3 onSegment{0, 0, 0};
  btVector3 onBox{0, 0, 0};
  float distance = 0.0f;
};
SegmentBoxClosest ClosestSegmentBox(const btVector3& a, const btVector3& d, const btVector3& half);

class CapsuleBoxCollision final : public btActivatingCollisionAlgorithm {
 public:
  /// Closer than this the segment is taken to reach the core box: the general test decides.
  static constexpr float kCoreContact = 0.01f;

  CapsuleBoxCollision(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                      btConvexPenetrationDepthSolver* penetration);
  ~CapsuleBoxCollision() override;
  CapsuleBoxCollision(const CapsuleBoxCollision&) = delete;
  CapsuleBoxCollision& operator=(const CapsuleBoxCollision&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.0f;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  /// Registered for capsule-box and box-capsule pairs, contact points only (queries keep the
  /// general test).
  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    btGjkEpaPenetrationDepthSolver penetration;
  };

 private:
  void GeneralTest(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                   const btDispatcherInfo& info, btManifoldResult* result);

  btConvexPenetrationDepthSolver* m_penetration;
  btPersistentManifold* m_manifold;
  bool m_ownManifold = false;
};

}  // namespace platform::detail
