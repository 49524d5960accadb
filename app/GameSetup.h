#pragma once
// Everything a World needs before it can run the game: the component and resource types of
// the engine and the game, the content folder, the scene loader and the key map. The program
// and the tests prepare their Worlds through this one function.

#include <filesystem>

#include "platform/core/Result.h"

namespace platform {
class World;
}

namespace app {

/// Register every component, struct, enum and resource type of the engine and the game.
void RegisterAll(platform::World& world);

/// RegisterAll, then point the World at `contentDir`: resources, scenes and the key map.
platform::Result<void> PrepareWorld(platform::World& world, const std::filesystem::path& contentDir);

}  // namespace app
