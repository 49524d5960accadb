#pragma once
// VaultAbility: vaults over a thin obstacle in front of the character in one motion. The
// climbing base's ledge search finds the obstacle's face and top (waist high, long reach), the
// thickness test makes sure it ends soon behind its face, and the state's root motion carries
// the character over it; it leaves when that state has finished.

#include "climbing/ThirdPersonAbstractClimbing.h"

namespace game {

class VaultAbility : public ThirdPersonAbstractClimbing {
 public:
  /// The greatest depth of an obstacle that can be vaulted, units.
  float m_MaxVaultThickness = 0.3f;

  /// An obstacle in front that IsVault accepts.
  bool TryEnterAbility() override;
  /// While in the air and bound to a button: the entry test without the button.
  bool ForceEnterAbility() override;
  /// The climbing enter, then the capsule is switched off for the motion.
  void OnEnterAbility() override;
  /// The editing-tool preset of a vault.
  void Reset() override;

  /// The thickness test: nothing climbable just past m_MaxVaultThickness behind the front hit.
  bool IsVault();
};

}  // namespace game
