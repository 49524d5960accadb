#pragma once
// RaycastHit: what one physics cast found.

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Collider;
class Rigidbody;

struct RaycastHit {
  /// World-space point of contact; Vec3(0) for a collider that the cast overlapped at its start
  /// (reported by the all-hits forms only).
  Vec3 point{0.0f};
  /// Unit surface normal at the point, facing the caster; the reverse of the cast direction for
  /// a start overlap.
  Vec3 normal{0.0f};
  /// Distance travelled along the cast direction until contact (0 for a start overlap).
  float distance = 0.0f;
  Ref<Collider> collider;
  /// The collider's rigid body, when it belongs to one.
  Ref<Rigidbody> rigidbody;
  /// The rigid body's object when the collider belongs to one, else the collider's own object.
  Ref<GameObject> hitObject;

  /// False for an empty record (no hit).
  explicit operator bool() const { return collider.IsSet(); }
};

}  // namespace platform
