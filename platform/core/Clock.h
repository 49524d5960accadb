#pragma once
// The wall clock (date and time of day). Injectable so that a timed match can be tested
// without waiting.

#include <chrono>
#include <memory>

namespace platform {

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
};

/// The machine's real clock.
class SystemClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

/// A clock that moves only when told to; tests and headless runs set or advance it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint start = TimePoint{}) : m_now(start) {}
  TimePoint Now() const override { return m_now; }
  void Set(TimePoint t) { m_now = t; }
  void Advance(std::chrono::duration<double> d) {
    m_now += std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
  }

 private:
  TimePoint m_now;
};

}  // namespace platform
