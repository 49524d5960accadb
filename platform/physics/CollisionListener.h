#pragma once
// Collision notifications between solid colliders. A behaviour that wants them also derives
// from CollisionListener; the physics world calls it after each physics step (see
// PhysicsWorld.h for who receives what and in which order).

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vec3 point{0.0f};
  /// Unit normal pointing from the other collider towards the receiving one.
  Vec3 normal{0.0f};
  /// Signed distance between the surfaces (negative: penetration).
  float separation = 0.0f;
};

/// One side's view of a touching pair: everything here describes the *other* side. Valid only
/// during the call.
struct Collision {
  Collider* collider = nullptr;
  /// The other collider's rigid body, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
  /// The other side's hit object: its rigid body's object, or the collider's own.
  GameObject* gameObject = nullptr;
  /// Velocity of the receiving side's body minus the other's, units/s (zero on exit).
  Vec3 relativeVelocity{0.0f};
  /// Contact points this step (empty on exit).
  std::vector<ContactPoint> contacts;
};

class CollisionListener {
 public:
  virtual ~CollisionListener() = default;
  /// The pair started touching in this physics step.
  virtual void OnCollisionEnter(const Collision&) {}
  /// Each later physics step while the pair still touches.
  virtual void OnCollisionStay(const Collision&) {}
  /// The pair stopped touching, or one side was disabled, deactivated or destroyed.
  virtual void OnCollisionExit(const Collision&) {}
};

}  // namespace platform
