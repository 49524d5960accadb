#pragma once
// PhysicsMaterial: how a collider's surface rubs and bounces. Materials are immutable values
// shared between colliders (std::shared_ptr<const PhysicsMaterial>); to change a collider's
// surface, give it another material.

#include <algorithm>

namespace platform {

/// How the values of the two touching surfaces are combined. When the two colliders ask for
/// different rules, the one listed later here wins (Maximum over Multiply over Minimum over
/// Average).
enum class PhysicsCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
  /// Friction while the surfaces slide over each other (0: ice).
  float dynamicFriction = 0.6f;
  /// Friction while they do not slide.
  float staticFriction = 0.6f;
  /// 0: no bounce, 1: keeps all its speed.
  float bounciness = 0.0f;
  PhysicsCombine frictionCombine = PhysicsCombine::Average;
  PhysicsCombine bounceCombine = PhysicsCombine::Average;

  /// The value of rule `mode` for the two surfaces' values.
  static float Combine(float a, float b, PhysicsCombine mode) {
    switch (mode) {
      case PhysicsCombine::Average: return 0.5f * (a + b);
      case PhysicsCombine::Minimum: return std::min(a, b);
      case PhysicsCombine::Multiply: return a * b;
      case PhysicsCombine::Maximum: return std::max(a, b);
    }
    return a;
  }
  /// The rule that applies between surfaces asking for `a` and `b`.
  static PhysicsCombine Stronger(PhysicsCombine a, PhysicsCombine b) {
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
  }
};

}  // namespace platform
