#pragma once
// Internal to platform/physics: the record behind one Bullet collision object, and conversions
// between the engine's glm types and Bullet's.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace platform {
class Rigidbody;
}  // namespace platform

namespace platform::detail {

enum class ProxyKind {
  Static,   ///< one solid collider without a rigid body
  Body,     ///< a rigid body; its solid colliders are the children of one compound shape
  Trigger,  ///< one trigger collider, static or following its rigid body
};

struct PhysicsProxy;

/// Where a sleeping body is listed in the physics world's SleeperGrid.
struct SleeperEntry {
  bool listed = false;
  bool wide = false;
  uint64_t cell = 0;
  size_t index = 0;
};

/// Tells the physics world which bodies Bullet moved in a step: Bullet calls it for the
/// dynamic bodies that are awake after the step, and only for them.
class BodyMotion final : public btMotionState {
 public:
  BodyMotion(PhysicsProxy& proxy, std::vector<PhysicsProxy*>& moved) : m_proxy(&proxy), m_moved(&moved) {}
  void getWorldTransform(btTransform& pose) const override;
  void setWorldTransform(const btTransform&) override { m_moved->push_back(m_proxy); }

 private:
  PhysicsProxy* m_proxy;
  std::vector<PhysicsProxy*>* m_moved;
};

struct PhysicsProxy {
  ProxyKind kind = ProxyKind::Static;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
  std::unique_ptr<btCompoundShape> compound;  // bodies with several solid colliders (or a turned one)
  std::unique_ptr<btEmptyShape> empty;        // bodies without any
  std::unique_ptr<BodyMotion> motion;         // bodies
  /// Body: its solid colliders (the compound's children, in child order). Static and Trigger:
  /// exactly one.
  std::vector<Collider*> colliders;
  /// Body: the body itself. Trigger: the body it follows, or null when static.
  Rigidbody* body = nullptr;
  /// Body: the trigger proxies that follow it, in creation order.
  std::vector<PhysicsProxy*> followers;
  /// Its collider while it has exactly one, with its PhysicsId and material (set whenever its
  /// colliders or their materials change), so that contacts read them here instead of from the
  /// collider.
  Collider* single = nullptr;
  uint64_t singleId = 0;
  const PhysicsMaterial* material = nullptr;
  /// Body: not kinematic (set with its settings).
  bool dynamicBody = false;
  size_t slot = static_cast<size_t>(-1);  // index in the physics world's proxy list
  /// Body: the physics world's list of bodies the next step prepares, and whether it is on it.
  std::vector<PhysicsProxy*>* prepareList = nullptr;
  bool preparing = false;
  /// Body: its place among the sleepers (SleeperGrid).
  SleeperEntry sleeper;
  bool inBullet = false;
  bool built = false;  // has been in Bullet once (its velocity is live)
  uint64_t syncPass = 0;  // the last pose sync that listed it
  /// Bodies: the velocity going into the last step (contacts report the speed of impact).
  Vec3 stepVelocity{0.0f};
  // The scene pose last given to Bullet (the object's pose, before the collider centre).
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};

  /// The collider hit through child index `index` (compound child; ignored otherwise).
  Collider* ColliderAt(int index) const {
    if (colliders.empty()) return nullptr;
    if (kind != ProxyKind::Body) return colliders.front();
    if (index < 0 || index >= static_cast<int>(colliders.size())) return colliders.front();
    return colliders[static_cast<size_t>(index)];
  }
  /// Body: has the next step look at it (it may be awake, or has something to apply). Whatever
  /// wakes a body or gives it a force or a move target between steps calls this.
  void QueuePrepare() {
    if (preparing || !prepareList) return;
    preparing = true;
    prepareList->push_back(this);
  }

  /// Keeps `single`, `singleId` and `material` in step with `colliders`.
  void NoteColliders() {
    single = colliders.size() == 1 ? colliders.front() : nullptr;
    singleId = single ? single->PhysicsId() : 0;
    material = single ? &single->EffectiveMaterial() : nullptr;
  }

  /// The material of the collider hit through child index `index`; null without colliders.
  const PhysicsMaterial* MaterialAt(int index) const {
    if (material) return material;
    const Collider* c = ColliderAt(index);
    return c ? &c->EffectiveMaterial() : nullptr;
  }
};

// Bullet reads a body's pose through its motion state where it keeps one (kinematic bodies, each
// step): hand back the pose the body already has, which the physics world sets itself.
inline void BodyMotion::getWorldTransform(btTransform& pose) const { pose = m_proxy->object->getWorldTransform(); }

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

inline PhysicsProxy* ProxyOf(const btCollisionObject* object) {
  return object ? static_cast<PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

/// The compound child index a contact wrapper belongs to, or -1 for a non-compound object.
inline int ChildIndexOf(const btCollisionObjectWrapper* wrapper) {
  if (!wrapper || !wrapper->m_parent) return -1;
  while (wrapper->m_parent && wrapper->m_parent->m_parent) wrapper = wrapper->m_parent;
  return wrapper->m_index;
}

/// Below this tangential speed (units/s) a contact counts as resting: static friction.
inline constexpr float kSlidingSpeed = 0.02f;

inline Vec3 PointVelocity(const btCollisionObject* object, const btVector3& point) {
  const btRigidBody* rb = btRigidBody::upcast(object);
  if (!rb) return Vec3(0.0f);
  return ToVec(rb->getVelocityInLocalPoint(point - rb->getCenterOfMassPosition()));
}

/// Whether the surfaces slide over each other at `point`, `a` and `b` being its two objects.
inline bool IsSliding(const btCollisionObject* a, const btCollisionObject* b, const btManifoldPoint& point) {
  const Vec3 relative = PointVelocity(a, point.getPositionWorldOnA()) - PointVelocity(b, point.getPositionWorldOnB());
  const Vec3 n = ToVec(point.m_normalWorldOnB);
  const Vec3 tangential = relative - n * glm::dot(relative, n);
  return math::SqrLength(tangential) > kSlidingSpeed * kSlidingSpeed;
}

/// What the materials of two touching colliders give their contacts, combined by the stronger
/// of their rules: worked out once for a pair of materials, then read for each of its points.
struct CombinedMaterial {
  float staticFriction = 0.0f;
  float dynamicFriction = 0.0f;
  float bounce = 0.0f;

  CombinedMaterial(const PhysicsMaterial& a, const PhysicsMaterial& b)
      : staticFriction(PhysicsMaterial::Combine(a.staticFriction, b.staticFriction,
                                                PhysicsMaterial::Stronger(a.frictionCombine, b.frictionCombine))),
        dynamicFriction(PhysicsMaterial::Combine(a.dynamicFriction, b.dynamicFriction,
                                                 PhysicsMaterial::Stronger(a.frictionCombine, b.frictionCombine))),
        bounce(PhysicsMaterial::Combine(a.bounciness, b.bounciness,
                                        PhysicsMaterial::Stronger(a.bounceCombine, b.bounceCombine))) {}

  /// Whether resting and sliding contacts rub differently (only then does sliding matter).
  bool VariesWithSliding() const { return staticFriction != dynamicFriction; }

  /// The friction of contact point `point` between `a` and `b`, and its bounce.
  void ApplyTo(btManifoldPoint& point, const btCollisionObject* a, const btCollisionObject* b) const {
    point.m_combinedFriction =
        VariesWithSliding() && IsSliding(a, b, point) ? dynamicFriction : staticFriction;
    point.m_combinedRestitution = bounce;
  }
};

/// Bullet's user index of a collision object whose colliders rub differently resting and
/// sliding: only their contacts need the per-step friction refresh.
inline constexpr int kFrictionVaries = 1;

}  // namespace platform::detail
