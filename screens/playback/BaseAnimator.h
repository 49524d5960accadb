#pragma once
// BaseAnimator: plays a named state of the object's Animator and runs a callback when it has
// finished. Its states advance in real time whatever the game's time scale.

#include <functional>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace game {

class BaseAnimator : public platform::Behaviour {
 public:
  /// Run when the state current at creation has finished.
  std::function<void()> AfterEvent;
  /// Name given to the last Play; empty once that play has finished.
  std::string PlayingName;

  /// The Animator on the same object, looked up on first use (nullptr when there is none).
  platform::Animator* Animator();

  /// Play `StateName` on layer 0 from its start and run `AfterCB` once it has finished. On an
  /// object switched off itself, log and run `AfterCB` at once.
  void Play(const std::string& StateName, std::function<void()> AfterCB = {});
  /// Stop every routine of this component; pending callbacks are dropped.
  void Stop();
  /// Jump the playing state to its end and run `afterCB` when the animator reports it finished.
  void SkipCurrentAnimation(std::function<void()> afterCB = {});

 protected:
  void Awake() override;

 private:
  platform::Routine AutoRoutine();
  platform::Routine PlayRoutine(std::string stateName, std::function<void()> afterCB);
  platform::Routine SkipRoutine(std::function<void()> afterCB);
  /// Layer 0 is in `stateName` (full path, name or short name).
  bool IsCurrentState(const std::string& stateName);

  platform::Ref<platform::Animator> anim;
  bool m_lookedUp = false;
};

}  // namespace game
