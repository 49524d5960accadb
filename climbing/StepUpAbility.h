#pragma once
// StepUpAbility: while walking, steps up onto a knee-high ledge in front of the character in
// one motion. It finds the step with the climbing base's ledge search (low, short reach), puts
// the character into the start pose in front of the step, and the state's root motion carries
// it up and onto the top; it leaves when that state has finished.

#include "climbing/ThirdPersonAbstractClimbing.h"

namespace game {

class StepUpAbility : public ThirdPersonAbstractClimbing {
 public:
  /// Grounded, a step in front, the move input not pointing away from it, room on top.
  bool TryEnterAbility() override;
  /// The climbing enter, then the capsule is switched off for the motion.
  void OnEnterAbility() override;
  /// The editing-tool preset of a step-up.
  void Reset() override;
};

}  // namespace game
