#pragma once
// Behaviour: a component with the per-frame hooks. The World calls them in the frame order of
// the architecture page: Start (first-enable) in the start phase, FixedUpdate each physics
// step, Update each frame, LateUpdate after the animators.

#include <cstdint>

#include "platform/core/Component.h"

namespace platform {

class Behaviour : public Component {
 public:
  /// True once the first-enable hook has run.
  bool HasStarted() const { return m_started; }

  // Hooks, public so that engine services can dispatch to any behaviour. The empty ones of
  // this class note that they ran: the World then drops this behaviour from that hook's walk,
  // so the hundreds of behaviours without a per-frame hook cost nothing per frame. An
  // override therefore never calls them (they do nothing else).
  /// First-enable hook: once, in the start phase after the component first became enabled.
  virtual void Start() {}
  /// Each physics step (seconds: Time::FixedDeltaTime).
  virtual void FixedUpdate() { m_emptyHooks |= kNoFixedUpdate; }
  /// Each frame.
  virtual void Update() { m_emptyHooks |= kNoUpdate; }
  /// Each frame, after the animators.
  virtual void LateUpdate() { m_emptyHooks |= kNoLateUpdate; }

 protected:
  Behaviour() { m_isBehaviour = true; }

 private:
  friend class World;
  static constexpr uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
  // The World's walks of the three hooks; the walk of a hook is the bit of its empty flag.
  static constexpr size_t kFixedUpdateWalk = 0, kUpdateWalk = 1, kLateUpdateWalk = 2, kHookCount = 3;
  static_assert(kNoFixedUpdate == 1u << kFixedUpdateWalk && kNoUpdate == 1u << kUpdateWalk &&
                kNoLateUpdate == 1u << kLateUpdateWalk);
  // Its place in the World's walk of each hook; kNotWalked once dropped from it.
  static constexpr size_t kNotWalked = static_cast<size_t>(-1);
  size_t m_hookSlots[kHookCount] = {kNotWalked, kNotWalked, kNotWalked};
  bool m_started = false;
  bool m_startQueued = false;
  uint8_t m_emptyHooks = 0;  // the hooks found to be this class's empty ones
};

}  // namespace platform
