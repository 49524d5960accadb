#pragma once
// Collider: the base of the shapes that take part in physics (BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider). While enabled and active, a collider is in the physics world:
// it belongs to the nearest enabled Rigidbody on its object or up its ancestors (several
// colliders of one body form one compound shape), or is static when there is none. Its layer is
// its object's layer, read at every query; its size follows the object's world scale.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/PhysicsMaterial.h"

class btCollisionShape;

namespace platform {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct PhysicsProxy;
struct TouchingPair;

/// Whether a collider's object (and its body's, when another) has trigger or collision
/// listeners, as of the component lists' versions it was read at (0: not read yet).
struct ListenerCache {
  uint64_t selfVersion = 0;
  const GameObject* bodyObject = nullptr;
  uint64_t bodyVersion = 0;
  bool trigger = false;
  bool collision = false;
};
}

class Collider : public Component {
 public:
  ~Collider() override;

  /// A trigger reports overlaps (TriggerListener) and never pushes anything.
  bool IsTrigger() const { return m_isTrigger; }
  void SetTrigger(bool trigger);

  /// Surface material; null means the default material (friction 0.6, no bounce, average).
  const std::shared_ptr<const PhysicsMaterial>& Material() const { return m_material; }
  void SetMaterial(std::shared_ptr<const PhysicsMaterial> material);
  /// The material in effect: Material() or the default.
  const PhysicsMaterial& EffectiveMaterial() const;

  /// The rigid body this collider belongs to while it is in the physics world, else null.
  Rigidbody* AttachedRigidbody() const;
  /// The object that casts report for this collider: its rigid body's object, or its own.
  GameObject& HitObject() const;

  /// World-space axis-aligned box around the collider as it is now.
  platform::Bounds Bounds() const;
  /// The point of the collider nearest to `point` (world space); `point` itself when it is
  /// inside. A non-convex mesh has no inside: the nearest point of its surface.
  Vec3 ClosestPoint(const Vec3& point) const;

  /// World pose of the collider's own frame: the object's pose with the centre offset applied.
  Vec3 WorldCenter() const;

  /// True while the collider is part of the physics world (enabled and active).
  bool InPhysicsWorld() const { return m_registered; }

  /// Stable number given on first entry into the physics world (creation order of the
  /// colliders); orders simultaneous events and equally distant hits. 0 before that.
  uint64_t PhysicsId() const { return m_physicsId; }

 protected:
  Collider();

  /// The shape at the given world scale (absolute values), in the collider's own frame;
  /// `onBody` when it will be part of a rigid body.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const = 0;
  /// Offset of the shape's frame in the object's local space (before scale).
  virtual Vec3 LocalCenter() const { return Vec3(0.0f); }
  /// Nearest point of the surface in the collider's own frame, with the shape at world scale
  /// `scale`; false (and `out` untouched) when the point is inside.
  virtual bool ClosestPointLocal(const Vec3& localPoint, const Vec3& scale, Vec3& out) const = 0;
  /// Call after any change of the shape's fields: the physics world rebuilds the shape before
  /// its next query or step.
  void MarkShapeChanged();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  bool m_isTrigger = false;
  std::shared_ptr<const PhysicsMaterial> m_material;

  // Physics-world bookkeeping.
  uint64_t m_physicsId = 0;
  bool m_registered = false;
  size_t m_slot = static_cast<size_t>(-1);  // index in the physics world's collider list
  bool m_queuedDirty = false;
  detail::PhysicsProxy* m_proxy = nullptr;  // the Bullet object holding this collider
  detail::TouchingPair* m_firstPair = nullptr;  // its list of touching pairs
  detail::ListenerCache m_listeners;
  int m_childIndex = -1;                    // child of the body's compound shape, or -1
  std::unique_ptr<btCollisionShape> m_shape;
  Vec3 m_shapeScale{0.0f};
  Vec3 m_childPosition{0.0f};  // pose relative to the body's centre of mass
  Quat m_childRotation{1, 0, 0, 0};
};

}  // namespace platform
