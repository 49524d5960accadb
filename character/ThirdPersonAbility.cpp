#include "character/ThirdPersonAbility.h"

#include <cmath>

#include "character/AnimatorManager.h"
#include "character/CharacterInputManager.h"
#include "character/InputButton.h"
#include "character/ThirdPersonSystem.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

void ThirdPersonAbility::Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                                    CharacterInputManager* inputManager) {
  m_System = system;
  m_AnimatorManager = animatorManager;
  m_InputManager = inputManager;
  m_InputToEnter = inputManager ? inputManager->GetInputReference(InputButton) : nullptr;
}

// The two ends of a one-bit hand-over between the frame rate and the physics rate: the latch
// is set in frames and consumed in physics steps.

void ThirdPersonAbility::FrameInputLatch() {
  if (GetWorld().GetTime().TimeScale() <= 0.05f || Blocked) return;
  SetButtonState();
}

void ThirdPersonAbility::SetButtonState() {
  const ::game::InputButton* button = m_InputToEnter.get();
  if (!button) return;
  switch (m_UseInputStateToEnter) {
    case InputEnterType::ButtonDown:
      if (button->WasPressed) m_InputStateSet = true;
      break;
    case InputEnterType::ButtonPressing:
      m_InputStateSet = button->IsPressed;
      break;
    case InputEnterType::ButtonReleased:
      if (button->WasReleased) m_InputStateSet = true;
      break;
    case InputEnterType::Noone:
      m_InputStateSet = true;
      break;
  }
}

void ThirdPersonAbility::PhysicsStepCheck() {
  ThirdPersonSystem* system = m_System.Get();
  if (!system) return;  // not initialised by a system: nothing to ask
  const double step = GetWorld().GetTime().FixedTime();
  if (step == m_lastCheckedStep) return;
  m_lastCheckedStep = step;

  // 1. A blocked ability is thrown out and never enters; its latch is left as it is.
  if (Blocked) {
    if (Active) system->ExitAbility(*this);
    return;
  }

  // 2. Active: leave when the system is off or the animation is done (before asking the
  // ability), else when the ability says so; the latch is consumed either way but the first.
  if (Active) {
    const bool finished = m_FinishOnAnimationEnd && m_AnimatorManager->HasFinishedAnimation(m_CurrentStatePlaying);
    if (!system->Enabled() || finished) {
      system->ExitAbility(*this);
      return;
    }
    if (TryExitAbility()) system->ExitAbility(*this);
    m_InputStateSet = false;
    return;
  }

  // 3. Inactive: a candidate by its own conditions, or by a latched press and its conditions.
  // TryEnterAbility is not asked without a latch, nor when ForceEnterAbility already said yes.
  if (ForceEnterAbility() || (m_InputStateSet && TryEnterAbility())) system->OnTryEnterAbility(*this);
  m_InputStateSet = false;
}

void ThirdPersonAbility::FixedUpdate() {
  const ThirdPersonSystem* system = m_System.Get();
  if (system && system->IsActiveAndEnabled()) return;  // the system checks us after its step
  PhysicsStepCheck();
}

void ThirdPersonAbility::Update() { FrameInputLatch(); }

// --- Enter and leave ------------------------------------------------------------------------

void ThirdPersonAbility::OnEnterAbility() {
  OnEnterAbilityEvent.Emit();
  Active = true;
  SetState(GetEnterState(), m_TransitionDuration);
  if (m_AbilityPhysicMaterial) System().SetCapsuleMaterial(m_AbilityPhysicMaterial);
  AbilityEnterFixedTime = FixedClock();
}

void ThirdPersonAbility::OnExitAbility() {
  OnExitAbilityEvent.Emit();
  Active = false;
  m_CurrentStatePlaying.clear();  // so the same state can be asked for on the next enter
  System().ChangeCapsuleSize(System().CapsuleOriginalHeight());
  AbilityExitFixedTime = FixedClock();
}

// --- Helpers --------------------------------------------------------------------------------

void ThirdPersonAbility::SetState(std::string_view state, float duration) {
  if (state == m_CurrentStatePlaying) return;
  m_AnimatorManager->SetAnimatorState(state, duration, AnimatorManager::BaseLayerIndex);
  m_CurrentStatePlaying = std::string(state);
}

platform::Quat ThirdPersonAbility::GetRotationFromDirection(const platform::Vec3& direction, float yawOffset) {
  const float yaw = std::atan2(direction.x, direction.z) * 57.29578f + yawOffset;
  return platform::math::Euler(0.0f, yaw, 0.0f);
}

bool ThirdPersonAbility::FreeOnMove(const platform::Vec3& direction) const {
  const ThirdPersonSystem& system = System();
  return system.FreeOnMove(direction, 0.5f * system.CapsulePart().Radius(), system.WalkableNormalY(), false);
}

bool ThirdPersonAbility::FreeOnMove() const {
  // Only a slope steeper than 60 degrees (normal y below 0.5) counts as in the way here.
  const ThirdPersonSystem& system = System();
  return system.FreeOnMove(GetTransform().Forward(), 0.5f * system.CapsulePart().Radius(), 0.5f, true);
}

platform::PhysicsWorld& ThirdPersonAbility::Physics() const { return GetWorld().Service<platform::PhysicsWorld>(); }

float ThirdPersonAbility::CapsuleHeight() const { return System().CapsulePart().Height(); }

float ThirdPersonAbility::CapsuleRadius() const { return System().CapsulePart().Radius(); }

float ThirdPersonAbility::FixedStep() const { return GetWorld().GetTime().FixedDeltaTime(); }

float ThirdPersonAbility::FixedClock() const { return static_cast<float>(GetWorld().GetTime().FixedTime()); }

}  // namespace game
