#pragma once
// Behaviour: a component with the per-frame hooks. The World calls them in the frame order of
// the architecture page: Start (first-enable) in the start phase, FixedUpdate each physics
// step, Update each frame, LateUpdate after the animators.

#include "platform/core/Component.h"

namespace platform {

class Behaviour : public Component {
 public:
  /// True once the first-enable hook has run.
  bool HasStarted() const { return m_started; }

  // Hooks, public so that engine services can dispatch to any behaviour.
  /// First-enable hook: once, in the start phase after the component first became enabled.
  virtual void Start() {}
  /// Each physics step (seconds: Time::FixedDeltaTime).
  virtual void FixedUpdate() {}
  /// Each frame.
  virtual void Update() {}
  /// Each frame, after the animators.
  virtual void LateUpdate() {}

 protected:
  Behaviour() { m_isBehaviour = true; }

 private:
  friend class World;
  size_t m_slot = static_cast<size_t>(-1);
  bool m_started = false;
  bool m_startQueued = false;
};

}  // namespace platform
