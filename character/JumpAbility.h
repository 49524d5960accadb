#pragma once
// JumpAbility: a jump on a press. With move input the character is launched toward the input
// (the ground check stays off while it rises) and keeps its horizontal speed in the air; the
// jump ends on landing. Without input the jump-in-place animation lifts and lowers the
// character by root motion and the jump ends with that animation.

#include <string>

#include "character/ThirdPersonAbility.h"

namespace game {

class JumpAbility : public ThirdPersonAbility {
 public:
  /// Jump apex height, units.
  float m_MaxJumpHeight = 1.6f;
  /// Horizontal speed during the jump, units/s.
  float m_MaxHorSpeed = 7.0f;
  /// State of a jump without move input.
  std::string m_StationaryJumpState = "Air.JumpInPlace";
  /// The last moving jump started off the left foot.
  bool m_MirrorJump = false;

  /// Take-off speed (units/s) that reaches m_MaxJumpHeight under the world's gravity.
  float VerticalSpeed() const;
  /// Launch: ground check off, velocity toward the input plus `power` upward, facing the input.
  void DoJump(float power);

  void Reset() override;
  /// Grounded (asked once the jump button latched).
  bool TryEnterAbility() override;
  /// The stationary state without input; otherwise the mirrored or plain jump by the lead foot.
  std::string GetEnterState() override;
  void OnEnterAbility() override;
  void FixedUpdateAbility() override;
  /// Landed after a moving jump (a jump in place ends with its animation).
  bool TryExitAbility() override;
  void OnExitAbility() override;

 private:
  bool HasMoveInput() const;
};

}  // namespace game
