#pragma once
// Strafe: moving while facing the camera's direction, used while zooming. The head looks
// where the camera looks; the look-at weight eases in while strafing and out afterwards.

#include "character/ThirdPersonAbility.h"
#include "platform/animation/AnimatorIKListener.h"
#include "platform/core/GameObject.h"

namespace game {

class Strafe : public ThirdPersonAbility, public platform::AnimatorIKListener {
 public:
  /// Capsule friction while there is no move input.
  PhysicMaterial m_IdleFriction;
  /// The main camera, taken at initialisation.
  platform::Ref<platform::GameObject> m_Camera;
  /// Current head look-at weight, 0..1.
  float weight = 0.0f;
  /// Look where the camera looks while strafing.
  bool LookForward() const { return m_LookForward; }
  void SetLookForward(bool look) { m_LookForward = look; }

  void Reset() override;
  void Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                  CharacterInputManager* inputManager) override;
  /// Zooming and grounded.
  bool TryEnterAbility() override;
  /// Not zooming or not grounded.
  bool TryExitAbility() override;
  void FixedUpdateAbility() override;
  /// Base layer only, every pass, active or not: ease the head look-at toward the camera's aim.
  void OnAnimatorIK(platform::Animator& animator, int layer) override;

 private:
  bool m_LookForward = true;
};

}  // namespace game
