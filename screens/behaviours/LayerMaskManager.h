#pragma once
// LayerMaskManager: the physics layer masks the game's queries use. Layer 15 is the player
// character, 14 the ground, 17 the low ledges climbed onto from the ground, 18 and 19 the
// climbable ledges, 20 the ladders; the scenes put their objects on these layers.

#include <cstdint>

namespace game {

class LayerMaskManager {
 public:
  LayerMaskManager() = delete;

  /// Every layer except the player's (15): -32769, 0xFFFF7FFF.
  static constexpr int32_t IgnoreOnlyPlayer = ~(int32_t{1} << 15);
  /// Layer 14: 16384.
  static constexpr int32_t GroundMask = int32_t{1} << 14;
  /// Layers 18 and 19: 786432.
  static constexpr int32_t ClimbMask = (int32_t{1} << 18) | (int32_t{1} << 19);
  /// Layer 20: 1048576.
  static constexpr int32_t LadderMask = int32_t{1} << 20;
  /// Layer 17: 131072.
  static constexpr int32_t LowerClimbMask = int32_t{1} << 17;

  /// True when `mask` selects physics layer `layer` (0..31); false for layers outside.
  static constexpr bool Contains(int32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(mask) >> layer & 1u) != 0;
  }
};

}  // namespace game
