#pragma once
// ThirdPersonAbility: the base of every way the character moves (walking, strafing, jumping,
// falling, rolling, crouching, crawling and the climbing family). Each ability is its own
// component on the character's object, next to one ThirdPersonSystem. Once per physics step
// an ability decides for itself whether it wants in (when inactive) or out (when active) and
// asks the system, which keeps at most one ability active. Its button is latched once per
// rendered frame, so a press seen between two physics steps is not lost.
//
// Who calls what, and when:
//  - the system's creation hook calls Initialize;
//  - every rendered frame the ability latches its input (FrameInputLatch, from its own frame
//    hook);
//  - every physics step the system runs its own step and then the physics-step check of each
//    of its abilities, in component order (ThirdPersonSystem.h). When the system cannot
//    (disabled), each ability runs the check from its own physics-step hook, so it still
//    notices and leaves;
//  - the system calls OnEnterAbility / OnExitAbility when it switches, FixedUpdateAbility each
//    physics step and UpdateAbility each frame while the ability is active.
//
// What an ability may read: its own fields, the system's settings, parts, step state and
// movement amounts (ThirdPersonSystem.h, by group), its button (m_InputToEnter) and latch.
// What it may write: its own fields, the character object's transform (its own object), and
// the body and system state only through the system's "What abilities may write" operations
// (SuspendGroundCheck, SetRoutinePlaying, ChangeCapsuleSize, SetCapsuleMaterial, SetVelocity,
// SetUseGravity, AddForce) and the movement amounts. The switch itself is the system's: an ability
// asks (OnTryEnterAbility, ExitAbility) and never sets Active or m_ActiveAbility by hand.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rx/EventStream.h"
#include "character/InputReference.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsMaterial.h"

namespace platform {
class PhysicsWorld;
}

namespace game {

class AnimatorManager;
class CharacterInputManager;
class InputButton;
class ThirdPersonSystem;

/// A friction material put on the character's capsule; none means "leave it as it is".
using PhysicMaterial = std::shared_ptr<const platform::PhysicsMaterial>;

/// How the ability's button makes it a candidate.
enum class InputEnterType : int32_t {
  ButtonDown = 0,      ///< latched when the button went down this frame
  ButtonPressing = 1,  ///< follows the held state every frame (so it also clears)
  ButtonReleased = 2,  ///< latched when the button went up this frame
  Noone = 3,           ///< latched every frame: the ability's own conditions alone decide
};

class ThirdPersonAbility : public platform::Behaviour {
 public:
  /// The ability is in control (set by its own enter and leave).
  bool Active = false;
  /// The ability may neither enter nor stay.
  bool Blocked = false;
  /// Animation state played on enter.
  std::string m_EnterState;
  /// Cross-fade time of this ability's states, seconds.
  float m_TransitionDuration = 0.1f;
  /// Per-axis factor on root motion, in character space.
  platform::Vec3 m_RootMotionMultiplier{1.0f, 1.0f, 1.0f};
  /// Leave as soon as the state in m_CurrentStatePlaying has finished.
  bool m_FinishOnAnimationEnd = false;
  /// Active abilities this one may interrupt (this one has the higher priority).
  std::vector<platform::Ref<ThirdPersonAbility>> IgnoreAbilities;
  bool m_UseRootMotion = true;
  bool m_UseRotationRootMotion = false;
  bool m_UseVerticalRootMotion = false;
  bool m_AllowCameraZoom = false;
  /// Friction material put on the capsule while active; none keeps the capsule's own.
  PhysicMaterial m_AbilityPhysicMaterial;
  /// Physics clock (s) at the last enter and leave.
  float AbilityEnterFixedTime = 0.0f;
  float AbilityExitFixedTime = 0.0f;

  /// The system and two of its parts, handed over once by Initialize. Set whenever the system
  /// calls any hook of this ability (it initialises abilities only when all its parts are
  /// there), so hooks use them without checks; System() reaches the other parts.
  platform::Ref<ThirdPersonSystem> m_System;
  platform::Ref<AnimatorManager> m_AnimatorManager;
  platform::Ref<CharacterInputManager> m_InputManager;

  platform::EventStream<platform::Unit, ThirdPersonAbility> OnEnterAbilityEvent;
  platform::EventStream<platform::Unit, ThirdPersonAbility> OnExitAbilityEvent;

  /// The last animation state this ability asked for ("" after leaving).
  std::string m_CurrentStatePlaying;
  /// The button resolved from InputButton at initialisation.
  std::shared_ptr<::game::InputButton> m_InputToEnter;
  InputEnterType m_UseInputStateToEnter = InputEnterType::Noone;
  /// Which button of the input manager this ability listens to.
  InputReference InputButton = InputReference::Jump;
  /// The input latch: set by frames, consumed by physics steps.
  bool m_InputStateSet = false;

  // Read-only views.
  bool UseRootMotion() const { return m_UseRootMotion; }
  bool UseRotationRootMotion() const { return m_UseRotationRootMotion; }
  bool UseVerticalRootMotion() const { return m_UseVerticalRootMotion; }
  const platform::Vec3& RootMotionMultiplier() const { return m_RootMotionMultiplier; }
  bool AllowCameraZoom() const { return m_AllowCameraZoom; }
  float TransitionDuration() const { return m_TransitionDuration; }
  const std::string& CurrentStatePlaying() const { return m_CurrentStatePlaying; }

  // --- The protocol, in slot order ----------------------------------------------------------

  /// Called by the system at its creation: store the three and resolve the button.
  virtual void Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                          CharacterInputManager* inputManager);
  /// The enter/leave decision, once per physics step (see the .cpp for the exact order).
  /// Called by the system after its own step; runs at most once per physics step.
  void PhysicsStepCheck();
  /// Once per rendered frame: latch the button unless paused (time scale <= 0.05) or blocked.
  void FrameInputLatch();
  /// Conditions to enter once the button latched. Asked only while the latch is set.
  virtual bool TryEnterAbility() { return false; }
  /// Conditions to enter without any input, asked every physics step while inactive.
  virtual bool ForceEnterAbility() { return false; }
  /// Called by the system's EnterAbility after it made this ability active.
  virtual void OnEnterAbility();
  /// Called by the system each physics step while active.
  virtual void FixedUpdateAbility() {}
  /// Called by the system each rendered frame while active.
  virtual void UpdateAbility() {}
  /// Conditions to leave, asked each physics step while active.
  virtual bool TryExitAbility() { return false; }
  /// Called by the system when it removes this ability.
  virtual void OnExitAbility();
  /// The state OnEnterAbility plays; m_EnterState unless an ability chooses at enter time.
  virtual std::string GetEnterState() { return m_EnterState; }

  // --- Helpers for derived abilities --------------------------------------------------------

  /// Update the latch from the button by m_UseInputStateToEnter.
  void SetButtonState();
  /// Cross-fade the base layer to `state` over `duration` s, unless it is the state this
  /// ability already asked for.
  void SetState(std::string_view state, float duration);
  void SetState(std::string_view state) { SetState(state, m_TransitionDuration); }
  /// Rotation about world up by atan2(x, z) in degrees plus `yawOffset`; +z gives yaw 0.
  static platform::Quat GetRotationFromDirection(const platform::Vec3& direction, float yawOffset = 0.0f);
  /// The system's obstacle cast along `direction` with half the capsule radius.
  bool FreeOnMove(const platform::Vec3& direction) const;
  /// The same along the character's forward; a hit blocks only when steeper than 60 degrees.
  bool FreeOnMove() const;
  /// The editing tool's reset: write this ability's preset of the base settings (the values
  /// the character template carries). Construction keeps the plain defaults above.
  virtual void Reset() {}
  void BlockAbility() { Blocked = true; }
  void UnblockAbility() { Blocked = false; }

 protected:
  /// The system that initialised this ability; valid in every hook the system calls.
  ThirdPersonSystem& System() const { return *m_System; }

  /// Runs the physics-step check itself only while the system cannot drive it (disabled).
  void FixedUpdate() final;
  void Update() final;

  /// The World's physics, which every query of an ability goes through.
  platform::PhysicsWorld& Physics() const;
  /// The character's capsule as it is now (crouching and crawling shrink it).
  float CapsuleHeight() const;
  float CapsuleRadius() const;
  /// Seconds of one physics step.
  float FixedStep() const;
  /// The physics clock, seconds.
  float FixedClock() const;

 private:
  /// Physics clock of the last step this ability was checked in, so a step checks it once.
  double m_lastCheckedStep = -1.0;
};

}  // namespace game
