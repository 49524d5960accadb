/*
 * Strafing works on two paths: FixedUpdateAbility moves and turns the body, while OnAnimatorIK
 * steers the head using the camera stored by Initialize. The second path also runs while the
 * ability is inactive, which lets the look-at weight fade out after the exit. The exit test is the
 * exact negation of the enter test, so losing either zoom or ground ends the ability.
 */
#include "character/Strafe.h"

#include "character/ThirdPersonSystem.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"

namespace game {

void Strafe::Reset() {
  m_EnterState = "Strafe";
  m_TransitionDuration = 0.2f;
  m_FinishOnAnimationEnd = false;
  m_UseRootMotion = true;
  m_AllowCameraZoom = true;
}

void Strafe::Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                        CharacterInputManager* inputManager) {
  ThirdPersonAbility::Initialize(system, animatorManager, inputManager);
  m_Camera = system.CameraPart();
}

bool Strafe::TryEnterAbility() { return System().IsZooming() && System().IsGrounded; }

bool Strafe::TryExitAbility() { return !System().IsZooming() || !System().IsGrounded; }

void Strafe::FixedUpdateAbility() {
  ThirdPersonSystem& system = System();
  system.CalculateMoveVars();
  system.UpdateMovementAnimator(0.1f);
  system.RotateByCamera();
  const bool idle = platform::math::Length(system.FreeMoveDirection()) < platform::math::kEpsilon;
  system.SetCapsuleMaterial(idle ? m_IdleFriction : m_AbilityPhysicMaterial);
}

void Strafe::OnAnimatorIK(platform::Animator& animator, int layer) {
  if (layer != 0) return;
  const float target = (Active && m_LookForward) ? 1.0f : 0.0f;
  // Closes 15% of the remaining gap per pass: from 0 toward 1 it goes 0.15, then 0.2775. The rate
  // therefore follows the number of passes, not elapsed time.
  weight += (target - weight) * 0.15f;
  if (const platform::GameObject* camera = m_Camera.Get()) {
    const platform::Transform& view = camera->GetTransform();
    animator.SetLookAtPosition(view.Position() + view.Forward() * 50.0f);
  }
  animator.SetLookAtWeight(weight, 0.5f, 1.0f, 1.0f);
}

}  // namespace game
