/*
 * Keeps a body's settings, velocities, pending forces and move targets in members, and passes them
 * on to the Bullet body behind m_proxy when there is one. Setting changes reach the physics world
 * through BodySettingsChanged, while forces and move targets wait in their members after
 * QueuePrepare has put the proxy on the next step's list. Velocities are read from Bullet while
 * the body is dynamic and from the members otherwise. Pose getters sync the scene first, then
 * convert between Bullet's origin, the centre of mass, and the object's own origin.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

// Null when there is no proxy or it holds no object, so callers test the result before use.
btRigidBody* BulletBody(detail::PhysicsProxy* proxy) {
  return proxy ? static_cast<btRigidBody*>(proxy->object.get()) : nullptr;
}

}  // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::SetMass(float mass) {
  // The floor keeps the division by m_mass in AddForce finite.
  m_mass = std::max(mass, 1e-7f);
  if (m_registered) GetWorld().Service<PhysicsWorld>().BodySettingsChanged(*this);
}

Vec3 Rigidbody::Velocity() const {
  if (btRigidBody* rb = BulletBody(m_proxy); rb && !m_kinematic) return detail::ToVec(rb->getLinearVelocity());
  return m_velocity;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  Vec3 v = velocity;
  for (int i = 0; i < 3; ++i) {
    if (m_freezePosition[i]) v[i] = 0.0f;
  }
  // Stored even when Bullet has a body, since Velocity() falls back to this copy without one or
  // while kinematic.
  m_velocity = v;
  if (btRigidBody* rb = BulletBody(m_proxy); rb && !m_kinematic) {
    // A new velocity wakes the body; restating the one it has (at rest: zero) does not.
    if (rb->getLinearVelocity() != detail::ToBt(v)) {
      rb->activate();
      m_proxy->QueuePrepare();
    }
    rb->setLinearVelocity(detail::ToBt(v));
  }
}

Vec3 Rigidbody::AngularVelocity() const {
  if (btRigidBody* rb = BulletBody(m_proxy); rb && !m_kinematic) return detail::ToVec(rb->getAngularVelocity());
  return m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& radiansPerSecond) {
  Vec3 w = radiansPerSecond;
  for (int i = 0; i < 3; ++i) {
    if (m_freezeRotation[i]) w[i] = 0.0f;
  }
  m_angularVelocity = w;
  if (btRigidBody* rb = BulletBody(m_proxy); rb && !m_kinematic) {
    if (rb->getAngularVelocity() != detail::ToBt(w)) {
      rb->activate();
      m_proxy->QueuePrepare();
    }
    rb->setAngularVelocity(detail::ToBt(w));
  }
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* rb = BulletBody(m_proxy);
  // A body outside the Bullet world counts as awake.
  return rb && m_proxy->inBullet && !rb->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* rb = BulletBody(m_proxy)) {
    // The true forces activation, which Bullet otherwise skips for static and kinematic objects.
    rb->activate(true);
    m_proxy->QueuePrepare();
  }
}

void Rigidbody::SetUseGravity(bool useGravity) {
  // Restating the current value must not reach BodySettingsChanged, because a settings change
  // wakes a sleeping body.
  if (m_useGravity == useGravity) return;
  m_useGravity = useGravity;
  ApplySettings();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (m_kinematic == kinematic) return;
  if (btRigidBody* rb = BulletBody(m_proxy)) {
    if (kinematic) {
      // Keep what it had for reading; hand it back when it becomes dynamic again.
      m_velocity = detail::ToVec(rb->getLinearVelocity());
      m_angularVelocity = detail::ToVec(rb->getAngularVelocity());
    }
  }
  // Flipped only after the copy above, because from here on Velocity() and AngularVelocity() read
  // the members.
  m_kinematic = kinematic;
  if (m_registered) GetWorld().Service<PhysicsWorld>().BodySettingsChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
  m_freezeRotation[0] = x;
  m_freezeRotation[1] = y;
  m_freezeRotation[2] = z;
  ApplySettings();
  // Passing the current spin back through the setter drops the part about newly frozen axes: (1,
  // 2, 3) with y frozen becomes (1, 0, 3).
  SetAngularVelocity(AngularVelocity());
}

void Rigidbody::SetFreezePosition(bool x, bool y, bool z) {
  m_freezePosition[0] = x;
  m_freezePosition[1] = y;
  m_freezePosition[2] = z;
  ApplySettings();
  SetVelocity(Velocity());
}

void Rigidbody::ApplySettings() {
  if (m_registered) GetWorld().Service<PhysicsWorld>().BodySettingsChanged(*this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (m_kinematic) return;
  // Only the accumulating modes queue here; the other two go through SetVelocity, which queues
  // when the velocity really changes.
  if (m_proxy && (mode == ForceMode::Force || mode == ForceMode::Acceleration)) m_proxy->QueuePrepare();
  switch (mode) {
    case ForceMode::Force: m_pendingForce += force; break;
    // Stored as a force, so with mass 3 an acceleration of 2 adds 6, and repeated calls add up.
    case ForceMode::Acceleration: m_pendingForce += force * m_mass; break;
    case ForceMode::Impulse: SetVelocity(Velocity() + force / m_mass); break;
    case ForceMode::VelocityChange: SetVelocity(Velocity() + force); break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (m_kinematic) return;
  btRigidBody* rb = BulletBody(m_proxy);
  if (m_proxy && (mode == ForceMode::Force || mode == ForceMode::Acceleration)) m_proxy->QueuePrepare();
  switch (mode) {
    case ForceMode::Force: m_pendingTorque += torque; break;
    // Bullet's local inertia is a diagonal in body axes, so the world-space acceleration is turned
    // into them, scaled per axis and turned back. Unrotated with inertia (1, 2, 4), (0, 3, 0) adds
    // a torque of (0, 6, 0). Without a Bullet body there is no inertia to use and the call adds
    // nothing.
    case ForceMode::Acceleration:
      if (rb) {
        const btVector3 inertia = rb->getLocalInertia();
        const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
        const btVector3 local = basis.transpose() * detail::ToBt(torque);
        m_pendingTorque += detail::ToVec(basis * (local * inertia));
      }
      break;
    case ForceMode::Impulse:
      if (rb) SetAngularVelocity(AngularVelocity() + detail::ToVec(rb->getInvInertiaTensorWorld() * detail::ToBt(torque)));
      break;
    case ForceMode::VelocityChange: SetAngularVelocity(AngularVelocity() + torque); break;
  }
}

void Rigidbody::MovePosition(const Vec3& position) {
  if (!m_registered) {
    GetTransform().SetPosition(position);
    return;
  }
  // A later call before the step replaces the target, unlike forces, which accumulate.
  m_movePosition = position;
  if (m_proxy) m_proxy->QueuePrepare();
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!m_registered) {
    GetTransform().SetRotation(rotation);
    return;
  }
  m_moveRotation = glm::normalize(rotation);
  if (m_proxy) m_proxy->QueuePrepare();
}

Vec3 Rigidbody::Position() const {
  if (m_registered) GetWorld().Service<PhysicsWorld>().SyncTransforms();
  if (btRigidBody* rb = BulletBody(m_proxy)) {
    const btTransform& t = rb->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off. With the origin
    // at (5, 0, 0), offset (1, 0, 0) and a quarter turn about z, the offset becomes (0, 1, 0) and
    // the result (5, -1, 0).
    return detail::ToVec(t.getOrigin()) - detail::ToQuat(t.getRotation()) * m_centerOfMass;
  }
  return GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
  if (m_registered) GetWorld().Service<PhysicsWorld>().SyncTransforms();
  if (btRigidBody* rb = BulletBody(m_proxy)) return detail::ToQuat(rb->getWorldTransform().getRotation());
  return GetTransform().Rotation();
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  if (m_registered) GetWorld().Service<PhysicsWorld>().SyncTransforms();
  if (btRigidBody* rb = BulletBody(m_proxy)) return detail::ToVec(rb->getWorldTransform().getOrigin());
  // The reverse of the conversion in Position(); the Transform's scale is not applied because the
  // offset is kept unscaled.
  return GetTransform().Position() + GetTransform().Rotation() * m_centerOfMass;
}

void Rigidbody::OnEnable() { GetWorld().Service<PhysicsWorld>().RegisterBody(*this); }

void Rigidbody::OnDisable() { GetWorld().Service<PhysicsWorld>().UnregisterBody(*this); }

}  // namespace platform
