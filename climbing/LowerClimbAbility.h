#pragma once
// LowerClimbAbility: climbs onto a low ledge in front of the character in one motion. The
// climbing base's ledge search finds the ledge's face and top (chest high, short reach), the
// room test makes sure the character can stand up there, and the state's root motion carries it
// up and over the edge; it leaves when that state has finished. A climb jump from the ground
// towards one of its ledges lands in this motion rather than in a hang.

#include "climbing/ThirdPersonAbstractClimbing.h"

namespace game {

class LowerClimbAbility : public ThirdPersonAbstractClimbing {
 public:
  /// A low ledge in front with room on top.
  bool TryEnterAbility() override;
  /// While in the air and bound to a button: the entry test without the button.
  bool ForceEnterAbility() override;
  /// The climbing enter, then the capsule is switched off for the motion.
  void OnEnterAbility() override;
  /// The editing-tool preset of a lower climb.
  void Reset() override;

  ClimbJumpType GroundJumpType() const override { return ClimbJumpType::FromGroundToLower; }
};

}  // namespace game
