#pragma once
// Shared pieces of the routine tests: a behaviour to own routines, a probe that knows the
// frame phase in progress, and a guard that records when a routine's frame is destroyed.

#include <functional>
#include <string>
#include <vector>

#include "platform/routine/RoutineScheduler.h"
#include "tests/testkit/WorldFixture.h"

namespace routine_test {

using testkit::Host;
using testkit::PhaseProbe;

/// Appends its name to a log when destroyed: shows that a routine's frame went away.
struct Guard {
  std::vector<std::string>* log;
  std::string name;
  ~Guard() { log->push_back("~" + name); }
};

class RoutineFixture : public testkit::WorldFixture {
 protected:
  RoutineFixture() : probe(world().Service<PhaseProbe>()) {}
  // Routines still running are destroyed with the World; their guards write to `log`.
  ~RoutineFixture() override { m_world.reset(); }
  int64_t Frame() { return world().GetTime().FrameCount(); }
  Host& MakeHost(const std::string& name = "Host", platform::Transform* parent = nullptr) {
    return world().CreateObject(name, parent).AddComponent<Host>();
  }

  PhaseProbe& probe;
  std::vector<std::string> log;
};

}  // namespace routine_test
