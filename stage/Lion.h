#pragma once
// Lion: drives an animal's animation controller, whose poses and gaits are bool parameters
// ("idle", "walk", "run", ...). Each pose is a short routine that waits a fixed time and then
// writes the parameters of the target pose; several may run at once and the last write wins.
// Stage scripts play a pose through Play; keyboard test controls set the same parameters on a
// desktop (on a phone they never fire).

#include <cstdint>
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace platform {
class Animator;
}

namespace game {

class Lion : public platform::Behaviour {
 public:
  enum class AnimType : int32_t { Idle = 0, Walk = 1, Run = 2, Lying = 3, Trot = 4, Threat = 5, Attack = 6 };
  using Callback = std::function<void()>;

  /// Seconds the idle routine waits before writing its pose (and calling back).
  static constexpr double kIdleDelay = 0.5;

  /// The animation controller on the same object; taken when first enabled.
  platform::Ref<platform::Animator> lion;

  /// Start the routine of `type`. Only Idle and Attack hand `cb` on (it runs when the idle
  /// pose is written); for the other types it is never run. Other values do nothing.
  void Play(AnimType type, Callback cb = {});

 protected:
  void Start() override;
  /// Keyboard test controls.
  void Update() override;

 private:
  platform::Animator* Controller();
  void Set(const char* parameter, bool value);

  platform::Routine idle(Callback cb);
  platform::Routine walk();
  platform::Routine run();
  platform::Routine lying();
  platform::Routine trot();
  platform::Routine threat();
  platform::Routine attack(Callback cb);
};

}  // namespace game
