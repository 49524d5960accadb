/*
 * Ties a collider to the physics world: enabling registers it, disabling removes it, and changes
 * made while registered are passed on at once. Centre, bounds and nearest points are worked out
 * from the current transform on each call, so they do not wait for the next step.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// Defined here because destroying `m_shape` needs the complete btCollisionShape, which the header
// only declares.
Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetTrigger(bool trigger) {
  if (m_isTrigger == trigger) return;
  m_isTrigger = trigger;
  if (m_registered) GetWorld().Service<PhysicsWorld>().ColliderChanged(*this);
}

void Collider::SetMaterial(std::shared_ptr<const PhysicsMaterial> material) {
  m_material = std::move(material);
  if (m_registered) GetWorld().Service<PhysicsWorld>().MaterialChanged(*this);
}

const PhysicsMaterial& Collider::EffectiveMaterial() const {
  static const PhysicsMaterial kDefault{};
  return m_material ? *m_material : kDefault;
}

Rigidbody* Collider::AttachedRigidbody() const {
  if (!m_registered) return nullptr;
  // The proxy's body is used only while no change is queued; otherwise the world is asked for the
  // owner.
  if (m_proxy && !m_queuedDirty) return m_proxy->body;
  return GetWorld().Service<PhysicsWorld>().OwnerBody(*this);
}

GameObject& Collider::HitObject() const {
  Rigidbody* body = AttachedRigidbody();
  return body ? body->GetGameObject() : GetGameObject();
}

Vec3 Collider::WorldCenter() const {
  const Transform& t = GetTransform();
  // The scale keeps its sign here: a centre at x 1 under scale -2 lies at -2, before rotation.
  return t.Position() + t.Rotation() * (t.LossyScale() * LocalCenter());
}

platform::Bounds Collider::Bounds() const {
  const Transform& t = GetTransform();
  const Vec3 scale = glm::abs(t.LossyScale());
  std::unique_ptr<btCollisionShape> temporary;
  const btCollisionShape* shape = m_shape.get();
  const bool onBody = m_proxy && m_proxy->kind == detail::ProxyKind::Body;
  // The kept shape serves only if it was built at exactly this scale and no change is queued.
  if (!shape || m_queuedDirty || m_shapeScale != scale) {
    temporary = BuildShape(scale, onBody);
    shape = temporary.get();
  }
  btVector3 min, max;
  shape->getAabb(detail::ToBt(WorldCenter(), t.Rotation()), min, max);
  return Bounds::FromMinMax(detail::ToVec(min), detail::ToVec(max));
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
  const Transform& t = GetTransform();
  const Quat rotation = t.Rotation();
  const Vec3 center = WorldCenter();
  // Only rotation and position are undone; the scale stays in, as ClosestPointLocal expects.
  const Vec3 local = glm::inverse(rotation) * (point - center);
  Vec3 nearest;
  if (!ClosestPointLocal(local, glm::abs(t.LossyScale()), nearest)) return point;
  return center + rotation * nearest;
}

void Collider::MarkShapeChanged() {
  if (m_registered) GetWorld().Service<PhysicsWorld>().ColliderChanged(*this);
}

void Collider::OnEnable() { GetWorld().Service<PhysicsWorld>().RegisterCollider(*this); }

void Collider::OnDisable() { GetWorld().Service<PhysicsWorld>().UnregisterCollider(*this); }

}  // namespace platform
