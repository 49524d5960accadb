// The query half of PhysicsWorld: casts, overlap and check tests.
//
// Bullet leaves several things open or does them in ways the game cannot use; this file pins
// them down:
//  - a convex sweep that starts overlapping a collider reports it at fraction 0 when it moves
//    further in and not at all when it moves away; first-hit casts therefore drop every hit
//    within kTouchTolerance of the start, and all-hits casts find start overlaps with an
//    overlap test of their own and report each of them once, at distance 0;
//  - a sweep along the edge between two mesh triangles reports the same collider twice, and
//    all-hits results come back unordered: one hit per collider, sorted by distance;
//  - a contact test also lists shapes some way apart: only distances <= kTouchTolerance count.

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCasts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

using detail::PhysicsProxy;
using detail::ToBt;
using detail::ToQuat;
using detail::ToVec;

namespace detail {

// What a query lets through. The defaults admit each layer and triggers too. The callbacks below
// keep a reference to the filter, so it has to outlive the walk it is used in.
struct QueryFilter {
  uint32_t mask = ~0u;
  bool triggers = true;

  // Bit n of the mask stands for layer n: with mask 8, layer 3 gives (8 >> 3) & 1 = 1 and passes,
  // layer 2 gives 0 and does not. The layer must lie in 0 to 31, the width of the mask.
  bool Accepts(const Collider& c) const {
    return c.InPhysicsWorld() && ((mask >> c.GetGameObject().Layer()) & 1u) && (triggers || !c.IsTrigger());
  }
  // A coarse test for one Bullet object, made before any shape is looked at. A body can hold
  // several colliders on different layers, and one accepted collider lets the object through, so
  // the callbacks must call Accepts again for the collider actually hit. An object without a proxy
  // or without colliders is refused.
  bool AcceptsProxy(const btBroadphaseProxy* handle) const {
    const PhysicsProxy* p = detail::ProxyOf(static_cast<const btCollisionObject*>(handle->m_clientObject));
    if (!p) return false;
    for (const Collider* c : p->colliders) {
      if (Accepts(*c)) return true;
    }
    return false;
  }
};

}  // namespace detail

namespace {

using detail::QueryFilter;

// A hit on its way to becoming a RaycastHit. The casts store a fraction of the path in distance
// and must multiply it by the cast length before MakeHit or SortedHits reads it as a length.
struct Candidate {
  Collider* collider = nullptr;
  float distance = 0.0f;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  bool startOverlap = false;
};

// For a compound, Bullet hands over the child number in m_triangleIndex. Without shape info the
// index is -1, for which ColliderAt gives the first collider; for a proxy that is not a body the
// index is ignored, so a mesh's triangle number does no harm there.
Collider* ColliderOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
  const PhysicsProxy* p = detail::ProxyOf(object);
  return p ? p->ColliderAt(info ? info->m_triangleIndex : -1) : nullptr;
}

// Needs a collider that is not null. A collider attached to a rigid body reports the body's object
// as hitObject, so a box on a child object leads to the object that carries the body; without a
// body it is the collider's own object.
RaycastHit MakeHit(const Candidate& c) {
  RaycastHit hit;
  hit.point = c.point;
  hit.normal = c.normal;
  hit.distance = c.distance;
  hit.collider = c.collider;
  Rigidbody* body = c.collider->AttachedRigidbody();
  hit.rigidbody = body;
  hit.hitObject = body ? &body->GetGameObject() : &c.collider->GetGameObject();
  return hit;
}

/// One hit per collider (its nearest), nearest first, equal distances in PhysicsId order.
std::vector<RaycastHit> SortedHits(std::vector<Candidate>& candidates) {
  // Groups the hits of a collider side by side with its nearest first, which the removal below
  // relies on. Hits 7 at 2.0, 3 at 2.0 and 7 at 1.5 become 3 at 2.0, 7 at 1.5, 7 at 2.0.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.collider->PhysicsId() != b.collider->PhysicsId()) return a.collider->PhysicsId() < b.collider->PhysicsId();
    return a.distance < b.distance;
  });
  // unique compares neighbours only and keeps the first of each run, here the nearest: 3 at 2.0
  // and 7 at 1.5 remain.
  candidates.erase(std::unique(candidates.begin(), candidates.end(),
                               [](const Candidate& a, const Candidate& b) { return a.collider == b.collider; }),
                   candidates.end());
  // The sort must be stable to keep the PhysicsId order among equal distances. The example ends as
  // 7 at 1.5, 3 at 2.0.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  std::vector<RaycastHit> hits;
  hits.reserve(candidates.size());
  for (const Candidate& c : candidates) hits.push_back(MakeHit(c));
  return hits;
}

bool Contains(const std::vector<Collider*>& list, const Collider* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// Collects ray hits in one of two forms. The first-hit form keeps at most one entry and shortens
// the ray with each hit; the all-hits form leaves the fraction untouched, so that colliders behind
// the nearest one are still reported.
class RayCallback final : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(const QueryFilter& filter, bool all) : m_filter(filter), m_all(all) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return m_filter.AcceptsProxy(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = ColliderOf(r.m_collisionObject, r.m_localShapeInfo);
    // Returning the fraction unchanged makes the ray pass through a refused collider, so whatever
    // lies behind it can still be hit.
    if (!c || !m_filter.Accepts(*c)) return m_closestHitFraction;
    // Bullet gives some normals in the object's own space; those are turned into world space by
    // the object's rotation.
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (m_all) {
      hits.push_back({c, r.m_hitFraction, Vec3(0.0f), ToVec(n.normalized()), false});
      return m_closestHitFraction;
    }
    if (hits.empty()) hits.emplace_back();
    // Replaces the entry without comparing, because a hit is only reported here when its fraction
    // is below m_closestHitFraction.
    hits[0] = {c, r.m_hitFraction, Vec3(0.0f), ToVec(n.normalized()), false};
    // Bullet's own hasHit reads this member, so it is kept in step with the stored hit.
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
  std::vector<Candidate> hits;  // distance holds the fraction until the caller scales it

 private:
  const QueryFilter& m_filter;
  bool m_all;
};

// The sweep counterpart of RayCallback, with one addition: colliders touched at the start go into
// a list shared with the caller, and from then on they are ignored.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
 public:
  // The length must be above zero because it divides the tolerance; both sweeps return before this
  // point otherwise. The division turns a distance into a fraction of the path: a tolerance of
  // 0.01 over a length of 10 would give 0.001.
  SweepCallback(const QueryFilter& filter, bool all, float length, std::vector<Collider*>& startOverlaps)
      : m_filter(filter), m_all(all), m_touchFraction(PhysicsWorld::kTouchTolerance / length),
        m_startOverlaps(startOverlaps) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return m_filter.AcceptsProxy(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    Collider* c = ColliderOf(r.m_hitCollisionObject, r.m_localShapeInfo);
    // Skipping the listed colliders also silences their remaining triangles, and it is what lets a
    // repeated sweep in SweepFirst look past them.
    if (!c || !m_filter.Accepts(*c) || Contains(m_startOverlaps, c)) return m_closestHitFraction;
    if (r.m_hitFraction <= m_touchFraction) {
      // Touching at the start: not a hit of the first-hit form, a start overlap of the other.
      m_startOverlaps.push_back(c);
      // The stored hit belongs to a collider now ruled out. Dropping it would not be enough: it
      // has already shortened the sweep, so farther hits on other colliders may have been passed
      // over, and the caller has to sweep again.
      if (!m_all && !hits.empty() && hits[0].collider == c) invalidated = true;
      return m_closestHitFraction;
    }
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The point is taken as a world position without conversion, while the normal was brought into
    // world space above.
    Candidate hit{c, r.m_hitFraction, ToVec(r.m_hitPointLocal), ToVec(n.normalized()), false};
    if (m_all) {
      hits.push_back(hit);
      return m_closestHitFraction;
    }
    if (hits.empty()) hits.emplace_back();
    hits[0] = hit;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
  // As with rays, distance holds the fraction until the caller scales it.
  std::vector<Candidate> hits;
  bool invalidated = false;

 private:
  const QueryFilter& m_filter;
  bool m_all;
  float m_touchFraction;
  std::vector<Collider*>& m_startOverlaps;
};

// Turns the contact points of a contact test into a list of colliders, each at most once, however
// many points a pair produces. The list belongs to the caller.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const QueryFilter& filter, const btCollisionObject* query, bool stopAtFirst,
                  std::vector<Collider*>& out)
      : m_filter(filter), m_query(query), m_stopAtFirst(stopAtFirst), m_out(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Once a collider is found, the remaining objects are refused. The object being tested at that
    // moment still finishes, so the list can end with more than one entry; callers of this form
    // only ask whether it is empty.
    if (m_stopAtFirst && !m_out.empty()) return false;
    return m_filter.AcceptsProxy(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // A positive distance is a gap between the shapes, a negative one the depth of their overlap,
    // so overlapping shapes pass this test whatever their depth.
    if (point.getDistance() > PhysicsWorld::kTouchTolerance) return 0;
    // The query object can be on either side of the pair, so the other side is found by
    // comparison, not by position.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == m_query ? w1 : w0;
    const PhysicsProxy* p = detail::ProxyOf(other->getCollisionObject());
    if (!p) return 0;
    // A contact names its compound child through the chain of wrappers and not through shape info,
    // hence ChildIndexOf in place of ColliderOf.
    Collider* c = p->ColliderAt(detail::ChildIndexOf(other));
    if (c && m_filter.Accepts(*c) && !Contains(m_out, c)) m_out.push_back(c);
    return 0;
  }

 private:
  const QueryFilter& m_filter;
  const btCollisionObject* m_query;
  bool m_stopAtFirst;
  std::vector<Collider*>& m_out;
};

// The broadphase walk of Bullet's own ray and sweep tests, with the exact casts of BoxCasts in
// place of its general per-object test where the target is a box and the cast a ray or sphere.

void AimWalk(btBroadphaseRayCallback& walk, const btVector3& from, const btVector3& to) {
  // Fills the fields the broadphase reads to test a ray against its node boxes. A travel of (0, 0,
  // -4) gives the inverse direction (large, large, -1), a sign set on z alone, and a length of 4.
  const btVector3 travel = to - from;
  // A travel of nearly zero cannot be normalized, so it gets a zero direction and with it a length
  // of 0.
  const btVector3 dir = travel.fuzzyZero() ? btVector3(0, 0, 0) : travel.normalized();
  for (int i = 0; i < 3; ++i) {
    // An axis along which the ray does not move gets a very large number in place of a division by
    // zero.
    walk.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
    walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0f;
  }
  walk.m_lambda_max = dir.dot(travel);
}

// Gives null for anything but a plain box. A box inside a compound counts as a compound here, so
// it takes Bullet's general test.
const btBoxShape* BoxShapeOf(const btCollisionObject& object) {
  const btCollisionShape* shape = object.getCollisionShape();
  return shape->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(shape) : nullptr;
}

// Tests one broadphase leaf at a time: boxes through CastRayAgainstBox, the rest through Bullet.
// Both report to the same callback, whose current fraction limits the tests that follow.
class RayWalk final : public btBroadphaseRayCallback {
 public:
  RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
      : m_from(btQuaternion::getIdentity(), from), m_to(btQuaternion::getIdentity(), to), m_result(result) {
    AimWalk(*this, from, to);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // No hit can be nearer than fraction 0, so the remaining leaves are not worth a test.
    if (m_result.m_closestHitFraction == 0.0f) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!m_result.needsCollision(object->getBroadphaseHandle())) return true;
    if (const btBoxShape* box = BoxShapeOf(*object)) {
      const btTransform& pose = object->getWorldTransform();
      // The ray meets the box at its full size, margin included.
      const std::optional<detail::BoxCastHit> hit =
          detail::CastRayAgainstBox(ToVec(m_from.getOrigin()), ToVec(m_to.getOrigin() - m_from.getOrigin()),
                                    ToVec(pose.getOrigin()), ToQuat(pose.getRotation()),
                                    ToVec(box->getHalfExtentsWithMargin()));
      // RayCallback overwrites its hit without comparing, so only a strictly nearer one may be
      // passed on. In the all-hits form the limit stays at 1 and lets through each hit before the
      // end of the ray.
      if (hit && hit->fraction < m_result.m_closestHitFraction) {
        btCollisionWorld::LocalRayResult r(object, nullptr, ToBt(hit->normal), hit->fraction);
        // The flag says that the normal is already in world space, so the callback must not turn
        // it again.
        m_result.addSingleResult(r, true);
      }
      return true;
    }
    btCollisionWorld::rayTestSingle(m_from, m_to, object, object->getCollisionShape(), object->getWorldTransform(),
                                    m_result);
    return true;
  }

 private:
  btTransform m_from;
  btTransform m_to;
  btCollisionWorld::RayResultCallback& m_result;
};

// The same walk for a moving convex shape. Only a sphere against a plain box has the exact test;
// other pairs go to Bullet. It keeps a reference to the shape, which therefore has to outlive the
// walk.
class SweepWalk final : public btBroadphaseRayCallback {
 public:
  SweepWalk(const btConvexShape& shape, const btTransform& from, const btTransform& to,
            btCollisionWorld::ConvexResultCallback& result)
      : m_shape(shape), m_from(from), m_to(to), m_result(result),
        m_sphere(shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    AimWalk(*this, from.getOrigin(), to.getOrigin());
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (m_result.m_closestHitFraction == 0.0f) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!m_result.needsCollision(object->getBroadphaseHandle())) return true;
    // The cast to a sphere below depends on this: box stays null unless the moving shape is a
    // sphere.
    const btBoxShape* box = m_sphere ? BoxShapeOf(*object) : nullptr;
    if (box) {
      const btTransform& pose = object->getWorldTransform();
      const float radius = static_cast<const btSphereShape&>(m_shape).getRadius();
      // Here the inner half extents and the margin are passed apart, whereas the ray test takes
      // their sum.
      const std::optional<detail::BoxCastHit> hit = detail::CastSphereAgainstBox(
          ToVec(m_from.getOrigin()), radius, ToVec(m_to.getOrigin() - m_from.getOrigin()), ToVec(pose.getOrigin()),
          ToQuat(pose.getRotation()), ToVec(box->getHalfExtentsWithoutMargin()), box->getMargin());
      // Touching at the start counts as a hit at 0 whichever way the sphere goes; the queries
      // treat such a hit as a start overlap either way.
      if (hit && hit->fraction < m_result.m_closestHitFraction) {
        btCollisionWorld::LocalConvexResult r(object, nullptr, ToBt(hit->normal), ToBt(hit->point), hit->fraction);
        m_result.addSingleResult(r, true);
      }
      return true;
    }
    // The last argument is the allowed penetration: none.
    btCollisionWorld::objectQuerySingle(&m_shape, m_from, m_to, object, object->getCollisionShape(),
                                        object->getWorldTransform(), m_result, 0.0f);
    return true;
  }

 private:
  const btConvexShape& m_shape;
  btTransform m_from;
  btTransform m_to;
  btCollisionWorld::ConvexResultCallback& m_result;
  bool m_sphere;
};

// The broadphase's walk for a ray or a sweep, as its own ray test makes it (the moving set, then
// the fixed one, in the same order), with a stack kept from one query to the next: the
// library's ray test builds one on the heap every time.
struct WalkLeaves final : btDbvt::ICollide {
  explicit WalkLeaves(btBroadphaseRayCallback& walk) : walk(walk) {}
  // The result of process is dropped, so its false does not end the tree walk; the early return in
  // process is what makes the remaining leaves cheap.
  void Process(const btDbvtNode* leaf) override { walk.process(static_cast<const btDbvtProxy*>(leaf->data)); }
  btBroadphaseRayCallback& walk;
};

// min and max are the bounds of the moving shape around its centre, by which the tree's boxes are
// widened. The stack is working space that each walk overwrites, so a callback must not start
// another cast on the same stack.
void WalkBroadphase(btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                    btBroadphaseRayCallback& walk, const btVector3& min, const btVector3& max,
                    btAlignedObjectArray<const btDbvtNode*>& stack) {
  WalkLeaves leaves(walk);
  for (btDbvt& set : broadphase.m_sets) {
    // The length is passed as it was at the start and does not shrink with the hits; the fraction
    // test for each leaf discards what lies too far.
    set.rayTestInternal(set.m_root, from, to, walk.m_rayDirectionInverse, walk.m_signs, walk.m_lambda_max, min, max,
                        stack, leaves);
  }
}

// A ray has no thickness, so the tree's boxes are widened by nothing.
void RayTest(btDbvtBroadphase& broadphase, const Vec3& from, const Vec3& to,
             btCollisionWorld::RayResultCallback& callback, btAlignedObjectArray<const btDbvtNode*>& stack) {
  RayWalk walk(ToBt(from), ToBt(to), callback);
  const btVector3 none(0, 0, 0);
  WalkBroadphase(broadphase, ToBt(from), ToBt(to), walk, none, none, stack);
}

void SweepTest(btDbvtBroadphase& broadphase, const btConvexShape& shape, const btTransform& from,
               const btTransform& to, btCollisionWorld::ConvexResultCallback& callback,
               btAlignedObjectArray<const btDbvtNode*>& stack) {
  // The shape's bounds as turned, around the path of its centre.
  const btTransform turned(from.getRotation());
  btVector3 min, max;
  // Only the rotation goes in, so the bounds come out relative to the centre: a sphere of radius
  // 0.5 gives -0.5 to 0.5 on each axis.
  shape.getAabb(turned, min, max);
  SweepWalk walk(shape, from, to, callback);
  WalkBroadphase(broadphase, from.getOrigin(), to.getOrigin(), walk, min, max, stack);
}

bool Usable(const Vec3& direction, float maxDistance) {
  // The direction need not have unit length, only more than about 1e-6. NaN needs its own test
  // because it also fails the comparison with 0, and infinite components need one because they
  // pass the length test. An infinite maxDistance is allowed; EffectiveLength cuts it down.
  return !(maxDistance <= 0.0f) && !std::isnan(maxDistance) && math::SqrLength(direction) > 1e-12f &&
         std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z);
}

/// A capsule between two sphere centres: the shape (along its y) and its pose.
struct CapsuleQuery {
  // Bullet's capsule height is the distance between the sphere centres, without the caps: points
  // (0, 0, 0) and (0, 2, 0) with radius 0.5 give centre (0, 1, 0), height 2 and a total length of
  // 3. Points that coincide have no axis, so Y is used and the capsule becomes a sphere.
  CapsuleQuery(const Vec3& p1, const Vec3& p2, float radius)
      : center((p1 + p2) * 0.5f),
        rotation(math::FromToRotation(Vec3(0, 1, 0), glm::length(p2 - p1) > 1e-6f ? p2 - p1 : Vec3(0, 1, 0))),
        shape(radius, glm::length(p2 - p1)) {}
  Vec3 center;
  Quat rotation;
  btCapsuleShape shape;
};

// Negative half extents are taken by their size. The margin lies inside the box and must stay
// smaller than its thinnest side: half extents (1, 1, 0.02) get 0.01, while (1, 1, 1) gets the cap
// of 0.04.
btBoxShape MakeBox(const Vec3& halfExtents) {
  const Vec3 h = glm::abs(halfExtents);
  btBoxShape box(ToBt(h));
  box.setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
  return box;
}

}  // namespace

QueryFilter PhysicsWorld::MakeFilter(int layerMask, QueryTriggerInteraction triggers) const {
  QueryFilter f;
  // The cast keeps the bits, so a mask of -1 selects all 32 layers.
  f.mask = static_cast<uint32_t>(layerMask);
  // An explicit choice in the call wins; only UseGlobal looks at the world's setting.
  f.triggers = triggers == QueryTriggerInteraction::Collide ||
               (triggers == QueryTriggerInteraction::UseGlobal && m_queriesHitTriggers);
  return f;
}

float PhysicsWorld::EffectiveLength(const Vec3& origin, float maxDistance, float radius) const {
  // Nothing lies beyond the bounds of everything in the world, so an unlimited cast ends there;
  // Bullet's hit fractions would lose their precision over an enormous length.
  btVector3 min, max;
  m_broadphase->getBroadphaseAabb(min, max);
  // Inverted bounds enclose nothing. The casts take a length of 0 as "no hit".
  if (min.x() > max.x()) return 0.0f;
  const Vec3 center = ToVec((min + max) * 0.5f);
  // Distance to the centre of the bounds, plus half their diagonal, plus the shape's radius, plus
  // one unit to spare. From (10, 0, 0) with bounds (-3, -4, 0) to (3, 4, 0) and radius 0.5 this is
  // 10 + 5 + 0.5 + 1 = 16.5, so an infinite cast becomes 16.5 long and a cast of 8 stays at 8.
  const float reach = glm::length(origin - center) + glm::length(ToVec(max - min)) * 0.5f + radius + 1.0f;
  return std::min(maxDistance, reach);
}

// ---------------------------------------------------------------------------------------------
// Rays

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                int layerMask, QueryTriggerInteraction triggers) {
  if (!Usable(direction, maxDistance)) return std::nullopt;
  // Flush has to come before EffectiveLength, since both the length and the walk read the
  // broadphase.
  Flush();
  const float length = EffectiveLength(origin, maxDistance, 0.0f);
  if (length <= 0.0f) return std::nullopt;
  // Kept in a named local because the callback holds only a reference to it.
  const QueryFilter filter = MakeFilter(layerMask, triggers);
  const Vec3 dir = glm::normalize(direction);
  RayCallback callback(filter, false);
  RayTest(*m_broadphase, origin, origin + dir * length, callback, *m_walkStack);
  if (callback.hits.empty()) return std::nullopt;
  Candidate& c = callback.hits[0];
  // Turns the fraction into a distance along the unit direction: fraction 0.5 of a length of 16.5
  // is 8.25. The hit point is then worked out from that distance, as the ray callback stores none.
  c.distance *= length;
  c.point = origin + dir * c.distance;
  return MakeHit(c);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
  if (!Usable(direction, maxDistance)) return {};
  Flush();
  const float length = EffectiveLength(origin, maxDistance, 0.0f);
  if (length <= 0.0f) return {};
  const QueryFilter filter = MakeFilter(layerMask, triggers);
  const Vec3 dir = glm::normalize(direction);
  RayCallback callback(filter, true);
  RayTest(*m_broadphase, origin, origin + dir * length, callback, *m_walkStack);
  // Scaling and points come before SortedHits, which copies the candidates into the final hits. A
  // mesh crossed several times still has several entries at this stage.
  for (Candidate& c : callback.hits) {
    c.distance *= length;
    c.point = origin + dir * c.distance;
  }
  return SortedHits(callback.hits);
}

// ---------------------------------------------------------------------------------------------
// Shape casts

std::optional<RaycastHit> PhysicsWorld::SweepFirst(const btConvexShape& shape, const Vec3& center,
                                                   const Quat& rotation, const Vec3& direction, float maxDistance,
                                                   const QueryFilter& filter) {
  if (!Usable(direction, maxDistance)) return std::nullopt;
  Flush();
  btVector3 min, max;
  // Half the diagonal of the unturned bounds reaches at least as far as any point of the shape
  // from its centre, so it serves as the radius for any rotation.
  shape.getAabb(btTransform::getIdentity(), min, max);
  const float length = EffectiveLength(center, maxDistance, glm::length(ToVec(max - min)) * 0.5f);
  if (length <= 0.0f) return std::nullopt;
  const Vec3 dir = glm::normalize(direction);
  const btTransform from = ToBt(center, rotation);
  const btTransform to = ToBt(center + dir * length, rotation);
  std::vector<Collider*> startOverlaps;
  // A collider found touching the start after it already was the best hit (a mesh reports its
  // triangles in any order) is ruled out by sweeping again without it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Each attempt starts with a fresh callback and the full length, but shares startOverlaps with
    // the earlier ones. An invalidated sweep has added at least one collider to that list, so the
    // next attempt ignores it.
    SweepCallback callback(filter, false, length, startOverlaps);
    SweepTest(*m_broadphase, shape, from, to, callback, *m_walkStack);
    if (callback.invalidated) continue;
    if (callback.hits.empty()) return std::nullopt;
    Candidate& c = callback.hits[0];
    c.distance *= length;
    return MakeHit(c);
  }
  // Four invalidated sweeps in a row are answered as no hit, which bounds the cost of the query.
  return std::nullopt;
}

std::vector<RaycastHit> PhysicsWorld::SweepAll(const btConvexShape& shape, const Vec3& center, const Quat& rotation,
                                               const Vec3& direction, float maxDistance, const QueryFilter& filter) {
  if (!Usable(direction, maxDistance)) return {};
  Flush();
  btVector3 min, max;
  shape.getAabb(btTransform::getIdentity(), min, max);
  const float length = EffectiveLength(center, maxDistance, glm::length(ToVec(max - min)) * 0.5f);
  if (length <= 0.0f) return {};
  const Vec3 dir = glm::normalize(direction);
  std::vector<Collider*> startOverlaps;
  // Runs before the sweep so that the callback already knows the overlapped colliders and skips
  // them, including those the sweep moves away from and would not report.
  Overlap(shape, center, rotation, filter, false, startOverlaps);
  SweepCallback callback(filter, true, length, startOverlaps);
  SweepTest(*m_broadphase, shape, ToBt(center, rotation), ToBt(center + dir * length, rotation), callback,
            *m_walkStack);
  std::vector<Candidate>& hits = callback.hits;
  for (Candidate& c : hits) {
    c.distance *= length;
  }
  // The sweep itself may add colliders to startOverlaps after one of their farther triangles was
  // stored as a hit. Those hits go, so that the collider appears only with its start overlap.
  std::erase_if(hits, [&](const Candidate& c) { return Contains(startOverlaps, c.collider); });
  // Must follow the removal above, which would otherwise take these entries out again. A start
  // overlap has no contact point, so the point is zero and the normal faces against the cast.
  for (Collider* c : startOverlaps) hits.push_back({c, 0.0f, Vec3(0.0f), -dir, true});
  return SortedHits(hits);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  // Written as a negated comparison so that NaN is refused along with negative radii; a radius of
  // 0 is allowed.
  if (!(radius >= 0.0f)) return std::nullopt;
  btSphereShape shape(radius);
  return SweepFirst(shape, origin, math::Identity(), direction, maxDistance, MakeFilter(layerMask, triggers));
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  if (!(radius >= 0.0f)) return {};
  btSphereShape shape(radius);
  return SweepAll(shape, origin, math::Identity(), direction, maxDistance, MakeFilter(layerMask, triggers));
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                                                    const Vec3& direction, float maxDistance, int layerMask,
                                                    QueryTriggerInteraction triggers) {
  if (!(radius >= 0.0f)) return std::nullopt;
  // The query object owns the shape that is passed by reference, so it has to live until the sweep
  // returns.
  CapsuleQuery q(point1, point2, radius);
  return SweepFirst(q.shape, q.center, q.rotation, direction, maxDistance, MakeFilter(layerMask, triggers));
}

std::vector<RaycastHit> PhysicsWorld::CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius,
                                                     const Vec3& direction, float maxDistance, int layerMask,
                                                     QueryTriggerInteraction triggers) {
  if (!(radius >= 0.0f)) return {};
  CapsuleQuery q(point1, point2, radius);
  return SweepAll(q.shape, q.center, q.rotation, direction, maxDistance, MakeFilter(layerMask, triggers));
}

std::optional<RaycastHit> PhysicsWorld::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                                const Quat& orientation, float maxDistance, int layerMask,
                                                QueryTriggerInteraction triggers) {
  btBoxShape shape = MakeBox(halfExtents);
  // The orientation is normalized because the pose is built from it as a pure rotation.
  return SweepFirst(shape, center, glm::normalize(orientation), direction, maxDistance, MakeFilter(layerMask, triggers));
}

std::vector<RaycastHit> PhysicsWorld::BoxCastAll(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                                 const Quat& orientation, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
  btBoxShape shape = MakeBox(halfExtents);
  return SweepAll(shape, center, glm::normalize(orientation), direction, maxDistance, MakeFilter(layerMask, triggers));
}

// ---------------------------------------------------------------------------------------------
// Overlaps

void PhysicsWorld::Overlap(const btCollisionShape& shape, const Vec3& center, const Quat& rotation,
                           const QueryFilter& filter, bool stopAtFirst, std::vector<Collider*>& out) {
  Flush();
  // Bullet wants a pointer that is not const; the shape is only lent to the query object for this
  // one test. That object is shared by the overlap queries, so they must not be nested.
  m_queryObject->setCollisionShape(const_cast<btCollisionShape*>(&shape));
  m_queryObject->setWorldTransform(ToBt(center, rotation));
  // Remembers where the new entries begin, so that the sort leaves anything already in the list in
  // place.
  const size_t first = out.size();
  OverlapCallback callback(filter, m_queryObject.get(), stopAtFirst, out);
  m_dynamics->contactTest(m_queryObject.get(), callback);
  // The shape usually lives on the caller's stack, so the pointer must not stay in the query
  // object after the call.
  m_queryObject->setCollisionShape(nullptr);
  // Bullet's order of contacts is not defined for callers; sorting by PhysicsId makes the result
  // repeatable.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const Collider* a, const Collider* b) { return a->PhysicsId() < b->PhysicsId(); });
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!(radius >= 0.0f)) return out;
  btSphereShape shape(radius);
  Overlap(shape, center, math::Identity(), MakeFilter(layerMask, triggers), false, out);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const Vec3& point1, const Vec3& point2, float radius,
                                                    int layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!(radius >= 0.0f)) return out;
  CapsuleQuery q(point1, point2, radius);
  Overlap(q.shape, q.center, q.rotation, MakeFilter(layerMask, triggers), false, out);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                                int layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  // Unlike a radius, half extents need no check for negative values, since MakeBox takes their
  // size.
  btBoxShape shape = MakeBox(halfExtents);
  Overlap(shape, center, glm::normalize(orientation), MakeFilter(layerMask, triggers), false, out);
  return out;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!(radius >= 0.0f)) return false;
  btSphereShape shape(radius);
  // Passing true lets the test skip further objects after the first match; the list serves only to
  // tell whether there was one.
  Overlap(shape, center, math::Identity(), MakeFilter(layerMask, triggers), true, out);
  return !out.empty();
}

bool PhysicsWorld::CheckCapsule(const Vec3& point1, const Vec3& point2, float radius, int layerMask,
                                QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!(radius >= 0.0f)) return false;
  CapsuleQuery q(point1, point2, radius);
  Overlap(q.shape, q.center, q.rotation, MakeFilter(layerMask, triggers), true, out);
  return !out.empty();
}

bool PhysicsWorld::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, int layerMask,
                            QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  btBoxShape shape = MakeBox(halfExtents);
  Overlap(shape, center, glm::normalize(orientation), MakeFilter(layerMask, triggers), true, out);
  return !out.empty();
}

namespace {

/// Stops the broadphase walk at the first proxy that holds an accepted collider.
class AnyBounds final : public btBroadphaseAabbCallback {
 public:
  explicit AnyBounds(const QueryFilter& filter) : m_filter(filter) {}
  bool process(const btBroadphaseProxy* proxy) override {
    // found is set but not cleared, so a later proxy that is refused cannot undo a match.
    if (m_filter.AcceptsProxy(proxy)) found = true;
    return !found;
  }
  bool found = false;

 private:
  const QueryFilter& m_filter;
};

}  // namespace

// Compares bounding boxes only and never the shapes, which makes it cheaper and coarser than
// CheckBox: a turned box whose bounds reach into the region counts even if the box itself does
// not.
bool PhysicsWorld::CheckBounds(const Bounds& box, int layerMask, QueryTriggerInteraction triggers) {
  Flush();
  const QueryFilter filter = MakeFilter(layerMask, triggers);
  AnyBounds callback(filter);
  m_broadphase->aabbTest(ToBt(box.Min()), ToBt(box.Max()), callback);
  return callback.found;
}

// Answered by the collider alone: no Flush, no filter and no broadphase are involved.
Vec3 PhysicsWorld::ClosestPoint(const Collider& collider, const Vec3& point) { return collider.ClosestPoint(point); }

}  // namespace platform
