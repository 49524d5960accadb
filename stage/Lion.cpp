/*
 * Drives an animator through boolean parameters, from held keys in Update and from callers of
 * Play. Most pose routines wait, then raise their own parameter and lower some others; attack
 * raises its own at once and then continues as idle. Routines run side by side and nothing here
 * cancels an earlier one, so for a parameter that several of them write, the last write wins.
 */
#include "stage/Lion.h"

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Waits.h"

namespace game {

namespace {

using AnimType = Lion::AnimType;
using platform::Key;

/// One keyboard test control: while the key is held, every frame, set these parameters and
/// start these routines.
struct KeyControl {
  Key key;
  // Bare pointers are enough because the table holds string literals, which live as long as the
  // program.
  std::vector<const char*> setTrue;
  std::vector<const char*> setFalse;
  std::vector<AnimType> routines;
};

// Tested in this order; several can act in one frame. The keyboard has no numeric keypad, so
// the keypad's 2, 1 and 0 are the digit keys.
const std::vector<KeyControl>& KeyControls() {
  // Built on the first call and shared by all instances. A row lists the key, the parameters
  // raised, those lowered and the routines started: Space raises jump, lowers walk, trot, run and
  // idle, and starts Idle, which after kIdleDelay raises idle and lowers jump again.
  static const std::vector<KeyControl> kControls = {
      {Key::S, {"idle"}, {"walk", "run", "trot", "eat", "threat"}, {}},
      {Key::W, {"walk"}, {"idle", "run", "trot", "threat"}, {}},
      {Key::A, {"turnleft", "runleft", "trotleft"}, {"walk", "run", "trot"}, {AnimType::Walk, AnimType::Run, AnimType::Trot}},
      {Key::D, {"turnright", "runright", "trotright"}, {"walk", "run", "trot"}, {AnimType::Walk, AnimType::Run, AnimType::Trot}},
      {Key::R, {"run"}, {"walk", "idle", "trot", "threat"}, {}},
      {Key::Space, {"jump"}, {"walk", "trot", "run", "idle"}, {AnimType::Idle}},
      {Key::G, {"roar"}, {"idle", "run", "walk", "trot", "threat"}, {AnimType::Idle}},
      {Key::Down, {"liedown"}, {"idle"}, {AnimType::Lying}},
      {Key::Up, {"getup"}, {"lying"}, {AnimType::Idle}},
      {Key::T, {"trot"}, {"walk", "run", "idle", "threat"}, {}},
      {Key::F, {}, {}, {AnimType::Attack}},
      {Key::E, {"eat"}, {"idle"}, {AnimType::Idle}},
      {Key::Digit2, {"attack2"}, {"idle", "walk", "trot", "run", "threat"}, {AnimType::Threat}},
      {Key::Digit1, {"hit"}, {"threat", "idle", "walk", "trot", "run"}, {AnimType::Threat}},
      {Key::Digit0, {"die"}, {"threat", "idle"}, {}},
  };
  return kControls;
}

}  // namespace

void Lion::Start() { Controller(); }

// Looks the animator up whenever the stored reference is empty. Callers must expect null, as Set
// does by skipping the write.
platform::Animator* Lion::Controller() {
  // Scripts may play a pose before the first-enable hook has run.
  if (!lion) lion = GetGameObject().GetComponent<platform::Animator>();
  return lion.Get();
}

void Lion::Set(const char* parameter, bool value) {
  if (platform::Animator* animator = Controller()) animator->SetBool(parameter, value);
}

// Only Idle and Attack pass the callback on; for the other types it is dropped without being
// called.
void Lion::Play(AnimType type, Callback cb) {
  switch (type) {
    case AnimType::Idle: platform::StartRoutine(*this, idle(std::move(cb))); break;
    case AnimType::Walk: platform::StartRoutine(*this, walk()); break;
    case AnimType::Run: platform::StartRoutine(*this, run()); break;
    case AnimType::Lying: platform::StartRoutine(*this, lying()); break;
    case AnimType::Trot: platform::StartRoutine(*this, trot()); break;
    case AnimType::Threat: platform::StartRoutine(*this, threat()); break;
    case AnimType::Attack: platform::StartRoutine(*this, attack(std::move(cb))); break;
  }
}

void Lion::Update() {
  const platform::Input& input = GetWorld().Service<platform::Input>();
  for (const KeyControl& control : KeyControls()) {
    // True on every frame the key is down, so holding A for 10 frames starts 10 walk, 10 run and
    // 10 trot routines.
    if (!input.GetKey(control.key)) continue;
    for (const char* name : control.setTrue) Set(name, true);
    for (const char* name : control.setFalse) Set(name, false);
    for (AnimType type : control.routines) Play(type);
  }
}

platform::Routine Lion::idle(Callback cb) {
  co_await platform::WaitSeconds{kIdleDelay};
  Set("idle", true);
  for (const char* name : {"jump", "walk", "run", "roar", "getup", "attack", "eat", "attack2"}) Set(name, false);
  // Called after the parameter writes, so the callback finds idle already raised. The test allows
  // an empty callback, which is what Update's key controls pass.
  if (cb) cb();
}

platform::Routine Lion::walk() {
  co_await platform::WaitSeconds{1.0};
  Set("walk", true);
  // Keys A and D raise the turn parameters; lowering them here ends the turn about a second after
  // the last frame the key was held.
  Set("turnleft", false);
  Set("turnright", false);
}

platform::Routine Lion::run() {
  // A wait of no time still lets one frame pass.
  co_await platform::WaitSeconds{0.0};
  Set("run", true);
  Set("runleft", false);
  Set("runright", false);
}

platform::Routine Lion::lying() {
  // Gives liedown, raised by the Down key, one second before lying takes over.
  co_await platform::WaitSeconds{1.0};
  Set("liedown", false);
  Set("lying", true);
  Set("liedown", false);
}

platform::Routine Lion::trot() {
  // The longest wait of the three routines that A and D start together: run writes first, walk
  // after 1.0 seconds and trot after 1.1.
  co_await platform::WaitSeconds{1.1};
  Set("trot", true);
  Set("trotleft", false);
  Set("trotright", false);
}

platform::Routine Lion::threat() {
  co_await platform::WaitSeconds{0.4};
  Set("threat", true);
  // Lowers attack2 and hit, raised by the digit keys 2 and 1, so a single press keeps them up for
  // about 0.4 seconds.
  for (const char* name : {"attack2", "idle", "walk", "trot", "run", "attack", "hit"}) Set(name, false);
}

platform::Routine Lion::attack(Callback cb) {
  Set("attack", true);
  for (const char* name : {"idle", "walk", "trot", "run", "threat"}) Set(name, false);
  // Waiting on idle keeps attack raised for kIdleDelay; idle then lowers it and calls cb, so the
  // callback marks the end of the attack and not its start.
  co_await idle(std::move(cb));
}

}  // namespace game
