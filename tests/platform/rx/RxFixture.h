#pragma once
// Shared pieces of the stream tests: a World stepped at 0.1 s frames and a probe that knows
// the frame phase in progress.

#include "platform/core/World.h"
#include "platform/rx/FrameStreams.h"
#include "tests/testkit/WorldFixture.h"

namespace rx_test {

using testkit::Host;
using testkit::PhaseProbe;

class RxFixture : public testkit::WorldFixture {
 protected:
  static constexpr float kFrame = 0.1f;
  RxFixture() : probe(world().Service<PhaseProbe>()) {}
  int64_t Frame() { return world().GetTime().FrameCount(); }
  void Step(int frames = 1) { Frames(frames, kFrame); }

  PhaseProbe& probe;
};

}  // namespace rx_test
