#pragma once
// DebugOverlay: the developer readout of the window mode (toggled with F3): the stage state
// (stage number, status, the flag set as 32 bits, the item slots) and the character's body
// (position, velocity, grounded, active ability, the state of each animator layer, capsule
// height, health). Only reads the World.

#include <string>
#include <vector>

namespace platform {
class World;
}

namespace app {

/// The overlay's lines for the current state of `world`.
std::vector<std::string> DebugOverlayLines(platform::World& world);

/// "0000 0000 0000 0000 0000 0000 0000 0101": bit 31 first, grouped by four.
std::string FlagBits(int32_t flags);

}  // namespace app
