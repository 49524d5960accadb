#pragma once
// The World's seeded random generator. One per World, so a seeded run repeats exactly.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 0) : m_engine(seed) {}
  void Seed(uint64_t seed) { m_engine.seed(seed); }

  /// Uniform float in [min, max].
  float Range(float min, float max);
  /// Uniform integer in [min, max) (max excluded); min when the range is empty.
  int Range(int min, int max);
  /// Uniform float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 m_engine;
};

}  // namespace platform
