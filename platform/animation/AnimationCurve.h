#pragma once
// AnimationCurve: a value keyed over a clip's normalized time (0 = start, 1 = end of one pass),
// linearly interpolated between keys and held flat before the first and after the last key.
// Root-motion speeds are curves of this kind.

#include <utility>
#include <vector>

namespace platform {

template <class T>
class AnimationCurve {
 public:
  struct Key {
    float time = 0.0f;  ///< normalized time of one pass, 0..1
    T value{};
  };

  AnimationCurve() = default;
  /// Keys must be sorted by time (the asset loader checks this).
  explicit AnimationCurve(std::vector<Key> keys) : m_keys(std::move(keys)) {}
  static AnimationCurve Constant(const T& value) { return AnimationCurve({Key{0.0f, value}}); }

  bool Empty() const { return m_keys.empty(); }
  const std::vector<Key>& Keys() const { return m_keys; }

  /// The value at normalized time `time`; a default T when the curve has no keys.
  T Evaluate(float time) const {
    if (m_keys.empty()) return T{};
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    size_t hi = 1;
    while (m_keys[hi].time < time) ++hi;
    const Key& a = m_keys[hi - 1];
    const Key& b = m_keys[hi];
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float t = (time - a.time) / span;
    return a.value + (b.value - a.value) * t;
  }

 private:
  std::vector<Key> m_keys;
};

}  // namespace platform
