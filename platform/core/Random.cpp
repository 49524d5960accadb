#include "platform/core/Random.h"

namespace platform {

// The standard distributions are not specified bit for bit across library versions, so the
// mapping from engine output to range is done here to keep seeded runs portable.
float Random::Range(float min, float max) {
  const double unit = static_cast<double>(m_engine() >> 11) * (1.0 / 9007199254740991.0);
  return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(m_engine() % span));
}

}  // namespace platform
