#pragma once
// Registration of the stage game's components and records for content.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterStageComponents(platform::ComponentRegistry& registry);

}  // namespace game
