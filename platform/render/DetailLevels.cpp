/*
 * Turns a circle's radius in pixels into a segment count, picks a level that has enough, and
 * remembers it per renderer to steady the next choice. EndFrame advances the frame count by which
 * remembered levels go stale.
 */
#include "platform/render/DetailLevels.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/graphics/MeshRenderer.h"

namespace platform::render {

float DetailLevels::NeededSegments(float radiusPixels) {
  if (!(radiusPixels > kTolerancePixels)) return 0.0f;  // a dot: any outline will do
  // At radius 100 this is pi / acos(0.9925), about 25.6, so a new renderer gets level 4 with its
  // 32 segments.
  return math::kPi / std::acos(1.0f - kTolerancePixels / radiusPixels);
}

int DetailLevels::Choose(float radiusPixels, int previous) {
  const float needed = NeededSegments(radiusPixels);
  for (int level = 0; level < kLevelCount - 1; ++level) {
    // With 22 segments needed, a new renderer takes 24, but one at 32 stays there, since 22
    // exceeds 24 * 0.85 = 20.4.
    const float share = level < previous ? kDropShare : 1.0f;
    if (needed <= static_cast<float>(kSegments[static_cast<size_t>(level)]) * share) return level;
  }
  return kLevelCount - 1;
}

int DetailLevels::LevelFor(const MeshRenderer& renderer, float radiusPixels) {
  const uint64_t object = renderer.GetGameObject().Id();
  Remembered& slot = m_levels[&renderer];
  const bool known = slot.frame != 0 && slot.object == object && m_frame - slot.frame <= kForgetAfterFrames;
  slot.level = Choose(radiusPixels, known ? slot.level : -1);
  slot.object = object;
  slot.frame = m_frame;
  return slot.level;
}

void DetailLevels::EndFrame() {
  ++m_frame;
  if (m_frame % kForgetAfterFrames != 0) return;
  std::erase_if(m_levels, [&](const auto& entry) { return m_frame - entry.second.frame > kForgetAfterFrames; });
}

}  // namespace platform::render
