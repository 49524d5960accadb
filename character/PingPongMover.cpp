#include "character/PingPongMover.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace game {

void PingPongMover::Start() {
  m_start = GetTransform().Position();
  m_elapsed = 0.0;
}

void PingPongMover::FixedUpdate() {
  // Before Start has run m_start is still zero, and moving then would place the object relative to
  // the world origin.
  if (!HasStarted() || m_Period <= 0.0f) return;
  m_elapsed += GetWorld().GetTime().FixedDeltaTime();
  const double phase = 2.0 * static_cast<double>(platform::math::kPi) * m_elapsed / m_Period;
  // With a period of 6 seconds the share is 0.5 at 1.5 s, 1 at 3 s and 0 again at 6 s.
  const float share = static_cast<float>(0.5 - 0.5 * std::cos(phase));
  GetTransform().SetPosition(m_start + m_Offset * share);
}

}  // namespace game
