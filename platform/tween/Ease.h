#pragma once
// Easing curves: how a tween's progress (0..1 of its duration) maps to the share of the way
// it has moved. OutQuad, the default of every tween, starts fast and settles gently.

#include <algorithm>

namespace platform {

enum class Ease {
  Linear,
  InQuad,     ///< t^2: starts slow
  OutQuad,    ///< 1 - (1 - t)^2: ends slow (the default)
  InOutQuad,  ///< slow at both ends
};

/// Eased share of the way at progress `t` (clamped to 0..1); 0 at 0 and 1 at 1 for every curve.
inline float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
  }
  return t;
}

}  // namespace platform
