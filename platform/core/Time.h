#pragma once
// Game time as the game reads it. The World advances it; everything else only reads.

#include <cstdint>

namespace platform {

class Time {
 public:
  /// Seconds of scaled time since the last frame; the fixed step inside a physics step.
  float DeltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
  /// Seconds of real time since the last frame, unaffected by the time scale.
  float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
  /// Seconds of scaled time since the World started (the physics clock inside a step).
  double TimeSinceStart() const { return m_inFixedStep ? m_fixedTime : m_time; }
  double UnscaledTime() const { return m_unscaledTime; }
  /// Physics clock: seconds of simulated time, advanced by the fixed step.
  double FixedTime() const { return m_fixedTime; }
  float FixedDeltaTime() const { return m_fixedDeltaTime; }
  float TimeScale() const { return m_timeScale; }
  int64_t FrameCount() const { return m_frameCount; }
  bool InFixedStep() const { return m_inFixedStep; }
  /// Largest frame delta in seconds; longer frames are clamped so the physics catches up slowly.
  float MaximumDeltaTime() const { return m_maximumDeltaTime; }

  void SetTimeScale(float scale) { m_timeScale = scale < 0.0f ? 0.0f : scale; }
  void SetFixedDeltaTime(float step) { m_fixedDeltaTime = step > 1e-4f ? step : 1e-4f; }

 private:
  friend class World;
  float m_deltaTime = 0.0f;
  float m_unscaledDeltaTime = 0.0f;
  double m_time = 0.0;
  double m_unscaledTime = 0.0;
  double m_fixedTime = 0.0;
  double m_fixedAccumulator = 0.0;
  float m_fixedDeltaTime = 0.02f;
  float m_timeScale = 1.0f;
  float m_maximumDeltaTime = 1.0f / 3.0f;
  int64_t m_frameCount = 0;
  bool m_inFixedStep = false;
};

}  // namespace platform
