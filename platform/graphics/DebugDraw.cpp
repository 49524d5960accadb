#include "platform/graphics/DebugDraw.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Color& color, float seconds) {
  const double until = seconds > 0.0f ? m_world.GetTime().TimeSinceStart() + seconds : -1.0;
  m_lines.push_back({from, to, color, until});
}

void DebugDraw::OnPhase(FramePhase phase) {
  if (phase != FramePhase::EndOfFrame) return;
  // The frame's own shapes go; a kept line goes once the frame's time has reached its end.
  const double now = m_world.GetTime().TimeSinceStart();
  std::erase_if(m_lines, [now](const LineShape& line) { return line.until <= now; });
  m_spheres.clear();
}

}  // namespace platform
