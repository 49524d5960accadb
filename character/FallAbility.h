#pragma once
// FallAbility: falling, and the landing. A fall shorter than m_HeightToHardLand ends on
// touching down; a longer one plays the hard landing (moved by its root motion) until that
// animation ends, and one longer than m_MinHeightToCauseDamagee also sends "Damage" to the
// character once, scaled so that m_HeightToDie deals 100.

#include <string>

#include "character/ThirdPersonAbility.h"

namespace game {

class FallAbility : public ThirdPersonAbility {
 public:
  /// Fall height (units) from which landing is a hard landing.
  float m_HeightToHardLand = 3.0f;
  std::string m_HardLandState = "Air.Hard Landing";
  /// Fall height (units) at which damage starts.
  float m_MinHeightToCauseDamagee = 4.0f;
  /// Fall height (units) that deals 100 damage.
  float m_HeightToDie = 10.0f;
  /// A hard landing is playing.
  bool isHardLand = false;
  /// World height where the fall began.
  float initialHeight = 0.0f;

  /// Damage of a fall of `fallen` units (0 or less: none): linear from the damage height to
  /// the deadly one, 100 there.
  static float FallDamage(float fallen, float minHeightToCauseDamage, float heightToDie);

  void Reset() override;
  /// Not grounded and moving down.
  bool TryEnterAbility() override;
  void OnEnterAbility() override;
  /// The landing: see the class comment.
  bool TryExitAbility() override;
  void OnExitAbility() override;
};

}  // namespace game
