#pragma once
// Everything a World needs before it can run the game: the component and resource types of
// the engine and the game, the content folder, the scene loader and the key map. The program
// and the tests prepare their Worlds through this one function.

#include <filesystem>
#include <memory>

#include "platform/content/AssetLibrary.h"
#include "platform/core/Result.h"

namespace platform {
class World;
}

namespace app {

/// Register every component, struct, enum and resource type of the engine and the game.
void RegisterAll(platform::World& world);

/// RegisterAll, then point the World at `contentDir`: resources, scenes and the key map. With
/// a `library` (one per program, shared by the Worlds it makes), the animator controllers are
/// parsed once for all of them and are ready before any stage first uses them.
platform::Result<void> PrepareWorld(platform::World& world, const std::filesystem::path& contentDir,
                                    std::shared_ptr<platform::AssetLibrary> library = nullptr);

}  // namespace app
