#pragma once
// What a routine can wait for: `co_await` one of these inside a platform::Routine.
//
// Waits checked in the Routines phase (next frame, seconds, conditions, polled waits) never
// end in the frame they began in: the first check is in the next frame's Routines phase.
// A wait of 0 seconds therefore lasts exactly one frame.

#include <functional>

namespace platform {

/// Resume in the next frame's Routines phase.
struct WaitNextFrame {};

/// Resume in the first Routines phase, in a later frame, at which `seconds` of scaled game
/// time have passed since the wait began.
struct WaitSeconds {
  double seconds = 0.0;
};

/// As WaitSeconds, in real time: unaffected by the time scale.
struct WaitUnscaledSeconds {
  double seconds = 0.0;
};

/// Checked once per frame in the Routines phase, from the next frame on; resumes the first
/// time `condition` returns true.
struct WaitUntil {
  std::function<bool()> condition;
};

/// Checked like WaitUntil; resumes the first time `condition` returns false.
struct WaitWhile {
  std::function<bool()> condition;
};

/// Resume in the EndOfFrame phase of this frame (of the next one when waited for between
/// frames or during the end of frame itself): after rendering, before destructions.
struct WaitEndOfFrame {};

/// Resume at the end of the next physics step to complete (PhysicsStepEnd): after its
/// simulation and contact notifications. Waited for inside a physics step (a FixedUpdate
/// hook), that is the current step. Frames that run no physics step do not count.
struct WaitPhysicsStep {};

/// A wait object of one's own: `co_await MyWait(...)` polls KeepWaiting once per frame in
/// the Routines phase, from the next frame on, and resumes when it returns false. The object
/// lives in the routine (a temporary in the co_await expression is fine).
class PolledWait {
 public:
  virtual ~PolledWait() = default;
  /// True while the routine should go on waiting.
  virtual bool KeepWaiting() = 0;
};

}  // namespace platform
