#pragma once
// PingPongMover: moves its object back and forth between where it starts and an offset from
// there, easing at both ends, once per physics step. It writes the Transform (a kinematic body
// is teleported, nothing is carried by friction), so what stands on it rides only if it follows
// moving ground itself, as the character does. A piece of the test course.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class PingPongMover : public platform::Behaviour {
 public:
  /// The far end, relative to the start position (world units).
  platform::Vec3 m_Offset{4.0f, 0.0f, 0.0f};
  /// Seconds for a round trip.
  float m_Period = 6.0f;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Vec3 m_start{0.0f};
  double m_elapsed = 0.0;
};

}  // namespace game
