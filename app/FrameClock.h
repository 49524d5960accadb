#pragma once
// FrameClock: a wall clock that moves with the frames instead of with the machine's clock.
// Runs whose frames are fixed steps (headless runs, play scripts, screenshots) use it, so a
// 90-second timed match takes 5400 frames however fast they are computed, and a seeded run
// repeats exactly. It starts at 2000-01-01 00:00:00 UTC and advances, at the end of every
// frame, by that frame's unscaled time (the wall clock knows nothing of the time scale).

#include <chrono>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/World.h"
#include "platform/core/WorldService.h"

namespace app {

class FrameClock final : public platform::WorldService {
 public:
  /// Seconds from the clock's epoch to the moment a run starts at.
  static constexpr long long kStartSeconds = 946684800;

  explicit FrameClock(platform::World& world)
      : m_world(&world),
        m_clock(std::make_shared<platform::ManualClock>(platform::Clock::TimePoint(std::chrono::seconds(kStartSeconds)))) {
    world.SetClock(m_clock);
  }

  void OnPhase(platform::FramePhase phase) override {
    if (phase == platform::FramePhase::EndOfFrame) {
      m_clock->Advance(std::chrono::duration<double>(m_world->GetTime().UnscaledDeltaTime()));
    }
  }

 private:
  platform::World* m_world;
  std::shared_ptr<platform::ManualClock> m_clock;
};

}  // namespace app
