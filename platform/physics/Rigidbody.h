#pragma once
// Rigidbody: makes its object (and the colliders on it and below it) move under physics. A
// dynamic body is moved by gravity, forces and contacts, and its pose is written back to the
// Transform after every physics step. A kinematic body is moved only by the game: MovePosition
// and MoveRotation move it through the next step (things resting on it are carried), writing
// the Transform teleports it (nothing is carried).
//
// Velocities are in world units per second, angular velocity in radians per second about world
// axes. Values set while the body is not in the physics world are kept and apply when it
// enters.

#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;
namespace detail {
struct PhysicsProxy;
}

enum class ForceMode {
  Force,           ///< mass * units/s^2, applied over the next physics step
  Acceleration,    ///< units/s^2 over the next physics step, whatever the mass
  Impulse,         ///< mass * units/s, at once
  VelocityChange,  ///< units/s, at once, whatever the mass
};

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  /// Kilograms; values below 1e-7 are raised to it.
  float Mass() const { return m_mass; }
  void SetMass(float mass);

  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& radiansPerSecond);

  bool UseGravity() const { return m_useGravity; }
  void SetUseGravity(bool useGravity);
  /// A kinematic body keeps the velocity it had (or is given) for reading, but does not move
  /// by it; it gets it back when it becomes dynamic again.
  bool IsKinematic() const { return m_kinematic; }
  void SetKinematic(bool kinematic);

  /// Rotation about these world axes is blocked.
  bool FreezeRotationX() const { return m_freezeRotation[0]; }
  bool FreezeRotationY() const { return m_freezeRotation[1]; }
  bool FreezeRotationZ() const { return m_freezeRotation[2]; }
  void SetFreezeRotation(bool x, bool y, bool z);
  /// Motion along these world axes is blocked.
  void SetFreezePosition(bool x, bool y, bool z);
  bool FreezePositionX() const { return m_freezePosition[0]; }
  bool FreezePositionY() const { return m_freezePosition[1]; }
  bool FreezePositionZ() const { return m_freezePosition[2]; }

  /// Linear drag per second: each step velocity *= 1 / (1 + drag * dt).
  float Drag() const { return m_drag; }
  void SetDrag(float drag) { m_drag = drag < 0.0f ? 0.0f : drag; }
  float AngularDrag() const { return m_angularDrag; }
  void SetAngularDrag(float drag) { m_angularDrag = drag < 0.0f ? 0.0f : drag; }

  /// Whether the body sleeps: it and what it rests against stayed slower than Bullet's
  /// sleeping thresholds (0.8 units/s, 1 radian/s) for two seconds, so the step leaves them
  /// alone until something wakes them: a body or moving kinematic body touching them, a new
  /// velocity, a force, a move target, a Transform write, a settings change, a change of the
  /// world's gravity, or a static collider moved, added or removed where they are.
  bool IsSleeping() const;
  void WakeUp();

  /// Push the body (dynamic bodies only; ignored while kinematic).
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  /// Kinematic: reach this pose at the end of the next physics step, carrying what rests on it.
  /// Dynamic: placed there at the next step, velocity kept.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  /// The pose of the body's object as the physics world holds it.
  Vec3 Position() const;
  Quat Rotation() const;
  /// World-space centre of mass (the centre of its solid colliders, weighted by volume).
  Vec3 WorldCenterOfMass() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void ApplySettings();

  float m_mass = 1.0f;
  Vec3 m_velocity{0.0f};
  Vec3 m_angularVelocity{0.0f};
  bool m_useGravity = true;
  bool m_kinematic = false;
  bool m_freezeRotation[3] = {false, false, false};
  bool m_freezePosition[3] = {false, false, false};
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;

  // Accumulated over the next step (force and torque).
  Vec3 m_pendingForce{0.0f};
  Vec3 m_pendingTorque{0.0f};
  std::optional<Vec3> m_movePosition;
  std::optional<Quat> m_moveRotation;

  bool m_registered = false;
  size_t m_slot = static_cast<size_t>(-1);  // index in the physics world's body list
  detail::PhysicsProxy* m_proxy = nullptr;
  Vec3 m_centerOfMass{0.0f};  // in the object's unscaled local frame
};

}  // namespace platform
